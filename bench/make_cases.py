#!/usr/bin/python3
"""Writes N realistic cases as CSV q,R,Ts from a fixed seed (shortest repr)."""
import random
import sys

n = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
rng = random.Random(4096)
out = sys.stdout
out.write("q,R,Ts\n")
for _ in range(n):
    out.write(f"{rng.uniform(1e7, 2e9)!r},{rng.uniform(0.002, 0.008)!r},{rng.uniform(250, 700)!r}\n")
