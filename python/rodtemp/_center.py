"""The functions that answer each rod of their inputs on its own: its centre
temperature, why it has none, the four roots of its quartic; for anything
the module takes, numpy arrays, Series, DataFrames, masked and Dask arrays."""

import numpy as _np

from . import _forms, _rodtemp
from ._elementwise import elementwise as _elementwise
from ._inputs import rods as _rods
from ._reasons import Reason

# One rod of plain floats, answered by the compiled module at once; None for
# anything else, which takes the general path.
_center_temperature_one = _rodtemp.center_temperature_one
_reason_one = _rodtemp.reason_one


def _rods_of(function, compiled, q, R, Ts, linear_power, threads, name, dtype, factor, **options):
    """compiled over q, R and Ts (or a DataFrame's columns) with the
    conductivity factor, a number or one per rod, in any form: Quantities
    and DataArrays around whatever `_elementwise` takes."""
    q, R, Ts = _rods(function, q, R, Ts, linear_power)
    fixed = {"linear_power": linear_power}
    by_settings = compiled + "_by_settings"
    unit = options.pop("unit", None)
    last_axis = options.get("last_axis")

    def compute(q, R, Ts, factor=None):
        settings = [] if factor is None else [("conductivity_factor", factor)]
        inputs = [("q", q), ("R", R), ("Ts", Ts)]
        return _elementwise(function, compiled, inputs, settings, fixed, threads, name, dtype, by_settings, **options)

    inputs = [("q", q, "ql" if linear_power else "q"), ("R", R, "R"), ("Ts", Ts, "T")]
    if factor is not None:
        inputs.append(("conductivity_factor", factor, "1"))
    return _forms.wrapped(function, compute, inputs, unit, name, last_axis)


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
        two columns for one input are a ValueError. Every input may also be
        a pint Quantity in any unit of its kind (the answer is then a
        Quantity in degC; units rodtemp-cli reads are applied as it applies
        them, in decimal) or an xarray DataArray (the answer a DataArray
        named Tc, broadcast by dimension name).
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
    conductivity_factor : float or array_like, default 1
        Scale the conductivity k(T) by this s > 0, one number or one per rod
        broadcast with the inputs (a rod whose factor is not positive and
        finite is NaN; one number that is not is a ValueError): the exact root of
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
        is a Dask array of pint Quantities (numpy would drop their units),
        or `out` is not a float64 numpy array; pint's DimensionalityError,
        a subclass, for a Quantity of the wrong dimensions.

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

    A conductivity factor per rod, broadcast with the inputs:

    >>> rodtemp.center_temperature(4e8, 0.0041, 400.0, conductivity_factor=np.array([0.9, 1.0, 1.1]))
    array([807.08868357, 757.58453013, 718.85974547])

    Into an array of one's own, as with numpy's ufuncs:

    >>> Tc = np.empty(3)
    >>> rodtemp.center_temperature([1e8, 4e8, 5e9], 0.005, 300, out=Tc) is Tc
    True
    """
    if out is None:
        T = _center_temperature_one(q, R, Ts, linear_power, threads, conductivity_factor, errors)
        if T is not None:
            return T
    if errors not in ("nan", "raise"):
        raise ValueError(f"center_temperature(): errors must be 'nan' or 'raise', not {errors!r}")
    return _rods_of(
        "center_temperature",
        "center_temperature",
        q,
        R,
        Ts,
        linear_power,
        threads,
        "Tc",
        _np.float64,
        conductivity_factor,
        out=out,
        raising=linear_power if errors == "raise" else None,
        unit="degC",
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
    code = _reason_one(q, R, Ts, linear_power, threads, conductivity_factor)
    if code is not None:
        return Reason(code)
    result = _rods_of("reason", "reason", q, R, Ts, linear_power, threads, "reason", _np.int8, conductivity_factor)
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
    return _rods_of(
        "roots", "roots", q, R, Ts, linear_power, threads, "roots", _np.complex128, None, last_axis=4, unit="degC"
    )
