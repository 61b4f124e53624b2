"""Centre temperature of cylindrical uranium-oxide fuel rods, on numpy arrays.

The numerical core of ``rodtemp`` and ``rodtemp-cli``, bit for bit: each rod
of radius R (m), volumetric power q (W/m³) and surface temperature Ts (°C)
has its centre at the T that solves F(T) = F(Ts) + q·R², where

    F(T) = 34.824·T − 0.01822·T² + 5.3e−06·T³ − 5e−10·T⁴.

The inputs are anything numpy reads as real numbers (scalars, lists, arrays
of any shape and strides, pandas Series), broadcast together. The loops run
in C++ without the GIL and, for large inputs, on several threads.

>>> import rodtemp
>>> rodtemp.center_temperature(1e8, 0.005, 300)  # doctest: +ELLIPSIS
404.67344954...
"""

import enum as _enum
import functools as _functools

try:
    import numpy as _np
except ImportError as _error:
    raise ImportError(
        "rodtemp needs numpy, which this Python cannot import: install Debian's python3-numpy "
        "(apt install python3-numpy), or numpy for this interpreter"
    ) from _error

from . import _lazy, _rodtemp
from ._inputs import no_solution as _no_solution
from ._inputs import refuse_units as _refuse_units
from ._inputs import rods as _rods
from ._inputs import series_index as _series_index
from ._inputs import unmasked as _unmasked
from ._rodtemp import CONDUCTOR_LIMIT, MELTING_POINT, __version__

__all__ = [
    "center_temperature",
    "solve",
    "melting_linear_power",
    "conductivity",
    "conductivity_integral",
    "roots",
    "profile",
    "reason",
    "Reason",
    "MELTING_POINT",
    "CONDUCTOR_LIMIT",
]

# The public functions are Python functions that hand their arguments on to
# the compiled module: Dask and multiprocessing send a function to worker
# processes by pickling it, which works by name for a Python function and not
# at all for one of pybind11's (before pybind11 3).


class Reason(_enum.IntEnum):
    """Why a rod has no centre temperature: the codes `reason` returns.

    >>> import rodtemp
    >>> rodtemp.Reason.NEGATIVE_RADIUS.text
    'negative radius'
    """

    NONE = 0
    NOT_FINITE = 1
    NEGATIVE_RADIUS = 2
    NO_RADIUS = 3
    SURFACE_BELOW_ABSOLUTE_ZERO = 4
    SURFACE_BEYOND_CONDUCTOR = 5
    CENTRE_BEYOND_CONDUCTOR = 6
    CENTRE_BELOW_ABSOLUTE_ZERO = 7
    NON_POSITIVE_FACTOR = 8
    GIVEN_CENTRE_BELOW_ABSOLUTE_ZERO = 9
    GIVEN_CENTRE_BEYOND_CONDUCTOR = 10
    SURFACE_WOULD_BE_BELOW_ABSOLUTE_ZERO = 11
    SURFACE_WOULD_BE_BEYOND_CONDUCTOR = 12
    ZERO_RADIUS = 13
    ZERO_POWER = 14
    ANY_VALUE_FITS = 15
    OPPOSITE_SIGNS = 16
    ANSWER_TOO_LARGE = 17

    @property
    def text(self):
        """The reason in a few words, as the core words it."""
        return _rodtemp.describe_reason(int(self))


