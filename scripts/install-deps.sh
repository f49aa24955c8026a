#!/usr/bin/env bash
# Installs the Debian packages Revode needs to build, test and benchmark.
# Only missing packages are installed; runs apt-get as root or through sudo.
set -euo pipefail

packages=(
    cmake g++ make pkg-config ccache
    qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-svg-dev libgl-dev qt6-translations-l10n
    libgtest-dev libgmock-dev libbenchmark-dev
    libftdi1-dev libusb-1.0-0-dev libjpeg62-turbo-dev libblkid-dev
    fonts-dejavu-core xvfb xauth poppler-utils
    libmuparser-dev python3 python3-numpy python3-pandas time
    help2man dpkg-dev fakeroot file lintian dosfstools
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo_cmd=()
else
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
