#!/usr/bin/python3
"""Loading and saving a large .zlv data file, compared with peers.

Generates a document of 1 million rows x 8 channels (about 108 MB) with the
bench_document_io driver, then measures, best of several interleaved runs:

  load  cFile::Open against numpy reading the same file with fromfile and a
        structured dtype plus the scatter into a time column and one column
        per channel (target: at most 1.5 x numpy);
  save  cFile::SaveAs (temporary file, checked writes, fsync, rename) against
        one plain write() of the same number of bytes (target: at most 2 x);
        the plain write followed by fsync is printed too;
  peak  memory of a process that loads the file, from /usr/bin/time -v
        (target: at most 1.5 x rows x 9 x 8 bytes + 50 MB).

Usage: bench/document_io.py [BUILD_DIR] [ROWS] [CHANNELS]
Uses /usr/bin/python3 with python3-numpy and /usr/bin/time (package "time").
"""
import os
import re
import subprocess
import sys
import tempfile
import time

import numpy as np

HEADER_SIZE = 18664
RECORD = np.dtype([("kind", "<i2"), ("channel", "<i2"), ("value", "<f8")])
ROUNDS = 5


def numpy_load(path):
    records = np.fromfile(path, dtype=RECORD, offset=HEADER_SIZE)
    kind = records["kind"]
    channel = records["channel"]
    value = records["value"]
    starts = kind == 1
    row = np.cumsum(starts, dtype=np.int32) - 1
    times = value[starts]
    times[np.isnan(times)] = 0.0
    valid = (kind == 2) & (row >= 0) & (channel >= 0) & (channel < 64)
    present = np.flatnonzero(np.bincount(channel[valid], minlength=64))
    columns = {}
    for c in present:
        mask = valid & (channel == c)
        column = np.zeros(len(times))
        values = value[mask]
        values[np.isnan(values)] = 0.0
        column[row[mask]] = values
        columns[int(c)] = column
    return times, columns


def numpy_time(path):
    start = time.perf_counter()
    times, columns = numpy_load(path)
    elapsed = time.perf_counter() - start
    del times, columns
    return elapsed


def driver(exe, *args):
    out = subprocess.run([exe, *map(str, args)], check=True, capture_output=True, text=True)
    return {m.group(1): float(m.group(2))
            for m in re.finditer(r"^(\w+) ([0-9.]+)$", out.stdout, re.M)}


def peak_rss_kib(exe, path):
    # Loading /dev/null fails at once: the size of the process without data.
    out = subprocess.run(["/usr/bin/time", "-v", exe, "load", path, "1"],
                         check=False, capture_output=True, text=True)
    return int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", out.stderr).group(1))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build")
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    channels = int(sys.argv[3]) if len(sys.argv) > 3 else 8
    subprocess.run(["cmake", "--build", build, "--target", "bench_document_io", "-j2"],
                   check=True, capture_output=True)
    exe = os.path.join(build, "bench", "bench_document_io")
    with tempfile.TemporaryDirectory(dir=os.environ.get("BENCH_TMP")) as folder:
        path = os.path.join(folder, "generated.zlv")
        driver(exe, "generate", path, rows, channels)
        size = os.path.getsize(path)
        print(f"file: {rows} rows x {channels} channels, {size} bytes", flush=True)

        load = numpy = save = plain = synced = float("inf")
        for _ in range(ROUNDS):  # interleaved, so both see the same machine
            load = min(load, driver(exe, "load", path, 1)["load"])
            numpy = min(numpy, numpy_time(path))
            result = driver(exe, "save", path, os.path.join(folder, "saved.zlv"), 1)
            save = min(save, result["save"])
            result = driver(exe, "plainwrite", os.path.join(folder, "plain.bin"), size, 1)
            plain = min(plain, result["plainwrite"])
            synced = min(synced, result["plainwrite_fsync"])
        peak = peak_rss_kib(exe, path) * 1024
        baseline = peak_rss_kib(exe, os.devnull) * 1024  # the process without data

    data = rows * (channels + 1) * 8
    limit = 1.5 * data + 50 * 2**20
    print(f"load   {load:8.3f} s   numpy {numpy:8.3f} s   ratio {load / numpy:5.2f}  (target <= 1.5)")
    print(f"save   {save:8.3f} s   write {plain:8.3f} s   ratio {save / plain:5.2f}  (target <= 2)")
    print(f"       write+fsync {synced:8.3f} s   ratio {save / synced:5.2f}")
    print(f"peak   {peak / 2**20:8.1f} MiB  data {data / 2**20:.1f} MiB  limit {limit / 2**20:.1f} MiB"
          f"  ratio to limit {peak / limit:5.2f}  (target <= 1; process without data "
          f"{baseline / 2**20:.1f} MiB)")


if __name__ == "__main__":
    main()
