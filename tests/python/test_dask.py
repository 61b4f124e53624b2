"""python/examples/dask_sweep.py on a local cluster of two worker processes
gives the bits of one direct call on the same grid."""
import os
import pathlib
import subprocess
import sys

import numpy as np

import rodtemp
from conftest import assert_same_bits

EXAMPLE = pathlib.Path(__file__).resolve().parents[2] / "python" / "examples" / "dask_sweep.py"


def test_dask_sweep_gives_the_bits_of_a_direct_call(tmp_path):
    saved = tmp_path / "sweep.npz"
    done = subprocess.run(
        [
            sys.executable,
            str(EXAMPLE),
            "--workers",
            "2",
            "--q-points",
            "120",
            "--r-points",
            "90",
            "--chunk",
            "40",
            "--save",
            str(saved),
        ],
        capture_output=True,
        text=True,
        timeout=240,
        cwd=tmp_path,
        env={**os.environ, "DASK_TEMPORARY_DIRECTORY": str(tmp_path)},
    )
    assert done.returncode == 0, done.stderr
    assert "10,800 rods in 9 blocks on 2 workers" in done.stdout
    result = np.load(saved)
    direct = rodtemp.center_temperature(result["q"][:, np.newaxis], result["R"], float(result["Ts"]))
    assert np.isnan(direct).any() and not np.isnan(direct).all()
    assert_same_bits(result["Tc"], direct)


# Worker processes import the main module again; under pytest that is
# pytest's own, but the guard keeps this file safe to run directly too.
if __name__ == "__main__":
    import pytest

    sys.exit(pytest.main([__file__]))
