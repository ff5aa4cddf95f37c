#!/bin/sh
# Every code a finding can carry is listed in the manual page's CODES and
# PROBES sections: scripts match on them, so a code the page does not name
# is one nobody can rely on.
#
#   sh tests/finding_codes.sh SOURCE_DIR
set -eu
source=$1
listed=$(sed 's/\\-/-/g' "$source/tools/zolm-tao-args.1" | grep -oE '\\fB[a-z][a-z0-9-]*\\fR' |
  sed 's/^\\fB//;s/\\fR$//' | sort -u)
# The forms a code is given in: a finding's severity before it, or the
# field it is set to.
used=$(grep -rhoE 'Severity::(error|warning|ok), *"[a-z][a-z0-9-]*"|(true|false), *"[a-z][a-z0-9-]*",|(code|result) = "[a-z][a-z0-9-]*"' \
  "$source/tools" | grep -oE '"[a-z0-9-]+"' | tr -d '"' | sort -u)
[ -n "$used" ] || { echo "no codes found in $source/tools"; exit 1; }
failed=0
for code in $used; do
  echo "$listed" | grep -qx -- "$code" || { echo "code $code is not in tools/zolm-tao-args.1"; failed=1; }
done
exit $failed
