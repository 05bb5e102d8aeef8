#!/usr/bin/env bash
# wine-run.sh STATE_DIR program.exe [args...]: runs a Windows program in the build
# tree's prefix and display, passing its exit status back (Wine gives it modulo 256).
set -uo pipefail
source "$(dirname "$0")/wine-common.sh" "$1"
shift
wine_prefix_ready unmanaged || exit 1
own_xvfb=
if [ -f "$state/display" ] && read -r n pid <"$state/display" && kill -0 "$pid" 2>/dev/null; then
  export DISPLAY=:$n
else
  read -r n own_xvfb < <(start_xvfb) || exit 1
  export DISPLAY=:$n
  wine_session_start
fi
wine "$@"
rc=$?
if [ -n "$own_xvfb" ]; then
  wineserver -k
  kill "$own_xvfb" 2>/dev/null
fi
exit $rc
