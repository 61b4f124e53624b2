"""The questions: any one of the model's quantities from the others
(solve), the power to melt, and the conductivity and its integral at
temperatures."""

import functools as _functools

import numpy as _np

from . import _forms, _lazy, _rodtemp
from ._elementwise import elementwise as _elementwise
from ._elementwise import listed as _listed
from ._inputs import is_array as _is_array
from ._inputs import libraries, series_index, unmasked
from ._rodtemp import CONDUCTOR_LIMIT, MELTING_POINT

# One question of plain floats, answered by the compiled module at once;
# None for anything else, which takes the general path.
_solve_one = _rodtemp.solve_one
_conductivity_one = _rodtemp.conductivity_one
_melting_linear_power_one = _rodtemp.melting_linear_power_one

# What each quantity measures, for its unit: its own name but for the
# temperatures; and its unit as pint spells it.
_KIND = {"q": "q", "ql": "ql", "R": "R", "Ts": "T", "Tc": "T", "melting_point": "T", "conductivity_factor": "1"}
_UNIT = {"q": "W/m**3", "ql": "W/m", "R": "m", "Ts": "degC", "Tc": "degC"}


def _checked_settings(function, melting_point, conductivity_factor):
    """The settings given as one number for every rod, checked: a
    ValueError out of range. Arrays are checked rod by rod, their rods out
    of range NaN."""
    if not _is_array(conductivity_factor) and not (_np.isfinite(conductivity_factor) and conductivity_factor > 0):
        raise ValueError(
            f"{function}(): conductivity_factor must be a positive finite number, got {conductivity_factor!r}"
        )
    if not _is_array(melting_point) and not (-273.15 <= melting_point < CONDUCTOR_LIMIT):
        raise ValueError(
            f"{function}(): melting_point must lie in the model's temperatures, from -273.15 °C to just below the "
            f"conductor limit, got {melting_point!r}"
        )


# The chain of layers outside the pellet, by rodtemp-cli's names, with what
# each measures (for its unit) and its unit as pint spells it.
_CHAIN = ("Tcool", "Tco", "Tci", "hfilm", "Rco", "Rci", "kclad", "hgap")
_CHAIN_KIND = {"Tcool": "T", "Tco": "T", "Tci": "T", "hfilm": "h", "Rco": "R", "Rci": "R", "kclad": "k", "hgap": "h"}
_CHAIN_UNIT = {"T": "degC", "h": "W/(m**2*K)", "R": "m", "k": "W/(m*K)"}


def _chain_rods(find, names, threads, *blocks, offset=()):
    """The compiled module's answers behind a chain for plain blocks of the
    knowns, the melting point and the factor, broadcast together; a rod
    that is no rod named by its place, the block's `offset` added."""
    try:
        arrays = _np.broadcast_arrays(*[_np.asarray(b, dtype=_np.float64) for b in blocks])
    except ValueError:
        shapes = " ".join(str(_np.shape(b)) for b in blocks)
        raise ValueError(
            f"solve(): {_listed(list(names) + ['melting_point', 'conductivity_factor'])} could not be broadcast "
            f"together with shapes {shapes}"
        ) from None
    *values, melting, factor = arrays
    result = _rodtemp.solve_chain_rods(find, names, values, melting, factor, threads, list(offset))
    return float(result) if result.ndim == 0 else result


def _solve_chain(find, known, melting_point, conductivity_factor, threads):
    """A question behind a chain, in any form the module takes: numbers,
    numpy and masked arrays, pandas Series, Dask arrays, pint Quantities,
    xarray DataArrays."""
    # A question that names its unknown and gives no Tc asks about the
    # centre at the melting point, as without a chain.
    if "Tc" not in known and find not in (None, "Tc"):
        known = {**known, "Tc": melting_point}
    names = list(known)
    name = find or "Tc"
    if name not in _UNIT and name not in _CHAIN_KIND:
        raise ValueError(
            f"solve(): find must be one of 'q', 'ql', 'R', 'Ts', 'Tc' or a name of the chain, got {find!r}"
        )

    def compute(*values):
        # Settings of one number for every rod are checked as without a
        # chain: a ValueError out of range, not NaN for every rod.
        _checked_settings("solve", values[-2], values[-1])
        found = libraries(values)
        if "dask" in found:
            kernel = _functools.partial(_chain_rods, find or "", names, 1)
            return _lazy.lazy("solve", kernel, values, _np.float64, names=_listed(names), placed=True)
        index = series_index("solve", values) if "pandas" in found else None
        plain, mask = unmasked(*values)
        result = _chain_rods(find or "", names, threads, *plain)
        if mask is not None:
            return _np.ma.masked_array(result, mask=mask)
        if index is not None:
            import pandas as pd

            return pd.Series(result, index=index, name=name)
        return result

    kind = {**_CHAIN_KIND, **{k: _KIND[k] for k in _UNIT}}
    inputs = [(key, value, kind[key]) for key, value in known.items()]
    inputs += [("melting_point", melting_point, "T"), ("conductivity_factor", conductivity_factor, "1")]
    unit = _UNIT.get(name) or _CHAIN_UNIT[_CHAIN_KIND[name]]
    return _forms.wrapped("solve", compute, inputs, unit, name)


