#!/usr/bin/env bash
# Builds everything, then runs the benchmarks: container decoding natively and under
# Wine, and the host's frame-loop schedule under Wine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD:-$top/build}
bash "$top/tools/build.sh"
echo "== native (build machine) =="
"$build/win/native/bin/ncmp_bench"
echo "== Windows build under Wine =="
"$top/tools/wine-run.sh" "$build/win/wine" "$build/win/bin/ncmp_bench.exe"
echo "== frame loop schedule under Wine (10 s per row) =="
"$top/tools/wine-run.sh" "$build/win/wine" "$build/win/bin/frame_bench.exe" "${FRAME_BENCH_SECONDS:-10}"
