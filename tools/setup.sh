#!/usr/bin/env bash
# Installs everything building, testing and running need, and cross-builds
# libogg/libvorbis for i686-w64-mingw32 into the build tree. Safe to re-run:
# prints nothing when all is in place, and names the step that failed.
set -Eeuo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD:-$top/build}
deps=$build/deps
log=$build/setup.log
mkdir -p "$build"
: >"$log"

step=start
trap 'echo "setup: FAILED at step \"$step\" (log: $log)" >&2; tail -n 30 "$log" >&2' ERR

SUDO=
[ "$(id -u)" = 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive

packages=(
  mingw-w64 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  wine wine32:i386 wine64
  xvfb xauth xdotool x11-utils imagemagick
  libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386
  libasound2:i386 libasound2-plugins:i386
  locales fonts-ipafont-gothic
  cmake ninja-build make g++ pkg-config dpkg-dev
  googletest clang libclang-rt-14-dev
  libogg-dev libvorbis-dev
)

step="i386 architecture"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386 >>"$log" 2>&1
  need_update=1
fi

step="deb-src entry"
src_list=/etc/apt/sources.list.d/velmora-src.sources
if [ ! -f "$src_list" ]; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$src_list" >/dev/null
  else
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $SUDO tee "${src_list%.sources}.list" >/dev/null
    $SUDO touch "$src_list"
  fi
  need_update=1
fi

step="package check"
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ -n "${need_update:-}" ] || [ ${#missing[@]} -gt 0 ]; then
  step="apt-get update"
  $SUDO apt-get update >>"$log" 2>&1
fi
if [ ${#missing[@]} -gt 0 ]; then
  step="apt-get install ${missing[*]}"
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}" >>"$log" 2>&1
fi

step="ja_JP.UTF-8 locale"
if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
  if grep -q '^# *ja_JP.UTF-8 UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *ja_JP.UTF-8 UTF-8/ja_JP.UTF-8 UTF-8/' /etc/locale.gen
  elif ! grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'ja_JP.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >>"$log" 2>&1
  locale -a | grep -qix 'ja_JP.utf8'
fi

step="ALSA null device configuration"
mkdir -p "$build/wine"
alsa_conf=$build/wine/asound.conf
want='pcm.!default { type null }
ctl.!default { type hw card 0 }'
if [ ! -f "$alsa_conf" ] || [ "$(cat "$alsa_conf")" != "$want" ]; then
  printf '%s\n' "$want" >"$alsa_conf"
fi

# libogg and libvorbis, static, for i686-w64-mingw32.
prefix=$deps/i686
stamp=$prefix/.built-ogg-vorbis
if [ ! -f "$stamp" ] || [ ! -f "$prefix/lib/libvorbisfile.a" ]; then
  step="download libogg and libvorbis sources"
  rm -rf "$deps/src" "$deps/obj"
  mkdir -p "$deps/src" "$deps/obj"
  (cd "$deps/src" && apt-get source --download-only libogg libvorbis) >>"$log" 2>&1
  step="unpack sources"
  for dsc in "$deps"/src/libogg_*.dsc "$deps"/src/libvorbis_*.dsc; do
    name=$(basename "$dsc" .dsc)
    (cd "$deps/src" && dpkg-source --no-check -x "$(basename "$dsc")" "${name%%_*}") >>"$log" 2>&1
  done
  tc=$top/cmake/toolchain-i686-mingw.cmake
  step="build libogg"
  cmake -S "$deps/src/libogg" -B "$deps/obj/ogg" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$tc" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF >>"$log" 2>&1
  cmake --build "$deps/obj/ogg" --target install >>"$log" 2>&1
  step="build libvorbis"
  cmake -S "$deps/src/libvorbis" -B "$deps/obj/vorbis" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$tc" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF >>"$log" 2>&1
  cmake --build "$deps/obj/vorbis" --target install >>"$log" 2>&1
  step="check libogg and libvorbis"
  for lib in libogg.a libvorbis.a libvorbisfile.a libvorbisenc.a; do
    [ -f "$prefix/lib/$lib" ] || { echo "missing $prefix/lib/$lib" >>"$log"; false; }
  done
  touch "$stamp"
  rm -rf "$deps/obj"
fi

trap - ERR
