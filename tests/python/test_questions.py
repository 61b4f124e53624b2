"""Any unknown from Python: the same bits as rodtemp-cli --batch (whose
answers the C++ tests hold against an MPFR reference), the settings, and a
clear error for a question that is not one."""
import numpy as np
import pytest

import rodtemp
from conftest import assert_same_bits

ROWS = 3000


def rods(seed):
    rng = np.random.default_rng(seed)
    q = rng.uniform(5e7, 8e8, ROWS)
    R = rng.uniform(0.002, 0.008, ROWS)
    Ts = rng.uniform(250.0, 700.0, ROWS)
    Tc = rodtemp.center_temperature(q, R, Ts)
    odd = rng.choice(ROWS, 30, replace=False)
    Tc[odd[:10]] = Ts[odd[:10]]  # no source: exact zeros
    q[odd[10:20]] *= -1  # a sink with a hotter centre: no radius
    Ts[odd[20:]] = rng.choice([np.nan, -300.0, 6000.0], 10)
    return {"q": q, "R": R, "Ts": Ts, "Tc": Tc, "ql": np.pi * R * R * q}


def batch(cli, columns, find, *options):
    """The column rodtemp-cli --batch appends, NaN for an empty cell."""
    names = list(columns)
    rows = "".join(",".join(repr(float(columns[n][i])) for n in names) + "\n" for i in range(ROWS))
    out = cli("--batch", "--find", find, *options, stdin=",".join(names) + "\n" + rows).stdout.splitlines()[1:]
    return np.array([float(line.rsplit(",", 1)[1] or "nan") for line in out])


@pytest.mark.parametrize(
    "find, knowns",
    [
        ("Tc", ["q", "R", "Ts"]),
        ("Tc", ["ql", "Ts"]),
        ("Ts", ["q", "R", "Tc"]),
        ("Ts", ["ql", "Tc"]),
        ("q", ["Tc", "R", "Ts"]),
        ("ql", ["Tc", "Ts"]),
        ("R", ["q", "Tc", "Ts"]),
    ],
)
@pytest.mark.parametrize("factor", [1.0, 0.9])
def test_every_unknown_is_the_batch_tool_bit_for_bit(cli, find, knowns, factor):
    data = rods(19)
    columns = {n: data[n] for n in knowns}
    expected = batch(cli, columns, find, "--conductivity-factor", repr(factor))
    got = rodtemp.solve(find=find, conductivity_factor=factor, **columns)
    assert 0 < np.isnan(expected).sum() < ROWS / 2
    assert_same_bits(got, expected)
    # The unknown the names leave is the same question.
    if find != "ql":
        assert_same_bits(rodtemp.solve(conductivity_factor=factor, **columns), expected)


def test_power_to_melt():
    assert rodtemp.melting_linear_power(400) == rodtemp.solve(find="ql", Tc=2840, Ts=400) == 92615.99717634293
    # Without Tc, a named unknown asks about the centre at the melting point.
    assert rodtemp.solve(find="ql", Ts=400) == 92615.99717634293
    assert rodtemp.solve(find="ql", Ts=400, melting_point=2800) == rodtemp.melting_linear_power(400, melting_point=2800)
    assert rodtemp.melting_linear_power(400, conductivity_factor=0.9) < 92615.99717634293
    Ts = np.array([300.0, 400.0, np.nan])
    assert_same_bits(
        rodtemp.melting_linear_power(Ts), np.array([rodtemp.melting_linear_power(300.0), 92615.99717634293, np.nan])
    )


def test_conductivity_factor_on_the_existing_functions(cli):
    out = cli("--conductivity-factor", "0.9", "4e8", "0.0041", "400").stdout
    assert rodtemp.center_temperature(4e8, 0.0041, 400, conductivity_factor=0.9) == float(out)
    r, T = rodtemp.profile(4e8, 0.0041, 400, 4, conductivity_factor=0.9)
    assert T[0] == float(out)
    assert rodtemp.reason(4e8, 0.0041, 400, conductivity_factor=0.1) == rodtemp.Reason.CENTRE_BEYOND_CONDUCTOR
    with pytest.raises(ValueError, match="center_temperature\\(\\): conductivity_factor must be a positive"):
        rodtemp.center_temperature(4e8, 0.0041, 400, conductivity_factor=0)


def test_conductivity_and_its_integral(cli):
    assert rodtemp.conductivity(1000) == float(cli("--conductivity", "1000").stdout) == 3.071
    T = np.array([-273.15, 0.0, 1000.0, 6000.0])
    k = rodtemp.conductivity(T, conductivity_factor=2)
    assert np.isnan(k[3]) and k[2] == 6.142
    assert rodtemp.conductivity_integral(0.0) == 0.0
    assert rodtemp.conductivity_integral(1000.0) == 34.824 * 1000 - 0.01822 * 1e6 + 5.3e-6 * 1e9 - 5e-10 * 1e12
    # A factor that scales either past the largest double gives no answer, not an infinity.
    assert np.isnan(rodtemp.conductivity(1000.0, conductivity_factor=1e308))
    assert np.isnan(rodtemp.conductivity_integral(1000.0, conductivity_factor=1e308))


@pytest.mark.parametrize(
    "kwargs, message",
    [
        ({"q": 1, "R": 2}, "determine no single unknown"),
        ({"q": 1, "ql": 2, "R": 3, "Ts": 4}, "not both"),
        ({"find": "q", "Tc": 1, "Ts": 2}, "R is missing"),
        ({"find": "x", "Tc": 1, "Ts": 2}, "find must be one of"),
        ({"find": "Tc", "q": 1, "R": 2, "Ts": 3, "Tc": 4}, "Tc is the unknown"),
        ({"q": 1, "R": 2, "Ts": 3, "conductivity_factor": -1}, "conductivity_factor must be a positive"),
        ({"find": "ql", "Ts": 3, "melting_point": 9000}, "melting_point must lie"),
        # One rod of floats too, where the melting point plays no part in Tc.
        ({"q": 4e8, "R": 0.0041, "Ts": 400.0, "melting_point": 1e5}, "melting_point must lie"),
        ({"q": [1, 2], "R": [1, 2, 3], "Ts": 3}, "q, R and Ts could not be broadcast"),
    ],
)
def test_a_question_that_is_not_one_says_why(kwargs, message):
    with pytest.raises(ValueError, match=message):
        rodtemp.solve(**kwargs)


def test_series_masks_and_dask():
    pd = pytest.importorskip("pandas")
    Tc = pd.Series([1500.0, 2840.0], index=["a", "b"])
    got = rodtemp.solve(Tc=Tc, Ts=400)
    assert isinstance(got, pd.Series) and got.name == "ql" and list(got.index) == ["a", "b"]
    assert got["b"] == 92615.99717634293
    masked = rodtemp.solve(Tc=np.ma.masked_array([1500.0, 2840.0], mask=[True, False]), Ts=400)
    assert masked.mask.tolist() == [True, False] and masked[1] == 92615.99717634293
    da = pytest.importorskip("dask.array")
    lazy = rodtemp.solve(Tc=da.from_array(np.array([1500.0, 2840.0]), chunks=1), Ts=400)
    assert_same_bits(lazy.compute(), rodtemp.solve(Tc=np.array([1500.0, 2840.0]), Ts=400))
