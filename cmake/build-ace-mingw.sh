#!/bin/sh
# ACE's core library and its TLS layer for 32-bit Windows
# (i686-w64-mingw32), built from Debian's own ACE and OpenSSL sources with
# their own builds and installed into PREFIX: headers, bin/libACE.dll,
# lib/libACE.dll.a, lib/pkgconfig/ACE.pc; OpenSSL's headers, DLLs
# (bin/libssl-3.dll, bin/libcrypto-3.dll) and import libraries;
# bin/libACE_SSL.dll, lib/libACE_SSL.dll.a, lib/pkgconfig/ACE_SSL.pc.
# Debian 12, as root: adds deb-src entries and the i386 architecture where
# missing and installs what the build needs. Does nothing when PREFIX
# already holds a complete build.
#
#   sh cmake/build-ace-mingw.sh PREFIX
#
# ZOLM_ACE_JOBS sets make's parallel jobs (default: every core).
set -eu
if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: $0 PREFIX" >&2
  exit 2
fi
mkdir -p "$1"
prefix=$(cd "$1" && pwd)
target=i686-w64-mingw32
jobs=${ZOLM_ACE_JOBS:-$(nproc)}

complete () {
  test -f "$prefix/include/ace/ACE.h" &&
    grep -q '^#define ACE_HAS_IPV6 1' "$prefix/include/ace/config.h" 2>/dev/null &&
    test -f "$prefix/lib/libACE.dll.a" && test -f "$prefix/lib/pkgconfig/ACE.pc" &&
    { test -f "$prefix/lib/libACE.dll" || test -f "$prefix/bin/libACE.dll"; }
}
tls_complete () {
  test -f "$prefix/include/openssl/ssl.h" && test -f "$prefix/lib/libssl.dll.a" &&
    test -f "$prefix/lib/libcrypto.dll.a" && test -f "$prefix/bin/libssl-3.dll" &&
    test -f "$prefix/bin/libcrypto-3.dll" && test -f "$prefix/include/ace/SSL/SSL_Context.h" &&
    test -f "$prefix/lib/libACE_SSL.dll.a" && test -f "$prefix/bin/libACE_SSL.dll" &&
    test -f "$prefix/lib/pkgconfig/ACE_SSL.pc"
}
if complete && tls_complete; then
  echo "ACE for $target: $prefix is complete, nothing to do"
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
# apt one at a time with the test suite's steps beside this build (the
# Debian packages' install theirs), and after any other user of dpkg.
apt_get () { flock "${TMPDIR:-/tmp}/zolm-apt.lock" apt-get -o DPkg::Lock::Timeout=600 "$@"; }
updated=no
update () { if [ "$updated" = no ]; then apt_get update; updated=yes; fi; }

# wine32 (to run the result) needs the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  flock "${TMPDIR:-/tmp}/zolm-apt.lock" dpkg --add-architecture i386
  updated=no
fi

