#!/usr/bin/python3
"""What a user would write instead of rodtemp-cli --batch: numpy solves the
stacked quartics F(T) = F(Ts) + q*R^2 through companion-matrix eigenvalues and
writes the same CSV (q,R,Ts,Tc; Tc empty where there is no physical root)."""
import sys

import numpy as np


def center_temperatures(q, R, Ts):
    """Tc for arrays q, R, Ts, and where it is a physical solution."""
    a, b, c, d = -5e-10, 5.3e-06, -0.01822, 34.824
    h = q * R**2 + (((a * Ts + b) * Ts + c) * Ts + d) * Ts
    n = h.size
    # Companion matrices of the monic quartic T^4 + (b/a)T^3 + (c/a)T^2 + (d/a)T - h/a.
    companion = np.zeros((n, 4, 4))
    companion[:, 1, 0] = companion[:, 2, 1] = companion[:, 3, 2] = 1.0
    companion[:, 0, 3] = h / a
    companion[:, 1, 3] = -d / a
    companion[:, 2, 3] = -c / a
    companion[:, 3, 3] = -b / a
    roots = np.linalg.eigvals(companion)
    # The physical root: the smaller of the two roots nearest the real axis.
    order = np.argsort(np.abs(roots.imag), axis=1)
    pair = np.take_along_axis(roots.real, order[:, :2], axis=1)
    Tc = pair.min(axis=1)
    # Same limits as the tool: below the conductor limit, above absolute zero.
    slope_roots = np.roots([4 * a, 3 * b, 2 * c, d])
    t_star = slope_roots[np.abs(slope_roots.imag) < 1e-9].real
    t_star = t_star[t_star > 0].min()
    f_star = (((a * t_star + b) * t_star + c) * t_star + d) * t_star
    ok = np.isfinite(h) & (h <= f_star) & (Ts < t_star) & (Ts >= -273.15) & (Tc >= -273.15)
    return Tc, ok


def main(path_in, path_out):
    q, R, Ts = np.loadtxt(path_in, delimiter=",", skiprows=1, unpack=True)
    Tc, ok = center_temperatures(q, R, Ts)
    with open(path_in) as src, open(path_out, "w") as dst:
        dst.write(src.readline().rstrip("\n") + ",Tc\n")
        dst.writelines(
            line.rstrip("\n") + "," + (repr(float(t)) if good else "") + "\n" for line, t, good in zip(src, Tc, ok)
        )


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
