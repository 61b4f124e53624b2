"""pint's Quantities in and out: each number read in its unit as rodtemp-cli
reads the same number typed with it, the dimensions checked by pint, the
answer a Quantity of the input's registry; and the module without pint."""
import subprocess
import sys
import warnings

import dask.array as da
import numpy as np
import pandas as pd
import pint
import pytest

import rodtemp
from conftest import assert_same_bits

units = pint.UnitRegistry()
Q_ = units.Quantity


def cli_number(cli, *words):
    return float(cli(*words).stdout.split()[0])


# Each call against the rodtemp-cli words for the same numbers typed with
# their units: the units the tool reads, for each input and question.
@pytest.mark.parametrize(
    "call, words, unit",
    [
        (
            lambda: rodtemp.center_temperature(Q_(4e8, "W/m**3"), Q_(4.1, "mm"), Q_(673.15, "K")),
            ["4e8", "4.1mm", "673.15K"],
            "degC",
        ),
        (
            lambda: rodtemp.center_temperature(Q_(400, "MW/m**3"), Q_(0.53, "cm"), Q_(350.0, "degC")),
            ["400MW/m3", "0.53cm", "350C"],
            "degC",
        ),
        (
            lambda: rodtemp.center_temperature(Q_(250, "W/cm**3"), Q_(4100, "um"), 400.0),
            ["250W/cm3", "4100um", "400"],
            "degC",
        ),
        (
            lambda: rodtemp.center_temperature(Q_(4e5, "kW/m**3"), 0.0041, 400.0, conductivity_factor=Q_(0.9, "")),
            ["--conductivity-factor", "0.9", "4e5kW/m3", "0.0041", "400"],
            "degC",
        ),
        (
            lambda: rodtemp.center_temperature(Q_(20, "kW/m"), Q_(4.1, "mm"), Q_(773.15, "K"), linear_power=True),
            ["--linear-power", "20kW/m", "4.1mm", "773.15K"],
            "degC",
        ),
        (lambda: rodtemp.solve(ql=Q_(20, "kW/m"), Ts=Q_(400, "degC")), ["ql=20kW/m", "Ts=400"], "degC"),
        (
            lambda: rodtemp.solve(find="R", q=Q_(4e8, "W/m**3"), Tc=Q_(1500, "degC"), Ts=Q_(673.15, "K")),
            ["--find", "R", "q=4e8", "Tc=1500", "Ts=673.15K"],
            "m",
        ),
        (lambda: rodtemp.solve(find="ql", Ts=Q_(673.15, "K")), ["--find", "ql", "Tc=2840", "Ts=673.15K"], "W/m"),
        (
            lambda: rodtemp.solve(find="q", R=Q_(4.1, "mm"), Ts=400.0, Tc=Q_(1773.15, "K")),
            ["--find", "q", "R=4.1mm", "Ts=400", "Tc=1773.15K"],
            "W/m**3",
        ),
        (lambda: rodtemp.melting_linear_power(Q_(673.15, "K")), ["--find", "ql", "Tc=2840", "Ts=673.15K"], "W/m"),
    ],
    ids=["q R Ts", "MW/m3 cm C", "W/cm3 um", "factor", "linear power", "ql Ts", "R", "ql", "q", "power to melt"],
)
def test_quantities_give_the_bits_of_the_cli_reading_them_with_their_units(cli, call, words, unit):
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # pint's warning that a unit was dropped
        answer = call()
    assert isinstance(answer, units.Quantity) and answer.units == units.Unit(unit)
    assert_same_bits(answer.magnitude, cli_number(cli, *words))


def test_quantities_of_two_registries_in_one_process_are_each_read():
    # A unit read once is remembered by its registry: the same unit of
    # another registry is read again, not compared with the first (which
    # pint refuses), and the answer is a Quantity of its own registry.
    other = pint.UnitRegistry()
    for registry in (units, other, units):
        Q = registry.Quantity
        answer = rodtemp.center_temperature(Q(4e8, "W/m**3"), Q(4.1, "mm"), Q(673.15, "K"))
        assert answer.units == registry.Unit("degC") and answer.magnitude == rodtemp.center_temperature(
            4e8, 0.0041, 400
        )


def test_arrays_and_dask_arrays_of_quantities_give_each_rod_s_bits(cli):
    R = np.array([4.1, 5.3, 2.0])
    expected = [cli_number(cli, "4e8", f"{r}mm", "673.15K") for r in R]
    eager = rodtemp.center_temperature(4e8, Q_(R, "mm"), Q_(673.15, "K"))
    lazy = rodtemp.center_temperature(4e8, Q_(da.from_array(R, chunks=2), "mm"), Q_(673.15, "K"))
    assert isinstance(lazy.magnitude, da.Array)
    for answer in (eager, lazy.magnitude.compute()):
        assert_same_bits(getattr(answer, "magnitude", answer), np.array(expected))
    # pint's own conversion rounds twice, and is not what the tool reads.
    assert Q_(4.1, "mm").to("m").magnitude != 0.0041


