#!/usr/bin/env bash
# Measures the program's peak resident size (as /usr/bin/time -v reports it) on a tree of many small files of one
# size in pairs, 1,000 a folder, matched by content with CRC32: an unattended run (-csv:... -exit), and a window
# session of the same project that shows every row (ended once its report is written and the rows are shown).
# Usage: bench/peak-memory.sh [files] [runs] [program]     (or -h, --help: this text)
#   files    number of files in the tree (default 1000000, in pairs of 17-byte files)
#   runs     how many runs of each kind (default 3)
#   program  the geminor binary (default build/release/bin/geminor)
# To measure on fewer processors, start it under taskset, e.g. `taskset -c 0,1 bench/peak-memory.sh`.
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
  -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
  -*) echo "unknown option $1 (see --help)" >&2; exit 2 ;;
esac
[[ $# -le 3 ]] || { echo "too many arguments (see --help)" >&2; exit 2; }
files=${1:-1000000}
runs=${2:-3}
program=${3:-build/release/bin/geminor}
for number in "$files" "$runs"; do
  [[ "$number" =~ ^[0-9]+$ ]] || { echo "not a number: $number (see --help)" >&2; exit 2; }
done
[[ -x "$program" ]] || { echo "no program at $program (build it first)" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/geminor-peak.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree" "$work/config" "$work/home"
chmod 700 "$work/home"  # also the runtime folder, which Qt wants private

echo "making $files files in $work/tree ..."
python3 - "$work/tree" "$files" <<'PY'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    if i % 1000 == 0:
        folder = os.path.join(root, "d%04d" % (i // 1000))
        os.mkdir(folder)
    # two files a content: 16 digits and a line end
    with open(os.path.join(folder, "f%07d" % i), "wb") as f:
        f.write(b"%016d\n" % (i // 2))
PY

cat > "$work/scan.gmr" <<GMR
[General]
Version=1.0
[ScanPaths]
ScanPath0=$work/tree?1
[FilterCriteria]
SearchMask=*.*
[FileMatchOptions]
MatchFileNames=0
MatchFileSizes=1
MatchContents=1
MatchHashType=0
GMR

export QT_QPA_PLATFORM=offscreen GEMINOR_CONFIG_DIR="$work/config" GEMINOR_HOME="$work/home" XDG_RUNTIME_DIR="$work/home"
echo "on $(nproc) processors"

# Prints the peak of one run from /usr/bin/time's report in $1.
peak() {
  local kib
  kib=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$1")
  printf '%d KiB (%d MiB, %d MB)' "$kib" $((kib / 1024)) $((kib * 1024 / 1000000))
}

for run in $(seq 1 "$runs"); do
  rm -f "$work/out.csv"
  status=0
  /usr/bin/time -v -o "$work/time.txt" "$program" "-project:$work/scan.gmr" "-csv:$work/out.csv" -exit \
    2>"$work/stderr.txt" || status=$?
  printf 'unattended run %d: peak %s, exit status %d, %d report rows\n' "$run" "$(peak "$work/time.txt")" \
    "$status" $(($(wc -l <"$work/out.csv") - 1))
done

for run in $(seq 1 "$runs"); do
  rm -f "$work/out.csv"
  /usr/bin/time -v -o "$work/time.txt" "$program" "-project:$work/scan.gmr" "-csv:$work/out.csv" \
    2>"$work/stderr.txt" &
  timer=$!
  # The window writes its report once the results are in the view; then it is given time to lay the rows out.
  until [[ -e "$work/out.csv" ]]; do
    kill -0 "$timer" 2>/dev/null || { echo "the window session ended before its report" >&2; exit 1; }
    sleep 0.5
  done
  sleep 3
  pkill -TERM -P "$timer" || true
  wait "$timer" || true
  printf 'window run %d: peak %s, %d report rows\n' "$run" "$(peak "$work/time.txt")" $(($(wc -l <"$work/out.csv") - 1))
done
