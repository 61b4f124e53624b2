#!/usr/bin/python3
"""What one rod a call costs in Python: the module's functions on plain
floats against a numpy ufunc on floats (np.hypot), each the best of seven
timeit repeats; then the same calls with pint, xarray, pandas and Dask
imported, which the plain path must not notice, and the forms that carry
more (a pint Quantity, a DataArray of one rod) for what they cost. Run by
bench/run.sh with the release build's module on PYTHONPATH.

    PYTHONPATH=build/release/python bench/python_per_call.py
"""
import sys
import timeit

import numpy as np

import rodtemp

PLAIN = {
    "np.hypot(1.0, 2.0)": "np.hypot(1.0, 2.0)",
    "rodtemp.center_temperature(1e8, 0.005, 300.)": "rodtemp.center_temperature(1e8, 0.005, 300.)",
    "rodtemp.conductivity(1000.)": "rodtemp.conductivity(1000.)",
    "rodtemp.solve(q=4e8, R=0.0041, Ts=400.)": "rodtemp.solve(q=4e8, R=0.0041, Ts=400.)",
    "rodtemp.solve(find='ql', Ts=400.)": "rodtemp.solve(find='ql', Ts=400.)",
    "rodtemp.melting_linear_power(400.)": "rodtemp.melting_linear_power(400.)",
}


def best(statement, namespace):
    """Seconds a call, the best of seven repeats of as many calls as fill
    about 0.2 s."""
    timer = timeit.Timer(statement, globals=namespace)
    number, _ = timer.autorange()
    return min(timer.repeat(7, number)) / number


def table(title, statements, namespace):
    print(f"\n{title}\n")
    print("| call | µs a call | over np.hypot |")
    print("|---|---:|---:|")
    hypot = best("np.hypot(1.0, 2.0)", namespace)
    for name, statement in statements.items():
        try:
            seconds = best(statement, namespace)
        except TypeError as refused:  # a module from before a form was taken
            print(f"| `{name}` | refused: {refused} | |")
            continue
        print(f"| `{name}` | {seconds * 1e6:.3f} | {seconds / hypot:.2f} |")


namespace = {"np": np, "rodtemp": rodtemp}
table("Plain floats, no optional library imported", PLAIN, namespace)
if any(name in sys.modules for name in ("pint", "xarray", "pandas", "dask")):
    sys.exit("an optional library was imported by the plain calls")

import pint  # noqa: E402
import xarray as xr  # noqa: E402
import pandas  # noqa: E402, F401
import dask.array  # noqa: E402, F401

units = pint.UnitRegistry()
namespace.update(Q_=units.Quantity, xr=xr, R=units.Quantity(4.1, "mm"), Rx=xr.DataArray(0.0041))
table("The same with pint, xarray, pandas and Dask imported", PLAIN, namespace)
table(
    "The forms that carry more, one rod",
    {
        "center_temperature(4e8, Q_(4.1, 'mm'), 400.)": "rodtemp.center_temperature(4e8, R, 400.)",
        "center_temperature(4e8, DataArray(0.0041), 400.)": "rodtemp.center_temperature(4e8, Rx, 400.)",
        "center_temperature(4e8, np.float64(0.0041), 400)": "rodtemp.center_temperature(4e8, np.float64(0.0041), 400)",
    },
    namespace,
)