def solve(
    *,
    q=None,
    ql=None,
    R=None,
    Ts=None,
    Tc=None,
    Tcool=None,
    Tco=None,
    Tci=None,
    hfilm=None,
    Rco=None,
    Rci=None,
    kclad=None,
    hgap=None,
    find=None,
    melting_point=MELTING_POINT,
    conductivity_factor=1.0,
    threads=None,
):
    """Any one of the model's quantities from the others, exactly rounded.

    With D = F(Tc) − F(Ts) and the conductivity scaled by s, the model is
    s·D = q·R² = ql/π. Each answer is the double nearest the exact one (π
    exact where it enters), bit for bit what ``rodtemp-cli --find NAME``
    prints:

    ==========  ======================================
    find        from
    ==========  ======================================
    ``"Tc"``    q, R and Ts; or ql and Ts (R optional)
    ``"Ts"``    q, R and Tc; or ql and Tc (R optional)
    ``"q"``     Tc, R and Ts
    ``"ql"``    Tc and Ts
    ``"R"``     q, Tc and Ts
    ==========  ======================================

    Parameters
    ----------
    Tcool, Tco, Tci, hfilm, Rco, Rci, kclad, hgap : float or array_like, optional
        The layers outside the pellet, as rodtemp-cli names them: the
        coolant's temperature (or the cladding's outside or inside one, °C),
        the film's coefficient and the gap's conductance (W/(m²·K)), the
        cladding's outer and inner radii (m) and conductivity (W/(m·K)). With
        them the question runs through the chain, each answer rodtemp-cli's
        bits, in every form the other knowns take (the unknown may be one of
        them too, ``find="hgap"``).
    q, ql, R, Ts, Tc : float or array_like, optional
        The knowns, by keyword: volumetric power (W/m³), linear heat rate
        (W/m), radius (m), surface and centre temperature (°C); broadcast
        together as in `center_temperature` (pandas Series keep their index,
        masked arrays their mask, Dask arrays stay lazy, pint Quantities and
        xarray DataArrays give a Quantity and a DataArray).
    find : {"q", "ql", "R", "Ts", "Tc"}, optional
        The unknown; by default the one the given names leave.
    melting_point : float or array_like, default MELTING_POINT
        A question that names its unknown and gives no Tc asks about the
        centre at this temperature: ``solve(find="ql", Ts=400)`` is the
        linear heat rate that melts the centre.
    conductivity_factor : float or array_like, default 1
        Scale the conductivity k(T) by this s > 0; an array gives each rod
        its own, broadcast with the knowns (NaN where one is out of range).
    threads : int, optional
        As in `center_temperature`.

    Returns
    -------
    float or numpy.ndarray
        NaN where the exact answer does not exist or is not finite: a centre
        colder than the surface with a source, zero power with Tc ≠ Ts, a
        temperature outside the model, an answer beyond the doubles.

    Raises
    ------
    ValueError
        If the names given do not make one question (missing, contradictory
        or both q and ql), or a setting is out of range.

    Examples
    --------
    >>> import rodtemp
    >>> rodtemp.solve(find="ql", Tc=2840, Ts=400)  # the power to melt, W/m
    92615.99717634293
    >>> rodtemp.solve(q=4e8, R=0.0041, Tc=1500)  # the surface for this centre
    881.8798828381355
    >>> rodtemp.solve(q=[1e8, 4e8], Tc=757.5845301269834, Ts=400)  # radii
    array([0.0082, 0.0041])
    """
    # The chain by plain tests of None: a dict and a generator here cost a
    # plain call more than its answer.
    if not (
        Tcool is None
        and Tco is None
        and Tci is None
        and hfilm is None
        and Rco is None
        and Rci is None
        and kclad is None
        and hgap is None
        and (find is None or find not in _CHAIN)
    ):
        chain = dict(zip(_CHAIN, (Tcool, Tco, Tci, hfilm, Rco, Rci, kclad, hgap)))
        pellet = {"q": q, "ql": ql, "R": R, "Ts": Ts, "Tc": Tc}
        known = {k: v for k, v in (*pellet.items(), *chain.items()) if v is not None}
        return _solve_chain(find, known, melting_point, conductivity_factor, threads)
    answer = _solve_one(find, q, ql, R, Ts, Tc, melting_point, conductivity_factor, threads)
    if answer is not None:
        return answer
    given = [
        (key, value) for key, value in (("q", q), ("ql", ql), ("R", R), ("Ts", Ts), ("Tc", Tc)) if value is not None
    ]
    # A question that names its unknown and gives no Tc asks about the centre
    # at the melting point.
    at_melting = Tc is None and find is not None and find != "Tc"
    name, knowns = _rodtemp.question(find or "", [key for key, _ in given] + (["Tc"] if at_melting else []))

    def compute(*values):
        *values, melting_point, conductivity_factor = values
        _checked_settings("solve", melting_point, conductivity_factor)
        known = dict(zip([key for key, _ in given], values))
        if at_melting:
            known["Tc"] = melting_point
        inputs = [(key, known[k]) for key, k in zip("abc", knowns)]
        if len(inputs) == 2:
            inputs.append(("c", 0.0))
        settings = [("conductivity_factor", conductivity_factor)]
        fixed = {"find": name, "knowns": list(knowns)}
        return _elementwise("solve", "solve", inputs, settings, fixed, threads, name, _np.float64, "solve_by_settings")

    inputs = [(key, value, _KIND[key]) for key, value in given]
    inputs += [("melting_point", melting_point, "T"), ("conductivity_factor", conductivity_factor, "1")]
    return _forms.wrapped("solve", compute, inputs, _UNIT[name], name)


