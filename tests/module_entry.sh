#!/bin/sh
# The option DLL's own module entry is the DllMain that turns off the
# per-thread notifications: KERNEL32's DisableThreadLibraryCalls is in the
# import table and _DllMain@12 calls it through that import. (MinGW's
# default DllMain, taken when ours is missing, calls nothing.)
#
#   sh tests/module_entry.sh DLL OBJDUMP NM
set -eu
dll=$1 objdump=$2 nm=$3
"$objdump" -p "$dll" | awk '/DLL Name:/ { k = ($3 == "KERNEL32.dll") } k' |
  grep -qw DisableThreadLibraryCalls ||
  { echo "$dll: DisableThreadLibraryCalls is not among its KERNEL32 imports"; exit 1; }
symbols=$("$nm" -n "$dll")
slot=$(echo "$symbols" | awk '$3 == "__imp__DisableThreadLibraryCalls@4" { print $1 }')
start=$(echo "$symbols" | awk '$3 == "_DllMain@12" { print $1 }')
end=$(echo "$symbols" | awk -v s="$start" 'f && $1 != s { print $1; exit } $1 == s { f = 1 }')
[ -n "$slot" ] && [ -n "$start" ] && [ -n "$end" ] ||
  { echo "$dll: no symbols for _DllMain@12 or the import (was it stripped?)"; exit 1; }
body=$("$objdump" -d --start-address=0x"$start" --stop-address=0x"$end" "$dll")
echo "$body" | grep -A 30 '<_DllMain@12>:'
echo "$body" | grep -q "call  *\*0x$(echo "$slot" | sed 's/^0*//')\$" ||
  { echo "$dll: _DllMain@12 does not call DisableThreadLibraryCalls"; exit 1; }
