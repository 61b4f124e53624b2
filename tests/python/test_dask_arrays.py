"""Dask arrays in, lazy Dask arrays out, as numpy arrays would be: the same
bits whatever the chunks and whatever numpy arrays they are mixed with, the
same errors when computed, the same masks."""
import dask.array as da
import numpy as np
import pytest

import rodtemp
from conftest import assert_same_bits

Q = np.linspace(1e7, 3e9, 40)
R = np.resize([0.004, 0.0041, 0.005, 0.006, 0.0075], 40)
TS = np.resize([300.0, 350.0, -300.0, 650.0], 40)

# Each public function that takes arrays, as a function of three inputs.
FUNCTIONS = {
    "center_temperature": rodtemp.center_temperature,
    "linear power": lambda q, R, Ts: rodtemp.center_temperature(q / 100, R, Ts, linear_power=True),
    "reason": rodtemp.reason,
    "roots": rodtemp.roots,
    "solve": lambda q, R, Ts: rodtemp.solve(q=q, R=R, Tc=Ts + 500),
    "melting_linear_power": lambda q, R, Ts: rodtemp.melting_linear_power(Ts),
    "conductivity": lambda q, R, Ts: rodtemp.conductivity(Ts),
    "conductivity_integral": lambda q, R, Ts: rodtemp.conductivity_integral(Ts),
}
THREE_INPUTS = ["center_temperature", "linear power", "reason", "roots", "solve"]


@pytest.mark.parametrize(
    "mixed",
    [
        lambda: (da.from_array(Q, chunks=7), R, 300.0),
        lambda: (Q, R, da.from_array(TS, chunks=9)),
        lambda: (da.from_array(Q, chunks=7), da.from_array(R, chunks=5), da.from_array(TS, chunks=11)),
        lambda: (da.from_array(Q, chunks=6)[:, None], R[:8], da.from_array(TS[:8], chunks=3)),
    ],
    ids=["Dask q, numpy R", "numpy q and R, Dask Ts", "three chunkings", "a grid of both"],
)
@pytest.mark.parametrize("name", THREE_INPUTS)
def test_dask_arrays_of_any_chunks_and_numpy_arrays_mix_to_numpy_s_bits(name, mixed):
    inputs = mixed()
    lazy = FUNCTIONS[name](*inputs)
    assert isinstance(lazy, da.Array)
    assert_same_bits(lazy.compute(), FUNCTIONS[name](*(np.asarray(x) for x in inputs)))


def test_shapes_that_do_not_broadcast_are_refused_before_any_block_is_computed():
    shapes = r"\(40,\) \(3,\) \(\)"
    with pytest.raises(ValueError, match=f"q, R and Ts could not be broadcast together with shapes {shapes}"):
        rodtemp.center_temperature(da.from_array(Q, chunks=7), R[:3], 300.0)


@pytest.mark.parametrize(
    "q, chunks, at",
    [
        (np.where(np.arange(40) == 23, 5e9, 1e8), 6, "rod 23"),
        (np.where(np.arange(40) == 23, 5e9, 1e8).reshape(5, 8), (2, 3), r"rod \(2, 7\)"),
    ],
    ids=["a row", "a grid"],
)
def test_errors_raise_raises_when_the_block_of_the_rod_is_computed(q, chunks, at):
    lazy = rodtemp.center_temperature(da.from_array(q, chunks=chunks), 0.005, 300.0, errors="raise")
    assert isinstance(lazy, da.Array)
    with pytest.raises(ValueError) as eager:
        rodtemp.center_temperature(q, 0.005, 300.0, errors="raise")
    with pytest.raises(ValueError, match=f"^center_temperature\\(\\): {at} \\(q=5000000000.0, ") as computed:
        lazy.compute()
    assert str(computed.value) == str(eager.value)
    # A rod without a solution that is masked is not an error.
    masked = np.ma.masked_array(q, mask=q > 1e9)
    lazy = rodtemp.center_temperature(da.from_array(masked, chunks=chunks), 0.005, 300.0, errors="raise")
    assert_same_bits(np.ma.getdata(lazy.compute()), np.ma.getdata(rodtemp.center_temperature(masked, 0.005, 300.0)))


@pytest.mark.parametrize("name", list(FUNCTIONS))
def test_masked_dask_arrays_keep_their_mask(name):
    mask = np.arange(40) % 3 == 1
    inputs = (np.ma.masked_array(Q, mask=mask), R, np.ma.masked_array(TS, mask=np.arange(40) % 5 == 0))
    expected = FUNCTIONS[name](*inputs)
    lazy = FUNCTIONS[name](*(da.from_array(x, chunks=7) for x in inputs))
    assert isinstance(lazy, da.Array) and isinstance(lazy._meta, np.ma.MaskedArray)
    got = lazy.compute()
    assert isinstance(got, np.ma.MaskedArray) and isinstance(expected, np.ma.MaskedArray)
    assert (np.ma.getmaskarray(got) == np.ma.getmaskarray(expected)).all()
    assert_same_bits(np.ma.getdata(got), np.ma.getdata(expected))
