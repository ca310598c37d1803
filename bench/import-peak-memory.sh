#!/usr/bin/env bash
# Measures the peak resident size (as /usr/bin/time -v reports it) of a process that reads one XML report through
# the import dialog, as a user's import runs (the dialog, its worker, the parser module beside the program), for
# reports made of many small elements or of one long token, and for a report of 100,000 duplicate pairs beside them:
#   distinct   64 MiB of distinct empty elements inside the report's root (<e0/><e1/>...)
#   empty     256 MiB of <x/>
#   text        1 GiB of <x>abc</x>
#   attributes  4 MiB start tag of many attributes (<x a0="" a1="" ...>)
#   token      64 MiB CDATA section
#   pairs       a report of 100,000 groups of two files, as the program writes it
# Each line gives the peak and how the import ended (its message when it failed).
# Usage: bench/import-peak-memory.sh [cases...]     (or -h, --help: this text)
#   cases  any of distinct, empty, text, attributes, token, pairs (default: all); the reports are made in a temporary
#          folder and removed afterwards. The program's build must be there (build/release/bin/geminor_bench).
set -euo pipefail
cd "$(dirname "$0")/.."

all_cases=(distinct empty text attributes token pairs)
case "${1:-}" in
  -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
  -*) echo "unknown option $1 (see --help)" >&2; exit 2 ;;
esac
cases=("$@")
[[ ${#cases[@]} -gt 0 ]] || cases=("${all_cases[@]}")
for name in "${cases[@]}"; do
  [[ " ${all_cases[*]} " == *" $name "* ]] || { echo "unknown case $name (see --help)" >&2; exit 2; }
done
bench=build/release/bin/geminor_bench
[[ -x "$bench" ]] || { echo "no benchmark program at $bench (build it first)" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/geminor-import-peak.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Writes the report of case $1 to $2.
make_report() {
  python3 - "$1" "$2" <<'PY'
import sys
kind, path = sys.argv[1], sys.argv[2]
MiB = 1024 * 1024
with open(path, "wb") as out:
    out.write(b'<?xml version="1.0" encoding="UTF-8"?>\r\n<Report>\r\n')
    if kind == "distinct":
        written, i = 0, 0
        while written < 64 * MiB:
            chunk = b"".join(b"<e%d/>" % n for n in range(i, i + 100000))
            out.write(chunk)
            written += len(chunk)
            i += 100000
    elif kind in ("empty", "text"):
        element, total = (b"<x/>", 256 * MiB) if kind == "empty" else (b"<x>abc</x>", 1024 * MiB)
        block = element * (MiB // len(element))
        for _ in range(total // len(block)):
            out.write(block)
    elif kind == "attributes":
        out.write(b"<x" + b"".join(b' a%d=""' % n for n in range(4 * MiB // 10)) + b"/>")
    elif kind == "token":
        out.write(b"<![CDATA[")
        for _ in range(64):
            out.write(b"x" * MiB)
        out.write(b"]]>")
    elif kind == "pairs":
        for n in range(100000):
            out.write(b"<DuplicateGroup><GroupCount>2</GroupCount>")
            for folder in (b"/home/user/a", b"/home/user/b"):
                out.write(b"<Duplicate><FileName><![CDATA[file %d.txt]]></FileName><Size>%d</Size>"
                          b"<LastMod>1700000000</LastMod><Folder><![CDATA[%s]]></Folder></Duplicate>"
                          % (n, 1000 + n, folder))
            out.write(b"</DuplicateGroup>\r\n")
    out.write(b"</Report>\r\n")
PY
}

export QT_QPA_PLATFORM=offscreen
for name in "${cases[@]}"; do
  report="$work/$name.xml"
  make_report "$name" "$report"
  size=$(stat -c %s "$report")
  /usr/bin/time -v -o "$work/time.txt" env GEMINOR_BENCH_IMPORT_REPORT="$report" "$bench" \
    --benchmark_filter='^BM_ImportReportInDialog/' --benchmark_format=json >"$work/out.json" 2>"$work/stderr.txt" ||
    { cat "$work/stderr.txt" >&2; echo "$name: the benchmark program failed" >&2; exit 1; }
  kib=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$work/time.txt")
  seconds=$(sed -n 's/^\s*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
  outcome=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["benchmarks"][0].get("label", "?"))' \
    "$work/out.json")
  printf '%-10s %5d MiB report: peak %7d KiB (%d MB), %s, %s\n' "$name" $((size / 1048576)) "$kib" \
    $((kib * 1024 / 1000000)) "$seconds" "$outcome"
  rm -f "$report"
done
