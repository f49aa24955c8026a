#!/usr/bin/env bash
# Installs what is missing, builds Revode and runs every test: once in a
# normal build and once under AddressSanitizer and UndefinedBehaviorSanitizer.
# Set REVODE_SKIP_SANITIZE=1 to run only the normal build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"

"$root/scripts/build.sh" "$root/build"
(cd "$root/build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)

if [ "${REVODE_SKIP_SANITIZE:-0}" != "1" ]; then
    "$root/scripts/build.sh" "$root/build-asan" -DREVODE_SANITIZE=ON -DREVODE_BENCH=OFF \
        -DCMAKE_BUILD_TYPE=Debug
    (cd "$root/build-asan" && QT_QPA_PLATFORM=offscreen \
        ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --output-on-failure -j2)
fi
