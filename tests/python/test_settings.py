"""Settings as arrays: the conductivity factor and the melting point
broadcast with the inputs, each rod answered with its own, in numpy, pandas,
Dask and xarray alike; each answer the bits rodtemp-cli gives for that
rod's settings."""
import importlib.util
import pathlib
import subprocess
import sys

import dask.array as da
import numpy as np
import pandas as pd
import pytest
import xarray as xr

import rodtemp
from conftest import assert_same_bits

FACTORS = np.array([0.9, 1.0, 1.1, 0.75])
Q = np.array([4e8, 1e8, 9e8, 2.5e8])
TS = np.array([400.0, 300.0, 650.0, 500.0])
TM = np.array([2840.0, 2800.0, 2600.0, 1200.0])

# Each question with its settings per rod, and the rodtemp-cli words for rod i.
CASES = {
    "centre": (
        lambda f: rodtemp.center_temperature(f(Q), 0.0041, 400.0, conductivity_factor=f(FACTORS)),
        lambda i: ["--conductivity-factor", repr(FACTORS[i]), repr(Q[i]), "0.0041", "400"],
    ),
    "centre, linear power": (
        lambda f: rodtemp.center_temperature(
            f(Q / 1e4), 0.0041, f(TS), linear_power=True, conductivity_factor=f(FACTORS)
        ),
        lambda i: [
            "--conductivity-factor",
            repr(FACTORS[i]),
            "--linear-power",
            repr(Q[i] / 1e4),
            "0.0041",
            repr(TS[i]),
        ],
    ),
    "solve ql at each melting point": (
        lambda f: rodtemp.solve(find="ql", Ts=f(TS), melting_point=f(TM), conductivity_factor=f(FACTORS)),
        lambda i: ["--conductivity-factor", repr(FACTORS[i]), "--find", "ql", f"Tc={TM[i]!r}", f"Ts={TS[i]!r}"],
    ),
    "solve Ts": (
        lambda f: rodtemp.solve(q=f(Q), R=0.0041, Tc=1500.0, conductivity_factor=f(FACTORS)),
        lambda i: ["--conductivity-factor", repr(FACTORS[i]), f"q={Q[i]!r}", "R=0.0041", "Tc=1500"],
    ),
    "power to melt": (
        lambda f: rodtemp.melting_linear_power(f(TS), melting_point=f(TM), conductivity_factor=f(FACTORS)),
        lambda i: ["--conductivity-factor", repr(FACTORS[i]), "--find", "ql", f"Tc={TM[i]!r}", f"Ts={TS[i]!r}"],
    ),
    "conductivity": (
        lambda f: rodtemp.conductivity(f(TS * 2), conductivity_factor=f(FACTORS)),
        lambda i: ["--conductivity-factor", repr(FACTORS[i]), "--conductivity", repr(TS[i] * 2)],
    ),
}

# Each form the inputs come in, and how its answer is read back as numpy.
FORMS = {
    "numpy": (np.asarray, np.ndarray, np.asarray),
    "pandas": (lambda a: pd.Series(a, index=list("abcd")), pd.Series, lambda s: s.to_numpy()),
    "dask": (lambda a: da.from_array(a, chunks=3), da.Array, lambda a: a.compute()),
    "xarray": (lambda a: xr.DataArray(a, dims="rod"), xr.DataArray, lambda a: a.values),
    "xarray of dask": (
        lambda a: xr.DataArray(da.from_array(a, chunks=3), dims="rod"),
        xr.DataArray,
        lambda a: a.compute().values,
    ),
}


@pytest.fixture(scope="module")
def expected(cli):
    return {
        case: np.array([float(cli(*words(i)).stdout.split()[0]) for i in range(len(FACTORS))])
        for case, (_, words) in CASES.items()
    }


@pytest.mark.parametrize("form", FORMS)
@pytest.mark.parametrize("case", CASES)
def test_each_rod_gets_the_cli_s_bits_for_its_own_settings(expected, case, form):
    made, kind, read = FORMS[form]
    answer = CASES[case][0](made)
    assert isinstance(answer, kind)
    assert_same_bits(read(answer), expected[case])


def test_a_row_of_factors_broadcasts_against_a_column_of_rods(cli):
    Tc = rodtemp.center_temperature(np.array([[4e8], [1e8]]), 0.0041, 400.0, conductivity_factor=FACTORS[:3])
    assert Tc.shape == (2, 3)
    for (i, j), T in np.ndenumerate(Tc):
        words = ["--conductivity-factor", repr(FACTORS[j]), repr([4e8, 1e8][i]), "0.0041", "400"]
        assert_same_bits(T, float(cli(*words).stdout))


def test_a_factor_out_of_range_is_that_rod_s_nan_and_reason():
    factors = np.array([0.9, -1.0, np.nan, 0.0])
    Tc = rodtemp.center_temperature(4e8, 0.0041, 400.0, conductivity_factor=factors)
    assert np.isnan(Tc).tolist() == [False, True, True, True]
    codes = rodtemp.reason(4e8, 0.0041, 400.0, conductivity_factor=factors)
    assert codes[1] == codes[3] == rodtemp.Reason.NON_POSITIVE_FACTOR
    with pytest.raises(ValueError, match=r"rod 1 \(q=400000000.0, R=0.0041, Ts=400.0, conductivity_factor=-1.0\)"):
        rodtemp.center_temperature(4e8, 0.0041, 400.0, conductivity_factor=factors, errors="raise")
    # One number for every rod is the call's error, as rodtemp-cli's option is.
    with pytest.raises(ValueError, match="conductivity_factor must be a positive finite number"):
        rodtemp.center_temperature(4e8, 0.0041, 400.0, conductivity_factor=-1.0)


def test_factors_that_do_not_broadcast_are_named():
    with pytest.raises(ValueError, match="q, R, Ts and conductivity_factor could not be broadcast"):
        rodtemp.center_temperature(Q, 0.0041, 400.0, conductivity_factor=FACTORS[:3])


def test_the_monte_carlo_example_solves_each_draw_as_the_cli_does(cli):
    path = pathlib.Path(__file__).resolve().parents[2] / "python" / "examples" / "monte_carlo.py"
    spec = importlib.util.spec_from_file_location("monte_carlo", path)
    example = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(example)
    q, R, factor = example.draws(5, 11)
    Tc = rodtemp.center_temperature(q, R, 400.0, conductivity_factor=factor)
    for i in range(5):
        words = ["--conductivity-factor", repr(factor[i]), repr(q[i]), repr(R[i]), "400"]
        assert_same_bits(Tc[i], float(cli(*words).stdout))
    done = subprocess.run([sys.executable, str(path), "--draws", "1000"], capture_output=True, text=True, check=True)
    assert done.stdout.startswith("1,000 draws of q, R and the conductivity factor in one call: ")
