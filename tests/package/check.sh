#!/bin/sh
# Installs the build into a fresh prefix and builds the consumer against it
# twice: through find_package and through pkg-config alone.
set -eu
build=$1 source=$2 examples=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
export ZOLM_ROOT="$examples" ZOLM_CONFIG_PATH="$examples/etc/conf"
settings="$examples/etc/conf/tao.cfg"

cmake -S "$source" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake" >/dev/null
"$work/cmake/consumer" "$settings" server > "$work/cmake.out"

libdir=$(dirname "$(find "$prefix" -name zolm-tao-cfg.pc)")/..
# The run path README gives a program linked against a custom prefix.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
c++ -o "$work/pc-consumer" "$source/consumer.cpp" \
  $(pkg-config --cflags --libs zolm-tao-cfg) \
  -Wl,-rpath,"$(pkg-config --variable=libdir zolm-tao-cfg)"
"$work/pc-consumer" "$settings" server > "$work/pc.out"

cmp "$work/cmake.out" "$work/pc.out"
head -n 2 "$work/pc.out" | tr '\n' ' ' | grep -q '^server -ORBInitRef $' || {
  echo "unexpected vector:"; cat "$work/pc.out"; exit 1; }
echo "package consumers built and ran: $(wc -l < "$work/pc.out") elements"
