#!/bin/sh
# The option library exports every member of its class and the utility
# classes' special members, nothing else: its ELF dynamic symbols, or the
# export table of the Windows DLL, demangled and compared with the list.
#
#   sh tests/exported_symbols.sh LIBRARY EXPECTED [OBJDUMP]
set -eu
library=$1 expected=$2 objdump=${3:-objdump}
if [ "$(head -c 2 "$library")" = MZ ]; then
  mangled=$("$objdump" -p "$library" |
    awk '/^\[Ordinal\/Name Pointer\] Table/ { t = 1; next }
         t && /^\t\[/ { print $NF; next }
         t { exit }')
else
  mangled=$(nm -D --defined-only "$library" | awk 'NF == 3 { print $3 }')
fi
[ -n "$mangled" ] || { echo "$library: no exports found"; exit 1; }
actual=$(echo "$mangled" | c++filt | sort -u)
echo "$actual"
if ! echo "$actual" | diff -u "$expected" -; then
  echo "$library: exports differ from $expected ('-' missing, '+' unexpected)"
  exit 1
fi
