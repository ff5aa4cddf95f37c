#!/bin/sh
# The Windows form of check.sh: installs the build into a fresh prefix,
# builds the consumer against it through find_package with the MinGW
# toolchain and by hand as README says, and runs both under wine beside
# the installed DLLs. A Windows install carries ACE: the prefix alone.
#
#   sh check_windows.sh BUILD SOURCE EXAMPLES TOOLCHAIN WINE_PREFIX
set -eu
build=$1 source=$2 examples=$3 toolchain=$4 wine_prefix=$5
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
export ZOLM_ROOT="$examples" ZOLM_CONFIG_PATH="$examples/etc/conf"
settings="$examples/etc/conf/tao.cfg"
run () {
  dir=$(dirname "$1")
  cp "$prefix"/bin/*.dll "$dir"/
  sh "$here/wine_run.sh" "$wine_prefix" "$@"
}

cmake -S "$source" -B "$work/cmake" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake" >/dev/null
run "$work/cmake/consumer.exe" "$settings" server > "$work/cmake.out"

# As README links it by hand: the import libraries by name, the MinGW
# runtime static (-static finds no import library through -l).
mkdir "$work/by_hand"
i686-w64-mingw32-g++-posix -std=c++17 -o "$work/by_hand/consumer.exe" "$source/consumer.cpp" \
  -I"$prefix/include/zolm-tao-cfg" -isystem "$prefix/include" "$prefix/lib/libzolm_tao_cfg.dll.a" \
  "$prefix/lib/libzolm_hostutil.dll.a" "$prefix/lib/libACE.dll.a" -static
run "$work/by_hand/consumer.exe" "$settings" server > "$work/by_hand.out"

cmp "$work/cmake.out" "$work/by_hand.out"
head -n 2 "$work/by_hand.out" | tr '\n' ' ' | grep -q '^server -ORBInitRef $' || {
  echo "unexpected vector:"; cat "$work/by_hand.out"; exit 1; }
grep -q '\\svc\.conf$' "$work/by_hand.out" || {
  echo "no backslash-joined svc.conf:"; cat "$work/by_hand.out"; exit 1; }
echo "package consumers built and ran under wine: $(wc -l < "$work/by_hand.out") elements"
