#!/usr/bin/python3
"""Decoding a full WD read-out: ours against a straightforward Python decoder.

Runs bench_wd_decode (wd::DecodeRecording on a recording that fills the
receive buffer, 0xFFF000 bytes, about 493,000 records, with a calibration
without set-ups, which it also writes to a file) and decodes the same
recording here with the same algorithm written plainly: the lines between the
first and the last, time records and data records, per data record the five
24-bit fields (lowest byte first), the cold junction from the platinum
sensor's resistance, the type K table (built before the clock starts, as the
program builds it at start) and the inverse functions. Both results must agree
(rows, times, sum of values). Target: ours at least 10x faster, in rows per
second.

Usage: bench/wd_decode_vs_python.py [BUILD_DIR]
"""
import json
import math
import os
import subprocess
import sys
import tempfile
import time

from thermocouple_functions import build_k_table, k_table_temperature, k_voltage, temperature

ROUNDS = 2
UNIX_EPOCH = 25569.0  # 1970-01-01 as a day count
EARLIEST = 39083.0    # 2007-01-01
RTD_A, RTD_B = 3.9083e-3, -5.775e-7
UNIT = 2.0 ** -30


def rtd_temperature(r0, resistance):
    r0a = r0 * RTD_A
    return (-r0a + math.sqrt(r0a * r0a - 4.0 * r0 * RTD_B * (r0 - resistance))) / (2.0 * r0 * RTD_B)


def field(line, at):
    return int(line[at:at + 2], 16) | int(line[at + 2:at + 4], 16) << 8 | int(line[at + 4:at + 6], 16) << 16


def decode(text, table):
    lines = text.splitlines()
    if not lines or b"R" not in lines[0] or b"RXXXX" not in lines[-1]:
        return []
    rows = []
    timed, start, step, since = False, 0.0, 0.0, 0
    for line in lines[1:-1]:
        if line.startswith(b"R80"):
            start = UNIX_EPOCH + int(line[3:11], 16) / 86400
            step_seconds = int(line[11:15], 16) / 32
            step = step_seconds / 86400
            timed, since = start >= EARLIEST, 0
        elif line.startswith(b"R40") and timed:
            raw = [field(line, 3 + 6 * k) for k in range(5)]
            resistance_t = rtd_temperature(100.0, raw[4])
            cj = resistance_t  # no calibration curve
            vcj = k_voltage(cj)
            values = [0.0] * 16
            for c in range(4):
                v = (5.0 * raw[c] - 41943040.0) * UNIT
                values[c] = k_table_temperature(table, k_voltage(k_table_temperature(table, v)) + vcj)
                values[5 + c] = temperature("K", v)
                values[10 + c] = v
            values[4], values[9], values[14] = cj, resistance_t, float(raw[4])
            values[15] = since * step_seconds
            rows.append((start + since * step, values))
            since += 1
    return rows


def ours(build, path):
    program = os.path.join(build, "bench", "bench_wd_decode")
    env = dict(os.environ, REVODE_WD_STREAM=path)
    out = subprocess.run([program, "--benchmark_format=json", "--benchmark_min_time=0.5"],
                         env=env, check=True, capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"][0]


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "wd.txt")
        result = ours(build, path)
        with open(path, "rb") as f:
            text = f.read()
    table = build_k_table()
    # Rounds alternate between ours and the peer (the machine is shared);
    # each side keeps its best.
    python_s, ours_s = float("inf"), result["real_time"] / 1000.0
    for _ in range(ROUNDS):
        begin = time.perf_counter()
        rows = decode(text, table)
        python_s = min(python_s, time.perf_counter() - begin)
        ours_s = min(ours_s, ours(build, os.devnull)["real_time"] / 1000.0)
    value_sum = sum(sum(v) for _, v in rows)
    agree = (len(rows) == int(result["rows"])
             and abs(rows[0][0] - result["first_time"]) < 1e-9
             and abs(rows[-1][0] - result["last_time"]) < 1e-9
             and abs(value_sum - result["value_sum"]) < 1e-9 * max(1.0, abs(value_sum)))
    n = len(rows)
    print(f"stream {len(text)} bytes, {n} data records")
    print(f"revode DecodeRecording {ours_s * 1000:9.1f} ms  {n / ours_s:12,.0f} rows/s")
    print(f"python decoder         {python_s * 1000:9.1f} ms  {n / python_s:12,.0f} rows/s"
          f"   ratio {python_s / ours_s:6.1f} x")
    print("results agree" if agree else f"RESULTS DIFFER {value_sum} {result['value_sum']}")
    print("target: ratio >= 10")
    sys.exit(0 if agree else 1)


if __name__ == "__main__":
    main()
