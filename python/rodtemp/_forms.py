"""The forms that carry numbers with something more: pint's Quantities
(units) and xarray's DataArrays (labelled dimensions), unwrapped around a
computation on plain inputs and put back around its answer. Recognised by
the type's module, so that neither library is imported for other inputs."""

from . import _labelled, _units
from ._inputs import libraries


def wrapped(function, compute, inputs, unit, name, last_axis=None):
    """compute(*values) for `inputs`, a list of (name, value, kind): with a
    Quantity among them, each one's magnitude in the module's unit for its
    kind and the answer a Quantity in `unit`; with a DataArray among them,
    the answer a DataArray named `name`."""
    values = [value for _, value, _ in inputs]
    found = libraries(values)
    if "pint" in found or ("dask" in found and any(_units.is_quantity(value) for value in values)):
        plain = [(key, _units.magnitude(function, key, kind, value), kind) for key, value, kind in inputs]
        answer = wrapped(function, compute, plain, unit, name, last_axis)
        return _units.quantity(_units.registry(values), answer, unit)
    if "xarray" in found:
        # The data of a DataArray may itself carry units (a Quantity inside,
        # as pint-xarray makes them): each block goes round again.
        def labelled(*data):
            blocks = [(key, value, kind) for (key, _, kind), value in zip(inputs, data)]
            return wrapped(function, compute, blocks, unit, name, last_axis)

        return _labelled.apply(labelled, values, name, unit, last_axis)
    return compute(*values)
