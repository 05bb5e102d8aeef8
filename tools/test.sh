#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test headless:
# Windows programs under Wine, the native sanitizer tests and the fuzz smoke runs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD:-$top/build}
bash "$top/tools/build.sh"
cd "$build/win"
exec ctest --output-on-failure -j "$(nproc)" "$@"
