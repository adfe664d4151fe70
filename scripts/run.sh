#!/usr/bin/env bash
# Installs what is missing, builds the game (the program and its data, no test), and starts it
# on the demo data. The build's bin/ folder is laid out as an installation and is the working
# folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh game
BUILD_DIR="${BUILD_DIR:-build}"
cd "$BUILD_DIR/bin"
exec ./quendral "$@"
