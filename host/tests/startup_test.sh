#!/usr/bin/env bash
# startup_test.sh STATE_DIR windriver.exe STAGE_DIR LOGMODULE WORK_DIR: starts the
# real Velmora under Wine and drives it: a missing resource library, the single
# instance, the no-game dialog, and a game run from the launcher with ShowInfo.
set -uo pipefail
abs() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
state=$(abs "$1") driver=$(abs "$2") stage=$(abs "$3")/ logmod=$(abs "$4") work=$5
run=$(cd "$(dirname "$0")/../../tools" && pwd)/wine-run.sh

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
expect() { [ "$2" = "$3" ] || fail "$1: expected '$3', got '$2'"; }

read -r _ xvfb <"$state/display" 2>/dev/null && kill -0 "$xvfb" 2>/dev/null ||
  fail "no Wine display in $state (run through ctest)"
rm -rf "$work" && mkdir -p "$work" && cd "$work" || fail "no work folder $work"

drv() { "$run" "$state" "$driver" "$@"; }
# A field of the first control line of that class (or id) in a listing.
field() {
  awk -F'\t' -v sel="$2" -v key="$3=" \
    '($3 == sel || index($0, "class=" sel "\t")) { for (i = 3; i <= NF; i++) if (index($i, key) == 1) { print substr($i, length(key) + 1); exit } }' "$1"
}
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; }
trap cleanup EXIT

# Starts Velmora from folder $1 with the current directory $2; sets $pid.
start() {
  (cd "$2" && exec "$run" "$state" "$1/Velmora.exe" </dev/null >>"$work/velmora.log" 2>&1) &
  pid=$!
  pids+=("$pid")
}
finish() {  # waits for $pid and checks its exit code (Wine gives it modulo 256)
  wait "$pid"
  expect "$1" "$?" "$2"
}
stage_copy() {  # stage_copy DIR [files...]: the given files of the stage, or all
  mkdir -p "$1"
  if [ $# -gt 1 ]; then
    for f in "${@:2}"; do cp "$stage$f" "$1/"; done
  else
    cp "$stage"Velmora.exe "$stage"QZLogo.dll "$stage"QZRes.dll "$1/"
  fi
}

# 1. The resource library must sit beside the executable: one in the current
#    directory does not count.
stage_copy "$work/nores" Velmora.exe QZLogo.dll
stage_copy "$work/elsewhere" QZRes.dll QZLogo.dll
start "$work/nores" "$work/elsewhere"
box=$(drv wait --title プログラム開始エラー --timeout 60000) || fail "no start-up error box"
drv controls "$box" >box.txt || fail "controls of the box"
grep -qF "text=必要な DLL ファイル QZRes.dll が見つかりませんでした。" box.txt ||
  fail "box text: $(cat box.txt)"
ok=$(awk -F'\t' 'index($0, "class=Button") { print $2; exit }' box.txt | sed 's/id=//')
drv click "$box" "$ok" >/dev/null
finish "exit code without QZRes.dll" 255

# 2. No game: the logo, then the no-game dialog; a second instance ends at once.
stage_copy "$work/empty"
start "$work/empty" "$work/elsewhere"
first=$pid
dlg=$(drv wait --title "Velmora Version 1, 6, 2, 5" --timeout 60000) || fail "no no-game dialog"
drv controls "$dlg" >nogame.txt || fail "controls of the no-game dialog"
grep -qF "text=有効なゲームファイルが発見されませんでした。" nogame.txt || fail "no-game text: $(cat nogame.txt)"
start "$work/empty" "$work/empty"
finish "exit code of a second instance" 255
[ "$(drv list | grep -c 'title=Velmora Version')" = 1 ] || fail "the second instance showed a window"
pid=$first
drv click "$dlg" 1 >/dev/null
finish "exit code after the no-game dialog" 0
[ -f "$work/empty/config.ini" ] && fail "config.ini was written without the settings dialog"

# 3. A game from the launcher, with ShowInfo from config.ini; the launcher returns.
stage_copy "$work/game"
mkdir -p "$work/game/plugins/Log"
cp "$logmod" "$work/game/plugins/Log/LogModule.qzd"
printf '[Plugin]\r\nShowInfo=1\r\n' >"$work/game/config.ini"
start "$work/game" "$work/elsewhere"
launcher=$(drv wait --title "Velmora Version 1, 6, 2, 5" --timeout 60000) || fail "no launcher"
drv controls "$launcher" >launcher.txt || fail "controls of the launcher"
grep -qF "item[0]=LogModule" launcher.txt || fail "launcher list: $(cat launcher.txt)"
drv click "$launcher" 1 >/dev/null
game=$(drv wait --contains "LogModule [ WIN MODE 同期 マルチメディアタイマー : 処理 " --timeout 30000) ||
  fail "no game window with the show-info title: $(drv list)"
drv close "$game" >/dev/null
drv waitgone "$game" --timeout 20000 || fail "the game window stayed open"
launcher=$(drv wait --title "Velmora Version 1, 6, 2, 5" --timeout 30000) || fail "the launcher did not return"
drv click "$launcher" 2 >/dev/null
finish "exit code after quitting the launcher" 0
log=$work/game/plugins/Log/logmodule.log
# The module saw the placeholder title before the first second passed.
iconv -f CP932 -t UTF-8 "$log" | grep -qF "Init window=1 title=LogModule [ －－ : 処理 － : 描画 － ] client=640x480 visible=0" ||
  fail "DLL_Init saw: $(iconv -f CP932 -t UTF-8 "$log" | grep Init)"
expect "releases" "$(grep -c ' Release ' "$log")" 1
grep -q ' CloseWindow -> 1' "$log" || fail "the close box did not ask the module"
echo "startup: all checks passed"
