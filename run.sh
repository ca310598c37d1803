#!/usr/bin/env bash
# Installs the Debian packages that are missing, builds Geminor (Release) and starts it with the given arguments.
# Usage: ./run.sh [arguments of geminor...]     (or -h, --help: this text)
# The program's arguments:
#   project.gmr             opens the project
#   -project:project.gmr    opens the project and scans it
#   -html:FILE, -csv:FILE, -xml:FILE
#                           with -project: writes the report of the scan in that format to FILE
#   -date                   puts the date into the report's name
#   -exit                   with -project: ends once the scan (and report) is done, without a window; the exit
#                           status says how it ended: 0 done, 2 bad command line, 3 project missing or unreadable,
#                           4 scan refused or failed, 5 report not written
# For example ./run.sh -project:examples/scan.gmr -csv:out.csv -exit writes out.csv here.
set -euo pipefail
cd "$(dirname "$0")"
case "${1:-}" in
  -h|--help)
    sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
    exit 0
    ;;
esac
scripts/install-deps
cmake --preset release >/dev/null
cmake --build --preset release --target geminor
exec build/release/bin/geminor "$@"
