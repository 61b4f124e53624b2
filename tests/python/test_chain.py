"""solve() through the layers outside the pellet: each answer rodtemp-cli's
bits for the same names, one rod or broadcast arrays, and its refusals."""
import os
import subprocess

import numpy as np
import pytest

import rodtemp

CLI = os.environ["RODTEMP_CLI"]

COOLANT = {
    "ql": 20000.0,
    "R": 0.0041,
    "Tcool": 300.0,
    "hfilm": 30000.0,
    "Rci": 0.00418,
    "Rco": 0.00475,
    "kclad": 16.0,
    "hgap": 5000.0,
}


def cli(*words):
    done = subprocess.run([CLI, *words], capture_output=True, text=True, check=True)
    return float(done.stdout.split()[0])


def words(known, find=None):
    return (["--find", find] if find else []) + [f"{k}={v!r}" for k, v in known.items()]


@pytest.mark.parametrize(
    "known, find",
    [
        (COOLANT, None),
        ({**{k: v for k, v in COOLANT.items() if k != "ql"}, "Tc": 2840.0}, "ql"),
        ({**{k: v for k, v in COOLANT.items() if k != "hgap"}, "Tc": 1200.0}, "hgap"),
        ({"q": 4e8, "R": 0.0041, "Tci": 350.0, "hgap": 4000.0}, None),
        ({"ql": 25000.0, "R": 0.0041, "Tc": 1000.0, "hgap": 5000.0}, "Tci"),
    ],
)
def test_one_rod_has_the_cli_bits(known, find):
    assert rodtemp.solve(**known, find=find) == cli(*words(known, find))


def test_arrays_broadcast_rod_by_rod():
    ql = np.array([[15000.0], [25000.0]])
    hgap = np.array([3000.0, 5000.0, 8000.0])
    got = rodtemp.solve(**{**COOLANT, "ql": ql, "hgap": hgap})
    assert got.shape == (2, 3)
    for i, j in np.ndindex(got.shape):
        assert got[i, j] == cli(*words({**COOLANT, "ql": ql[i, 0], "hgap": hgap[j]}))


def test_a_question_that_cannot_be_asked_is_refused():
    missing = {k: v for k, v in COOLANT.items() if k != "kclad"}
    with pytest.raises(ValueError, match="kclad is missing"):
        rodtemp.solve(**missing)
    with pytest.raises(ValueError, match="no narrower than the cladding's bore"):
        rodtemp.solve(**{**COOLANT, "R": 0.005})
