#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game from the repository's data.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
exec "$BUILD_DIR/bin/quendral" "$@"
