#!/usr/bin/python3
"""The solver benchmarks of one run as a Markdown table: each row's median
time per rod (or per question), and GSL's and Eigen's medians from the same
run over it. Reads the JSON that solver_bench writes with
--benchmark_out_format=json; bench/run.sh calls it with the processor's
model name, which heads the table.

    bench/solver_table.py RESULTS.json "PROCESSOR MODEL"
"""
import json
import sys


def medians(results):
    """Median nanoseconds per item for each row, with the row's label."""
    rows = {}
    for run in results["benchmarks"]:
        if run.get("aggregate_name") != "median" or "items_per_second" not in run:
            continue
        rows[run["run_name"]] = (1e9 / run["items_per_second"], run.get("label", ""))
    return rows


def main():
    with open(sys.argv[1], encoding="utf-8") as file:
        rows = medians(json.load(file))
    processor = sys.argv[2] if len(sys.argv) > 2 else "unknown processor"
    gsl = rows.get("BM_gslCompanionMatrix", (float("nan"), ""))[0]
    eigen = rows.get("BM_eigenPolynomialSolver", (float("nan"), ""))[0]
    print(f"Solver benchmarks on {processor}, medians of one run:\n")
    print("| benchmark | ns per item | GSL's time over this | Eigen's time over this |")
    print("|---|---:|---:|---:|")
    for name, (ns, label) in rows.items():
        shown = f"{name} ({label})" if label else name
        print(f"| {shown} | {ns:.2f} | {gsl / ns:.1f} | {eigen / ns:.1f} |")


if __name__ == "__main__":
    main()
