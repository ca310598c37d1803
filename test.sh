#!/usr/bin/env bash
# Installs what is missing, builds Geminor with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
export QT_QPA_PLATFORM=offscreen
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release "$@"