# Every function, with a Quantity in each place it takes one: the answer in
# the module's unit for it, with the bits of the plain call.
@pytest.mark.parametrize(
    "with_units, plain, unit",
    [
        (lambda: rodtemp.roots(1e9, Q_(5, "mm"), 300.0), lambda: rodtemp.roots(1e9, 0.005, 300.0), "degC"),
        (lambda: rodtemp.reason(1e8, Q_(-5, "mm"), 300.0), lambda: rodtemp.reason(1e8, -0.005, 300.0), None),
        (
            lambda: rodtemp.conductivity(Q_([1273.15], "K"), conductivity_factor=Q_(900, "mm/m")),
            lambda: rodtemp.conductivity([1000.0], conductivity_factor=0.9),
            "W/(m*K)",
        ),
        (
            lambda: rodtemp.conductivity_integral(Q_(1000.0, "degC")),
            lambda: rodtemp.conductivity_integral(1000.0),
            "W/m",
        ),
        (
            lambda: rodtemp.melting_linear_power(400.0, melting_point=Q_(3073.15, "K")),
            lambda: rodtemp.melting_linear_power(400.0, melting_point=2800.0),
            "W/m",
        ),
        (
            lambda: rodtemp.solve(q=4e8, R=0.0041, Tc=Q_([1500.0], "degC")),
            lambda: rodtemp.solve(q=4e8, R=0.0041, Tc=[1500.0]),
            "degC",
        ),
    ],
    ids=["roots", "reason", "conductivity", "conductivity integral", "melting point", "solve Ts"],
)
def test_every_function_takes_quantities_and_gives_its_unit(with_units, plain, unit):
    answer = with_units()
    if unit is None:
        assert not isinstance(answer, units.Quantity)
        assert answer == plain()
    else:
        assert answer.units == units.Unit(unit)
        assert_same_bits(answer.magnitude, plain())


def test_profile_gives_radii_and_temperatures_as_quantities():
    r, T = rodtemp.profile(Q_(400, "MW/m**3"), Q_(4.1, "mm"), Q_(400, "degC"), 4)
    plain_r, plain_T = rodtemp.profile(4e8, 0.0041, 400.0, 4)
    assert r.units == units.m and T.units == units.degC
    assert_same_bits(r.magnitude, plain_r)
    assert_same_bits(T.magnitude, plain_T)


def test_a_series_keeps_its_index_and_carries_its_unit_in_attrs():
    # A Quantity holds no Series: the answer stays one, its unit beside it.
    rods = pd.DataFrame({"q": [1e8, 4e8], "R": [0.005, 0.0041], "Ts": [300.0, 400.0]}, index=["a", "b"])
    Tc = rodtemp.center_temperature(rods, conductivity_factor=Q_(900, "mm/m"))
    assert isinstance(Tc, pd.Series) and Tc.attrs["units"] == "degC" and list(Tc.index) == ["a", "b"]
    assert_same_bits(Tc.to_numpy(), rodtemp.center_temperature(rods, conductivity_factor=0.9).to_numpy())


def test_a_unit_the_cli_does_not_read_goes_through_pint():
    R = Q_(0.2, "inch")
    assert_same_bits(
        rodtemp.center_temperature(4e8, R, Q_(752, "degF")).magnitude,
        rodtemp.center_temperature(4e8, R.to("m").magnitude, Q_(752, "degF").to("degC").magnitude),
    )


@pytest.mark.parametrize(
    "call",
    [
        lambda: rodtemp.center_temperature(4e8, Q_(4.1, "s"), 400.0),
        lambda: rodtemp.center_temperature(4e8, 0.0041, Q_(400, "m")),
        lambda: rodtemp.center_temperature(Q_(20, "kW/m"), 0.0041, 400.0),
        lambda: rodtemp.center_temperature(4e8, 0.0041, 400.0, conductivity_factor=Q_(0.9, "mm")),
        lambda: rodtemp.solve(find="ql", Ts=400.0, melting_point=Q_(2800, "W/m")),
        lambda: rodtemp.center_temperature(4e8, 0.0041, Q_(400, "delta_degC")),
    ],
    ids=["R in seconds", "Ts in metres", "q in W/m", "factor in mm", "melting point in W/m", "Ts a difference"],
)
def test_wrong_dimensions_are_pint_s_dimensionality_error(call):
    with pytest.raises(pint.DimensionalityError):
        call()


def test_a_dask_array_of_quantities_is_refused_as_numpy_would_drop_their_units():
    with pytest.raises(TypeError, match="R is a Dask array of Quantities"):
        rodtemp.center_temperature(1e8, da.from_array(Q_(np.array([4.1]), "mm")), 300.0)


def test_the_module_imports_and_runs_without_the_optional_libraries():
    # Each blocked, as if not installed; and none imported by plain calls.
    script = """
import sys
for name in ("pint", "xarray", "dask", "pandas"):
    sys.modules[name] = None
import numpy as np, rodtemp
rodtemp.center_temperature(1e8, 0.005, 300.0)
rodtemp.center_temperature(np.array([1e8, 4e8]), 0.005, 300, conductivity_factor=np.array([0.9, 1.1]))
rodtemp.solve(q=4e8, R=0.0041, Ts=[400.0, 500.0])
rodtemp.conductivity(1000)
print("ok")
"""
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True)
    assert done.stdout.strip() == "ok", done.stderr