def _elementwise(function, compiled, q, R, Ts, linear_power, threads, name, dtype, factor=1.0, out=None, raising=False):
    """compiled(q, R, Ts, linear_power, threads, factor) for anything the module
    takes: a DataFrame, pandas Series (a Series out, with their index),
    masked arrays (masked out), Dask arrays (a lazy Dask array out, one call
    a block), or whatever numpy reads; with `out`, compiled(..., out) fills
    it and returns it. With `raising`, a rod without a solution is a
    ValueError, from the block that holds it for Dask arrays."""
    q, R, Ts = _rods(function, q, R, Ts, linear_power)
    _refuse_units(function, conductivity_factor=factor)
    inputs = (q, R, Ts)
    if _lazy.any_dask(inputs):
        if out is not None:
            raise TypeError(f"{function}(): out= is not taken with Dask arrays, whose blocks are computed later")
        kernel = _functools.partial(_lazy.call, compiled.__name__, (), (linear_power, 1, factor))
        return _lazy.lazy(function, kernel, inputs, dtype, raising=(linear_power, factor) if raising else None)
    index = _series_index(function, inputs)
    (q, R, Ts), mask = _unmasked(q, R, Ts)
    if out is None:
        result = compiled(q, R, Ts, linear_power, threads, factor)
    else:
        result = compiled(q, R, Ts, linear_power, threads, factor, out)
    if raising and _np.isnan(result if mask is None else _np.where(mask, 0.0, result)).any():
        error = _no_solution(q, R, Ts, mask, linear_power, threads, factor)
        if error is not None:
            raise error
    if mask is not None:
        return _np.ma.masked_array(result, mask=mask)
    if index is not None:
        import pandas as pd

        return pd.Series(result, index=index, name=name)
    return result


def center_temperature(
    q, R=None, Ts=None, *, linear_power=False, threads=None, errors="nan", conductivity_factor=1.0, out=None
):
    """Centre temperature of fuel rods, in °C.

    The physical solution of F(T) = F(Ts) + q·R², bit for bit what
    ``rodtemp-cli Q R TS`` and ``rodtemp-cli --batch`` print.

    Parameters
    ----------
    q : float, array_like or pandas.DataFrame
        Volumetric power of the fuel, W/m³; with `linear_power`, the linear
        heat rate q′ in W/m. A DataFrame alone stands for all three inputs:
        its columns q (or ql with `linear_power`), R and Ts, in any case;
        two columns for one input are a ValueError.
    R : float or array_like
        Rod radius, m.
    Ts : float or array_like
        Surface temperature, °C.
    linear_power : bool, default False
        Read `q` as q′ and solve F(T) = F(Ts) + q′/π with π exact, as
        ``--linear-power``: R does not enter, but must be positive.
    threads : int, optional
        Threads to share the rods among, from 1 to 1024; by default all
        cores, as ``rodtemp-cli --batch``. No thread gets fewer than 1024
        rods, so small inputs run on the calling thread alone.
    errors : {'nan', 'raise'}, default 'nan'
        What a rod without a solution gives: NaN, or a ValueError that names
        the first such rod and why (`reason` gives every rod's reason); with
        Dask arrays, raised when the block that holds the rod is computed.
    conductivity_factor : float, default 1
        Scale the conductivity k(T) by this s > 0: the exact root of
        s·F(T) = s·F(Ts) + q·R², for uncertainty studies (0.9: k 10 % lower).
    out : numpy.ndarray, optional
        Where to put the results, as numpy's ufuncs take it: a writeable
        float64 array of the broadcast shape of q, R and Ts (of shape () for
        scalars), of any layout. It is filled and returned (in a Series or
        masked array where the inputs call for one). It may be one of the
        inputs: each rod is read before its result is written. Not taken
        with Dask arrays.

    Returns
    -------
    float, numpy.ndarray, pandas.Series or dask.array.Array
        A float when q, R and Ts are all scalars, else a float64 array of
        their broadcast shape; a masked array when an input is one, masked
        where any input is (masked rods are not solved); a Series named Tc
        with the index of the input Series or DataFrame; a lazy Dask array,
        one call a block, when an input is a Dask array. NaN where a rod
        has no physical solution: a non-finite input, a negative R, Ts
        below absolute zero or above the conductor limit T*, F(Ts) + q·R²
        beyond the maximum of F, or a centre below absolute zero. T* is
        irrational; `CONDUCTOR_LIMIT` is the double nearest it, which lies
        just below it and is itself inside.

    Raises
    ------
    ValueError
        If the shapes of q, R and Ts do not broadcast together, `threads` is
        out of range, or `out` is read-only or not of their broadcast shape.
    TypeError
        If an input holds text or anything else that is not a real number,
        is a quantity with a unit (pint's Quantity: units are not understood
        yet, and numpy would drop them), or `out` is not a float64 numpy
        array.

    See Also
    --------
    roots : all four roots of the quartic.
    profile : the temperature from the axis to the surface.

    Notes
    -----
    Results at or above `MELTING_POINT` are returned like any other: the
    polynomial describes solid fuel only, and ``rodtemp-cli`` warns there.

    Examples
    --------
    >>> import rodtemp
    >>> rodtemp.center_temperature(1e8, 0.005, 300)  # doctest: +ELLIPSIS
    404.67344954...
    >>> rodtemp.center_temperature([1e8, 4e8, 5e9], 0.005, 300)
    array([404.67344954, 816.27080829,          nan])
    >>> rodtemp.center_temperature(25e3, 0.0041, 400, linear_power=True)  # doctest: +ELLIPSIS
    840.70375267...

    A grid by broadcasting: q down the rows, R across the columns.

    >>> import numpy as np
    >>> q = np.linspace(1e8, 2e9, 5)
    >>> rodtemp.center_temperature(q[:, np.newaxis], [0.004, 0.005], 350).round(1)
    array([[ 419.4,  460.9],
           [ 846.2, 1285.5],
           [1541.4, 2496.6],
           [2334.2, 3339.5],
           [2936.6, 4078.7]])

    Into an array of one's own, as with numpy's ufuncs:

    >>> Tc = np.empty(3)
    >>> rodtemp.center_temperature([1e8, 4e8, 5e9], 0.005, 300, out=Tc) is Tc
    True
    """
    if errors not in ("nan", "raise"):
        raise ValueError(f"center_temperature(): errors must be 'nan' or 'raise', not {errors!r}")
    return _elementwise(
        "center_temperature",
        _rodtemp.center_temperature,
        q,
        R,
        Ts,
        linear_power,
        threads,
        "Tc",
        _np.float64,
        conductivity_factor,
        out,
        raising=errors == "raise",
    )


