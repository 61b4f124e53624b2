"""What a data scientist meets: reasons for NaN, errors='raise', pandas and
Dask in and out, and a clear word when numpy is missing."""
import subprocess
import sys

import dask.array as da
import numpy as np
import pandas as pd
import pytest

import rodtemp
from conftest import assert_same_bits
from test_core import sweep

Reason = rodtemp.Reason


def test_reason_is_none_exactly_where_there_is_a_temperature():
    q, R, Ts = sweep(20, 1e7, 2e9)
    for linear_power in (False, True):
        Tc = rodtemp.center_temperature(q, R, Ts, linear_power=linear_power)
        codes = rodtemp.reason(q, R, Ts, linear_power=linear_power)
        assert codes.dtype == np.int8 and codes.shape == Tc.shape
        assert ((codes == Reason.NONE) == ~np.isnan(Tc)).all()
        assert set(np.unique(codes)) <= set(Reason)


@pytest.mark.parametrize(
    "q, R, Ts, linear_power, expected",
    [
        (1e8, 0.005, 300.0, False, Reason.NONE),
        (np.nan, 0.005, 300.0, False, Reason.NOT_FINITE),
        (1e8, -0.005, 300.0, False, Reason.NEGATIVE_RADIUS),
        (25e3, 0.0, 400.0, True, Reason.NO_RADIUS),
        (1e8, 0.005, -300.0, False, Reason.SURFACE_BELOW_ABSOLUTE_ZERO),
        (1e8, 0.005, 5100.0, False, Reason.SURFACE_BEYOND_CONDUCTOR),
        (5e9, 0.005, 300.0, False, Reason.CENTRE_BEYOND_CONDUCTOR),
        (-5e9, 0.005, 300.0, False, Reason.CENTRE_BELOW_ABSOLUTE_ZERO),
    ],
)
def test_each_reason_with_its_own_words(q, R, Ts, linear_power, expected):
    got = rodtemp.reason(q, R, Ts, linear_power=linear_power)
    assert type(got) is Reason and got == expected
    assert got.text and got.text not in {other.text for other in Reason if other != expected}


def test_errors_raise_names_the_first_rod_without_a_solution_and_why():
    q = np.array([[1e8, 2e8], [5e9, np.nan]])
    with pytest.raises(
        ValueError,
        match=r"^center_temperature\(\): rod \(1, 0\) \(q=5000000000\.0, R=0\.005, "
        r"Ts=300\.0\): no physical solution: the source would heat the centre",
    ):
        rodtemp.center_temperature(q, 0.005, 300, errors="raise")
    assert_same_bits(
        rodtemp.center_temperature(q[0], 0.005, 300, errors="raise"), rodtemp.center_temperature(q[0], 0.005, 300)
    )
    # One rod alone, as a number: raised too, never a NaN.
    with pytest.raises(ValueError, match=r"^center_temperature\(\): the rod \(q=5000000000\.0, R=0\.005"):
        rodtemp.center_temperature(5e9, 0.005, 300, errors="raise")
    masked = np.ma.array([1e8, 5e9], mask=[0, 1])
    assert rodtemp.center_temperature(masked, 0.005, 300, errors="raise").mask.tolist() == [False, True]
    with pytest.raises(ValueError, match="errors must be 'nan' or 'raise'"):
        rodtemp.center_temperature(1e8, 0.005, 300, errors="ignore")


def test_series_and_data_frames_keep_their_index():
    index = pd.Index(["a", "b", "c"], name="rod")
    q = pd.Series([1e8, 4e8, 5e9], index=index)
    Tc = rodtemp.center_temperature(q, 0.005, 300)
    assert isinstance(Tc, pd.Series) and Tc.name == "Tc" and Tc.index.equals(index)
    assert_same_bits(Tc.to_numpy(), rodtemp.center_temperature(q.to_numpy(), 0.005, 300))

    frame = pd.DataFrame({"Q": q, "r": 0.005, "ts": 300.0})
    assert_same_bits(rodtemp.center_temperature(frame).to_numpy(), Tc.to_numpy())
    linear = pd.DataFrame({"ql": [25e3], "R": [0.0041], "Ts": [400.0]})
    assert_same_bits(
        rodtemp.center_temperature(linear, linear_power=True).to_numpy(),
        np.array([rodtemp.center_temperature(25e3, 0.0041, 400, linear_power=True)]),
    )
    assert rodtemp.reason(frame).tolist() == [0, 0, Reason.CENTRE_BEYOND_CONDUCTOR]

    with pytest.raises(ValueError, match="the DataFrame has no column Ts"):
        rodtemp.center_temperature(frame[["Q", "r"]])
    with pytest.raises(ValueError, match="Series with different indexes"):
        rodtemp.center_temperature(q, pd.Series([0.005] * 3), 300)
    with pytest.raises(TypeError, match="takes q, R and Ts, or one DataFrame"):
        rodtemp.center_temperature(q.to_numpy())


@pytest.mark.parametrize(
    "columns, linear_power, named",
    [
        (["q", "Q", "R", "Ts"], False, "'q' and 'Q' both name q"),
        (["q", "R", " r ", "Ts"], False, "'R' and ' r ' both name R"),
        (["TS", "q", "R", "Ts"], False, "'TS' and 'Ts' both name Ts"),
        (["q", "q", "R", "Ts"], False, "'q' and 'q' both name q"),
        (["q", "ql", "R", "Ts"], True, r"'q' and 'ql' both name ql \(with linear_power, the column q holds ql\)"),
    ],
    ids=["q and Q", "R and r", "TS and Ts", "a label twice", "q and ql with linear_power"],
)
@pytest.mark.parametrize("function", [rodtemp.center_temperature, rodtemp.reason, rodtemp.roots])
def test_two_columns_that_name_one_input_are_refused_by_both_names(function, columns, linear_power, named):
    frame = pd.DataFrame([[1e8, 2e8, 0.005, 300.0]], columns=columns)
    with pytest.raises(ValueError, match=f"^{function.__name__}\\(\\): the DataFrame's columns {named}; keep one$"):
        function(frame, linear_power=linear_power)


def test_dask_arrays_give_a_lazy_dask_array_of_the_same_bits():
    q = np.linspace(1e7, 3e9, 1000)
    lazy = rodtemp.center_temperature(da.from_array(q, chunks=300)[:, np.newaxis], [0.004, 0.005], 350)
    assert isinstance(lazy, da.Array) and lazy.numblocks == (4, 1)
    assert_same_bits(lazy.compute(), rodtemp.center_temperature(q[:, np.newaxis], [0.004, 0.005], 350))
    with pytest.raises(TypeError, match="out= is not taken with Dask arrays"):
        rodtemp.center_temperature(da.from_array(q, chunks=300), 0.005, 350, out=np.empty(1000))


def test_profile_says_it_takes_one_rod():
    with pytest.raises(TypeError, match="profile\\(\\) takes one rod"):
        rodtemp.profile(np.array([4e8, 5e8]), 0.0041, 400, 10)


def test_import_without_numpy_names_it():
    done = subprocess.run(
        [sys.executable, "-c", "import sys; sys.modules['numpy'] = None; import rodtemp"],
        capture_output=True,
        text=True,
    )
    assert done.returncode == 1
    assert "ImportError: rodtemp needs numpy" in done.stderr and "python3-numpy" in done.stderr
