#!/usr/bin/env bash
# Sets up, builds and starts Beatpath in a window (headless when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
BUILD_DIR="${BEATPATH_BUILD_DIR:-build}"
exec "$BUILD_DIR/apps/beatpath/beatpath" "$@"
