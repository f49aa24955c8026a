#!/usr/bin/env bash
# Installs what is missing, builds Revode and starts it on the demo recording.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
demo="$root/build/demo/demo.zlv"
mkdir -p "$(dirname "$demo")"
"$root/build/tools/cli/revode-cli" demo -o "$demo" >/dev/null
exec "$root/build/app/revode" "$demo"
