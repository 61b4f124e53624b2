"""solve() through the layers outside the pellet: each answer rodtemp-cli's
bits for the same names, one rod or broadcast arrays, in every form the
module takes (Series, masked and Dask arrays, pint Quantities, xarray
DataArrays), and its refusals."""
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


def test_every_form_gives_the_arrays_bits():
    import dask.array as da
    import pandas as pd
    import pint
    import xarray as xr

    ql = np.array([15000.0, 25000.0, 40000.0])
    plain = rodtemp.solve(**{**COOLANT, "ql": ql})
    series = rodtemp.solve(**{**COOLANT, "ql": pd.Series(ql, index=list("abc"))})
    assert list(series.index) == list("abc") and series.name == "Tc"
    labelled = rodtemp.solve(**{**COOLANT, "ql": xr.DataArray(ql, dims="rod")})
    assert labelled.dims == ("rod",) and labelled.attrs["units"] == "degC"
    lazy = rodtemp.solve(**{**COOLANT, "ql": da.from_array(ql, chunks=2)})
    assert isinstance(lazy, da.Array)
    masked = rodtemp.solve(**{**COOLANT, "ql": np.ma.masked_array(ql, [False, True, False])})
    assert list(masked.mask) == [False, True, False]
    for got in (series.to_numpy(), labelled.values, lazy.compute(), masked.filled(plain[1])):
        np.testing.assert_array_equal(got.view(np.int64), plain.view(np.int64))
    # Units read as rodtemp-cli reads the same numbers typed with them; the
    # answer a Quantity in its own unit.
    Q = pint.UnitRegistry().Quantity
    units = {
        "ql": Q(20, "kW/m"),
        "R": Q(4.1, "mm"),
        "Tcool": Q(573.15, "K"),
        "hfilm": Q(30, "kW/(m**2*K)"),
        "Rci": Q(4.18, "mm"),
        "Rco": Q(4.75, "mm"),
        "kclad": Q(16, "W/(m*K)"),
        "hgap": Q(5000, "W/(m**2*K)"),
    }
    centre = rodtemp.solve(**units)
    assert centre.units == Q(1, "degC").units and centre.magnitude == rodtemp.solve(**COOLANT)
    gap = rodtemp.solve(**{k: v for k, v in units.items() if k != "hgap"}, Tc=Q(1200, "degC"), find="hgap")
    assert gap.units == Q(1, "W/(m**2*K)").units
    assert gap.magnitude == cli(*words({**{k: v for k, v in COOLANT.items() if k != "hgap"}, "Tc": 1200.0}, "hgap"))
    with pytest.raises(pint.DimensionalityError):
        rodtemp.solve(**{**units, "kclad": Q(16, "W/m")})


def test_a_rod_that_is_no_rod_is_named_and_nan_is_no_answer():
    with pytest.raises(ValueError, match=r"rod 1: hgap = 0 W/\(m²·K\)"):
        rodtemp.solve(**{**COOLANT, "ql": [20000.0, 25000.0], "hgap": [5000.0, 0.0]})
    got = rodtemp.solve(**{**COOLANT, "ql": [np.nan, 20000.0]})
    assert np.isnan(got[0]) and got[1] == rodtemp.solve(**COOLANT)


def test_a_centre_or_factor_that_is_no_number_is_no_answer():
    # NaN for a masked or missing measured centre, and for a factor of a
    # rod that is none, as elsewhere in the module (not a trap in GMP).
    known = {k: v for k, v in COOLANT.items() if k != "hgap"}
    gap = rodtemp.solve(**known, Tc=1200.0, find="hgap")
    masked = rodtemp.solve(**known, Tc=np.ma.masked_array([1200.0, 1300.0], [False, True]), find="hgap")
    assert masked[0] == gap and list(masked.mask) == [False, True]
    for Tc in (np.nan, np.inf):
        assert np.isnan(rodtemp.solve(**known, Tc=Tc, find="hgap"))
    got = rodtemp.solve(**known, Tc=1200.0, find="hgap", conductivity_factor=np.array([1.0, 0.0, np.nan]))
    assert got[0] == gap and np.isnan(got[1:]).all()
    power = {k: v for k, v in COOLANT.items() if k != "ql"}
    assert np.isnan(rodtemp.solve(**power, Tc=np.array([np.nan]), find="ql")).all()


@pytest.mark.parametrize(
    "settings, message",
    [
        ({"conductivity_factor": 0.0}, "conductivity_factor must be a positive finite number"),
        ({"conductivity_factor": np.nan}, "conductivity_factor must be a positive finite number"),
        ({"melting_point": 1e5}, "melting_point must lie in the model's temperatures"),
        ({"melting_point": np.nan}, "melting_point must lie in the model's temperatures"),
        ({"find": "bogus"}, "find must be one of .* or a name of the chain, got 'bogus'"),
    ],
)
def test_a_setting_out_of_range_is_refused_as_without_a_chain(settings, message):
    # One number for every rod, as the pellet's solve refuses it; not NaN
    # for every rod, nor a KeyError for an unknown that is none.
    with pytest.raises(ValueError, match=message):
        rodtemp.solve(**COOLANT, **settings)
    with pytest.raises(ValueError, match=message):
        rodtemp.solve(**{**COOLANT, "ql": np.array([20000.0, 25000.0])}, **settings)


def test_a_rod_that_is_no_rod_is_named_by_its_place_in_the_whole_array():
    # In two dimensions as center_temperature names one, and in a Dask
    # array by its place in the whole, not in its block.
    import dask.array as da

    gap = np.full((4, 6), 5000.0)
    gap[3, 4] = 0.0
    for hgap in (gap, da.from_array(gap, chunks=(2, 3))):
        with pytest.raises(ValueError, match=r"rod \(3, 4\): hgap = 0 W/\(m²·K\)"):
            got = rodtemp.solve(**{**COOLANT, "hgap": hgap})
            getattr(got, "compute", lambda: got)()
    with pytest.raises(ValueError, match=r"rod 4: hgap = 0"):
        rodtemp.solve(**{**COOLANT, "hgap": da.from_array(gap[3], chunks=2)}).compute()
