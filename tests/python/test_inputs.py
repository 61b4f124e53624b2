"""What the module accepts and refuses: numpy's broadcasting, any strides
and dtypes of real numbers, and clear errors for the rest."""
import decimal
import subprocess
import sys

import numpy as np
import pandas as pd
import pytest

import rodtemp
from conftest import assert_same_bits

# Realistic rods and rods without a solution, cycled through to fill any shape.
Q_VALUES = np.array([1e8, 4e8, 9e8, 2.5e9, 1.5e9, 6e7, np.nan])
R_VALUES = np.array([0.005, 0.0041, 0.007, 0.002, 0.008])
TS_VALUES = np.array([300.0, 400.0, 650.0, 5100.0])


def filled(values, shape):
    return np.resize(values, shape)


def one_at_a_time(function, q, R, Ts):
    """The expected result, rod by rod through scalar calls, on numpy's broadcast."""
    one = np.asarray(function(1e8, 0.005, 300.0))
    q, R, Ts = np.broadcast_arrays(q, R, Ts)
    rods = [function(float(a), float(b), float(c)) for a, b, c in zip(q.flat, R.flat, Ts.flat)]
    return np.array(rods, dtype=one.dtype).reshape(q.shape + one.shape)


@pytest.mark.parametrize(
    "shapes",
    [
        ((), (), ()),
        ((7,), (), ()),
        ((), (5,), (1,)),
        ((3, 1), (1, 4), ()),
        ((4, 1, 1), (3, 1), (5,)),
        ((2, 1, 3), (1,), (2, 6, 1)),
        ((0,), (1,), ()),
        ((2, 0), (1,), (1, 1)),
    ],
)
@pytest.mark.parametrize("function", [rodtemp.center_temperature, rodtemp.roots])
def test_inputs_broadcast_as_in_numpy(shapes, function):
    q, R, Ts = (filled(v, s) for v, s in zip((Q_VALUES, R_VALUES, TS_VALUES), shapes))
    got = function(q, R, Ts)
    if function is rodtemp.center_temperature and shapes == ((), (), ()):
        assert type(got) is float
    assert_same_bits(got, one_at_a_time(function, q, R, Ts))


@pytest.mark.parametrize("shapes", [((2,), (3,), ()), ((2, 3), (3, 2), ()), ((0,), (2,), ()), ((4,), (), (1, 3))])
@pytest.mark.parametrize("function", [rodtemp.center_temperature, rodtemp.roots])
def test_shapes_that_do_not_broadcast_are_a_value_error(shapes, function):
    with pytest.raises(ValueError, match="could not be broadcast together with shapes"):
        function(*(filled(v, s) for v, s in zip((Q_VALUES, R_VALUES, TS_VALUES), shapes)))


def views():
    """The same 24 values of q as arrays of every kind of layout and dtype."""
    base = filled(Q_VALUES, 24)
    wide = np.zeros((24, 3))
    wide[:, 1] = base
    reversed_ = base[::-1].copy()
    readonly = base.copy()
    readonly.flags.writeable = False
    unaligned = np.frombuffer(b"\0" + base.tobytes(), dtype=np.float64, offset=1)
    return {
        "strided column": wide[:, 1],
        "negative stride": reversed_[::-1],
        "read-only": readonly,
        "unaligned": unaligned,
        "big-endian": base.astype(">f8"),
        "Python list": base.tolist(),
        "pandas Series": pd.Series(base),
        "Decimal objects": np.array([decimal.Decimal(repr(x)) for x in base], dtype=object),
    }


@pytest.mark.parametrize("name", list(views()))
def test_any_layout_gives_the_same_bits(name):
    view = views()[name]
    R, Ts = filled(R_VALUES, 24), filled(TS_VALUES, 24)
    assert_same_bits(rodtemp.center_temperature(view, R, Ts), rodtemp.center_temperature(filled(Q_VALUES, 24), R, Ts))


def test_two_dimensional_views_give_the_same_bits():
    grid = filled(Q_VALUES, (6, 8))
    R, Ts = filled(R_VALUES, (8, 1)), filled(TS_VALUES, (8, 6))
    assert_same_bits(rodtemp.center_temperature(grid.T, R, Ts), rodtemp.center_temperature(grid.T.copy(), R, Ts))
    assert_same_bits(
        rodtemp.center_temperature(grid[::2, ::-3], R_VALUES[0], TS_VALUES[1]),
        rodtemp.center_temperature(grid[::2, ::-3].copy(), R_VALUES[0], TS_VALUES[1]),
    )
    # Read-only, with zero strides.
    assert_same_bits(
        rodtemp.center_temperature(np.broadcast_to(Q_VALUES[:6], (8, 6)), R_VALUES[0], TS_VALUES[1]),
        rodtemp.center_temperature(np.tile(Q_VALUES[:6], (8, 1)), R_VALUES[0], TS_VALUES[1]),
    )