# Source entries, made from the binary ones when there are none at all;
# with some, their lists may only be stale.
if ! apt-cache showsrc --only-source ace 2>/dev/null | grep -q '^Package: ace$'; then
  if ! grep -Eqs '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
       /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; then
    src=/etc/apt/sources.list.d/zolm-deb-src.sources
    : > "$src.new"
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      # One stanza at a time, "Types: deb" made "Types: deb-src".
      awk 'BEGIN { RS = ""; ORS = "\n\n" }
           /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ {
             sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >> "$src.new"
    done
    mv "$src.new" "$src"
    if [ -f /etc/apt/sources.list ]; then
      sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list \
        > /etc/apt/sources.list.d/zolm-deb-src.list
    fi
  fi
  update
fi

need=""
for p in dpkg-dev make perl g++-mingw-w64-i686 pkg-config; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || need="$need $p"
done
if [ -n "$need" ]; then
  update
  apt_get install -y --no-install-recommends $need
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=$(date +%s)
(cd "$work" && apt-get source --only-source ace) > "$work/source.log" 2>&1 ||
  { cat "$work/source.log"; exit 1; }
if ! tls_complete; then
  # The release's own source when the newest (a security update) is not
  # on the mirror whole.
  release=$(. /etc/os-release && echo "$VERSION_CODENAME")
  (cd "$work" && { apt-get source --only-source openssl ||
                   { rm -rf openssl*; apt-get source --only-source "openssl/$release"; }; }) \
    > "$work/openssl-source.log" 2>&1 || { cat "$work/openssl-source.log"; exit 1; }
fi
ACE_ROOT=$(find "$work" -maxdepth 1 -type d -name 'ace-*' | head -n 1)
[ -n "$ACE_ROOT" ] || { cat "$work/source.log"; echo "no ACE source unpacked" >&2; exit 1; }
export ACE_ROOT MPC_ROOT="$ACE_ROOT/MPC"
echo "ACE source: $ACE_ROOT"

# config-win32.h selects MinGW-w64 and defines __ACE_INLINE__ itself. IPv6
# as in Debian's own ACE, in config.h as Debian has it: the library and its
# users must agree, ACE_INET_Addr's size depends on it.
cat > "$ACE_ROOT/ace/config.h" <<'EOF'
#define ACE_HAS_IPV6 1
#define ACE_USES_IPV4_IPV6_MIGRATION 1
#include "ace/config-win32.h"
EOF
cat > "$ACE_ROOT/include/makeinclude/platform_macros.GNU" <<EOF
debug = 0
optimize = 1
inline = 1
CROSS_COMPILE = $target-
include \$(ACE_ROOT)/include/makeinclude/platform_mingw32.GNU
# The thread model of cmake/mingw-i686.cmake, and no MinGW runtime DLLs.
CC = $target-gcc-posix
CXX = $target-g++-posix
DLD = \$(CXX)
LD = \$(CXX)
LDFLAGS += -static-libgcc -static-libstdc++ -static
EOF

if ! complete; then
  # Makefiles for the core library alone, from ACE's own generator.
  printf 'workspace {\n  ace/ace.mpc\n}\n' > "$ACE_ROOT/zolm_ace_core.mwc"
  (cd "$ACE_ROOT" && perl bin/mwc.pl -type gnuace -noreldefs zolm_ace_core.mwc) \
    > "$work/mwc.log" 2>&1 || { cat "$work/mwc.log"; exit 1; }
  make -C "$ACE_ROOT/ace" -j"$jobs" > "$work/make.log" 2>&1 ||
    { tail -n 50 "$work/make.log"; exit 1; }
  make -C "$ACE_ROOT/ace" install INSTALL_PREFIX="$prefix" install_rpath=0 \
    > "$work/install.log" 2>&1 || { tail -n 50 "$work/install.log"; exit 1; }
  # ACE's install leaves out the import library.
  cp "$ACE_ROOT/ace/libACE.dll.a" "$prefix/lib/"
  # Where a Windows program looks for it: beside the other DLLs.
  mkdir -p "$prefix/bin"
  if [ -f "$prefix/lib/libACE.dll" ] && [ ! -f "$prefix/bin/libACE.dll" ]; then
    cp "$prefix/lib/libACE.dll" "$prefix/bin/"
  fi
fi
complete || { echo "ACE install in $prefix is incomplete" >&2; exit 1; }

if ! tls_complete; then
  # OpenSSL as DLLs: ACE's TLS layer and the programs must share one copy
  # (its error queue and its objects are the copy's own).
  # No assembler: the 32-bit assembler of Debian's source fails for MinGW.
  OPENSSL_ROOT=$(find "$work" -maxdepth 1 -type d -name 'openssl-*' | head -n 1)
  [ -n "$OPENSSL_ROOT" ] ||
    { cat "$work/openssl-source.log"; echo "no OpenSSL source unpacked" >&2; exit 1; }
  (cd "$OPENSSL_ROOT" &&
    ./Configure mingw shared no-tests no-asm --cross-compile-prefix=$target- \
      --prefix="$prefix" --libdir=lib &&
    make -j"$jobs" build_libs && make install_dev install_runtime_libs) > "$work/openssl.log" 2>&1 ||
    { tail -n 50 "$work/openssl.log"; exit 1; }
  # Only the import libraries, so that nothing links a second copy.
  rm -f "$prefix/lib/libssl.a" "$prefix/lib/libcrypto.a"
  # ACE's TLS layer. Windows' wincrypt.h names X509_NAME and others as
  # OpenSSL's types: included first, OpenSSL's headers take the names back.
  cat >> "$ACE_ROOT/include/makeinclude/platform_macros.GNU" <<EOF
ssl = 1
CPPFLAGS += -DWIN32_LEAN_AND_MEAN -include winsock2.h -include wincrypt.h
PLATFORM_SSL_LIBS = -lssl -lcrypto -lws2_32 -lcrypt32
EOF
  printf 'workspace {\n  ace/SSL/ssl.mpc\n}\n' > "$ACE_ROOT/zolm_ace_ssl.mwc"
  (cd "$ACE_ROOT" && perl bin/mwc.pl -type gnuace -noreldefs -features ssl=1 zolm_ace_ssl.mwc) \
    > "$work/mwc-ssl.log" 2>&1 || { cat "$work/mwc-ssl.log"; exit 1; }
  # Linked with -static, which finds no import library through -l: by name.
  ssl_libs="$prefix/lib/libACE.dll.a $prefix/lib/libssl.dll.a $prefix/lib/libcrypto.dll.a -lcrypt32 -lws2_32"
  make -C "$ACE_ROOT/ace/SSL" -j"$jobs" SSL_ROOT="$prefix" ACE_SHLIBS="$ssl_libs" \
    LIBCHECK_EXTRA_PATHS="$prefix/lib" \
    > "$work/make-ssl.log" 2>&1 || { tail -n 50 "$work/make-ssl.log"; exit 1; }
  make -C "$ACE_ROOT/ace/SSL" install SSL_ROOT="$prefix" ACE_SHLIBS="$ssl_libs" \
    LIBCHECK_EXTRA_PATHS="$prefix/lib" \
    INSTALL_PREFIX="$prefix" install_rpath=0 > "$work/install-ssl.log" 2>&1 ||
    { tail -n 50 "$work/install-ssl.log"; exit 1; }
  cp "$ACE_ROOT/ace/SSL/libACE_SSL.dll.a" "$prefix/lib/"
  cp "$ACE_ROOT/ace/SSL/libACE_SSL.dll" "$prefix/bin/"
  tls_complete || { echo "ACE's TLS layer in $prefix is incomplete" >&2; exit 1; }
fi
echo "ACE for $target installed in $prefix in $(( $(date +%s) - start )) s"