def _one_input(function, compiled, x, key, settings, fixed, threads, name, unit):
    """_rodtemp.<compiled> at each value x of a temperature, with settings
    that are numbers (checked by the compiled function) or arrays, in any
    form the module takes."""

    def compute(x, *values):
        return _elementwise(
            function,
            compiled,
            [(key, x)],
            list(zip(settings, values)),
            fixed,
            threads,
            name,
            _np.float64,
            compiled + "_by_settings",
        )

    inputs = [(key, x, "T")] + [(setting, value, _KIND[setting]) for setting, value in settings.items()]
    return _forms.wrapped(function, compute, inputs, unit, name)


def melting_linear_power(Ts, *, melting_point=MELTING_POINT, conductivity_factor=1.0, threads=None):
    """The linear heat rate that melts the centre, W/m: the power to melt.

    q′_melt = π·s·(F(melting_point) − F(Ts)), the exact value rounded, free
    of the radius; negative when the surface is hotter than the melting
    point, NaN outside the model's temperatures.

    >>> import rodtemp
    >>> rodtemp.melting_linear_power(400)
    92615.99717634293
    >>> rodtemp.melting_linear_power([400, 500], conductivity_factor=0.9).round(1)
    array([83354.4, 77282.6])
    """
    power = _melting_linear_power_one(Ts, melting_point, conductivity_factor, threads)
    if power is not None:
        return power
    settings = {"melting_point": melting_point, "conductivity_factor": conductivity_factor}
    return _one_input("melting_linear_power", "melting_linear_power", Ts, "Ts", settings, {}, threads, "ql_melt", "W/m")


def conductivity(T, *, conductivity_factor=1.0, threads=None):
    """The thermal conductivity k(T) = F′(T)/4 of the fuel, W/(m·K).

    The exact value at each temperature T (°C) rounded, times the
    conductivity factor; NaN outside −273.15 °C ≤ T < T*.

    >>> import rodtemp
    >>> rodtemp.conductivity(1000)
    3.071
    """
    k = _conductivity_one(T, conductivity_factor, False, threads)
    if k is not None:
        return k
    settings = {"conductivity_factor": conductivity_factor}
    return _one_input("conductivity", "conductivity", T, "T", settings, {"integral": False}, threads, "k", "W/(m*K)")


def conductivity_integral(T, *, conductivity_factor=1.0, threads=None):
    """The conductivity integral F(T) = 4∫₀ᵀ k dT, W/m, the model's left side.

    The exact value rounded, times the conductivity factor; NaN outside
    −273.15 °C ≤ T < T*.

    >>> import rodtemp
    >>> rodtemp.conductivity_integral(0)
    0.0
    """
    F = _conductivity_one(T, conductivity_factor, True, threads)
    if F is not None:
        return F
    settings = {"conductivity_factor": conductivity_factor}
    fixed = {"integral": True}
    return _one_input("conductivity_integral", "conductivity", T, "T", settings, fixed, threads, "F", "W/m")
