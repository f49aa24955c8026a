#!/usr/bin/python3
"""CSV export of 1 million rows x 8 items against pandas DataFrame.to_csv.

Runs the bench_csv_export driver (the table export as the program writes
it: a time column in the system date/time format, eight values with two
decimals, comma delimiter) and writes the same numbers with pandas: a
datetime column and eight float columns, DataFrame.to_csv with its default
float formatting and once more with float_format="%.2f" (the same text as
ours). Target: the export at least 3 x faster than the default to_csv.

Usage: bench/csv_export_vs_pandas.py [BUILD_DIR] [ROWS]
Uses /usr/bin/python3 with python3-numpy and python3-pandas.
"""
import json
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
import pandas as pd

ITEMS = 8
ROUNDS = 2


def revode_seconds(build, rows):
    driver = os.path.join(build, "bench", "bench_csv_export")
    env = dict(os.environ, REVODE_BENCH_ROWS=str(rows), QT_QPA_PLATFORM="offscreen")
    out = subprocess.run([driver, "--benchmark_format=json"], env=env, check=True,
                         capture_output=True, text=True).stdout
    result = json.loads(out)["benchmarks"][0]
    return result["real_time"] / 1000.0, result["cpu_time"] / 1000.0, int(result["bytes"])


def pandas_seconds(rows, float_format):
    r = np.arange(rows, dtype=np.int64)
    columns = {"time": pd.date_range("2024-01-01", periods=rows, freq="s")}
    for c in range(ITEMS):
        columns[f"M{c}"] = ((r * 37 + c * 101) % 20000) / 100.0 - 50.0
    frame = pd.DataFrame(columns)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "pandas.csv")
        wall, cpu = time.perf_counter(), time.process_time()
        frame.to_csv(path, index=False, float_format=float_format)
        wall, cpu = time.perf_counter() - wall, time.process_time() - cpu
        return wall, cpu, os.path.getsize(path)


def best(measure):
    runs = [measure() for _ in range(ROUNDS)]
    return min(r[0] for r in runs), min(r[1] for r in runs), runs[0][2]


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    ours = best(lambda: revode_seconds(build, rows))
    plain = best(lambda: pandas_seconds(rows, None))
    fixed = best(lambda: pandas_seconds(rows, "%.2f"))
    print(f"rows {rows} x {ITEMS} items, best of {ROUNDS}; wall s / cpu s / MB / ratio wall, cpu")
    print(f"revode export         {ours[0]:6.2f} {ours[1]:6.2f} {ours[2] / 1e6:6.1f}")
    for name, theirs in (("pandas to_csv", plain), ("pandas to_csv '%.2f'", fixed)):
        print(f"{name:21s} {theirs[0]:6.2f} {theirs[1]:6.2f} {theirs[2] / 1e6:6.1f}"
              f"  {theirs[0] / ours[0]:5.2f} {theirs[1] / ours[1]:5.2f}")
    print("target: ratio >= 3 against the default to_csv")


if __name__ == "__main__":
    main()
