"""The questions: any one of the model's quantities from the others
(solve), the power to melt, and the conductivity and its integral at
temperatures."""

import functools as _functools

import numpy as _np

from . import _lazy, _rodtemp
from ._inputs import refuse_units as _refuse_units
from ._inputs import series_index as _series_index
from ._inputs import unmasked as _unmasked
from ._rodtemp import CONDUCTOR_LIMIT, MELTING_POINT


def solve(
    *,
    q=None,
    ql=None,
    R=None,
    Ts=None,
    Tc=None,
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
    q, ql, R, Ts, Tc : float or array_like, optional
        The knowns, by keyword: volumetric power (W/m³), linear heat rate
        (W/m), radius (m), surface and centre temperature (°C); broadcast
        together as in `center_temperature` (pandas Series keep their index,
        masked arrays their mask, Dask arrays stay lazy).
    find : {"q", "ql", "R", "Ts", "Tc"}, optional
        The unknown; by default the one the given names leave.
    melting_point : float, default MELTING_POINT
        A question that names its unknown and gives no Tc asks about the
        centre at this temperature: ``solve(find="ql", Ts=400)`` is the
        linear heat rate that melts the centre.
    conductivity_factor : float, default 1
        Scale the conductivity k(T) by this s > 0.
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
    _refuse_units(
        "solve", q=q, ql=ql, R=R, Ts=Ts, Tc=Tc, melting_point=melting_point, conductivity_factor=conductivity_factor
    )
    if not (_np.isfinite(conductivity_factor) and conductivity_factor > 0):
        raise ValueError(f"solve(): conductivity_factor must be a positive finite number, got {conductivity_factor!r}")
    if _np.ndim(melting_point) != 0 or not (-273.15 <= melting_point < CONDUCTOR_LIMIT):
        raise ValueError(
            "solve(): melting_point must lie in the model's temperatures, from -273.15 °C to just below the "
            f"conductor limit, got {melting_point!r}"
        )
    if Tc is None and find is not None and find != "Tc":
        Tc = melting_point
    given = {
        name: value for name, value in (("q", q), ("ql", ql), ("R", R), ("Ts", Ts), ("Tc", Tc)) if value is not None
    }
    name, knowns = _rodtemp.question(find or "", list(given))
    inputs = [given[k] for k in knowns]
    if len(inputs) == 2:
        inputs.append(0.0)
    if _lazy.any_dask(inputs):
        kernel = _functools.partial(_lazy.call, "solve", (name, list(knowns)), (float(conductivity_factor), 1))
        names = ", ".join(knowns[:-1]) + " and " + knowns[-1]
        return _lazy.lazy("solve", kernel, inputs, _np.float64, names=names)
    index = _series_index("solve", inputs)
    inputs, mask = _unmasked(*inputs)
    result = _rodtemp.solve(name, knowns, *inputs, float(conductivity_factor), threads)
    if mask is not None:
        return _np.ma.masked_array(result, mask=mask)
    if index is not None:
        import pandas as pd

        return pd.Series(result, index=index, name=name)
    return result


def _one_input(function, compiled, after, threads, x, name):
    """_rodtemp.compiled(x, *after, threads) for a scalar, array, Series
    (with its index), masked array (with its mask) or Dask array (a lazy
    Dask array, one call a block)."""
    if _lazy.any_dask([x]):
        kernel = _functools.partial(_lazy.call, compiled, (), (*after, 1))
        return _lazy.lazy(function, kernel, [x], _np.float64)
    index = _series_index(function, [x])
    (x,), mask = _unmasked(x)
    result = getattr(_rodtemp, compiled)(x, *after, threads)
    if mask is not None:
        return _np.ma.masked_array(result, mask=mask)
    if index is not None:
        import pandas as pd

        return pd.Series(result, index=index, name=name)
    return result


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
    _refuse_units("melting_linear_power", Ts=Ts, melting_point=melting_point, conductivity_factor=conductivity_factor)
    after = (float(melting_point), float(conductivity_factor))
    return _one_input("melting_linear_power", "melting_linear_power", after, threads, Ts, "ql_melt")


def conductivity(T, *, conductivity_factor=1.0, threads=None):
    """The thermal conductivity k(T) = F′(T)/4 of the fuel, W/(m·K).

    The exact value at each temperature T (°C) rounded, times the
    conductivity factor; NaN outside −273.15 °C ≤ T < T*.

    >>> import rodtemp
    >>> rodtemp.conductivity(1000)
    3.071
    """
    _refuse_units("conductivity", T=T, conductivity_factor=conductivity_factor)
    return _one_input("conductivity", "conductivity", (float(conductivity_factor), False), threads, T, "k")


def conductivity_integral(T, *, conductivity_factor=1.0, threads=None):
    """The conductivity integral F(T) = 4∫₀ᵀ k dT, W/m, the model's left side.

    The exact value rounded, times the conductivity factor; NaN outside
    −273.15 °C ≤ T < T*.

    >>> import rodtemp
    >>> rodtemp.conductivity_integral(0)
    0.0
    """
    _refuse_units("conductivity_integral", T=T, conductivity_factor=conductivity_factor)
    return _one_input("conductivity_integral", "conductivity", (float(conductivity_factor), True), threads, T, "F")
