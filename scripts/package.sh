#!/usr/bin/env bash
# Builds the Debian package revode_<version>_amd64.deb in build-package/:
# a release build installed to /usr, with the hardening flags of Debian's
# packages, the manual pages and the udev rule. Usage: scripts/package.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="$root/build-package"
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
export CFLAGS="" CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DREVODE_BENCH=OFF -DREVODE_TESTS=OFF -DREVODE_UDEV_RULES_DIR=/lib/udev/rules.d >/dev/null
cmake --build "$build" -j2
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/revode_*.deb
