"""Quantities with units (pint's Quantity) in, Quantities out. pint checks
each input's dimensions and builds the answer, in the registry of the
input; the numbers are brought to the module's units as rodtemp-cli reads
"4.1mm": each magnitude's shortest text with its unit, applied in decimal
and rounded once, so that a Quantity gives the bits of the same number typed
with its unit. pint's own conversion would round twice (4.1 mm is
0.0040999999999999995 m by `Quantity.to`), and is left to the units
rodtemp-cli does not read. pint is imported only once a Quantity is seen."""

import functools as _functools

from . import _rodtemp
from ._inputs import library

# What each kind of input measures: the module's unit as pint spells it, and
# the units rodtemp-cli reads for it, pint's spelling first.
_KINDS = {
    "q": ("W/m**3", {"W/m**3": "W/m3", "kW/m**3": "kW/m3", "MW/m**3": "MW/m3", "W/cm**3": "W/cm3"}),
    "ql": ("W/m", {"W/m": "W/m", "kW/m": "kW/m", "W/cm": "W/cm"}),
    "R": ("m", {"m": "m", "cm": "cm", "mm": "mm", "um": "um"}),
    "T": ("degC", {"degC": "C", "K": "K"}),
    "h": ("W/(m**2*K)", {"W/(m**2*K)": "W/m2K", "kW/(m**2*K)": "kW/m2K"}),
    "k": ("W/(m*K)", {"W/(m*K)": "W/mK"}),
}


def is_quantity(x):
    """A pint Quantity, or a Dask array whose blocks are ones."""
    return library(x) == "pint" or (library(x) == "dask" and library(getattr(x, "_meta", None)) == "pint")


def registry(values):
    """The registry of the first Quantity among `values`."""
    return next(x for x in values if library(x) == "pint")._REGISTRY


def _spelling(units, kind):
    """How rodtemp-cli spells `units` (a pint Unit) for `kind`, or None when
    it does not read them."""
    # Cached by the registry and the units' own container: pint refuses to
    # compare Units of two registries, as a cache keyed by the Unit would.
    return _spelling_in(units._REGISTRY, units._units, kind)


@_functools.lru_cache(maxsize=256)
def _spelling_in(registry, units, kind):
    unit = registry.Unit(units)
    for spelled, reader in _KINDS[kind][1].items():
        if unit == registry.Unit(spelled):
            return reader
    return None


def magnitude(function, name, kind, x):
    """x in the module's unit for `kind` ("q", "ql", "R", "T", "h", "k", or "1" for a
    plain number), as plain numbers: x itself when it is not a Quantity. A
    Quantity of other dimensions is pint's DimensionalityError."""
    if library(x) != "pint":
        if is_quantity(x):
            raise TypeError(
                f"{function}(): {name} is a Dask array of Quantities, whose units numpy would drop: "
                "pass a Quantity of a Dask array instead, Quantity(dask_array, unit)"
            )
        return x
    import pint

    if kind == "1":
        if not x.dimensionless:
            raise pint.DimensionalityError(x.units, "dimensionless", extra_msg=f" for {function}()'s {name}")
        # pint's `unitless` holds for mm/m too: only no unit at all is taken as it is.
        return x.magnitude if x.units == x._REGISTRY.dimensionless else x.to("dimensionless").magnitude
    base = x._REGISTRY.Unit(_KINDS[kind][0])
    # A difference of temperatures has a temperature's dimensions, and pint
    # would take 300 delta_degC as 26.85 °C: no temperature is one.
    if kind == "T" and "delta_" in str(x.units):
        raise pint.DimensionalityError(
            x.units, base, extra_msg=f" for {function}()'s {name}: a temperature difference, not a temperature"
        )
    if x.dimensionality != base.dimensionality:
        raise pint.DimensionalityError(
            x.units, base, x.dimensionality, base.dimensionality, extra_msg=f" for {function}()'s {name}"
        )
    spelled = _spelling(x.units, kind)
    if spelled is None:
        return x.to(base).magnitude
    numbers = x.magnitude
    if spelled == _KINDS[kind][1][_KINDS[kind][0]]:  # already in the module's unit
        return numbers
    if library(numbers) == "dask":
        return numbers.map_blocks(_rodtemp.in_unit, unit=spelled, kind=kind, dtype=float)
    return _rodtemp.in_unit(numbers, spelled, kind)


def quantity(registry, result, unit):
    """The answer as a Quantity of `registry`: `unit` names the module's
    unit of it, or of each of a tuple's parts; None for none (codes)."""
    if unit is None:
        return result
    if library(result) == "pandas":  # a Quantity holds no Series: the unit goes with it
        result.attrs["units"] = unit
        return result
    if isinstance(result, tuple):
        return tuple(registry.Quantity(part, u) for part, u in zip(result, unit))
    return registry.Quantity(result, unit)
