#!/usr/bin/python3
"""The paths a user feels, measured inside processes that have started Qt.

Runs every pair ROUNDS times (default 5), alternating its two sides, and
prints the medians and their ratios as a Markdown table:

  dew point   DEWPOINT(M1,M2) over 1 M rows in a Qt process against muparser
              in the same process (bench_formulas BM_SideBySide/0), and
              against our own rate in a process without Qt (--without-qt);
              targets: >= 1x muparser, >= 0.8x the bare process
  start-up    the desktop program started with a recording of 1 M and of
              10 M rows (8 channels, the shipped settings with the dew-point
              formula) until its window has painted the file, against
              cFile::Open of the same file alone (bench_startup); target
              <= 1.5x
  zoom drag   one repaint of the graph while a zoom rectangle is dragged at
              10 M rows x 8 channels plus the dew-point curve
              (bench_graph_view); target <= 16 ms
  statistics  cFile::CalcStatistics against a bare loop computing the same
              figures (bench_statistics); target <= 1.5x
  HTML        HTML export against CSV export of the same 1 M rows
              (bench_csv_export); target <= 1.5x

Usage: bench/user_paths.py [BUILD_DIR] [ROUNDS]
The recordings (about 110 MB and 1.1 GB) are written to a temporary folder
and deleted afterwards. Timings on a busy machine are noisy: the ratios of
alternating runs are what to compare.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time


def bench(build, name):
    return os.path.join(build, "bench", name)


def run_json(command, env=None):
    output = subprocess.run(command + ["--benchmark_format=json"], check=True,
                            capture_output=True, text=True, env=env).stdout
    return {b["name"]: b for b in json.loads(output)["benchmarks"]}


def median(values):
    return statistics.median(values)


def dew_point(build, rounds):
    program = bench(build, "bench_formulas")
    case = "BM_SideBySide/0"
    qt_ours, qt_peer, bare_ours, ratios = [], [], [], []
    for _ in range(rounds):
        inside = run_json([program, "--benchmark_filter=^%s$" % case])[case]
        bare = run_json([program, "--without-qt", "--benchmark_filter=^%s$" % case])[case]
        qt_ours.append(inside["revode_per_s"])
        qt_peer.append(inside["muparser_per_s"])
        bare_ours.append(bare["revode_per_s"])
        ratios.append(inside["revode_per_s"] / inside["muparser_per_s"])
    return [
        ("DEWPOINT, 1 M rows, Qt process: ours / muparser (rows/s)",
         "%.1f M / %.1f M" % (median(qt_ours) / 1e6, median(qt_peer) / 1e6),
         median(ratios), ">= 1"),
        ("DEWPOINT, 1 M rows: Qt process / process without Qt (ours, rows/s)",
         "%.1f M / %.1f M" % (median(qt_ours) / 1e6, median(bare_ours) / 1e6),
         median(qt_ours) / median(bare_ours), ">= 0.8"),
    ]


def start_up(build, rounds, folder, rows):
    program = bench(build, "bench_startup")
    path = os.path.join(folder, "recording-%d.zlv" % rows)
    subprocess.run([program, "generate", path, str(rows)], check=True, capture_output=True)
    home = os.path.join(folder, "home")
    os.makedirs(home, exist_ok=True)
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=home, QT_QPA_PLATFORM="offscreen")

    def started():
        begin = time.monotonic()
        output = subprocess.run([program, "startup", path], check=True, capture_output=True,
                                text=True, env=env).stdout
        return float(output.split()[1]) - begin

    def loaded():
        output = subprocess.run([program, "load", path], check=True, capture_output=True,
                                text=True).stdout
        return float(output.split()[1])

    started()  # the first start of a fresh user folder sets it up
    starts, loads = [], []
    for _ in range(rounds):
        loads.append(loaded())
        starts.append(started())
    os.remove(path)
    label = "%d M" % (rows // 1000000)
    return [("Start-up to the painted window / load alone, %s rows (s)" % label,
             "%.3f / %.3f" % (median(starts), median(loads)),
             median(starts) / median(loads), "<= 1.5")]


def zoom_drag(build, rounds):
    program = bench(build, "bench_graph_view")
    drags, fresh = [], []
    for _ in range(rounds):
        result = run_json([program])
        drags.append(result["BM_DragRepaint/min_time:1.000/real_time"]["real_time"])
        fresh.append(result["BM_FreshPaint/iterations:3/real_time"]["real_time"])
    return [
        ("Zoom-drag repaint, 10 M rows x 8 channels + dew point / one frame (ms)",
         "%.2f / 16" % median(drags), median(drags) / 16.0, "<= 1"),
        ("Graph painted afresh (every row folded; each drag repaint before) (ms)",
         "%.0f" % median(fresh), median(fresh) / median(drags), "(vs. drag)"),
    ]


def side_by_side(build, rounds, program, case, mine, peer, label, target):
    mine_values, peer_values, ratios = [], [], []
    for _ in range(rounds):
        result = run_json([bench(build, program), "--benchmark_filter=^%s" % case])
        entry = next(v for k, v in result.items() if k.startswith(case))
        mine_values.append(entry[mine])
        peer_values.append(entry[peer])
        ratios.append(entry["ratio"])
    return [(label, "%.0f / %.0f" % (median(mine_values), median(peer_values)),
             median(ratios), target)]


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    rows = []
    rows += dew_point(build, rounds)
    with tempfile.TemporaryDirectory() as folder:
        rows += start_up(build, rounds, folder, 1000000)
        rows += start_up(build, rounds, folder, 10000000)
    rows += zoom_drag(build, rounds)
    rows += side_by_side(build, rounds, "bench_statistics", "BM_SideBySide", "statistics_ms",
                         "bare_ms", "Statistics / bare loop, 10 M rows, 10 ranges (ms)", "<= 1.5")
    rows += side_by_side(build, rounds, "bench_csv_export", "BM_HtmlAgainstCsv", "html_ms",
                         "csv_ms", "HTML / CSV export, 1 M rows x 8 items (ms)", "<= 1.5")
    print("| measured (medians of %d alternating runs) | figures | ratio | target |" % rounds)
    print("|---|---|---|---|")
    for label, figures, ratio, target in rows:
        print("| %s | %s | %.2f | %s |" % (label, figures, ratio, target))


if __name__ == "__main__":
    main()
