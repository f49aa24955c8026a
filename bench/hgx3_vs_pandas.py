#!/usr/bin/python3
"""An HGX3 card file of 1 million lines: hgx3::ReadFile against pandas.read_csv.

Writes the file as the logger does (a heading line, then tab-separated
records with CR LF line ends: place number, yyyy-mm-dd, hh:mm:ss, three
values with a decimal comma and their units), times the bench_hgx3_read
driver on it, and reads the same file with pandas.read_csv (tab separator,
decimal comma), once plain (date and time stay text) and once with the date
and time parsed into one timestamp column, which is what ours does.
Target: ours faster than the plain read_csv.

Usage: bench/hgx3_vs_pandas.py [BUILD_DIR] [LINES]
Uses /usr/bin/python3 with python3-pandas.
"""
import json
import os
import subprocess
import sys
import tempfile
import time

import pandas as pd

ROUNDS = 3


def write_file(path, lines):
    with open(path, "w", newline="", encoding="latin-1") as out:
        out.write("Place\tDate\tTime\tTemp\tUnit\tHum\tUnit\tPress\tUnit\r\n")
        for n in range(lines - 1):
            seconds = n * 10
            day = 1 + seconds // 86400 % 28
            month = 1 + seconds // (86400 * 28) % 12
            hms = seconds % 86400
            out.write("%d\t2024-%02d-%02d\t%02d:%02d:%02d\t%d,%d\t\xb0C\t%d,%d\t%%\t%d,%d\thPa\r\n" % (
                1 + n % 3, month, day, hms // 3600, hms // 60 % 60, hms % 60,
                15 + n % 20, n % 10, 40 + n % 30, (n * 7) % 10, 990 + n % 40, (n * 3) % 10))


def ours(build, path):
    driver = os.path.join(build, "bench", "bench_hgx3_read")
    env = dict(os.environ, REVODE_HGX3_FILE=path, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run([driver, "--benchmark_format=json"], env=env, check=True,
                         capture_output=True, text=True).stdout
    result = json.loads(out)["benchmarks"][0]
    return result["real_time"] / 1000.0, int(result["rows"])


def pandas_seconds(path, dates):
    best = None
    rows = 0
    for _ in range(ROUNDS):
        start = time.perf_counter()
        frame = pd.read_csv(path, sep="\t", decimal=",", encoding="latin-1")
        if dates:
            frame["Stamp"] = pd.to_datetime(frame["Date"] + " " + frame["Time"],
                                            format="%Y-%m-%d %H:%M:%S")
        seconds = time.perf_counter() - start
        rows = len(frame)
        best = seconds if best is None else min(best, seconds)
    return best, rows


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    lines = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "DATA01.XLS")
        write_file(path, lines)
        size = os.path.getsize(path)
        ours_s, ours_rows = ours(build, path)
        plain_s, plain_rows = pandas_seconds(path, False)
        dated_s, _ = pandas_seconds(path, True)
    print("HGX3 file: %d lines, %.1f MB" % (lines, size / 1e6))
    print("  ours  hgx3::ReadFile             %7.1f ms  (%d rows)" % (ours_s * 1000, ours_rows))
    print("  pandas read_csv                  %7.1f ms  (%d rows)  ours %.2fx faster" % (
        plain_s * 1000, plain_rows, plain_s / ours_s))
    print("  pandas read_csv + to_datetime    %7.1f ms            ours %.2fx faster" % (
        dated_s * 1000, dated_s / ours_s))
    return 0 if ours_s < plain_s else 1


if __name__ == "__main__":
    sys.exit(main())
