#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game on the demo data. The
# build's bin/ folder is laid out as an installation and is the working folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
cd "$BUILD_DIR/bin"
exec ./quendral "$@"
