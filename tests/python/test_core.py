"""The module against rodtemp-cli: the same core, so the same bits."""
import numpy as np
import pytest

import rodtemp
from conftest import assert_same_bits

ROWS = 5000  # enough for several threads' shares


def sweep(seed, q_low, q_high):
    """Rods from the realistic to the impossible: most in the range of real
    fuel, the rest with negative power or radius, surfaces below absolute
    zero or beyond the conductor limit, and non-finite values."""
    rng = np.random.default_rng(seed)
    q = rng.uniform(q_low, q_high, ROWS)
    R = rng.uniform(0.002, 0.008, ROWS)
    Ts = rng.uniform(250.0, 700.0, ROWS)
    wild = rng.random(ROWS) < 0.2
    q[wild] *= rng.uniform(-3.0, 3.0, wild.sum())
    R[wild] = rng.uniform(-0.005, 0.02, wild.sum())
    Ts[wild] = rng.uniform(-300.0, 5100.0, wild.sum())
    for column in (q, R, Ts):
        odd = rng.choice(ROWS, 20, replace=False)
        column[odd] = rng.choice([np.nan, np.inf, -np.inf, 0.0, -0.0], odd.size)
    return q, R, Ts


def batch(cli, q, R, Ts, *options):
    """Tc as rodtemp-cli --batch writes it, NaN for an empty cell."""
    rows = "".join(f"{a!r},{b!r},{c!r}\n" for a, b, c in zip(q, R, Ts))
    out = cli("--batch", *options, stdin="q,R,Ts\n" + rows).stdout.splitlines()[1:]
    return np.array([float(line.rsplit(",", 1)[1] or "nan") for line in out])


@pytest.mark.parametrize("threads", [1, 3, None])
@pytest.mark.parametrize("linear_power, q_range", [(False, (1e7, 2e9)), (True, (5e3, 8e4))])
def test_center_temperature_is_the_batch_tool_bit_for_bit(cli, threads, linear_power, q_range):
    q, R, Ts = sweep(10, *q_range)
    expected = batch(cli, q, R, Ts, *(["--linear-power"] if linear_power else []))
    assert 0 < np.isnan(expected).sum() < ROWS / 2, "the sweep should hold rods with and without a solution"
    assert_same_bits(rodtemp.center_temperature(q, R, Ts, linear_power=linear_power, threads=threads), expected)


def test_one_rod_at_a_time_is_the_same(cli):
    q, R, Ts = (column[:200] for column in sweep(11, 1e7, 2e9))
    expected = batch(cli, q, R, Ts)
    got = [rodtemp.center_temperature(float(a), float(b), float(c)) for a, b, c in zip(q, R, Ts)]
    assert all(type(t) is float for t in got)
    assert_same_bits(np.array(got), expected)


def test_roots_are_the_cli_roots_bit_for_bit(cli):
    q, R, Ts = (column[::250] for column in sweep(12, 1e7, 2e9))
    got = rodtemp.roots(q, R, Ts)
    for i in range(q.size):
        lines = cli("--roots", "--", repr(q[i]), repr(R[i]), repr(Ts[i])).stdout.split("\n")[:4]
        expected = np.array([complex(*map(float, line.split())) for line in lines])
        assert_same_bits(got[i], expected)


@pytest.mark.parametrize(
    "q, R, Ts, linear_power", [(4e8, 0.0041, 400.0, False), (25e3, 0.0041, 400.0, True), (-5e8, 0.004, 300.0, False)]
)
def test_profile_is_the_cli_profile_bit_for_bit(cli, q, R, Ts, linear_power):
    n = 7
    out = cli("--profile", str(n), *(["--linear-power"] if linear_power else []), "--", repr(q), repr(R), repr(Ts))
    expected = np.array([[float(x) for x in line.split(",")] for line in out.stdout.splitlines()[1:]])
    r, T = rodtemp.profile(q, R, Ts, n, linear_power=linear_power)
    assert_same_bits(r, expected[:, 0])
    assert_same_bits(T, expected[:, 1])


def test_constants_and_version_are_the_cli_ones(cli):
    assert rodtemp.__version__ == cli("--version").stdout.strip()
    message = cli("1e30", "1", "1", check=False).stderr
    limit = float(message.split("just above ")[1].split(" °C")[0])
    assert rodtemp.CONDUCTOR_LIMIT.hex() == limit.hex()
    assert rodtemp.MELTING_POINT == 2840.0


# More rods than one piece of a call (16,384), so that threads share them out.
MANY = 3 * 16384 + 123


@pytest.mark.parametrize("layout", ["contiguous", "strided", "broadcast", "out=", "out= strided"])
@pytest.mark.parametrize("threads", [1, 2])
def test_many_rods_in_pieces_are_the_batch_tool_bit_for_bit(cli, threads, layout):
    q, R, Ts = (np.resize(column, MANY) for column in sweep(12, 1e7, 2e9))
    if layout == "broadcast":
        R = np.float64(0.005)
    expected = batch(cli, q, np.broadcast_to(R, MANY), Ts)
    if layout == "strided":
        q, R, Ts = (np.repeat(column, 2)[::2] for column in (q, R, Ts))
    if layout.startswith("out="):
        out = np.full(2 * MANY, -1.0)[:: 2 if layout.endswith("strided") else 1][:MANY]
        got = rodtemp.center_temperature(q, R, Ts, threads=threads, out=out)
        assert got is out
    else:
        got = rodtemp.center_temperature(q, R, Ts, threads=threads)
    assert_same_bits(got, expected)
