#!/bin/sh
# Runs a 32-bit Windows program under wine: the emulator of the Windows
# build. The wine prefix PREFIX is made on first use, once, however many
# programs start at the same time. The program's exit status is passed on
# and its line ends become LF.
#
#   sh tests/wine_run.sh PREFIX PROGRAM [ARGUMENT...]
set -eu
if [ $# -lt 2 ]; then
  echo "usage: $0 PREFIX PROGRAM [ARGUMENT...]" >&2
  exit 2
fi
prefix=$1
shift
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG="${WINEDEBUG:--all}"
# No installer dialogs for Mono and Gecko, which nothing here uses.
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/.ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/.ready" ]; then
      # A program started before wineboot is done can fail to load
      # kernel32.dll.
      wine wineboot --init > /dev/null 2>&1
      wineserver -w
      touch "$prefix/.ready"
    fi
  ) 9> "$prefix.lock"
fi
status=$(mktemp)
trap 'rm -f "$status"' EXIT
{ code=0; wine "$@" || code=$?; echo "$code" > "$status"; } | tr -d '\r'
exit "$(cat "$status")"
