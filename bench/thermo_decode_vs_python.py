#!/usr/bin/python3
"""Decoding a full Thermo read-out: ours against a straightforward Python decoder.

Runs bench_thermo_decode (thermo::DecodeRecording on the largest reply a
read-out takes, 522,240 bytes, five channels K, K, J, +-500 mV and the
thermistor, which it also writes to a file) and decodes the same reply here
with the same algorithm written plainly: check the first and last lines, turn
the digit pairs into bytes, walk the header and sample blocks, convert each
raw reading by its channel type (ITS-90 inverse functions for the
thermocouples, plus the thermistor's cold junction for E, J and K). Both
results must agree (rows, times, sum of values). Target: ours at least 10x
faster, in rows per second.

Usage: bench/thermo_decode_vs_python.py [BUILD_DIR]
"""
import json
import os
import subprocess
import sys
import tempfile
import time

from thermocouple_functions import temperature

ROUNDS = 3
EPOCH = 38718.0  # 2006-01-01 as a day count
COUNTS_PER_DAY = 864000000.0
GAINS = (1.0, 1.96, 3.86, 7.62, 15.04, 28.35)
LETTERS = {8: "E", 9: "J", 10: "K", 12: "N", 13: "R", 14: "S", 15: "B", 16: "T"}


def value(code, raw, vref):
    if 1 <= code <= 6:
        return raw * (vref / 2 / GAINS[code - 1] / 32768)
    if code == 7:
        return raw * 0.01
    if code in LETTERS:
        return temperature(LETTERS[code], raw * (vref / 2 / 7.62 / 32768))
    return float(raw) if code > 16 else 0.0


def signed16(low, high):
    word = low | high << 8
    return word - 0x10000 if word >= 0x8000 else word


def decode(text):
    lines = text.splitlines()
    if not lines or b"F0:" not in lines[0] or lines[-1] != b"F0:X":
        return []
    line = lines[0][3:]
    data = bytes.fromhex(line[:len(line) // 2 * 2].decode("ascii"))
    types = [10, 10, 10, 10, 7, 18, 20, 23]
    start, step, vref, k = EPOCH, 62.5 / 86400000, 0.0, 0
    rows = []
    i = 0
    while i < len(data):
        mark = data[i]
        if mark == 0xFF:
            break
        if mark == 0xFE:
            if len(data) - i - 1 < 15:
                break
            h = data[i + 1:i + 16]
            types[0:5] = h[0:5]
            start = EPOCH + int.from_bytes(h[5:11], "little") / COUNTS_PER_DAY
            step = int.from_bytes(h[11:13], "little") / 16 / 86400
            vref = int.from_bytes(h[13:15], "little") * 0.001
            k = 0
            i += 16
        elif 0xF0 <= mark <= 0xF9:
            n = min(mark & 0x0F, 8)
            active = [p for p in range(n) if types[p] != 0]
            if len(data) - i < 1 + 2 * len(active):
                break
            values, cj, at = {}, 0.0, i + 1
            for p in active:
                values[p] = value(types[p], signed16(data[at], data[at + 1]), vref)
                cj = values[p] if types[p] == 7 else 0.0
                at += 2
            for p in active:
                if types[p] in (8, 9, 10):
                    values[p] += cj
            rows.append((start + k * step, values))
            k += 1
            i = at
        else:
            i += 1
    return rows


def ours(build, path):
    program = os.path.join(build, "bench", "bench_thermo_decode")
    env = dict(os.environ, REVODE_THERMO_STREAM=path)
    out = subprocess.run([program, "--benchmark_format=json", "--benchmark_min_time=0.5"],
                         env=env, check=True, capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"][0]


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "thermo.txt")
        result = ours(build, path)
        with open(path, "rb") as f:
            text = f.read()
    # Rounds alternate between ours and the peer (the machine is shared);
    # each side keeps its best.
    python_s, ours_s = float("inf"), result["real_time"] / 1000.0
    for _ in range(ROUNDS):
        begin = time.perf_counter()
        rows = decode(text)
        python_s = min(python_s, time.perf_counter() - begin)
        ours_s = min(ours_s, ours(build, os.devnull)["real_time"] / 1000.0)
    value_sum = sum(sum(v.values()) for _, v in rows)
    agree = (len(rows) == int(result["rows"])
             and abs(rows[0][0] - result["first_time"]) < 1e-9
             and abs(rows[-1][0] - result["last_time"]) < 1e-9
             and abs(value_sum - result["value_sum"]) < 1e-9 * max(1.0, abs(value_sum)))
    n = len(rows)
    print(f"reply {len(text)} bytes, {n} samples of 5 channels")
    print(f"revode DecodeRecording {ours_s * 1000:8.2f} ms  {n / ours_s:12,.0f} rows/s")
    print(f"python decoder         {python_s * 1000:8.2f} ms  {n / python_s:12,.0f} rows/s"
          f"   ratio {python_s / ours_s:6.1f} x")
    print("results agree" if agree else "RESULTS DIFFER")
    print("target: ratio >= 10")
    sys.exit(0 if agree else 1)


if __name__ == "__main__":
    main()
