#!/bin/sh
# Builds the Debian packages as Debian builds them, checks them with
# lintian (any error or warning fails), installs them with apt, builds and
# runs the consumer against them through find_package and pkg-config, and
# purges them. Run from the source directory as root; WORK receives a copy
# of the tree, since dpkg-buildpackage writes the packages beside it.
# Usage: debian_packages.sh WORK
set -eu
work=$1
source=$PWD
jobs=${ZOLM_JOBS:-$(nproc)}
packages="libzolm-tao-cfg1 libzolm-hostutil1 libzolm-tao-cfg-dev zolm-tao-args"
export DEBIAN_FRONTEND=noninteractive
# apt one at a time with the suite's steps beside this one (the Windows
# build's may add source entries), and after any other user of dpkg.
apt_get () { flock "${TMPDIR:-/tmp}/zolm-apt.lock" apt-get -o DPkg::Lock::Timeout=600 "$@"; }

rm -rf "$work"
mkdir -p "$work/tree"
tar -cf - --exclude=.git --exclude='build*' . | tar -xf - -C "$work/tree"
work=$(cd "$work" && pwd)

(cd "$work/tree" && apt_get build-dep -y ./ > "$work/build.log" 2>&1 &&
  DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc -b >> "$work/build.log" 2>&1) || {
  tail -n 60 "$work/build.log"; exit 1; }
grep -E '^[0-9]+% tests passed' "$work/build.log"
ls "$work"/*.deb | sed 's|.*/||'

lintian --fail-on error,warning --display-info "$work"/*.changes || {
  echo "lintian found errors or warnings (above)"; exit 1; }

trap 'apt_get purge -y $packages >/dev/null 2>&1 || true' EXIT
debs=
for p in $packages; do debs="$debs $work/${p}_"*.deb; done
# shellcheck disable=SC2086
apt_get install -y $debs >/dev/null
dpkg-query -W $packages

examples=$source/examples
export ZOLM_ROOT="$examples" ZOLM_CONFIG_PATH="$examples/etc/conf"
settings=$examples/etc/conf/tao.cfg
# No prefix, no library path: the system's own directories only.
cmake -S "$source/tests/package" -B "$work/consumer-cmake" >/dev/null
cmake --build "$work/consumer-cmake" >/dev/null
"$work/consumer-cmake/consumer" "$settings" server > "$work/cmake.out"
c++ -o "$work/consumer-pc" "$source/tests/package/consumer.cpp" \
  $(pkg-config --cflags --libs zolm-tao-cfg)
"$work/consumer-pc" "$settings" server > "$work/pc.out"
cmp "$work/cmake.out" "$work/pc.out"
head -n 2 "$work/pc.out" | tr '\n' ' ' | grep -q '^server -ORBInitRef $' || {
  echo "unexpected vector:"; cat "$work/pc.out"; exit 1; }

/usr/bin/zolm-tao-args --version
# The tool shows the vector of the library it ships with: that library, of
# its own version exactly.
version=$(dpkg-query -W -f '${Version}' zolm-tao-args)
dpkg-query -W -f '${Depends}\n' zolm-tao-args | tr ',' '\n' |
  grep -qx " *libzolm-tao-cfg1 (= $version)" || {
  echo "zolm-tao-args does not depend on libzolm-tao-cfg1 (= $version)"; exit 1; }
sh "$source/tests/tool_links_library.sh" /usr/bin/zolm-tao-args
/usr/bin/zolm-tao-args -c "$settings" -p 9100 -- server > "$work/tool.out"
test -s "$work/tool.out"
# From the package, not the disk: minimal images do not install manual pages.
dpkg-deb -c "$work"/zolm-tao-args_*.deb | grep -q '/usr/share/man/man1/zolm-tao-args.1.gz$'
for package in zolm-tao-args libzolm-tao-cfg-dev; do
  dpkg-deb -c "$work"/${package}_*.deb | grep -q "/usr/share/doc/$package/README.md\(.gz\)\?$" || {
    echo "$package carries no README"; exit 1; }
done

# shellcheck disable=SC2086
apt_get purge -y $packages >/dev/null
trap - EXIT
left=$(dpkg-query -W -f '${db:Status-Abbrev}${Package}\n' $packages 2>/dev/null | grep -v '^un' || true)
[ -z "$left" ] || { echo "still installed: $left"; exit 1; }
if pkg-config --exists zolm-tao-cfg; then echo "zolm-tao-cfg.pc left behind"; exit 1; fi
echo "packages built, clean under lintian, installed, used through find_package and pkg-config, purged"
