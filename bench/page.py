#!/usr/bin/python3
"""The page against rodtemp-cli, from one run: a million-row CSV answered in
headless Chromium (its first file, with the workers still to start, and the
best of the next three) beside rodtemp-cli --batch on the same file, on all
the machine's cores and on two; and the first answer from a link on a cold
navigation, for the window's question and the questions panel's.

    bench/page.py SITE CLI        # SITE: the wasm build's site folder

Two cores are the first two, for Chromium (through its driver) and for
rodtemp-cli alike, and the page is told it has two (DevTools' override of
navigator.hardwareConcurrency), as a two-core machine tells it.
Drives the page with the tests' bench (tests/web/conftest.py)."""

import os
import pathlib
import random
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "web"))
os.environ.setdefault("RODTEMP_SITE", sys.argv[1] if len(sys.argv) > 1 else "build/wasm/site")
os.environ.setdefault("RODTEMP_CLI", sys.argv[2] if len(sys.argv) > 2 else "build/release/cli/rodtemp-cli")

from conftest import CLI, Server, chromium, open_page, wait  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

ROWS = 1_000_000


def cases(path):
    generator = random.Random(3)
    with open(path, "w", encoding="utf-8") as out:
        out.write("q,R,Ts\n")
        for _ in range(ROWS):
            row = (generator.uniform(-1e8, 2e9), generator.uniform(1e-3, 1e-2), generator.uniform(-200, 1500))
            out.write(",".join(repr(x) for x in row) + "\n")


def cli_seconds(path):
    """rodtemp-cli --batch's best of five, on the cores of this process."""
    best = float("inf")
    for _ in range(5):
        started = time.perf_counter()
        subprocess.run([CLI, "--batch", str(path)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        best = min(best, time.perf_counter() - started)
    return best


def page_seconds(server, path, cores):
    """The first file's seconds, and the best of three more, with the page
    told how many cores there are, as a machine of that many tells it."""
    driver = chromium()
    try:
        driver.execute_cdp_cmd("Emulation.setHardwareConcurrencyOverride", {"hardwareConcurrency": cores})
        open_page(driver, server, "locale=en")
        runs = []
        for _ in range(4):
            driver.execute_script("delete document.documentElement.dataset.lastBatchSeconds")
            driver.find_element(By.ID, "file").send_keys(str(path))
            wait(driver, lambda d: d.execute_script("return document.documentElement.dataset.lastBatchSeconds"), 600)
            runs.append(float(driver.execute_script("return document.documentElement.dataset.lastBatchSeconds")))
        return runs[0], min(runs[1:])
    finally:
        driver.quit()


def first_answer_ms(server, query):
    """The first answer after a navigation with an empty cache, best of three."""
    best = float("inf")
    for _ in range(3):
        driver = chromium()
        try:
            driver.get(server.url(query))
            wait(driver, lambda d: d.execute_script("return document.documentElement.dataset.firstAnswerMs"))
            best = min(best, float(driver.execute_script("return document.documentElement.dataset.firstAnswerMs")))
        finally:
            driver.quit()
    return best


def main():
    server = Server()
    every_core = set(range(os.cpu_count()))
    with tempfile.TemporaryDirectory() as work:
        path = pathlib.Path(work) / "cases.csv"
        cases(path)
        print(f"{ROWS} rows, {path.stat().st_size / 1e6:.1f} MB; {os.cpu_count()} cores")
        print("| cores | rodtemp-cli --batch | page, first file | page, next files | page ÷ CLI | page M rows/s |")
        print("|---|---:|---:|---:|---:|---:|")
        # Processes started from here (rodtemp-cli, the driver and Chromium)
        # run on the cores this thread runs on.
        for label, cores in [(f"all {os.cpu_count()}", every_core), ("2", {0, 1})]:
            os.sched_setaffinity(0, cores)
            cli = cli_seconds(path)
            first, warm = page_seconds(server, path, len(cores))
            print(
                f"| {label} | {cli:.3f} s | {first:.3f} s | {warm:.3f} s | {warm / cli:.1f}× | {ROWS / warm / 1e6:.2f} |"
            )
        os.sched_setaffinity(0, {0, 1})
        for name, query in [
            ("the window's question", "locale=en&q=4e8&R=0.0041&Ts=400"),
            ("the questions panel", "find=ql&Tc=2840&Ts=400"),
        ]:
            print(f"first answer from a link, {name}, 2 cores: {first_answer_ms(server, query):.0f} ms")


if __name__ == "__main__":
    main()
