# Sourced by wine-env.sh and wine-run.sh: the environment every Wine run shares.
# $state is the per-build-tree folder holding the prefix, the display and the ALSA config.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
state=$(mkdir -p "$1" && cd "$1" && pwd)
export WINEPREFIX=$state/prefix
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;${WINEDLLOVERRIDES:-}"
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
export ALSA_CONFIG_PATH=$state/asound.conf
[ -f "$ALSA_CONFIG_PATH" ] || printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$ALSA_CONFIG_PATH"

# Creates the prefix once; concurrent callers wait on the lock. With "unmanaged",
# Wine draws its own window frames instead of waiting for a window manager that a
# private Xvfb does not have (hiding a window would otherwise stall for seconds).
wine_prefix_ready() {
  local marker=$WINEPREFIX/.velmora-ready-3-${1:-managed}
  (
    flock 9
    if [ ! -f "$marker" ]; then
      rm -rf "$WINEPREFIX"
      DISPLAY= wineboot -i </dev/null >"$state/wineboot.log" 2>&1 || { cat "$state/wineboot.log" >&2; exit 1; }
      # The dialogs ask for the MS Gothic faces; the IPA fonts stand in with matching metrics.
      local fs='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
      { DISPLAY= wine reg add "$fs" /v "ＭＳ Ｐゴシック" /d IPAPGothic /f &&
        DISPLAY= wine reg add "$fs" /v "ＭＳ ゴシック" /d IPAGothic /f; } \
        </dev/null >>"$state/wineboot.log" 2>&1 || { cat "$state/wineboot.log" >&2; exit 1; }
      # A crashing program prints its backtrace and ends instead of waiting on a dialog.
      DISPLAY= wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        </dev/null >>"$state/wineboot.log" 2>&1 || { cat "$state/wineboot.log" >&2; exit 1; }
      if [ "${1:-}" = unmanaged ]; then
        DISPLAY= wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
          </dev/null >>"$state/wineboot.log" 2>&1 || { cat "$state/wineboot.log" >&2; exit 1; }
      fi
      wineserver -w
      touch "$marker"
    fi
  ) 9>"$state/prefix.lock"
}

# Starts Xvfb on a free display number; prints the number.
start_xvfb() {
  local n
  for n in $(seq 90 140); do
    [ -e /tmp/.X$n-lock ] && continue
    Xvfb :$n -screen 0 1024x768x24 -nolisten tcp </dev/null >"$state/xvfb-$n.log" 2>&1 &
    local pid=$!
    for _ in $(seq 50); do
      [ -e /tmp/.X11-unix/X$n ] && { echo "$n $pid"; return 0; }
      kill -0 $pid 2>/dev/null || break
      sleep 0.1
    done
    kill $pid 2>/dev/null
  done
  echo "wine: could not start Xvfb" >&2
  return 1
}

# Starts a persistent wineserver with Wine's session services on $DISPLAY. The
# services must not inherit a test's stdout, or the test runner waits on them.
wine_session_start() {
  wineserver -p </dev/null >/dev/null 2>&1
  wine wineboot </dev/null >/dev/null 2>&1
}
