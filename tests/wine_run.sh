#!/bin/sh
# Runs a Windows GoogleTest program under wine and judges it by what it
# prints: wine can exit 0 without having started the program at all.
set -u
program=$1 dll_dir=$2
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEDEBUG=-all WINEPREFIX="${WINEPREFIX:-$(mktemp -d)/wine}"
export WINEPATH="Z:$(cd "$dll_dir" && pwd)"
log=$(mktemp)
timeout 600 "$wine" "$program" > "$log" 2>&1
status=$?
cat "$log"
passed=$(grep -c '^\[  PASSED  \] [0-9]* test' "$log")
failed=$(grep -c '^\[  FAILED  \]' "$log")
rm -f "$log"
if [ "$status" -ne 0 ] || [ "$passed" -ne 1 ] || [ "$failed" -ne 0 ]; then
  echo "wine run failed: exit $status, passed lines $passed, failed lines $failed"
  exit 1
fi
