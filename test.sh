#!/usr/bin/env bash
# Installs what is missing, builds Geminor with its tests and runs every test.
#   ./test.sh [--preset NAME] [ctest arguments...]
# NAME picks the configure, build and test presets of CMakePresets.json: release (the default), debug, clang
# (Release built with Clang), asan (AddressSanitizer with UndefinedBehaviorSanitizer) or tsan (ThreadSanitizer).
# GEMINOR_WERROR=ON makes every compiler warning an error. Other arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")"
preset=release
ctest_args=()
while (($#)); do
  case "$1" in
    --preset)
      if (($# < 2)); then
        echo "test.sh: --preset needs a name" >&2
        exit 2
      fi
      preset="$2"
      shift 2
      ;;
    --preset=*)
      preset="${1#--preset=}"
      shift
      ;;
    *)
      ctest_args+=("$1")
      shift
      ;;
  esac
done
scripts/install-deps
export QT_QPA_PLATFORM=offscreen
cmake --preset "$preset" -DGEMINOR_WERROR="${GEMINOR_WERROR:-OFF}" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" "${ctest_args[@]}"
