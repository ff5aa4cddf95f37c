#!/bin/sh
# The Windows release as a user meets it: the zip cpack makes in the MinGW
# build, unpacked into a folder whose name has a blank and a non-ASCII
# letter, and nothing else installed. The tool is started from there under
# wine with nothing on its path: --version, --check, and --probe of a
# loopback Naming Service (naming_responder) plain and over SSLIOP. A
# program built with i686-w64-mingw32-g++ against the unpacked package
# through find_package then runs with the unpacked bin/ as its only path.
#
#   sh check_windows_zip.sh BUILD CONSUMER_SOURCE WINE_PREFIX
set -eu
build=$(cd "$1" && pwd) source=$2 wine_prefix=$3
case $wine_prefix in /*) ;; *) wine_prefix=$PWD/$wine_prefix ;; esac
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
responder_pid=
cleanup () {
  { exec 8>&-; } 2>/dev/null || true
  if [ -n "$responder_pid" ]; then wait "$responder_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail () { printf 'check_windows_zip: %s\n' "$*" >&2; exit 1; }

export WINEPREFIX="$wine_prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH
# Paths as a Windows user writes them.
windows_path () { winepath -w "$1" 2>/dev/null; }
run () { sh "$here/wine_run.sh" "$wine_prefix" "$@"; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
top=zolm-tao-cfg-$version-win32
(cd "$build" && cpack -G ZIP -B "$work/cpack" >/dev/null)
[ -f "$work/cpack/$top.zip" ] || fail "cpack made no $top.zip: $(ls "$work/cpack")"

dest="$work/Zolm Café"
mkdir "$dest"
(cd "$dest" && cmake -E tar xf "$work/cpack/$top.zip")
[ "$(ls -A "$dest")" = "$top" ] || fail "the zip holds more than the folder $top: $(ls -A "$dest")"
root=$dest/$top

while read -r path; do
  [ -f "$root/$path" ] || fail "the zip has no $path"
done <<EOF
bin/zolm-tao-args.exe
bin/zolm_tao_cfg.dll
bin/zolm_hostutil.dll
bin/libACE.dll
bin/libACE_SSL.dll
bin/libssl-3.dll
bin/libcrypto-3.dll
include/zolm-tao-cfg/Zolm_Tao_Cfg.h
include/ace/ARGV.h
lib/libzolm_tao_cfg.dll.a
lib/libzolm_hostutil.dll.a
lib/libACE.dll.a
lib/cmake/ZolmTaoCfg/ZolmTaoCfgConfig.cmake
README.md
LICENSE.txt
zolm-tao-args.txt
EOF
for terms in "Permission is hereby granted" "Copyright and Licensing Information for ACE" \
    "Apache License" "mingw-w64 project"; do
  grep -q "$terms" "$root/LICENSE.txt" || fail "LICENSE.txt lacks \"$terms\""
done

# Every DLL a program or DLL in bin/ loads is beside it or Windows' own:
# wine would hide a missing compiler runtime only where it has a builtin.
windows_dlls=" advapi32.dll crypt32.dll iphlpapi.dll kernel32.dll msvcrt.dll mswsock.dll netapi32.dll user32.dll ws2_32.dll wsock32.dll "
for module in "$root"/bin/*.exe "$root"/bin/*.dll; do
  for dll in $(i686-w64-mingw32-objdump -p "$module" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
    case "$windows_dlls" in *" $(echo "$dll" | tr 'A-Z' 'a-z') "*) continue ;; esac
    [ -f "$root/bin/$dll" ] || fail "$(basename "$module") loads $dll, which is not in bin/"
  done
done

# The DLL shipped (stripped) exports what the built one does.
sh "$here/exported_symbols.sh" "$root/bin/zolm_tao_cfg.dll" "$here/exports.txt" \
  i686-w64-mingw32-objdump > "$work/exports.log" 2>&1 \
  || { cat "$work/exports.log"; fail "the zip's zolm_tao_cfg.dll exports otherwise than tests/exports.txt"; }

out=$(cd "$root" && run "$root/bin/zolm-tao-args.exe" --version 2>&1) \
  || fail "the unpacked zolm-tao-args.exe does not start: $out"
[ "$out" = "zolm-tao-args $version" ] || fail "--version gave: $out"

# The Naming Service, with the CA and a server's certificate for SSLIOP.
creds=$work/credentials
mkdir "$creds"
mkfifo "$work/responder.in"
wine "$build/bin/zolm_naming_responder.exe" "$(windows_path "$creds" | tr '\\' /)" \
  < "$work/responder.in" > "$work/responder.out" 2> "$work/responder.err" &
responder_pid=$!
exec 8> "$work/responder.in"
for _ in $(seq 300); do
  grep -q '^ssl ' "$work/responder.out" 2>/dev/null && break
  kill -0 "$responder_pid" 2>/dev/null || fail "naming_responder ended: $(cat "$work/responder.err")"
  sleep 0.1
done
port () { tr -d '\r' < "$work/responder.out" | sed -n "s/^$1 //p"; }
plain_port=$(port plain) ssl_port=$(port ssl)
[ -n "$ssl_port" ] || fail "naming_responder gave no ports"

deploy=$dest/deploy
mkdir -p "$deploy/etc/conf"
printf '[NameService]\nhostname=127.0.0.1\nport=%s\nListenIpAddrs=127.0.0.1\nssl=enable\nsslport=%s\n' \
  "$plain_port" "$ssl_port" > "$deploy/etc/conf/tao.cfg"
printf '# plain IIOP\n' > "$deploy/etc/conf/svc.conf"
c=$(windows_path "$creds" | tr '\\' /)
printf 'dynamic SSLIOP_Factory Service_Object * TAO_SSLIOP:_make_TAO_SSLIOP_Protocol_Factory() "-SSLAuthenticate SERVER -SSLCAfile PEM:%s/zolm-ca.pem -SSLCertificate PEM:%s/server.pem -SSLPrivateKey PEM:%s/server.key"\nstatic Resource_Factory "-ORBProtocolFactory SSLIOP_Factory"\n' \
  "$c" "$c" "$c" > "$deploy/etc/conf/svc_ssl.conf"
ZOLM_ROOT=$(windows_path "$deploy") ZOLM_CONFIG_PATH=$(windows_path "$deploy/etc/conf")
export ZOLM_ROOT ZOLM_CONFIG_PATH

# ARGUMENTS|what the output must hold; each must exit 0.
while IFS='|' read -r arguments expected; do
  status=0
  # shellcheck disable=SC2086 # the arguments are words
  out=$(cd "$root" && run "$root/bin/zolm-tao-args.exe" $arguments 2>&1) || status=$?
  [ "$status" -eq 0 ] || fail "zolm-tao-args $arguments: exit $status: $out"
  case "$out" in
    *"$expected"*) ;;
    *) fail "zolm-tao-args $arguments: no \"$expected\" in: $out" ;;
  esac
done <<EOF
--check|
--check -p 0 --ssl-port 0 -s svc_ssl.conf|
--probe -p 0 --timeout 5|tao.cfg:3: ok: NameService at 127.0.0.1:$plain_port: answered: object here
--probe -p 0 --ssl-port 0 -s svc_ssl.conf --timeout 5|: ok: NameService at 127.0.0.1:$ssl_port: answered: object here over TLS
EOF

# A developer's own toolchain: Debian's default MinGW-w64 g++, the
# runtime linked statically, the package found where it was unpacked.
cat > "$work/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
EOF
cmake -S "$source" -B "$work/consumer" -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
  -DCMAKE_PREFIX_PATH="$root" > "$work/consumer.log" 2>&1 \
  && cmake --build "$work/consumer" >> "$work/consumer.log" 2>&1 \
  || { cat "$work/consumer.log"; fail "the consumer did not build against the unpacked package"; }
# And by hand through pkg-config, which quotes the unpacked path for the
# shell. -static would find no import library through -l: the runtime is
# linked statically by name (the default g++'s has no winpthreads).
mkdir "$work/by_hand"
flags=$(PKG_CONFIG_LIBDIR="$root/lib/pkgconfig" PKG_CONFIG_PATH= pkg-config --cflags --libs zolm-tao-cfg)
eval "i686-w64-mingw32-g++ -std=c++17 -o \"\$work/by_hand/consumer.exe\" \"\$source/consumer.cpp\" \
  $flags -static-libgcc -static-libstdc++" > "$work/by_hand.log" 2>&1 \
  || { cat "$work/by_hand.log"; fail "the consumer did not build with pkg-config's flags: $flags"; }
settings=$(windows_path "$deploy/etc/conf/tao.cfg")
shown=$(cd "$root" && run "$root/bin/zolm-tao-args.exe" -p 9100 -- server)
# The consumer's narrow text is in the ANSI code page (1252 in wine's
# default locale), the tool's in UTF-8 (its manifest).
for consumer in "$work/consumer/consumer.exe" "$work/by_hand/consumer.exe"; do
  vector=$(env WINEPATH="$(windows_path "$root/bin")" sh "$here/wine_run.sh" "$wine_prefix" \
    "$consumer" "$settings" server | iconv -f CP1252 -t UTF-8)
  [ "$vector" = "$shown" ] || fail "the vector of $consumer is not the tool's:
$vector
---
$shown"
done
echo "$top.zip: unpacked in \"$(basename "$dest")\", the tool checked and probed, the consumer ran"
