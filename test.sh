#!/usr/bin/env bash
# Installs what is missing, builds Geminor with its tests and runs every test.
# Usage: ./test.sh [--preset NAME] [--target NAME]... [ctest arguments...]     (or -h, --help: this text)
#   --preset NAME  the configure, build and test presets NAME of CMakePresets.json: release (the default),
#                  debug, clang (Release built with Clang), asan (AddressSanitizer with
#                  UndefinedBehaviorSanitizer) or tsan (ThreadSanitizer)
#   --target NAME  builds only the target NAME (and what it needs) instead of everything, for example
#                  test_engine; give it once per target, and pick the tests of those targets with -L or -R
#   GEMINOR_WERROR=ON makes every compiler warning an error. Other arguments go to ctest, for example
#   ./test.sh -R ZipJobTest runs the ZIP job's tests; a filter that matches no test fails.
# The tests run with a temporary folder of their own, which must be empty when they end: what a test leaves
# behind is listed and fails the run.
set -euo pipefail
cd "$(dirname "$0")"
preset=release
build_targets=()
ctest_args=()
while (($#)); do
  case "$1" in
    -h|--help)
      sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
      exit 0
      ;;
    --preset)
      if (($# < 2)); then
        echo "test.sh: --preset needs a name (see --help)" >&2
        exit 2
      fi
      preset="$2"
      shift 2
      ;;
    --preset=*)
      preset="${1#--preset=}"
      shift
      ;;
    --target)
      if (($# < 2)); then
        echo "test.sh: --target needs a name (see --help)" >&2
        exit 2
      fi
      build_targets+=(--target "$2")
      shift 2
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
cmake --build --preset "$preset" "${build_targets[@]}"

# The tests' own temporary folder, and a runtime folder for Qt, so that nothing of theirs lands in /tmp.
suite_tmp="$(mktemp -d "${TMPDIR:-/tmp}/geminor-tests-XXXXXX")"
suite_runtime="$(mktemp -d "${TMPDIR:-/tmp}/geminor-runtime-XXXXXX")"
cleanup() { rm -rf "$suite_tmp" "$suite_runtime"; }
trap cleanup EXIT
status=0
TMPDIR="$suite_tmp" XDG_RUNTIME_DIR="$suite_runtime" ctest --preset "$preset" "${ctest_args[@]}" || status=$?
chmod -R u+rwX "$suite_tmp" 2>/dev/null || true
leftovers="$(find "$suite_tmp" -mindepth 1 -maxdepth 1 -printf '%f\n')"
if [ -n "$leftovers" ]; then
  echo "test.sh: the tests left these in their temporary folder (they belong in a test's own folder):" >&2
  echo "$leftovers" | sed 's/^/  /' >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
