"""One rod's temperature from the axis to the surface, as
``rodtemp-cli --profile``."""

import numpy as _np

from . import _forms, _rodtemp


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

    def compute(q, R, Ts, factor):
        if any(_np.ndim(x) != 0 for x in (q, R, Ts)):
            raise TypeError(
                "profile() takes one rod: q, R and Ts must be single numbers; for many rods call it once a rod, "
                "or take center_temperature of the arrays"
            )
        return _rodtemp.profile(q, R, Ts, n, linear_power, factor)

    inputs = [("q", q, "ql" if linear_power else "q"), ("R", R, "R"), ("Ts", Ts, "T")]
    inputs.append(("conductivity_factor", conductivity_factor, "1"))
    return _forms.wrapped("profile", compute, inputs, ("m", "degC"), "T")
