#!/usr/bin/env bash
# Installs what is missing, builds Geminor (Release) and starts it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
cmake --preset release >/dev/null
cmake --build --preset release --target geminor
exec build/release/bin/geminor "$@"