def reason(q, R=None, Ts=None, *, linear_power=False, threads=None, conductivity_factor=1.0):
    """Why each rod has no centre temperature, as `Reason` codes.

    Takes what `center_temperature` takes, and gives 0 (`Reason.NONE`)
    exactly where it gives a temperature, and elsewhere the code of the
    first rule the rod breaks, in the order the rules are checked: the
    radius, the other inputs, the surface, then where the source would
    take the centre.

    Returns
    -------
    Reason or numpy.ndarray
        A `Reason` when q, R and Ts are all scalars, else an int8 array of
        their broadcast shape (a Series or masked array as with
        `center_temperature`).

    Examples
    --------
    >>> import numpy as np, rodtemp
    >>> codes = rodtemp.reason([1e8, np.nan, 5e9, 1e8, 1e8], [.005, .005, .005, -.005, .005], [300, 300, 300, 300, -300])
    >>> [rodtemp.Reason(c).name for c in codes]
    ['NONE', 'NOT_FINITE', 'CENTRE_BEYOND_CONDUCTOR', 'NEGATIVE_RADIUS', 'SURFACE_BELOW_ABSOLUTE_ZERO']
    >>> rodtemp.Reason(codes[2]).text
    'source would heat the centre past the conductor limit'
    """
    result = _elementwise(
        "reason", _rodtemp.reason, q, R, Ts, linear_power, threads, "reason", _np.int8, conductivity_factor
    )
    return Reason(result) if isinstance(result, int) else result


