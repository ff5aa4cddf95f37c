#!/bin/sh
# Runs a Windows GoogleTest program under wine and judges it by what it
# prints: wine can exit 0 without having started the program at all.
set -u
program=$1 dll_dir=$2
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEDEBUG=-all WINEPREFIX="${WINEPREFIX:-$(mktemp -d)/wine}"
export WINEPATH="Z:$(cd "$dll_dir" && pwd)"
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
# A new prefix is set up by wineboot; a program started before it is done
# can fail to load kernel32.dll (seen here), so wait for it first.
timeout 300 "$wine" wineboot --init > /dev/null 2>&1
timeout 300 "$wineserver" -w
log=$(mktemp)
for attempt in 1 2; do
  timeout 600 "$wine" "$program" > "$log" 2>&1
  status=$?
  cat "$log"
  passed=$(grep -c '^\[  PASSED  \] [0-9]* test' "$log")
  failed=$(grep -c '^\[  FAILED  \]' "$log")
  # Retried only when the program never started.
  if [ "$passed" -ne 0 ] || [ "$failed" -ne 0 ]; then break; fi
  echo "wine did not start the program (exit $status); once more"
done
rm -f "$log"
if [ "$status" -ne 0 ] || [ "$passed" -ne 1 ] || [ "$failed" -ne 0 ]; then
  echo "wine run failed: exit $status, passed lines $passed, failed lines $failed"
  exit 1
fi
