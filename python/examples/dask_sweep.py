#!/usr/bin/python3
"""Centre temperatures of a grid of rods, computed block by block on a Dask cluster.

    python3 dask_sweep.py                          # a local cluster of 2 worker processes
    python3 dask_sweep.py --workers 4 --q-points 4000 --r-points 1000
    python3 dask_sweep.py --scheduler tcp://10.0.0.5:8786   # an existing cluster

The grid is q × R at one surface temperature. Each block is one call of
rodtemp.center_temperature on a worker; rodtemp must be importable there
(the package python3-rodtemp on every worker machine).
"""
import argparse
import contextlib
import time

import dask.array as da
import numpy as np
from dask.distributed import Client, LocalCluster

import rodtemp


def sweep(q, R, Ts, chunk):
    """The lazy grid of centre temperatures, q along axis 0 and R along axis 1:
    a Dask array in gives a Dask array out, one call of the module a block
    (on one thread: the workers' own threads share out the cores). The blocks
    of a column and a row broadcast to a block of the grid in each call, as
    numpy arrays do; the grid of inputs is never built."""
    return rodtemp.center_temperature(da.from_array(q, chunks=chunk)[:, None], da.from_array(R, chunks=chunk)[None], Ts)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--scheduler", help="address of a running Dask scheduler (default: start a local cluster)")
    parser.add_argument("--workers", type=int, default=2, help="worker processes of the local cluster (default 2)")
    parser.add_argument("--q-points", type=int, default=2000, help="values of q (default 2000)")
    parser.add_argument("--r-points", type=int, default=500, help="values of R (default 500)")
    parser.add_argument("--ts", type=float, default=400.0, help="surface temperature, °C (default 400)")
    parser.add_argument("--chunk", type=int, default=250, help="block edge (default 250)")
    parser.add_argument("--save", metavar="FILE.npz", help="write q, R, Ts and Tc to this file")
    args = parser.parse_args()

    q = np.linspace(1e7, 2e9, args.q_points)  # W/m³
    R = np.linspace(0.002, 0.008, args.r_points)  # m
    with contextlib.ExitStack() as stack:
        cluster = args.scheduler or stack.enter_context(
            LocalCluster(
                n_workers=args.workers, threads_per_worker=1, processes=True, host="127.0.0.1", dashboard_address=None
            )
        )
        client = stack.enter_context(Client(cluster))
        Tc = sweep(q, R, args.ts, args.chunk)
        start = time.perf_counter()
        T = Tc.compute()
        seconds = time.perf_counter() - start
        workers = len(client.scheduler_info()["workers"])

    print(f"{T.size:,} rods in {Tc.npartitions} blocks on {workers} workers: {seconds:.3f} s")
    print(f"  no physical solution: {np.isnan(T).sum():,}")
    print(f"  at or above the melting point ({rodtemp.MELTING_POINT} °C): {(T >= rodtemp.MELTING_POINT).sum():,}")
    if args.save:
        np.savez(args.save, q=q, R=R, Ts=args.ts, Tc=T)


# Worker processes import this file again; the guard keeps them from
# starting clusters of their own.
if __name__ == "__main__":
    main()
