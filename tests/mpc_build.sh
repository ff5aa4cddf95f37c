#!/bin/sh
# Builds zolm_tao_cfg.mwc with ACE's project generator (GNU make, Debian's
# mpc-ace and libace-dev) from a copy of the tree, runs the tool, builds and
# runs a consumer project elsewhere that inherits zolm_tao_cfg.mpb, and
# checks that the Visual Studio 2019 projects compile the library's sources.
# Run from the source directory. Usage: mpc_build.sh WORK [REFERENCE_TOOL]
# (the tool of the CMake build: both must print the same vector).
set -eu
work=$1 reference=${2:-}
jobs=${ZOLM_JOBS:-$(nproc)}
export ACE_ROOT=/usr/lib/ace
mwc=$ACE_ROOT/bin/mwc.pl
# The generated makefiles look for libraries in /usr/lib and $ACE_ROOT/lib
# only, and quietly skip every project whose libraries they do not see.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libcheck="LIBCHECK_EXTRA_PATHS=/usr/lib/$multiarch"

rm -rf "$work"
mkdir -p "$work/tree" "$work/consumer"
tar -cf - --exclude=.git --exclude='build*' . | tar -xf - -C "$work/tree"
work=$(cd "$work" && pwd)
tree=$work/tree
examples=$tree/examples

built () { # log: fails on a project the makefiles skipped
  if grep 'will not be built' "$1"; then exit 1; fi
}

(cd "$tree" && perl "$mwc" -type gnuace zolm_tao_cfg.mwc >/dev/null &&
  make -j"$jobs" "$libcheck" > "$work/make.log" 2>&1) || { tail -n 40 "$work/make.log"; exit 1; }
built "$work/make.log"
if grep -E 'warning:' "$work/make.log"; then echo "warnings in the workspace build"; exit 1; fi
ls "$tree/lib" "$tree/bin"
sh "$tree/tests/tool_links_library.sh" "$tree/bin/zolm-tao-args"

export ZOLM_ROOT="$examples" ZOLM_CONFIG_PATH="$examples/etc/conf"
LD_LIBRARY_PATH="$tree/lib" "$tree/bin/zolm-tao-args" -p 9100 -- server > "$work/tool.out"
if [ -n "$reference" ]; then
  "$reference" -p 9100 -- server > "$work/reference.out"
  cmp "$work/tool.out" "$work/reference.out"
fi

# A consumer outside the checkout, which it finds through ZOLM_TAO_CFG_ROOT.
cp "$tree/tests/package/consumer.mpc" "$tree/tests/package/consumer.cpp" "$work/consumer/"
export ZOLM_TAO_CFG_ROOT="$tree"
(cd "$work/consumer" && perl "$mwc" -type gnuace -include "$ZOLM_TAO_CFG_ROOT" >/dev/null &&
  make "$libcheck" > "$work/consumer.log" 2>&1) || { tail -n 40 "$work/consumer.log"; exit 1; }
built "$work/consumer.log"
LD_LIBRARY_PATH="$tree/lib" "$work/consumer/consumer" "$examples/etc/conf/tao.cfg" server > "$work/consumer.out"
head -n 2 "$work/consumer.out" | tr '\n' ' ' | grep -q '^server -ORBInitRef $' || {
  echo "unexpected vector:"; cat "$work/consumer.out"; exit 1; }

(cd "$tree" && perl "$mwc" -type vs2019 zolm_tao_cfg.mwc >/dev/null)
vs_compiles () { # project file, source path
  grep -qF "<ClCompile Include=\"$(printf '%s' "$2" | tr / '\\')\">" "$tree/$1" || {
    echo "$1 does not compile $2"; exit 1; }
}
for f in $(cd "$tree" && ls optionbuilder/*.cpp); do vs_compiles zolm_tao_cfg.vcxproj "$f"; done
vs_compiles zolm_tao_args.vcxproj tools/host/LocalAddresses_windows.cpp
# A DLL exports its header alone: there the tool compiles the model in.
vs_compiles zolm_tao_args.vcxproj optionbuilder/OptionLine.cpp
grep -qF '<ResourceCompile Include="tools\zolm-tao-args.rc" />' "$tree/zolm_tao_args.vcxproj"
grep -q '<LanguageStandard>stdcpp17</LanguageStandard>' "$tree/zolm_tao_cfg.vcxproj"
test -f "$tree/zolm_tao_cfg.sln" && test -f "$tree/zolm_hostutil.vcxproj" && test -f "$tree/zolm_tao_args.vcxproj"
echo "MPC workspace and consumer built and ran; Visual Studio 2019 projects generated"
