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

from . import _rodtemp
from ._rodtemp import CONDUCTOR_LIMIT, MELTING_POINT, __version__

__all__ = ["center_temperature", "roots", "profile", "MELTING_POINT", "CONDUCTOR_LIMIT"]

# The public functions are Python functions that hand their arguments on to
# the compiled module: Dask and multiprocessing send a function to worker
# processes by pickling it, which works by name for a Python function and not
# at all for one of pybind11's (before pybind11 3).


def center_temperature(q, R, Ts, *, linear_power=False, threads=None):
    """Centre temperature of fuel rods, in °C.

    The physical solution of F(T) = F(Ts) + q·R², bit for bit what
    ``rodtemp-cli Q R TS`` and ``rodtemp-cli --batch`` print.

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
        Read `q` as q′ and solve F(T) = F(Ts) + q′/π with π exact, as
        ``--linear-power``: R does not enter, but must be positive.
    threads : int, optional
        Threads to share the rods among, from 1 to 1024; by default all
        cores, as ``rodtemp-cli --batch``. No thread gets fewer than 1024
        rods, so small inputs run on the calling thread alone.

    Returns
    -------
    float or numpy.ndarray
        A float when q, R and Ts are all scalars, else a float64 array of
        their broadcast shape. NaN where a rod has no physical solution: a
        non-finite input, Ts below absolute zero or at or above
        `CONDUCTOR_LIMIT`, F(Ts) + q·R² beyond the maximum of F, or a centre
        below absolute zero.

    Raises
    ------
    ValueError
        If the shapes of q, R and Ts do not broadcast together, or `threads`
        is out of range.
    TypeError
        If an input holds text or anything else that is not a real number.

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
    """
    return _rodtemp.center_temperature(q, R, Ts, linear_power, threads)


def roots(q, R, Ts, *, linear_power=False, threads=None):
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
    numpy.ndarray
        complex128, of the broadcast shape of q, R and Ts followed by an axis
        of 4: the roots in the order of the closed-form solver, bit for bit
        what ``rodtemp-cli --roots`` prints. There is no check of the
        inputs' range: non-finite or out-of-range inputs give whatever the
        arithmetic gives.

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
    return _rodtemp.roots(q, R, Ts, linear_power, threads)


def profile(q, R, Ts, n, *, linear_power=False):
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
    return _rodtemp.profile(q, R, Ts, n, linear_power)
