#!/bin/sh
# zolm-tao-args runs the library it ships with: it needs libzolm_tao_cfg
# and defines nothing of the library's model itself, so that the two cannot
# give different vectors for one file.
#
#   sh tests/tool_links_library.sh TOOL
set -eu
tool=$1
readelf -d "$tool" | grep -q 'NEEDED.*\[libzolm_tao_cfg' || {
  echo "$tool: no NEEDED entry for libzolm_tao_cfg"; exit 1; }
nm -D -C --undefined-only "$tool" | grep -q ' U zolm::' || {
  echo "$tool: calls nothing of the library's model"; exit 1; }
# Its functions, not inline ones from the headers (weak) nor the library's
# data copied in by the loader's relocations (named with their version).
# A stripped program has only the dynamic symbols above.
own=$(nm -C --defined-only "$tool" 2>/dev/null | grep -E ' T zolm::' || true)
[ -z "$own" ] || { echo "$tool: holds a copy of the library's model:"; echo "$own" | head; exit 1; }
