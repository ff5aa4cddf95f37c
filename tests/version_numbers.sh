#!/bin/sh
# The version is the CMake project's; every other place that must write it
# out (the MPC projects, the manual page, the Windows manifest, the Debian
# changelog, the package names in the README) is read here and compared
# with it.
#
#   sh tests/version_numbers.sh VERSION SOURCE_DIR
set -eu
version=$1 source=$2
failed=0
# file, then a sed script printing each version the file states
while read -r file script; do
  found=$(sed -n "$script" "$source/$file")
  [ -n "$found" ] || { echo "$file: no version found"; failed=1; continue; }
  for v in $found; do
    [ "$v" = "$version" ] || { echo "$file: $v, not the project's $version"; failed=1; }
  done
done <<'TABLE'
zolm_tao_cfg.mpc s/^ *version *= *\([^ ]*\)$/\1/p;s/.*ZOLM_VERSION=[\\"]*\([0-9.]*\)[\\"]*$/\1/p
tools/zolm-tao-args.1 s/^\.TH .*"zolm-tao-cfg \([^"]*\)".*/\1/p
tools/zolm-tao-args.manifest s/.*assemblyIdentity.* version="\([0-9.]*\)\.0".*/\1/p
debian/changelog 1s/^zolm-tao-cfg (\([^-)]*\)-[^)]*).*/\1/p
README.md s/.*[a-z]_\([0-9][0-9.]*[0-9]\)-1_amd64.*/\1/p;s/.*libzolm_tao_cfg-\([0-9.]*[0-9]\)\.so.*/\1/p
TABLE
exit $failed
