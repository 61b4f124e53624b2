"""xarray's DataArrays in, a DataArray out: inputs broadcast by dimension
name (coordinates that differ refused, as for Series), the answer with
their dims, coords and attrs, its name and units; Dask-backed ones stay
lazy."""
import warnings

import dask.array as da
import numpy as np
import pint
import pytest
import xarray as xr

import rodtemp
from conftest import assert_same_bits

q = xr.DataArray([1e8, 4e8, 9e8], dims="q", coords={"q": [1e8, 4e8, 9e8]}, attrs={"source": "sweep"})
R = xr.DataArray([0.0041, 0.005], dims="R", coords={"R": [0.0041, 0.005]})


@pytest.mark.parametrize("lazy", [False, True], ids=["numpy", "dask"])
def test_inputs_broadcast_by_name_and_the_answer_keeps_their_labels(lazy):
    inputs = (q.chunk(2), R.chunk(1)) if lazy else (q, R)
    Tc = rodtemp.center_temperature(R=inputs[1], q=inputs[0], Ts=400.0)
    assert isinstance(Tc.data, da.Array) == lazy
    assert Tc.dims == ("q", "R") and Tc.name == "Tc"
    assert Tc.attrs == {"source": "sweep", "units": "degC"}
    assert_same_bits(Tc.coords["R"].values, R.values)
    assert_same_bits(Tc.values, rodtemp.center_temperature(q.values[:, None], R.values[None, :], 400.0))


# The answer of each function named and in its unit, roots along "root".
@pytest.mark.parametrize(
    "call, name, unit, dims",
    [
        (lambda: rodtemp.solve(q=q, R=R, Tc=1500.0), "Ts", "degC", ("q", "R")),
        (lambda: rodtemp.solve(find="R", q=q, Ts=400.0, Tc=1500.0), "R", "m", ("q",)),
        (lambda: rodtemp.melting_linear_power(q / 1e6), "ql_melt", "W/m", ("q",)),
        (lambda: rodtemp.conductivity(q / 1e6), "k", "W/(m*K)", ("q",)),
        (lambda: rodtemp.reason(q, R, 400.0), "reason", None, ("q", "R")),
        (lambda: rodtemp.roots(q, R, 400.0), "roots", "degC", ("q", "R", "root")),
    ],
    ids=["Ts", "R", "power to melt", "conductivity", "reason", "roots"],
)
def test_each_function_names_its_answer_and_gives_its_unit(call, name, unit, dims):
    answer = call()
    assert isinstance(answer, xr.DataArray)
    assert answer.name == name and answer.dims == dims
    assert answer.attrs.get("units") == unit


def test_coordinates_that_differ_are_refused_rather_than_aligned():
    # As Series of different indexes are: rods are not dropped behind one's back.
    Ts = xr.DataArray([300.0, 400.0, 500.0], dims="q", coords={"q": [4e8, 9e8, 2e9]})
    with pytest.raises(ValueError, match="cannot align objects with join='exact'"):
        rodtemp.center_temperature(q, 0.005, Ts)


def test_a_data_array_of_quantities_is_read_in_its_units():
    # As pint-xarray makes them: numpy alone would drop the millimetres.
    units = pint.UnitRegistry()
    R = xr.DataArray(units.Quantity(np.array([4.1, 5.0]), "mm"), dims="R")
    with warnings.catch_warnings():
        warnings.simplefilter("error", pint.UnitStrippedWarning)
        Tc = rodtemp.center_temperature(4e8, R, 400.0)
    assert Tc.dims == ("R",) and Tc.data.units == units.degC
    assert_same_bits(Tc.data.magnitude, rodtemp.center_temperature(4e8, np.array([0.0041, 0.005]), 400.0))
