"""Shared by the pytest suites of the Python module rodtemp. CTest runs them
with the module of the build folder first on PYTHONPATH and RODTEMP_CLI
naming the rodtemp-cli built next to it."""
import os
import subprocess

import numpy as np
import pytest


@pytest.fixture(scope="session")
def cli():
    """Runs rodtemp-cli with the given arguments and returns its standard output."""
    path = os.environ.get("RODTEMP_CLI")
    if not path:
        pytest.fail("RODTEMP_CLI is not set: run these tests through ctest")

    def run(*args, stdin=None, check=True):
        done = subprocess.run([path, *args], input=stdin, capture_output=True, text=True)
        if check and done.returncode != 0:
            pytest.fail(f"rodtemp-cli {' '.join(args)} exited {done.returncode}: {done.stderr}")
        return done

    return run


def assert_same_bits(actual, expected):
    """The results are fixed to the last bit, the sign of zero included; NaNs
    match each other whatever their sign and payload, which IEEE leaves open."""
    actual, expected = np.asarray(actual), np.asarray(expected)
    assert actual.shape == expected.shape
    assert actual.dtype == expected.dtype
    parts = (actual.real, actual.imag) if np.iscomplexobj(actual) else (actual,)
    wanted = (expected.real, expected.imag) if np.iscomplexobj(expected) else (expected,)
    for a, e in zip(parts, wanted):
        a, e = np.ascontiguousarray(a, np.float64), np.ascontiguousarray(e, np.float64)
        differ = (a.view(np.uint64) != e.view(np.uint64)) & ~(np.isnan(a) & np.isnan(e))
        assert (
            not differ.any()
        ), f"first difference at {np.argwhere(differ)[0]}: got {a[differ][0]!r}, expected {e[differ][0]!r}"