@pytest.mark.parametrize("dtype", [np.float32, np.float16, np.int64, np.uint16, np.int16])
def test_other_real_dtypes_are_read_as_their_float64_values(dtype):
    Ts = np.array([250, 300, 700, -300]).astype(dtype)
    assert_same_bits(
        rodtemp.center_temperature(1e8, 0.005, Ts), rodtemp.center_temperature(1e8, 0.005, Ts.astype(np.float64))
    )


@pytest.mark.parametrize(
    "value",
    [
        "1e8",
        ["1e8", "2e8"],
        np.array([b"1e8"]),
        [None],
        [1e8, None],
        1 + 2j,
        np.array([1e8 + 0j]),
        np.datetime64("2024-01-01"),
        {"q": 1e8},
    ],
    ids=repr,
)
@pytest.mark.parametrize("position", [0, 1, 2])
@pytest.mark.parametrize("function", [rodtemp.center_temperature, rodtemp.roots])
def test_text_and_other_non_numbers_are_a_type_error(function, position, value):
    args = [1e8, 0.005, 300.0]
    args[position] = value
    with pytest.raises(TypeError, match=f"{['q', 'R', 'Ts'][position]} must be real numbers"):
        function(*args)


@pytest.mark.parametrize("threads", [0, -1, 1025])
def test_threads_out_of_range_are_a_value_error(threads):
    with pytest.raises(ValueError, match="threads must be from 1 to 1024"):
        rodtemp.center_temperature(Q_VALUES, 0.005, 300.0, threads=threads)


@pytest.mark.parametrize("n", [0, -5, 10_000_001])
def test_profile_with_n_out_of_range_is_a_value_error(n):
    with pytest.raises(ValueError, match=f"n must be from 1 to 10000000 .* got {n}"):
        rodtemp.profile(4e8, 0.0041, 400.0, n)


# The same bad rods as the window's explanations: each reason in the CLI's words.
@pytest.mark.parametrize(
    "q, R, Ts, linear, why",
    [
        (
            3e9,
            0.008,
            400.0,
            False,
            r"the source would heat the centre past the conductor limit T\* \(irrational, just above 5004\.5084989859915 °C\)",
        ),
        (-3e9, 0.008, 300.0, False, r"the sink would cool the centre below absolute zero \(-273\.15 °C\)"),
        (4e8, 0.0041, 5100.0, False, r"Ts = 5100 °C is past the conductor limit"),
        (4e8, 0.0041, -300.0, False, r"Ts = -300 °C is below absolute zero"),
        (np.nan, 0.0041, 400.0, False, r"an input is not a finite number"),
        (4e8, -0.0041, 400.0, False, r"R = -0\.0041 m, and a rod's radius cannot be negative"),
        (25e3, -0.0041, 400.0, True, r"R = -0\.0041 m, and a rod's radius cannot be negative"),
    ],
)
def test_profile_without_a_solution_says_why_as_the_cli_does(cli, q, R, Ts, linear, why):
    with pytest.raises(ValueError, match="^profile\\(\\): no physical solution: " + why) as raised:
        rodtemp.profile(q, R, Ts, 10, linear_power=linear)
    options = ["--linear-power"] if linear else []
    done = cli("--profile", "10", *options, "--", repr(q), repr(R), repr(Ts), check=False)
    assert done.returncode == 1
    assert done.stderr == "rodtemp-cli: " + str(raised.value).removeprefix("profile(): ") + "\n"


def test_profile_of_a_rod_without_a_radius_is_refused_as_the_cli_does(cli):
    with pytest.raises(ValueError, match=r"R = 0 m, and a rod without a radius has no profile"):
        rodtemp.profile(1e8, 0.0, 300.0, 2)
    assert cli("--profile", "2", "1e8", "0", "300", check=False).returncode == 2


@pytest.mark.parametrize(
    "args",
    [("4e8", 0.0041, 400.0, 10), (4e8, 0.0041, 400.0, 10.0), (Q_VALUES, 0.0041, 400.0, 10)],
    ids=["text", "float n", "array q"],
)
def test_profile_of_non_numbers_is_a_type_error(args):
    with pytest.raises(TypeError):
        rodtemp.profile(*args)


def test_masked_rods_stay_masked_and_are_not_solved():
    q = np.ma.array([1e8, 2e8, 3e8], mask=[0, 1, 0])
    Ts = np.ma.array([[300.0], [-900.0]], mask=[[0], [1]])
    rods = np.array([[False, True, False], [True, True, True]])

    Tc = rodtemp.center_temperature(q, 0.005, Ts)
    assert isinstance(Tc, np.ma.MaskedArray)
    assert (np.ma.getmaskarray(Tc) == rods).all()
    assert np.isnan(np.ma.getdata(Tc)[rods]).all()  # left unsolved
    assert_same_bits(np.ma.getdata(Tc)[0, [0, 2]], rodtemp.center_temperature([1e8, 3e8], 0.005, 300))

    roots = rodtemp.roots(q, 0.005, Ts)
    assert isinstance(roots, np.ma.MaskedArray) and roots.shape == (2, 3, 4)
    assert (np.ma.getmaskarray(roots) == rods[..., np.newaxis]).all()
    assert_same_bits(np.ma.getdata(roots)[0, 0], rodtemp.roots(1e8, 0.005, 300))


