#!/usr/bin/env bash
# Sets up the machine, builds everything, generates the stand-in content and starts
# Velmora: on the user's display when there is one, else on a private Xvfb, where a
# screenshot is written after a few seconds (VELMORA_SHOT_SECONDS, default 8).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD:-$top/build}
bash "$top/tools/build.sh"

stage=$build/win/stage
if [ ! -f "$stage/Velmora.exe" ]; then
  echo "run: $stage/Velmora.exe is not built yet" >&2
  exit 1
fi

# A prefix of its own, so that a running game and a test run never share a wineserver.
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  source "$top/tools/wine-common.sh" "$build/win/wine-desktop"
  wine_prefix_ready managed
  cd "$stage" && exec wine Velmora.exe
fi

source "$top/tools/wine-common.sh" "$build/win/wine-run"
wine_prefix_ready unmanaged

read -r n xvfb < <(start_xvfb)
export DISPLAY=:$n
wine_session_start
cd "$stage"
wine Velmora.exe >"$build/win/velmora-run.log" 2>&1 &
sleep "${VELMORA_SHOT_SECONDS:-8}"
shot=$build/win/velmora-screenshot.png
import -window root "$shot"
echo "Velmora is running on the private display :$n; screenshot: $shot"
if [ -z "${VELMORA_KEEP_RUNNING:-}" ]; then
  wineserver -k || true
  kill "$xvfb" 2>/dev/null || true
fi
