#!/usr/bin/env bash
# dialogs_test.sh STATE_DIR windriver.exe STAGE_DIR TESTMODULES SHELLLOG WORK_DIR: the
# launcher with three test modules, the settings, about and no-game dialogs and the
# system-information report, driven in the real Velmora under Wine. Opening a manual
# or the maker's address is seen through a logging handler registered in the prefix.
set -uo pipefail
abs() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
state=$(abs "$1") driver=$(abs "$2") stage=$(abs "$3")/ mods=$(abs "$4") shelllog=$(abs "$5") work=$6
run=$(cd "$(dirname "$0")/../../tools" && pwd)/wine-run.sh
title="Velmora Version 1, 6, 2, 5"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
expect() { [ "$2" = "$3" ] || fail "$1: expected '$3', got '$2'"; }

read -r _ xvfb <"$state/display" 2>/dev/null && kill -0 "$xvfb" 2>/dev/null ||
  fail "no Wine display in $state (run through ctest)"
rm -rf "$work" && mkdir -p "$work" && cd "$work" || fail "no work folder $work"
work=$(pwd)

drv() { "$run" "$state" "$driver" "$@"; }
# field LISTING ID KEY: a field of the control with that id.
field() {
  awk -F'\t' -v id="id=$2" -v key="$3=" \
    '$2 == id { for (i = 3; i <= NF; i++) if (index($i, key) == 1) { print substr($i, length(key) + 1); exit } }' "$1"
}
ctl() { drv controls "$1" >"$2" || fail "controls of $2"; }
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; }
trap cleanup EXIT

start() {  # start DIR: Velmora from DIR, in DIR; sets $pid
  (cd "$1" && exec "$run" "$state" "$1/Velmora.exe" </dev/null >>"$work/velmora.log" 2>&1) &
  pid=$!
  pids+=("$pid")
}
finish() {
  wait "$pid"
  expect "$1" "$?" "$2"
}
# A visible top-level window with that title other than the given one (modal dialogs
# over the launcher share its title).
other_window() {  # other_window TITLE EXCEPT
  for _ in $(seq 200); do
    h=$(drv list | awk -F'\t' -v t="title=$1" -v x="$2" '$1 != x && $4 == t { print $1; exit }')
    [ -n "$h" ] && { echo "$h"; return 0; }
    sleep 0.1
  done
  return 1
}

# The shell handler: every "open" of a .chm file or an http(s) address is logged.
opened=$work/opened.log
: >"$opened"
handler="\"Z:$(echo "$shelllog" | tr / '\\')\" \"Z:$(echo "$opened" | tr / '\\')\" \"%1\""
for key in 'HKCR\http' 'HKCR\https' 'HKCR\velmoratest.chm'; do
  "$run" "$state" reg add "$key\\shell\\open\\command" /ve /d "$handler" /f >/dev/null 2>&1 ||
    fail "registering the shell handler under $key"
done
"$run" "$state" reg add 'HKCR\.chm' /ve /d velmoratest.chm /f >/dev/null 2>&1 ||
  fail "registering .chm"

# Three games: Feat (picture, feature codes, manual), Log and LogB (no optional keys).
game=$work/game
mkdir -p "$game/plugins/Feat" "$game/plugins/Log" "$game/plugins/LogB"
cp "$stage"Velmora.exe "$stage"QZLogo.dll "$stage"QZRes.dll "$game/"
cp "$mods/logmod_feat.qzd" "$game/plugins/Feat/Feat.qzd"
echo manual >"$game/plugins/Feat/Feat.chm"
cp "$mods/logmod.qzd" "$game/plugins/Log/Log.qzd"
cp "$mods/logmod_noex.qzd" "$game/plugins/LogB/LogB.qzd"
printf '[System]\r\nCheckExit=0\r\n' >"$game/config.ini"

start "$game"
launcher=$(drv wait --title "$title" --timeout 60000) || fail "no launcher"

