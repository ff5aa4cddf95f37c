#!/bin/sh
# The example role played against hosts on this machine: each host its own
# tree below a temporary root and its own loopback address, one Naming
# Service for all that comes up late, and the stand-in server restarted by
# the role's handler.
#
#   sh tests/ansible/run.sh TOOL STAND_IN_SERVER NAMING_RESPONDER
#
# Exit 77 (skipped) when TOOL has no --deployment.
set -eu
# A network of its own where root can make one: the fixed loopback
# addresses and ports below then meet no other run's.
if [ -z "${ZOLM_OWN_NETWORK:-}" ] && command -v ip >/dev/null 2>&1 && unshare -n true 2>/dev/null; then
  exec env ZOLM_OWN_NETWORK=1 unshare -n sh -c 'ip link set lo up && exec sh "$0" "$@"' "$0" "$@"
fi
# Absolute: the plays and the server run in other directories.
absolute () { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
tool=$(absolute "$1") stand_in=$(absolute "$2") responder=$(absolute "$3")
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
root=$(mktemp -d "${TMPDIR:-/tmp}/zolm-ansible.XXXXXX")
started=$(date +%s)
failures=0
background=""

cleanup () {
  for pid in $background; do kill "$pid" 2>/dev/null || true; done
  for f in "$root"/*/srv/zolm/app/server.pid "$root"/pieces/server.pid; do
    if [ -f "$f" ]; then kill "$(cat "$f")" 2>/dev/null || true; fi
  done
  if [ -n "${ZOLM_KEEP_FAILED:-}" ] && [ "$failures" != 0 ]; then
    echo "kept: $root"
  else
    rm -rf "$root"
  fi
}
trap cleanup EXIT

phase () { echo "== $* ($(($(date +%s) - started)) s)"; }
fail () { echo "FAIL: $*"; failures=$((failures + 1)); }
# listening ADDRESS PORT: something accepts there.
listening () {
  /usr/bin/python3 -c 'import socket, sys; socket.create_connection((sys.argv[1], int(sys.argv[2])), 1)' "$1" "$2" 2>/dev/null
}
alive () { kill -0 "$1" 2>/dev/null; }
# The state of a host a failed roll-out must leave as it was: its files
# and its server.
state () {
  (cd "$root/$1" && find . -type f ! -name server.log ! -path './opt/zolm/var/*' | sort | xargs sha256sum)
}

mkdir -p "$root/ansible/tmp" "$root/ansible/remote" "$root/tmp" "$root/credentials"
export ANSIBLE_HOME="$root/ansible" ANSIBLE_LOCAL_TEMP="$root/ansible/tmp" \
  ANSIBLE_REMOTE_TEMP="$root/ansible/remote" ANSIBLE_NOCOLOR=1 ANSIBLE_NOCOWS=1 \
  ANSIBLE_HOST_KEY_CHECKING=False ANSIBLE_RETRY_FILES_ENABLED=False \
  ANSIBLE_LOCALHOST_WARNING=False ANSIBLE_DEPRECATION_WARNINGS=False ANSIBLE_FORKS=20
unset ANSIBLE_CONFIG
cd "$root"   # no ansible.cfg of the caller's directory

phase "the plays' structure"
ansible-playbook --syntax-check -i "$src/examples/ansible/inventory.ini" "$src/examples/ansible/playbook.yml" >/dev/null \
  || fail "the example playbook with its inventory"
ansible-playbook --syntax-check -i "$here/inventory.ini" "$src/examples/ansible/playbook.yml" >/dev/null \
  || fail "the example playbook with the test's inventory"

phase "the stand-in server and its restart"
# Two addresses, the secure entry: each address's port and SSL port held.
mkdir -p "$root/pieces/conf" "$root/pieces/logs"
printf '[NameService]\nhostname=127.0.0.10\nport=24809\nListenIpAddrs=127.0.0.32,127.0.0.33\nssl=enable\nsslport=24810\n' \
  > "$root/pieces/tao.cfg"
printf 'static Resource_Factory ""\n' > "$root/pieces/conf/svc_ssl_half.conf"
cat > "$root/pieces/deployment.env" <<END
ZOLM_SERVER_DIRECTORY=$root/pieces
ZOLM_ROOT=$root/pieces
ZOLM_CONFIG_PATH=$root/pieces/conf
ZOLM_SERVER_SETTINGS=$root/pieces/tao.cfg
ZOLM_SERVER_PORT=24300
ZOLM_SERVER_SSL_PORT=24301
ZOLM_SERVER_SVC_CONF=svc_ssl_half.conf
ZOLM_SERVER_ARGS=-name  app one
END
for round in first second; do
  old=$(cat "$root/pieces/server.pid" 2>/dev/null || echo 0)
  if /usr/bin/python3 "$here/restart.py" "$root/pieces/deployment.env" "$stand_in" "$root/pieces/restarts.log"; then
    new=$(cat "$root/pieces/server.pid")
    for where in "127.0.0.32 24300" "127.0.0.32 24301" "127.0.0.33 24300" "127.0.0.33 24301"; do
      listening $where || fail "$round start: nothing listens at $where"
    done
    if [ "$old" != 0 ] && alive "$old"; then fail "$round start: the old instance $old still runs"; fi
    [ "$new" != "$old" ] || fail "$round start: the PID did not change"
  else
    fail "$round start of the stand-in server: $(tail -n 3 "$root/pieces/server.log" 2>/dev/null)"
  fi
done
# The server's own arguments first, split at blanks.
head -n 4 "$root/pieces/server.log" | tr '\n' ' ' | grep -q "^$stand_in -name app one " \
  || fail "the stand-in's vector does not start with its arguments: $(head -n 4 "$root/pieces/server.log")"
kill "$(cat "$root/pieces/server.pid")"

# The Naming Service: the credentials now, the ports once the first probe
# has been refused.
"$responder" "$root/credentials" 127.0.0.10 24809 24810 "$root/naming-up" 2>"$root/responder.log" &
background="$background $!"
while [ ! -f "$root/credentials/credentials" ]; do sleep 0.05; done

if ! "$tool" --help 2>&1 | grep -q -- '--deployment'; then
  echo "SKIPPED: $tool has no --deployment; the plays need it"
  [ "$failures" = 0 ] || exit 1
  exit 77
fi

# play LOG [ansible-playbook ARGUMENTS]: the example playbook on the test's
# hosts, output in $root/LOG.log, its exit status returned.
play () {
  log=$1
  shift
  ansible-playbook -i "$here/inventory.ini" "$src/examples/ansible/playbook.yml" \
    -e @"$here/vars.yml" \
    -e "{\"zolm_test_root\": \"$root\", \"zolm_test_dir\": \"$here\", \"zolm_tool\": \"$tool\",
         \"zolm_test_stand_in\": \"$stand_in\", \"zolm_test_credentials\": \"$root/credentials\",
         \"zolm_test_user\": \"$(id -un)\"}" \
    "$@" > "$root/$log.log" 2>&1
}
show () { echo "--- $1.log"; cat "$root/$1.log"; }

phase "first roll-out: three hosts one at a time, the others all at once"
play rollout --limit h11,h12,h13 & a=$!
play prepare --limit 'h14:h15:h16:h17:h18:h19:h20:h21:h22' -e zolm_serial=100% & b=$!
waited=0
until grep -q 'FAILED - RETRYING: \[h11\]: Probe the staged deployment' "$root/rollout.log" 2>/dev/null \
    || [ $waited -ge 600 ]; do
  sleep 0.05; waited=$((waited + 1))
done
touch "$root/naming-up"
wait $a || { fail "the first roll-out"; show rollout; }
wait $b || { fail "the other hosts' first roll-out"; show prepare; }
[ $waited -lt 600 ] || fail "the probe gate did not try again while the Naming Service was down"
for n in 11 12 13 14 15 16 17 18 19 20 21 22; do
  pid=$(cat "$root/h$n/srv/zolm/app/server.pid" 2>/dev/null || echo 0)
  alive "$pid" && listening 127.0.0.$n 24100 || fail "h$n: no server listens at 127.0.0.$n:24100"
  [ -f "$root/h$n/etc/zolm/app.env" ] || fail "h$n: no deployment file"
done
for n in 12 13; do listening 127.0.0.$n 24101 || fail "h$n: nothing at the SSL port"; done
for n in 11 12 13; do eval "pid$n=\$(cat \"\$root/h$n/srv/zolm/app/server.pid\")"; done
[ "$failures" = 0 ] || exit 1
for h in h14 h15 h16 h17 h18 h19 h20 h21 h22; do state $h > "$root/$h.before"; done

phase "a rolling restart beside roll-outs that must stop"
play restart -e @"$here/cases/debug_level.yml" --limit h11,h12,h13 & c=$!
play lenient --limit h22 -e @"$here/cases/expiring_certificate_lenient.yml" & d=$!
play dry_run --limit h19 -e @"$here/cases/debug_level.yml" --check & e=$!
# A program of another's at h20's new port.
/usr/bin/python3 -c 'import socket, time; s = socket.socket(); s.bind(("127.0.0.20", 24200)); s.listen(); time.sleep(120)' &
foreign=$!
background="$background $foreign"
# name|hosts|case|ansible-playbook option|what the failure names, '&' between
cases="typo|h14,h21|typo||$root/h14/opt/zolm/etc/conf/tao.cfg
port_clash|h15|port_clash||$root/h15/opt/zolm/etc/conf/tao.cfg
missing_service_configuration|h16|missing_svc_conf||$root/h16/opt/zolm/etc/conf/svc_app.conf
expired_certificate|h17|expired_certificate||$root/h17/opt/zolm/etc/conf/svc_ssl.conf&server_cert.pem&expired
expiring_certificate_strict|h18|expiring_certificate||$root/h18/opt/zolm/etc/conf/svc_ssl.conf&server_cert.pem&expires
dry_run_bad_template|h19|bad_template|--check|$root/h19/opt/zolm/etc/conf/tao.cfg
port_of_another_program|h20|foreign_port||$foreign&python3"
verdicts=""
while IFS='|' read -r name hosts case option names; do
  (
    if play "$name" --limit "$hosts" -e @"$here/cases/$case.yml" ${option:+"$option"}; then
      echo "FAIL: $name: the roll-out passed"; exit 1
    fi
    # What the operator reads: the host's failure, not the tool's command.
    failure=$(grep -A 40 '^fatal:' "$root/$name.log" || true)
    rest=$names
    while [ -n "$rest" ]; do
      needle=${rest%%&*}
      case $rest in *"&"*) rest=${rest#*&} ;; *) rest= ;; esac
      case $failure in
        *"$needle"*) ;;
        *) echo "FAIL: $name: the failure does not name $needle"; exit 1 ;;
      esac
    done
    case $failure in
      *zolm-stage-*|*ansible-tmp*|*"$root/ansible"*) echo "FAIL: $name: the failure names a temporary file"; exit 1 ;;
    esac
  ) > "$root/$name.verdict" 2>&1 &
  verdicts="$verdicts $name:$!"
done <<END
$cases
END
for v in $verdicts; do
  wait "${v#*:}" || { failures=$((failures + 1)); cat "$root/${v%%:*}.verdict"; show "${v%%:*}"; }
done
wait $c || { fail "the rolling restart"; show restart; }
wait $d || { fail "the expiring certificate without --strict"; show lenient; }
wait $e || { fail "the dry run of a good change"; show dry_run; }
kill $foreign 2>/dev/null || true

for h in h14 h15 h16 h17 h18 h20 h21; do
  state $h | cmp -s - "$root/$h.before" || fail "$h: files changed by a roll-out that stopped"
done
# The old instances held their ports while their replacements were probed.
for n in 11 12 13; do
  eval "old=\$pid$n"
  new=$(cat "$root/h$n/srv/zolm/app/server.pid")
  { [ "$new" != "$old" ] && alive "$new" && ! alive "$old"; } || fail "h$n: not restarted ($old, then $new)"
  grep -q '^DebugLevel=2' "$root/h$n/opt/zolm/etc/conf/tao.cfg" || fail "h$n: the new settings are not installed"
done
# One host at a time: each stop follows the previous host's start.
order=$(sed -n "s|^[^ ]* \([a-z]*\) $root/\(h1[123]\)/.*|\1\2|p" "$root/restarts.log" | tail -n 6 | tr '\n' ' ')
[ "$order" = "stoppedh11 startedh11 stoppedh12 startedh12 stoppedh13 startedh13 " ] \
  || fail "the restarts were not one host at a time: $order"
# The running instance holds the port until it is the one being replaced.
status=0; "$tool" --probe --deployment "$root/h11/etc/zolm/app.env" >/dev/null 2>&1 || status=$?
[ "$status" = 3 ] || fail "probe beside the running instance: exit $status, not 3"
status=0; "$tool" --probe --deployment "$root/h11/etc/zolm/app.env" \
  --replacing "$(cat "$root/h11/srv/zolm/app/server.pid")" >/dev/null 2>&1 || status=$?
[ "$status" = 0 ] || fail "probe replacing the running instance: exit $status"

cmp -s "$root/credentials/expiring.pem" "$root/h22/srv/zolm/app/server_cert.pem" \
  || fail "h22: the certificate is not installed without --strict"
state h19 | cmp -s - "$root/h19.before" || fail "h19: a dry run wrote"

echo "$failures failures, $(($(date +%s) - started)) s"
[ "$failures" = 0 ]
