"""The quickest thing a numpy user would write for the same centre
temperatures: Newton's method on the quartic F(T) = F(Ts) + q*R^2 over whole
arrays at once, kept inside [-273.15, T*] by bisection where a step would
leave the bracket of the root. In doubles throughout and not correctly
rounded: it agrees with rodtemp to about 1e-12 relative, not to the bit."""
import numpy as np

A, B, C, D = -5e-10, 5.3e-06, -0.01822, 34.824
ABSOLUTE_ZERO = -273.15


def _integral(T):
    return (((A * T + B) * T + C) * T + D) * T


def _slope(T):
    return ((4 * A * T + 3 * B) * T + 2 * C) * T + D


def center_temperatures(q, R, Ts, t_star):
    """Tc for arrays q, R, Ts, and where it is a physical solution; t_star is
    where F' vanishes (rodtemp.CONDUCTOR_LIMIT)."""
    with np.errstate(all="ignore"):
        h = _integral(Ts) + q * R * R
        ok = (
            np.isfinite(h)
            & (R >= 0)
            & (Ts >= ABSOLUTE_ZERO)
            & (Ts < t_star)
            & (h <= _integral(t_star))
            & (h >= _integral(ABSOLUTE_ZERO))
        )
        h = np.where(ok, h, _integral(Ts))
        low = np.full_like(h, ABSOLUTE_ZERO)
        high = np.full_like(h, t_star)
        T = np.where(ok, Ts, 0.0)
        for _ in range(100):
            residual = _integral(T) - h
            # The root lies below T where F(T) > h, above it where F(T) < h.
            above = residual > 0
            high = np.where(above, T, high)
            low = np.where(above, low, T)
            step = residual / _slope(T)
            newton = T - step
            inside = (newton >= low) & (newton <= high)
            next_T = np.where(inside, newton, 0.5 * (low + high))
            done = np.abs(next_T - T) <= 1e-13 * np.abs(T)
            T = next_T
            if done.all():
                break
    return T, ok