def out_arrays():
    """Arrays of shape (4, 6) to take results, of every layout."""
    wide = np.full((4, 12), -1.0)
    unaligned = np.frombuffer(bytearray(4 * 6 * 8 + 1), dtype=np.float64, offset=1, count=24).reshape(4, 6)
    return {
        "C order": np.full((4, 6), -1.0),
        "Fortran order": np.full((4, 6), -1.0, order="F"),
        "every other column": wide[:, ::2],
        "reversed rows": np.full((4, 6), -1.0)[::-1],
        "unaligned": unaligned,
    }


@pytest.mark.parametrize("name", list(out_arrays()))
@pytest.mark.parametrize("linear_power", [False, True])
def test_out_of_any_layout_is_filled_and_returned(name, linear_power):
    out = out_arrays()[name]
    q, R, Ts = filled(Q_VALUES, (4, 1)), filled(R_VALUES, (6,)), filled(TS_VALUES, (4, 6))
    expected = rodtemp.center_temperature(q, R, Ts, linear_power=linear_power)
    assert rodtemp.center_temperature(q, R, Ts, linear_power=linear_power, out=out) is out
    assert_same_bits(out, expected)


def test_out_for_scalars_has_no_dimensions():
    out = np.empty(())
    assert rodtemp.center_temperature(1e8, 0.005, 300, out=out) is out
    assert_same_bits(out, rodtemp.center_temperature(1e8, 0.005, 300))


@pytest.mark.parametrize(
    "out, error, message",
    [
        ([0.0, 0.0], TypeError, "out must be a numpy array of float64, not list"),
        (np.zeros(2, dtype=np.float32), TypeError, "out must have dtype float64, not float32"),
        (np.zeros(2, dtype=np.int64), TypeError, "out must have dtype float64, not int64"),
        (np.zeros(3), ValueError, r"out has shape \(3,\), and q, R and Ts broadcast to \(2,\)"),
        (np.zeros((1, 2)), ValueError, r"out has shape \(1, 2\), and q, R and Ts broadcast to \(2,\)"),
        (np.broadcast_to(0.0, (2,)), ValueError, "out is read-only"),
    ],
    ids=["list", "float32", "int64", "longer", "another shape", "read-only"],
)
def test_out_of_the_wrong_kind_is_refused(out, error, message):
    with pytest.raises(error, match=message):
        rodtemp.center_temperature([1e8, 2e8], 0.005, 300, out=out)


@pytest.mark.parametrize("shift", [0, 1, -1])
def test_out_may_share_memory_with_an_input(shift):
    # Written over the input itself, or over a view of it one rod along:
    # each result as if every input had been read first.
    memory = filled(TS_VALUES, 40)
    Ts = memory[1:39]
    expected = rodtemp.center_temperature(filled(Q_VALUES, 38), 0.005, Ts.copy())
    out = memory[1 + shift : 39 + shift]
    rodtemp.center_temperature(filled(Q_VALUES, 38), 0.005, Ts, out=out)
    assert_same_bits(out, expected)


def test_out_keeps_series_and_masks_around_it():
    index = pd.Index(["a", "b", "c"])
    out = np.empty(3)
    Tc = rodtemp.center_temperature(pd.Series([1e8, 4e8, 5e9], index=index), 0.005, 300, out=out)
    assert isinstance(Tc, pd.Series) and Tc.index.equals(index)
    assert_same_bits(Tc.to_numpy(), out)
    masked = rodtemp.center_temperature(np.ma.array([1e8, 2e8], mask=[0, 1]), 0.005, 300, out=np.empty(2))
    assert isinstance(masked, np.ma.MaskedArray) and list(np.ma.getmaskarray(masked)) == [False, True]


def test_ctrl_c_stops_a_long_call_and_leaves_no_thread_behind():
    # A separate interpreter: its SIGINT comes from a shell that waits a
    # moment first, so that the call is well under way. The handler runs
    # where Python runs signal handlers: between pieces of the call when
    # the call acts on Ctrl-C, only after it returns when it does not. The
    # call's worker thread tells which.
    script = """
import os, signal, subprocess, sys
import numpy as np
import rodtemp

def threads():
    return len(os.listdir("/proc/self/task"))

during_call = []
def on_ctrl_c(signum, frame):
    during_call.append(threads() > 1)
    raise KeyboardInterrupt

signal.signal(signal.SIGINT, on_ctrl_c)
rods = np.broadcast_to(1e8, (100_000_000,))
subprocess.Popen(["sh", "-c", f"sleep 0.3; kill -INT {os.getpid()}"])
try:
    rodtemp.center_temperature(rods, 0.005, 300, threads=2)
    print("finished")
except KeyboardInterrupt:
    print("interrupted", during_call, threads())
"""
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == ["interrupted", "[True]", "1"]
