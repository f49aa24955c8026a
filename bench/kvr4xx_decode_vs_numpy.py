#!/usr/bin/python3
"""Decoding a full 8 MiB KVR4XX memory: ours against a NumPy decoder of layout B.

Runs bench_kvr4xx_decode (kvr4xx::DecodeMemory on 8 MiB images of layouts A,
B and C; it also writes the layout B image to a file) and decodes the same
layout B image here with NumPy, written plainly for the comparison: find the
first record (0x7F with the next record's mark 32 bytes on), take the 32-byte
records from there up to the end mark, leave out the empty ones, and turn
each record's time, interval and twelve big-endian samples into twelve rows
(day count, sample x -0.01). Both results must agree (rows, first and last
time, sum of values). Both are timed in processor time (the benchmark's CPU
column, time.process_time here), the best of several rounds, so that other
work on the machine counts for neither, and both run with glibc's mmap
threshold at 32 MiB: arrays of 25 MB then come from the heap again in every
round, and neither pays the kernel for clearing fresh pages each time (by
default glibc maps our two equal-sized columns anew each round but keeps
most of NumPy's arrays; REVODE_DEFAULT_MALLOC=1 shows that case). Target:
ours at least 5x as many rows per second.

Usage: bench/kvr4xx_decode_vs_numpy.py [BUILD_DIR]
"""
import json
import os
import subprocess
import sys
import tempfile
import time

import numpy as np

ROUNDS = 15
REPETITIONS = 5
HEAP_ENVIRONMENT = {"MALLOC_MMAP_THRESHOLD_": "33554432", "MALLOC_TRIM_THRESHOLD_": "1073741824"}
EPOCH = 36526.0  # 2000-01-01 as a day count
END_MARK = 0x77777777
EMPTY_MARK = 0x88888888
SAMPLES = 12


def decode_b(data):
    image = np.frombuffer(data, dtype=np.uint8)
    marks = np.flatnonzero(image[:-32] == 0x7F)
    following = image[marks + 32]
    start = marks[(following == 0x7F) | (following == 0x77)][0]
    records = image[start:start + (len(image) - start) // 32 * 32].reshape(-1, 32)
    times = records[:, 2:6].copy().view(">u4").ravel().astype(np.int64)
    ends = np.flatnonzero(times == END_MARK)
    if len(ends):
        records, times = records[:ends[0]], times[:ends[0]]
    kept = times != EMPTY_MARK
    records, times = records[kept], times[kept]
    intervals = records[:, 1].astype(np.int64)
    seconds = times[:, None] + intervals[:, None] * np.arange(SAMPLES)[None, :]
    day_counts = EPOCH + seconds.ravel() / 86400.0
    samples = records[:, 8:32].copy().view(">i2").ravel().astype(np.float64) * -0.01
    return day_counts, samples


def ours(build, image_path):
    program = os.path.join(build, "bench", "bench_kvr4xx_decode")
    env = dict(os.environ, REVODE_KVR4XX_MEMORY=image_path)
    out = subprocess.run([program, "--benchmark_format=json",
                          f"--benchmark_repetitions={REPETITIONS}"],
                         env=env, check=True, capture_output=True, text=True).stdout
    best = {}
    for run in json.loads(out)["benchmarks"]:
        if run.get("run_type", "iteration") != "iteration":
            continue
        name = run["run_name"] if "run_name" in run else run["name"]
        if name not in best or run["cpu_time"] < best[name]["cpu_time"]:
            best[name] = run
    return best


def main():
    if (os.environ.get("REVODE_DEFAULT_MALLOC") != "1"
            and any(os.environ.get(k) != v for k, v in HEAP_ENVIRONMENT.items())):
        os.execve(sys.executable, [sys.executable] + sys.argv, {**os.environ, **HEAP_ENVIRONMENT})
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    with tempfile.TemporaryDirectory() as folder:
        image_path = os.path.join(folder, "memory_b.raw")
        results = ours(build, image_path)
        with open(image_path, "rb") as f:
            data = f.read()
    seconds = []
    for _ in range(ROUNDS):
        begin = time.process_time()
        day_counts, samples = decode_b(data)
        seconds.append(time.process_time() - begin)
    numpy_s = min(seconds)
    b = results["BM_DecodeLayoutB"]
    agree = (len(day_counts) == int(b["rows"])
             and abs(day_counts[0] - b["first_time"]) < 1e-9
             and abs(day_counts[-1] - b["last_time"]) < 1e-9
             and abs(samples.sum() - b["value_sum"]) < 1e-6 * max(1.0, abs(samples.sum())))
    print(f"memory {len(data)} bytes per layout")
    for name in ("BM_DecodeLayoutA", "BM_DecodeLayoutB", "BM_DecodeLayoutC"):
        r = results[name]
        print(f"revode layout {name[-1]}  {int(r['rows']):8d} rows  {r['cpu_time']:8.2f} ms  "
              f"{r['rows_per_second'] / 1e6:8.1f} M rows/s")
    numpy_rate = len(day_counts) / numpy_s
    ratio = b["rows_per_second"] / numpy_rate
    print(f"numpy layout B   {len(day_counts):8d} rows  {numpy_s * 1000:8.2f} ms  "
          f"{numpy_rate / 1e6:8.1f} M rows/s   ours {ratio:.1f} x")
    print("results agree" if agree else "RESULTS DIFFER")
    print("target: ours >= 5 x the NumPy decoder's rows per second")
    sys.exit(0 if agree else 1)


if __name__ == "__main__":
    main()