# 1. The first game, with its picture, texts, icons and manual.
ctl "$launcher" l1.txt
grep -qF "item[0]=Feat" l1.txt && grep -qF "item[1]=Log" l1.txt && grep -qF "item[2]=LogB" l1.txt ||
  fail "list: $(grep item l1.txt)"
expect "first selection" "$(field l1.txt 1001 sel)" 0
expect "product name" "$(field l1.txt 1013 text)" "Feat Module"
expect "version" "$(field l1.txt 1014 text)" "Version 2, 3, 4, 5"
expect "copyright" "$(field l1.txt 1015 text)" "(C) 2026 試験 部"
expect "comments" "$(field l1.txt 1016 text)" '一行目\r\n二行目\r\n三行目'
expect "key help" "$(field l1.txt 1018 text)" \
  '　F1\t\t画面モード切替\t\t○\r\n　Print Screen\tスクリーンショット\t\t○\r\n　ALT + Q\t\t強制終了\t\t\t○'
expect "manual button" "$(field l1.txt 3 enabled)" 1
for id in 1026 1027 1028 1029 1030 1031 1032 1033; do
  expect "icon $id shown" "$(field l1.txt $id visible)" 1
done
# The picture control takes the module's "TOPIMG" size, and shows it.
rect=$(field l1.txt 1017 rect)
IFS=, read -r x0 y0 x1 y1 <<<"$rect"
expect "picture size" "$((x1 - x0))x$((y1 - y0))" "$(identify -format '%wx%h' "$mods/topimg.bmp")"
drv shot "$launcher" launcher.bmp >/dev/null || fail "launcher picture"
convert launcher.bmp -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage picture.png || fail "crop"
diff=$(compare -metric AE picture.png "$mods/topimg.bmp" null: 2>&1)
expect "picture pixels that differ from TOPIMG" "$diff" 0

# 2. The manual opens through the shell.
drv click "$launcher" 3 >/dev/null
for _ in $(seq 100); do grep -q Feat.chm "$opened" && break; sleep 0.1; done
grep -q 'plugins.Feat.Feat\.chm' "$opened" || fail "manual not opened: $(cat "$opened")"

# 3. A game without picture or optional keys: the default picture, two crosses, no icons.
drv select "$launcher" 1001 2 >/dev/null
ctl "$launcher" l2.txt
expect "LogB key help" "$(field l2.txt 1018 text)" \
  '　F1\t\t画面モード切替\t\t×\r\n　Print Screen\tスクリーンショット\t\t×\r\n　ALT + Q\t\t強制終了\t\t\t○'
expect "LogB manual button" "$(field l2.txt 3 enabled)" 0
expect "LogB comments" "$(field l2.txt 1016 text)" "試験用"
for id in 1026 1033; do
  expect "LogB icon $id hidden" "$(field l2.txt $id visible)" 0
done
IFS=, read -r x0 y0 x1 y1 <<<"$(field l2.txt 1017 rect)"
expect "default picture size" "$((x1 - x0))x$((y1 - y0))" "$(identify -format '%wx%h' "$mods/defbmp.bmp")"

# 4. Run "Log" and come back: the launcher selects exactly "Log", not "LogB".
drv select "$launcher" 1001 1 >/dev/null
drv click "$launcher" 1 >/dev/null
gamewin=$(drv wait --title LogModule --timeout 30000) || fail "no game window: $(drv list)"
drv close "$gamewin" >/dev/null
drv waitgone "$gamewin" --timeout 20000 || fail "the game window stayed open"
launcher=$(drv wait --title "$title" --timeout 30000) || fail "the launcher did not return"
ctl "$launcher" l3.txt
expect "remembered selection" "$(field l3.txt 1001 sel)" 1