def roots(q, R=None, Ts=None, *, linear_power=False, threads=None):
    """The four roots of F(T) − F(Ts) − q·R² = 0, as ``rodtemp-cli --roots``.

    Parameters
    ----------
    q : float or array_like
        Volumetric power of the fuel, W/m³; with `linear_power`, the linear
        heat rate q′ in W/m.
    R : float or array_like
        Rod radius, m.
    Ts : float or array_like
        Surface temperature, °C.
    linear_power : bool, default False
        Read `q` as q′ and solve for q = q′/(πR²), as ``--linear-power``.
    threads : int, optional
        Threads to share the rods among, from 1 to 1024; by default all
        cores.

    Returns
    -------
    numpy.ndarray or dask.array.Array
        complex128, of the broadcast shape of q, R and Ts followed by an axis
        of 4: the roots in the order of the closed-form solver, bit for bit
        what ``rodtemp-cli --roots`` prints; a masked array, masked along the
        last axis for each masked rod, when an input is one; a lazy Dask
        array, one call a block, when an input is a Dask array. There is no
        check of the inputs' range: non-finite or out-of-range inputs give
        whatever the arithmetic gives. For an input that is not finite, or
        so large that the solver's intermediates overflow, these are the
        solver's formal output, the same four numbers whatever the input,
        and mean nothing physical.

    Raises
    ------
    ValueError
        If the shapes of q, R and Ts do not broadcast together, or `threads`
        is out of range.
    TypeError
        If an input holds text or anything else that is not a real number.

    See Also
    --------
    center_temperature : the physical root alone, refined.

    Examples
    --------
    >>> import rodtemp
    >>> r = rodtemp.roots(1e9, 0.005, 300)
    >>> r.shape
    (4,)
    >>> r.real.round(3)
    array([1012.855, 1012.855, 6298.336, 2275.955])
    >>> rodtemp.roots([1e9, 2e9], 0.005, 300).shape
    (2, 4)
    """
    q, R, Ts = _rods("roots", q, R, Ts, linear_power)
    if _lazy.any_dask((q, R, Ts)):
        kernel = _functools.partial(_lazy.call, "roots", (), (linear_power, 1))
        return _lazy.lazy("roots", kernel, (q, R, Ts), _np.complex128, last_axis=4)
    (q, R, Ts), mask = _unmasked(q, R, Ts)
    result = _rodtemp.roots(q, R, Ts, linear_power, threads)
    if mask is None:
        return result
    return _np.ma.masked_array(result, mask=_np.broadcast_to(_np.expand_dims(mask, -1), result.shape))


def profile(q, R, Ts, n, *, linear_power=False, conductivity_factor=1.0):
    """The temperature across one rod, from the axis to the surface.

    T(r) solves F(T) = F(Ts) + q·(R² − r²) at n + 1 evenly spaced radii, as
    ``rodtemp-cli --profile N``: T(0) is `center_temperature` to the bit,
    T(R) is Ts up to rounding.

    Parameters
    ----------
    q : float
        Volumetric power of the fuel, W/m³; with `linear_power`, the linear
        heat rate q′ in W/m.
    R : float
        Rod radius, m.
    Ts : float
        Surface temperature, °C.
    n : int
        Intervals, from 1 to 10,000,000.
    linear_power : bool, default False
        Read `q` as q′ and solve F(T) = F(Ts) + q′/π·(1 − r²/R²) with π
        exact, as ``--linear-power``.
    conductivity_factor : float, default 1
        Scale the conductivity k(T) by this s > 0, as in `center_temperature`.

    Returns
    -------
    r : numpy.ndarray
        The n + 1 radii, m, from 0 to R.
    T : numpy.ndarray
        The temperature there, °C.

    Raises
    ------
    ValueError
        If n is out of range, or the rod has no physical solution (the
        message says why).
    TypeError
        If q, R or Ts is not a real number, or n not an integer.

    Examples
    --------
    >>> import rodtemp
    >>> r, T = rodtemp.profile(4e8, 0.0041, 400, 4)
    >>> r
    array([0.      , 0.001025, 0.00205 , 0.003075, 0.0041  ])
    >>> T.round(1)
    array([757.6, 730.8, 654.6, 539.9, 400. ])
    """
    _refuse_units("profile", q=q, R=R, Ts=Ts, conductivity_factor=conductivity_factor)
    if any(_np.ndim(x) != 0 for x in (q, R, Ts)):
        raise TypeError(
            "profile() takes one rod: q, R and Ts must be single numbers; for many rods call it once a rod, "
            "or take center_temperature of the arrays"
        )
    return _rodtemp.profile(q, R, Ts, n, linear_power, conductivity_factor)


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
