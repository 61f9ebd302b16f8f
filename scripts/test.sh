#!/usr/bin/env bash
# Sets up, builds and runs every test (unit, behaviour, rendering under Xvfb,
# level replays, server integration). Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
BUILD_DIR="${BEATPATH_BUILD_DIR:-build}"
# Rendering tests need a display; give them a virtual one when there is none.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" "$@"
fi
exec ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" "$@"
