#!/bin/sh
# The option library's public interface is every member of its class and
# the utility classes' special members, nothing else: the export table of
# the Windows DLL, or the ELF dynamic symbols of its public version node,
# demangled and compared with the list. On ELF the model the tool and the
# tests share has its internal node, which holds namespace zolm alone.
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
  symbols=$(nm -D --defined-only --with-symbol-versions "$library" | awk 'NF == 3 && $2 != "A" { print $3 }')
  internal=$(echo "$symbols" | sed -n 's/@@ZOLM_TAO_CFG_INTERNAL$//p')
  [ -n "$internal" ] || { echo "$library: no internal node"; exit 1; }
  stray=$(echo "$internal" | c++filt |
    grep -Ev '^((vtable|typeinfo|typeinfo name) for )?([^ (]+ )?zolm::' || true)
  [ -z "$stray" ] || { echo "$library: outside namespace zolm in the internal node:"; echo "$stray"; exit 1; }
  mangled=$(echo "$symbols" | grep -v '@@ZOLM_TAO_CFG_INTERNAL$' | sed 's/@@ZOLM_TAO_CFG_1$//')
fi
[ -n "$mangled" ] || { echo "$library: no exports found"; exit 1; }
actual=$(echo "$mangled" | c++filt | sort -u)
echo "$actual"
if ! echo "$actual" | diff -u "$expected" -; then
  echo "$library: exports differ from $expected ('-' missing, '+' unexpected)"
  exit 1
fi
