#!/usr/bin/python3
"""Decoding a full 1 MiB KVR410 stream: ours against a straightforward Python decoder.

Runs bench_kvr410_decode (kvr410::DecodeStream on a 1 MiB stream of
configuration 31, which it also writes to a file) and decodes the same bytes
here with the same algorithm written plainly: index every '.', stop at the
first '@', time the records backwards from the header, read each record's
signed values in tenths ('x' skipped, at most 8 characters a value). Both
results must agree (rows, times, sum of values). Targets: ours at least 10x
faster than the Python decoder, and far below the time the stream takes to
arrive at 19200 baud (10 bits a byte).

Usage: bench/kvr410_decode_vs_python.py [BUILD_DIR]
"""
import datetime
import json
import os
import subprocess
import sys
import tempfile
import time

ROUNDS = 3
LINE_BAUD = 19200
BITS_PER_BYTE = 10
CONFIGURATION_31 = ("T3", "T4", "T1", "F1", "state", "T2", "F2")
INTERVAL_SECONDS = 600
ENDS_RECORD = b"@\r.\0"
DAY_ZERO = datetime.date(1899, 12, 30)


def values_of(data, begin, end):
    """The record's values in tenths: up to 16, a sign starts one."""
    values = []
    i = begin
    while i < end and len(values) < 16:
        c = data[i]
        if c in ENDS_RECORD:
            break
        if c not in b"+-":
            i += 1
            continue
        window_end = min(end, i + 8)
        digits_end = i + 1
        while digits_end < window_end and 48 <= data[digits_end] <= 57:
            digits_end += 1
        if digits_end == i + 8:
            i = digits_end
            continue
        text = data[i:digits_end]
        values.append(int(text) * 0.1 if len(text) > 1 else 0.0)
        i = digits_end
    return values + [0.0] * (16 - len(values))


def header_time(data, p):
    hour, minute, second = int(data[p + 1:p + 3]), int(data[p + 4:p + 6]), int(data[p + 7:p + 9])
    day, month, year = int(data[p + 10:p + 12]), int(data[p + 13:p + 15]), int(data[p + 16:p + 18])
    date = datetime.date(2000 + year, month, day)
    return (date - DAY_ZERO).days + (hour * 3600 + minute * 60 + second) / 86400.0


def decode(data):
    header = data.index(b"@")
    marks = [i for i in range(header) if data[i] == 46]
    t = header_time(data, header)
    step = INTERVAL_SECONDS / 86400.0
    rows = [None] * len(marks)
    for k in range(len(marks) - 1, -1, -1):
        end = marks[k + 1] if k + 1 < len(marks) else header
        values = values_of(data, marks[k] + 1, end)[:len(CONFIGURATION_31)]
        state = values[4]
        values[4] = 0.0 if not state > 0 else min(state, 0.1) * 10
        rows[k] = (t, values)
        t -= step
    return rows


def ours(build, stream_path):
    program = os.path.join(build, "bench", "bench_kvr410_decode")
    env = dict(os.environ, REVODE_KVR410_STREAM=stream_path)
    out = subprocess.run([program, "--benchmark_format=json"], env=env, check=True,
                         capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"][0]


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    with tempfile.TemporaryDirectory() as folder:
        stream_path = os.path.join(folder, "stream.raw")
        result = ours(build, stream_path)
        with open(stream_path, "rb") as f:
            data = f.read()
    seconds = []
    for _ in range(ROUNDS):
        start = time.perf_counter()
        rows = decode(data)
        seconds.append(time.perf_counter() - start)
    python_s = min(seconds)
    ours_s = result["real_time"] / 1000.0
    value_sum = sum(sum(values) for _, values in rows)
    agree = (len(rows) == int(result["rows"])
             and abs(rows[0][0] - result["first_time"]) < 1e-6
             and abs(rows[-1][0] - result["last_time"]) < 1e-6
             and abs(value_sum - result["value_sum"]) < 1e-3 * max(1.0, abs(value_sum)))
    arrival_s = len(data) * BITS_PER_BYTE / LINE_BAUD
    print(f"stream {len(data)} bytes, {len(rows)} records of configuration 31")
    print(f"revode DecodeStream   {ours_s * 1000:9.2f} ms")
    print(f"python decoder        {python_s * 1000:9.2f} ms   ratio {python_s / ours_s:7.1f} x")
    print(f"arrival at {LINE_BAUD} baud {arrival_s:9.1f} s    ratio {arrival_s / ours_s:9.0f} x")
    print("results agree" if agree else "RESULTS DIFFER")
    print("target: python ratio >= 10, decoding far below the arrival time")
    sys.exit(0 if agree else 1)


if __name__ == "__main__":
    main()
