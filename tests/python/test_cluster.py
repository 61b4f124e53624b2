"""rodtemp on a Dask cluster of separate processes, started with Debian's
commands as on machines of their own (a scheduler and two workers on the
loopback interface): a worker killed in the middle of a computation, and
still every rod's bits."""
import json
import os
import pathlib
import shutil
import signal
import subprocess
import time

import dask.array as da
import numpy as np
import pytest
from distributed import Client, futures_of

import rodtemp
from conftest import assert_same_bits

# How long any one step may take before the test gives up: a start, the
# computation, an exit. Far above what each takes on a busy 2-core machine.
PATIENCE = 30


def wait_until(condition, what, processes=()):
    deadline = time.monotonic() + PATIENCE
    while not condition():
        for process, log in processes:
            if process.poll() is not None:
                pytest.fail(f"{what}: {' '.join(process.args)} exited {process.returncode}:\n{log.read_text()}")
        if time.monotonic() > deadline:
            pytest.fail(f"{what}: not within {PATIENCE} s")
        time.sleep(0.05)


@pytest.fixture
def cluster(tmp_path):
    """A Client of a scheduler and two workers, "a" and "b", each a process of
    its own in a session of its own, and the workers' processes by name.
    Whatever happens, each session is killed at the end and none outlives
    the test. The workers have no nanny, so a killed worker stays dead; as
    a last guard should this process die first, the scheduler ends when idle
    for two minutes, and the workers when their scheduler is gone."""
    command = shutil.which("dask")  # python3-distributed's "dask scheduler" and "dask worker"
    if command is None:
        pytest.fail("no dask command: install python3-distributed (tools/install-deps.sh)")
    # The workers import the module of this build, wherever they start.
    package = str(pathlib.Path(rodtemp.__file__).resolve().parents[1])
    env = {
        **os.environ,
        "PYTHONPATH": os.pathsep.join(filter(None, [package, os.environ.get("PYTHONPATH")])),
        "DASK_TEMPORARY_DIRECTORY": str(tmp_path),
    }
    started = []

    def start(name, *args):
        log = tmp_path / f"{name}.log"
        with open(log, "w") as out:
            process = subprocess.Popen(
                [command, *args],
                stdin=subprocess.DEVNULL,
                stdout=out,
                stderr=subprocess.STDOUT,
                env=env,
                cwd=tmp_path,
                start_new_session=True,
            )
        started.append((process, log))
        return process

    client = None
    try:
        # Port 0: the system picks a free port, and the scheduler writes it
        # to the file the workers read.
        file = tmp_path / "scheduler.json"
        start(
            "scheduler",
            "scheduler",
            "--host",
            "127.0.0.1",
            "--port",
            "0",
            "--no-dashboard",
            "--scheduler-file",
            str(file),
            "--idle-timeout",
            "120s",
        )

        def address():
            try:
                return json.loads(file.read_text())["address"]
            except (OSError, ValueError, KeyError):
                return None

        wait_until(address, "the scheduler's start", started)
        workers = {
            name: start(
                name,
                "worker",
                "--scheduler-file",
                str(file),
                "--host",
                "127.0.0.1",
                "--no-nanny",
                "--nthreads",
                "1",
                "--no-dashboard",
                "--name",
                name,
                "--death-timeout",
                f"{PATIENCE}s",
                "--local-directory",
                str(tmp_path / name),
            )
            for name in ("a", "b")
        }
        client = Client(address(), timeout=PATIENCE, set_as_default=False)
        wait_until(lambda: len(client.scheduler_info()["workers"]) == 2, "the workers' start", started)
        yield client, workers
    finally:
        if client is not None:
            client.close(timeout=PATIENCE)
        for process, _ in started:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        for process, _ in started:
            process.wait(timeout=PATIENCE)

            def gone(group=process.pid):
                try:
                    os.killpg(group, 0)
                except ProcessLookupError:
                    return True
                return False

            wait_until(gone, f"the end of {' '.join(process.args)}'s processes")


def test_a_worker_killed_mid_run_leaves_every_rod_s_bits(cluster):
    client, workers = cluster
    q = np.linspace(1e7, 3e9, 3000)
    R = np.resize([0.004, 0.0041, 0.005, 0.006, 0.0075], q.size)
    expected = rodtemp.center_temperature(q, R, 350.0)
    assert np.isnan(expected).any() and not np.isnan(expected).all()

    # Each block waits a moment first, so that the 60 blocks take seconds:
    # long enough to kill a worker in the middle. Defined here, it reaches
    # the workers by value, since they cannot import this file.
    def slowly(block):
        time.sleep(0.2)
        return block

    # R cut otherwise than q, as two arrays of one's own may be.
    lazy = rodtemp.center_temperature(
        da.from_array(q, chunks=50).map_blocks(slowly, dtype=np.float64), da.from_array(R, chunks=100), 350.0
    )
    assert lazy.numblocks == (60,)
    persisted = client.persist(lazy)
    blocks = futures_of(persisted)
    names = {info["name"]: where for where, info in client.scheduler_info()["workers"].items()}
    assert all(where.startswith("tcp://127.0.0.1:") for where in names.values())
    victim, survivor = names["a"], names["b"]

    def held():
        """The blocks done, and those done on the victim alone."""
        holders = client.who_has(blocks).values()
        return sum(1 for h in holders if h), sum(1 for h in holders if list(h) == [victim])

    wait_until(lambda: held()[1] >= 3, "the victim's first blocks")
    done = held()[0]
    assert done < len(blocks) - 10, "the computation ended before the worker could be killed mid-run"
    os.killpg(workers["a"].pid, signal.SIGKILL)

    wait_until(lambda: all(block.done() for block in blocks), "the computation after the kill")
    assert all(block.status == "finished" for block in blocks)
    assert set(client.who_has(blocks).values()) == {(survivor,)}  # the victim's blocks were computed again
    assert list(client.scheduler_info()["workers"]) == [survivor]
    assert_same_bits(client.compute(persisted).result(timeout=PATIENCE), expected)
