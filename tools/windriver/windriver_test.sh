#!/usr/bin/env bash
# windriver_test.sh STATE_DIR windriver.exe windriver_sample.exe WORK_DIR: drives the
# sample window through the driver; the sample's exit code shows each change arrived.
set -uo pipefail
abs() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
state=$(abs "$1") driver=$(abs "$2") sample=$(abs "$3") work=$4
run=$(cd "$(dirname "$0")/.." && pwd)/wine-run.sh

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Every run has to join the fixture's display and wineserver: one that started its
# own would take the sample down with it when it ends.
read -r _ xvfb <"$state/display" 2>/dev/null && kill -0 "$xvfb" 2>/dev/null ||
  fail "no Wine display in $state (run through ctest, or tools/wine-env.sh start first)"

mkdir -p "$work" && cd "$work" || fail "no work folder $work"
rm -f controls.txt shot.bmp sample.log

drv() { "$run" "$state" "$driver" "$@"; }

# A field of the control line with that id in a `controls` listing.
field() {
  awk -F'\t' -v id="id=$2" -v key="$3=" \
    '$2 == id { for (i = 3; i <= NF; i++) if (index($i, key) == 1) print substr($i, length(key) + 1) }' "$1"
}

expect() {
  [ "$2" = "$3" ] || fail "$1: expected '$3', got '$2'"
}

# Bytes of the shot as unsigned numbers.
bytes() { od -An -v -tu"$1" -j "$2" -N "$3" shot.bmp | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'; }

# Output goes to a file: an inherited stdout would keep ctest waiting.
"$run" "$state" "$sample" </dev/null >sample.log 2>&1 &
sample=$!
hwnd=
cleanup() {
  if kill -0 "$sample" 2>/dev/null; then
    [ -n "$hwnd" ] && drv close "$hwnd" && drv waitgone "$hwnd" --timeout 10000
    kill "$sample" 2>/dev/null
  fi
}
trap cleanup EXIT

hwnd=$(drv wait --title ドライバー試験 --timeout 60000) || fail "the sample's window did not appear"
drv list | grep -qxE "$hwnd"$'\tpid=[0-9]+\tclass=VelmoraDriverSample\ttitle=ドライバー試験' ||
  fail "list does not show $hwnd with its class and title"

# The Shift-JIS texts of the controls arrive as UTF-8.
drv controls "$hwnd" >controls.txt || fail "controls failed"
expect "edit text" "$(field controls.txt 101 text)" 初期の文字列
expect "check box" "$(field controls.txt 102 text)/$(field controls.txt 102 check)" 有効にする/0
expect "list" "$(field controls.txt 103 class)/$(field controls.txt 103 sel)/$(field controls.txt 103 count)" ListBox/-1/3
list=$(awk -F'\t' '$2 == "id=103" { print $1 }' controls.txt)
grep -qxF "$list"$'\titem[1]=緑' controls.txt || fail "list items missing: $(cat controls.txt)"

drv settext "$hwnd" 101 書き換えた文字 || fail "settext failed"
drv click "$hwnd" 102 || fail "clicking the check box failed"
drv select "$hwnd" 103 2 || fail "select failed"
drv controls "$hwnd" >controls.txt || fail "controls failed"
expect "changed edit text" "$(field controls.txt 101 text)" 書き換えた文字
expect "check state" "$(field controls.txt 102 check)" 1
expect "selection" "$(field controls.txt 103 sel)" 2

# Posted keys arrive when the sample next reads its queue, hence the wait.
drv keys "$hwnd" VK_F1 || fail "keys failed"
expect "window after F1" "$(drv wait --title ヘルプ表示中)" "$hwnd"
expect "title" "$(drv text "$hwnd")" ヘルプ表示中

# The client area, 320x240, with the sample's magenta block at its bottom right.
expect "shot size" "$(drv shot "$hwnd" shot.bmp)" 320x240
expect "BMP signature" "$(head -c 2 shot.bmp)" BM
expect "BMP width, height" "$(bytes 4 18 8)" "320 240"
expect "BMP depth" "$(bytes 2 28 2)" 24
# Rows are stored bottom-up, pixels as blue, green, red: client (290,210) is row 29.
expect "pixel in the block" "$(bytes 1 $((54 + 29 * 320 * 3 + 290 * 3)) 3)" "128 0 255"
colours=$(od -An -v -tx1 -j54 shot.bmp | tr -s ' ' '\n' | sort -u | grep -c .)
[ "$colours" -gt 3 ] || fail "the shot is one colour"

drv click "$hwnd" 1 || fail "clicking the button failed"
drv waitgone "$hwnd" --timeout 30000 || fail "the window stayed after the button"
wait "$sample"
rc=$?
# 64 decided, +1 checked, +2 text, +4 F1, +8 selection notified, +(2+1)*16 selection.
expect "sample's exit code" "$rc" 127
drv exists "$hwnd" && fail "exists reports a destroyed window"
echo "windriver: all checks passed"
