#!/bin/sh
# zolm-tao-args under valgrind on the examples and on hostile settings
# files, also with --check and --explain: the tool may print a vector (0),
# report a null result or an error (1), or a network not ready (3), but
# valgrind must find no error and nothing definitely or indirectly lost.
set -eu
tool=$1 examples=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZOLM_ROOT="$examples" ZOLM_CONFIG_PATH="$examples/etc/conf"

printf '[NameService]\nport=1\n' > "$work/plain.cfg"
printf '' > "$work/empty.cfg"
printf '[NameService]\rport=1\r' > "$work/bare-cr.cfg"
printf '\357\273\277[ORB]\nUseIp=enable\n' > "$work/bom.cfg"
printf '[ORB]\n=value\n' > "$work/equals.cfg"
printf '[ORB]\norbext=a\000b\n' > "$work/nul.cfg"
printf '[ORB]\norbext=-X "unmatched\n' > "$work/quote.cfg"
head -c 4096 /dev/urandom > "$work/binary.cfg"
{ printf '[ORB]\norbext='; head -c 1048576 /dev/zero | tr '\0' x; printf '\n'; } > "$work/long-line.cfg"
awk 'BEGIN { print "[Many]"; for (i = 0; i < 100000; i++) print "k" i "=v" }' > "$work/many-keys.cfg"
printf '\377\376[\000O\000R\000B\000]\000\n\000' > "$work/utf16.cfg"
printf '[NameService]\nport=1\302\240\nhostname=ns:1\nListenIpAddrs=localhost,127.0.0.1;x,\342\200\213\n[NameServce]\nport=2\n' > "$work/mistakes.cfg"
mkdir "$work/directory.cfg"

# A lookup given up on at its deadline may still be in the resolver at exit.
vg="valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect --suppressions=$(dirname "$0")/valgrind_lookup.supp"
run () {
  status=0
  $vg "$tool" "$@" > /dev/null 2> "$work/stderr" || status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 1 ] && [ "$status" -ne 3 ]; then
    echo "valgrind: $* exited $status"; cat "$work/stderr"; exit 1
  fi
  echo "ok ($status): $(echo "$*" | cut -c1-100)"
}
run -p 9100 -- server -x
run -c "$examples/etc/conf/tao_ssl.cfg" -p 9100 --ssl-port 9101 -s svc_ssl_half.conf
run -c "$examples/etc/conf/tao_ssl.cfg" -p 9100 --ssl-port 9101 -s svc_ssl.conf
# The examples' endpoints and Naming Service are all on loopback.
run --probe --timeout 0.5 -p 0
run --probe --json --timeout 0.5 -c "$examples/etc/conf/tao_ssl.cfg" -p 0 --ssl-port 0 -s svc_ssl.conf
for f in "$work"/*.cfg; do
  run -c "$f" -p 9100 -- server
  run -c "$f" -p 9100 --ssl-port 9101 -- server
  run --check -c "$f" -p 9100
  run --check --json -c "$f" -p 9100
  run --explain -c "$f" -p 9100 -- server
done
ZOLM_TAO_DEBUG_QELD=1 run -p 9100 -- '$HOME' "\$$(head -c 5000 /dev/zero | tr '\0' N)"
