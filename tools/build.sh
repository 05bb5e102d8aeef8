#!/usr/bin/env bash
# Configures and builds everything (Windows deliverables, native tools and tests, fuzzers).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD:-$top/build}
bash "$top/tools/setup.sh"
cmake -S "$top" -B "$build/win" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-i686-mingw.cmake" \
  -DVELMORA_DEPS="$build/deps/i686" >"$build/configure.log" 2>&1 \
  || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build/win" -j "$(nproc)"
