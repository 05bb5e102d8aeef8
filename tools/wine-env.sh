#!/usr/bin/env bash
# wine-env.sh start|stop STATE_DIR: one Xvfb display and one wineserver for a test run.
set -euo pipefail
cmd=$1
source "$(dirname "$0")/wine-common.sh" "$2"
case $cmd in
  start)
    wine_prefix_ready unmanaged
    if [ -f "$state/display" ]; then
      read -r n pid <"$state/display"
      kill -0 "$pid" 2>/dev/null && exit 0
    fi
    start_xvfb >"$state/display"
    read -r n pid <"$state/display"
    DISPLAY=:$n wine_session_start
    echo "Xvfb :$n, prefix $WINEPREFIX"
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    if [ -f "$state/display" ]; then
      read -r n pid <"$state/display"
      kill "$pid" 2>/dev/null || true
      rm -f "$state/display"
    fi
    ;;
  *) echo "usage: wine-env.sh start|stop STATE_DIR" >&2; exit 2 ;;
esac