# 5. Settings: enable rules, the performance-counter warning, Cancel, OK, a read-only file.
cp "$game/config.ini" before.ini
drv click "$launcher" 1023 --post >/dev/null
settings=$(drv wait --title "Velmora設定" --timeout 20000) || fail "no settings dialog"
ctl "$settings" s1.txt
expect "SyncRender radio" "$(field s1.txt 1034 check)" 1
expect "CheckExit box" "$(field s1.txt 1025 check)" 0
for id in 1037 1039 1040 1041; do expect "divisor $id disabled" "$(field s1.txt $id enabled)" 0; done
expect "divisor text" "$(field s1.txt 1037 text)" 3
drv click "$settings" 1035 >/dev/null
ctl "$settings" s2.txt
for id in 1037 1039 1040 1041; do expect "divisor $id enabled" "$(field s2.txt $id enabled)" 1; done
drv click "$settings" 1034 >/dev/null
ctl "$settings" s3.txt
expect "divisor disabled again" "$(field s3.txt 1037 enabled)" 0
drv click "$settings" 1038 --post >/dev/null
box=$(drv wait --title 確認 --timeout 20000) || fail "no performance-counter warning"
drv click "$box" 7 >/dev/null  # No
drv waitgone "$box" --timeout 10000 || fail "the warning stayed"
ctl "$settings" s4.txt
expect "counter box after No" "$(field s4.txt 1038 check)" 0
drv click "$settings" 1025 >/dev/null
drv click "$settings" 2 >/dev/null
drv waitgone "$settings" --timeout 10000 || fail "Cancel left the dialog open"
cmp -s before.ini "$game/config.ini" || fail "Cancel wrote config.ini: $(cat "$game/config.ini")"

# A read-only config.ini: OK reports the failure and the dialog stays. Root writes
# read-only files anyway; there a folder of that name stands in.
chmod a-w "$game/config.ini"
if [ -w "$game/config.ini" ]; then
  mv "$game/config.ini" "$game/config.ini.kept" && mkdir "$game/config.ini"
fi
drv click "$launcher" 1023 --post >/dev/null
settings=$(drv wait --title "Velmora設定" --timeout 20000) || fail "no settings dialog"
drv click "$settings" 1025 >/dev/null
drv click "$settings" 1 --post >/dev/null
box=$(drv wait --title 保存エラー --timeout 20000) || fail "no message for a failed save"
drv click "$box" 1 >/dev/null
drv waitgone "$box" --timeout 10000 || fail "the save message stayed"
drv exists "$settings" || fail "the settings dialog closed after a failed save"
if [ -d "$game/config.ini" ]; then
  rmdir "$game/config.ini" && mv "$game/config.ini.kept" "$game/config.ini"
fi
chmod u+w "$game/config.ini"
drv click "$settings" 1 >/dev/null
drv waitgone "$settings" --timeout 10000 || fail "OK left the dialog open"
tr -d '\r' <"$game/config.ini" >saved.ini
for kv in CheckExit=1 ShowInfo=0 SyncRender=1 SyncStart=3 UseQpc=0; do
  grep -qx "$kv" saved.ini || fail "saved config.ini lacks $kv: $(cat saved.ini)"
done
ctl "$launcher" l4.txt
expect "quit button with CheckExit" "$(field l4.txt 2 text)" "終了(&X)..."

# 6. The about dialog: banner and link open the maker's address.
drv command "$launcher" 40015 >/dev/null &
about=$(other_window "$title" "$launcher") || fail "no about dialog"
ctl "$about" a1.txt
IFS=, read -r x0 y0 x1 y1 <<<"$(field a1.txt 1042 rect)"
expect "banner size" "$((x1 - x0))x$((y1 - y0))" "$(identify -format '%wx%h' "$mods/xjbanner.bmp")"
expect "link text" "$(field a1.txt 1000 text)" "https://velmora.invalid/"
: >"$opened"
IFS=, read -r lx0 ly0 _ _ <<<"$(field a1.txt 1000 rect)"
drv clickxy "$about" $((lx0 + 5)) $((ly0 + 5)) >/dev/null
drv clickxy "$about" $((x0 + 5)) $((y0 + 5)) >/dev/null
for _ in $(seq 100); do [ "$(grep -c velmora.invalid "$opened")" = 2 ] && break; sleep 0.1; done
expect "addresses opened by link and banner" "$(grep -c 'https://velmora.invalid/' "$opened")" 2
drv exists "$about" || fail "the about dialog closed on a click"
drv click "$about" 1 >/dev/null
drv waitgone "$about" --timeout 10000 || fail "the about dialog stayed"

