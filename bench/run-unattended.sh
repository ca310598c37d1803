#!/usr/bin/env bash
# Times whole unattended runs of the program: start, scan of a made tree, CSV report, exit.
# Usage: bench/run-unattended.sh [files] [runs] [program]     (or -h, --help: this text)
#   files    number of files in the tree (default 20000; every fourth one has a twin)
#   runs     how many timed runs (default 3)
#   program  the geminor binary (default build/release/bin/geminor)
# An -exit run has no fixed waits (a window session run from the command line waits 500 ms after the scan
# and 500 ms before the export).
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
  -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
  -*) echo "unknown option $1 (see --help)" >&2; exit 2 ;;
esac
[[ $# -le 3 ]] || { echo "too many arguments (see --help)" >&2; exit 2; }
files=${1:-20000}
runs=${2:-3}
program=${3:-build/release/bin/geminor}
for number in "$files" "$runs"; do
  [[ "$number" =~ ^[0-9]+$ ]] || { echo "not a number: $number (see --help)" >&2; exit 2; }
done
[[ -x "$program" ]] || { echo "no program at $program (build it first)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/geminor-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree" "$work/config" "$work/home"
chmod 700 "$work/home"  # also the runtime folder, which Qt wants private

echo "making $files files in $work/tree ..."
python3 - "$work/tree" "$files" <<'PY'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    folder = os.path.join(root, "d%03d" % (i % 200))
    os.makedirs(folder, exist_ok=True)
    # every fourth file repeats the content and name of the one before it, in another folder
    n = i - 1 if i % 4 == 3 else i
    with open(os.path.join(folder, "f%07d.dat" % n), "wb") as f:
        f.write(b"content %d\n" % n * (1 + n % 7))
PY

cat > "$work/scan.gmr" <<GMR
[General]
Version=1.0
[ScanPaths]
ScanPath0=$work/tree?1
[FilterCriteria]
SearchMask=*.*
[FileMatchOptions]
MatchFileNames=1
MatchFileSizes=1
MatchContents=1
MatchHashType=1
GMR

export QT_QPA_PLATFORM=offscreen GEMINOR_CONFIG_DIR="$work/config" GEMINOR_HOME="$work/home" XDG_RUNTIME_DIR="$work/home"
for run in $(seq 1 "$runs"); do
  rm -f "$work/out.csv"
  start=$(date +%s%N)
  status=0
  "$program" "-project:$work/scan.gmr" "-csv:$work/out.csv" -exit 2>"$work/stderr.txt" || status=$?
  end=$(date +%s%N)
  rows=$(( $(wc -l <"$work/out.csv" 2>/dev/null || echo 1) - 1 ))
  ms=$(( (end - start) / 1000000 ))
  printf 'run %d: %d.%03d s, exit status %d, %d report rows\n' "$run" $((ms / 1000)) $((ms % 1000)) "$status" "$rows"
done
