#!/usr/bin/python3
"""A Monte Carlo of the centre temperature: 1,000,000 draws of the
volumetric power, the radius and the conductivity factor (k's uncertainty),
solved in one call with a factor per rod, each draw the bits rodtemp-cli
gives for its own numbers. Prints the time of that call, the spread of Tc
and the share of draws that melt the centre.

    PYTHONPATH=build/release/python python3 python/examples/monte_carlo.py [--draws N] [--seed S]
"""
import argparse
import time

import numpy as np

import rodtemp


def draws(n, seed):
    """A rod of 4e8 W/m³ ± 5 %, 4.1 mm ± 0.02 mm and k ± 10 % (normal, one
    standard deviation each), at a surface of 400 °C."""
    rng = np.random.default_rng(seed)
    return rng.normal(4e8, 0.05 * 4e8, n), rng.normal(0.0041, 2e-5, n), rng.normal(1.0, 0.1, n)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--draws", type=int, default=1_000_000)
    parser.add_argument("--seed", type=int, default=2024)
    parser.add_argument("--ts", type=float, default=400.0, help="surface temperature, °C")
    args = parser.parse_args()

    q, R, factor = draws(args.draws, args.seed)
    start = time.perf_counter()
    Tc = rodtemp.center_temperature(q, R, args.ts, conductivity_factor=factor)
    seconds = time.perf_counter() - start

    low, median, high = np.nanpercentile(Tc, [2.5, 50, 97.5])
    print(f"{args.draws:,} draws of q, R and the conductivity factor in one call: {seconds:.3f} s")
    print(f"  Tc: median {median:.1f} °C, 95 % of draws within {low:.1f} … {high:.1f} °C")
    print(f"  no physical solution: {np.isnan(Tc).sum():,}")
    print(f"  at or above the melting point ({rodtemp.MELTING_POINT} °C): {(Tc >= rodtemp.MELTING_POINT).sum():,}")


if __name__ == "__main__":
    main()