# 7. The report: every section, built after the dialog is up.
drv click "$launcher" 1021 --post >/dev/null
info=$(drv wait --title 動作環境情報 --timeout 20000) || fail "no report"
for _ in $(seq 300); do
  ctl "$info" r.txt
  [ "$(field r.txt 1 enabled)" = 1 ] && break
  sleep 0.1
done
expect "close button after the report" "$(field r.txt 1 enabled)" 1
report=$(field r.txt 1020 text)
for section in 【プラットフォーム】 【デスクトップ】 【システム】 【ＣＰＵ】 【ドライブ】 【ディスプレイデバイス】 \
  【Velmora】 "【Intel(R) C++ Runtime】" 【ＤｉｒｅｃｔＸ】 "　Velmora.exe\t: 1, 6, 2, 5" "QZLogo.dll\t: " \
  "QZRes.dll\t: " "　クロックスピード\t: " " MHz" "　物理メモリ\t: " " MB ( free " "ハードディスクドライブ" \
  "　バージョン\t: "; do
  case "$report" in *"$section"*) ;; *) fail "report lacks '$section': $report" ;; esac
done
case "$report" in *"Direct Draw 7"*"Direct 3D 9"*) ;; *) fail "report lacks the graphics lines: $report" ;; esac
drv click "$info" 1 >/dev/null
drv waitgone "$info" --timeout 10000 || fail "the report stayed"

# 8. Quit with CheckExit: No keeps the launcher, Yes leaves with 0.
drv click "$launcher" 2 --post >/dev/null
box=$(drv wait --title Velmora終了 --timeout 20000) || fail "no quit question"
drv click "$box" 7 >/dev/null
drv waitgone "$box" --timeout 10000 || fail "the question stayed"
drv exists "$launcher" || fail "No closed the launcher"
drv click "$launcher" 2 --post >/dev/null
box=$(drv wait --title Velmora終了 --timeout 20000) || fail "no quit question"
drv click "$box" 6 >/dev/null
finish "exit code after quitting" 0

# 9. No game: the no-game dialog's link and its report button.
empty=$work/empty
mkdir -p "$empty/plugins"
cp "$stage"Velmora.exe "$stage"QZLogo.dll "$stage"QZRes.dll "$empty/"
start "$empty"
dlg=$(drv wait --title "$title" --timeout 60000) || fail "no no-game dialog"
ctl "$dlg" n1.txt
expect "no-game link" "$(field n1.txt 1000 text)" "https://velmora.invalid/"
: >"$opened"
IFS=, read -r lx0 ly0 _ _ <<<"$(field n1.txt 1000 rect)"
drv clickxy "$dlg" $((lx0 + 5)) $((ly0 + 5)) >/dev/null
for _ in $(seq 100); do grep -q velmora.invalid "$opened" && break; sleep 0.1; done
grep -qF 'https://velmora.invalid/' "$opened" || fail "the no-game link opened nothing"
drv click "$dlg" 1022 --post >/dev/null
info=$(drv wait --title 動作環境情報 --timeout 20000) || fail "no report from the no-game dialog"
for _ in $(seq 300); do
  ctl "$info" r2.txt
  [ "$(field r2.txt 1 enabled)" = 1 ] && break
  sleep 0.1
done
drv click "$info" 1 >/dev/null
drv waitgone "$info" --timeout 10000 || fail "the report stayed"
drv click "$dlg" 1 >/dev/null
finish "exit code after the no-game dialog" 0
echo "dialogs: all checks passed"
