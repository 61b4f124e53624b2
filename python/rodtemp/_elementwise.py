"""One compiled loop over plain inputs, whatever holds them: pandas Series
(a Series out, with their index), masked arrays (masked out), Dask arrays (a
lazy Dask array out, one call a block) or whatever numpy reads; settings
that are arrays broadcast with the inputs, through the loop that takes a
setting per rod."""

import functools as _functools

import numpy as _np

from . import _lazy, _rodtemp
from ._inputs import is_array, libraries, no_solution, series_index, unmasked


def listed(names):
    """ "q, R and Ts", as the messages name inputs."""
    return ", ".join(names[:-1]) + " and " + names[-1]


def _into(function, out, result):
    """`result` copied into `out`, checked as the compiled loops check it."""
    if not isinstance(out, _np.ndarray):
        raise TypeError(f"{function}(): out must be a numpy array of float64, not {type(out).__name__}")
    if out.dtype != _np.float64:
        raise TypeError(f"{function}(): out must have dtype float64, not {out.dtype}")
    if not out.flags.writeable:
        raise ValueError(f"{function}(): out is read-only")
    if out.shape != _np.shape(result):
        raise ValueError(f"{function}(): out has shape {out.shape}, and the inputs broadcast to {_np.shape(result)}")
    _np.copyto(out, result)
    return out


def elementwise(
    function,
    compiled,
    inputs,
    settings,
    fixed,
    threads,
    name,
    dtype,
    by_settings=None,
    out=None,
    raising=None,
    last_axis=None,
):
    """_rodtemp.<compiled>(**inputs, **settings, **fixed, threads=threads)
    for inputs of any kind the module takes. `inputs` and `settings` are
    lists of (keyword, value); when a setting is an array, every setting is
    passed to the loop `by_settings` as one more input. With `raising`
    (linear_power), a rod without a solution is a ValueError, from the block
    that holds it for Dask arrays."""
    varying = by_settings is not None and any(is_array(value) for _, value in settings)
    if varying:
        arrays, chosen, constant = inputs + settings, by_settings, dict(fixed)
    else:
        arrays, chosen, constant = inputs, compiled, {**fixed, **{key: float(value) for key, value in settings}}
    keywords = [key for key, _ in arrays]
    values = [value for _, value in arrays]
    factor = None if varying else constant.get("conductivity_factor", 1.0)
    found = libraries(values)
    if "dask" in found:
        if out is not None:
            raise TypeError(f"{function}(): out= is not taken with Dask arrays, whose blocks are computed later")
        kernel = _functools.partial(_lazy.call, chosen, keywords, {**constant, "threads": 1})
        return _lazy.lazy(
            function,
            kernel,
            values,
            dtype,
            names=listed(keywords),
            raising=None if raising is None else (raising, factor),
            last_axis=last_axis,
        )
    index = series_index(function, values) if "pandas" in found else None
    values, mask = unmasked(*values)
    call = getattr(_rodtemp, chosen)
    if out is None or varying:
        result = call(**dict(zip(keywords, values)), **constant, threads=threads)
        if out is not None:
            result = _into(function, out, result)
    else:
        result = call(**dict(zip(keywords, values)), **constant, threads=threads, out=out)
    if raising is not None and _np.isnan(result if mask is None else _np.where(mask, 0.0, result)).any():
        error = no_solution(values, mask, raising, threads, factor)
        if error is not None:
            raise error
    if mask is not None:
        if last_axis is not None:  # each rod's values along a last axis
            mask = _np.broadcast_to(_np.expand_dims(mask, -1), _np.shape(result))
        return _np.ma.masked_array(result, mask=mask)
    if index is not None:
        import pandas as pd

        return pd.Series(result, index=index, name=name)
    return result
