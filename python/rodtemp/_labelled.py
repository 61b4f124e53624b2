"""xarray's DataArrays in, a DataArray out: the inputs broadcast by their
dimension names, as xarray's own arithmetic does, and coordinates that
differ refused (xarray's join="exact"), as Series of different indexes are,
rather than rods dropped by an inner join; the answer with their dims, coords and the first one's
attrs, named as the answer and with a `units` attr in pint's spelling.
Dask-backed DataArrays stay lazy: their Dask arrays go through the module's
Dask path. xarray is imported only once a DataArray is seen."""

from ._inputs import library


def is_labelled(x):
    return library(x) == "xarray"


def apply(compute, values, name, unit, last_axis=None):
    """compute(*plain) over the data of `values` (DataArrays among other
    inputs), as a DataArray; with `last_axis`, each element's values along a
    new last dimension of that length, named "root"."""
    import xarray as xr

    result = xr.apply_ufunc(
        compute,
        *values,
        dask="allowed",
        keep_attrs=True,
        output_core_dims=[["root"]] if last_axis is not None else [[]],
    )
    result.name = name
    if unit is not None:
        result.attrs["units"] = unit
    return result
