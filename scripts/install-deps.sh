#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ cmake ninja-build pkg-config ccache
  # scripting
  liblua5.2-dev libluabind-dev
  libboost-dev libboost-filesystem-dev libboost-thread-dev libboost-system-dev
  # data formats
  libtinyxml-dev libutfcpp-dev libminizip-dev libzip-dev nettle-dev zlib1g-dev libpng-dev libjpeg-dev libstb-dev
  libfreetype-dev fonts-dejavu-core
  # Unicode's composed form of names
  libicu-dev
  # window, graphics, audio, video
  libsdl2-dev libx11-dev libgl-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  libsndfile1-dev libflac-dev libtheora-dev libogg-dev libvorbis-dev
  # physics
  libbox2d-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # a display server of its own for the window's tests where no window manager runs, and the
  # fonts a message box is drawn with there
  xvfb xfonts-base
  # the demo game's content, made at build time
  openclipart-svg librsvg2-bin imagemagick sox
  # the sanitizer build: clang, its sanitizer runtimes, and the symbolizer for readable reports
  clang libclang-rt-14-dev llvm-14
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

echo "installing: ${missing[*]}"
# A fresh machine's package lists may be empty.
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
