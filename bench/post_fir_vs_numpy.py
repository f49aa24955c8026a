#!/usr/bin/python3
"""The PostFIR smoothing over 1 million rows x 15 channels: ours against numpy.convolve.

Runs bench_post_fir (SmoothForward in place on the 15 columns of a read-out)
and smooths the same columns here with numpy.convolve: each column padded
with 14 copies of its last value (the rows the filter reads beyond the end),
convolved with the reversed taps in 'valid' mode, so that row j gets
sum(h[i] * x[j + i]). Both must agree (every 1000th row of every column).
Target: ours at least as fast, in rows per second.

Usage: bench/post_fir_vs_numpy.py [BUILD_DIR]
"""
import json
import os
import subprocess
import sys
import time

import numpy as np

ROWS = 1000000
CHANNELS = 15
ROUNDS = 5
TAPS = np.array([-0.03747784, -0.022043666, 0.008779308, 0.051190738, 0.09809901, 0.14065403,
                 0.17032102, 0.18095478, 0.17032102, 0.14065403, 0.09809901, 0.051190738,
                 0.008779308, -0.022043666, -0.03747784])


def columns():
    row = np.arange(ROWS, dtype=np.float64)
    rows = np.arange(ROWS, dtype=np.int64)
    return [20.0 + 10.0 * np.sin(row * 1e-4 + c) + 0.5 * ((rows * 7 + c) % 13) for c in range(CHANNELS)]


def smooth(column):
    padded = np.concatenate((column, np.full(len(TAPS) - 1, column[-1])))
    return np.convolve(padded, TAPS[::-1], mode="valid")


def ours(build):
    program = os.path.join(build, "bench", "bench_post_fir")
    out = subprocess.run([program, "--benchmark_format=json"], check=True, capture_output=True,
                         text=True).stdout
    return json.loads(out)["benchmarks"][0]


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    result = ours(build)
    data = columns()
    # Rounds alternate between ours and numpy (the machine is shared); each
    # side keeps its best.
    numpy_s, ours_s = float("inf"), result["real_time"] / 1000.0
    for _ in range(ROUNDS):
        begin = time.perf_counter()
        smoothed = [smooth(c) for c in data]
        numpy_s = min(numpy_s, time.perf_counter() - begin)
        ours_s = min(ours_s, ours(build)["real_time"] / 1000.0)
    checksum = sum(float(c[::1000].sum()) for c in smoothed)
    agree = abs(checksum - result["checksum"]) < 1e-9 * abs(checksum)
    print(f"{ROWS} rows x {CHANNELS} channels")
    print(f"revode SmoothForward {ours_s * 1000:8.1f} ms  {ROWS / ours_s:14,.0f} rows/s")
    print(f"numpy.convolve       {numpy_s * 1000:8.1f} ms  {ROWS / numpy_s:14,.0f} rows/s"
          f"   ratio {numpy_s / ours_s:5.2f} x")
    print("results agree" if agree else f"RESULTS DIFFER {checksum} {result['checksum']}")
    print("target: ratio >= 1")
    sys.exit(0 if agree else 1)


if __name__ == "__main__":
    main()
