#!/usr/bin/env bash
# A lane: a Wine world of its own for the tests that must be alone on their display (real X input, the
# whole wizard), so that two of them and the other tests can run side by side. A lane is a network
# namespace with its own loopback (the uninstaller's service hosts are built in: the lane's reference
# services listen on the same port as the main ones), a prefix with its display (wine-prefix.sh), and the
# reference services, all under <state dir>.
#   lane.sh up <state dir> <port>   make the lane (fresh prefix, display, services)
#   lane.sh run <state dir> cmd...  run a command inside the lane, KORVEL_WINE_STATE naming its prefix
#   lane.sh down <state dir>        stop everything the lane runs
#   lane.sh check                   exit 0 when this machine can make lanes (a network namespace)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmd=${1:?up|run|down|check}
[ "$cmd" = check ] && exec unshare -n true 2>/dev/null
state=${2:?state directory}
mkdir -p "$state"
state=$(cd "$state" && pwd)
holder=$state/netns.pid

enter() { nsenter --net="/proc/$(cat "$holder")/ns/net" -- env KORVEL_WINE_STATE="$state" "$@"; }

stop_all() {
  if [ -f "$holder" ] && kill -0 "$(cat "$holder")" 2>/dev/null; then
    enter python3 "$root/tools/webservice/korvel_services.py" down --state "$state/services" >/dev/null 2>&1
    enter "$root/scripts/wine-prefix.sh" down "$state" >/dev/null 2>&1
    kill "$(cat "$holder")" 2>/dev/null
  fi
  rm -f "$holder"
}

case "$cmd" in
  run) shift 2; [ -f "$holder" ] || { echo "lane.sh: no lane at $state" >&2; exit 2; }; enter "$@"; exit $? ;;
  down) stop_all; exit 0 ;;
  up) port=${3:?port} ;;
  *) echo "usage: $0 up <state dir> <port> | run <state dir> cmd... | down <state dir> | check" >&2; exit 2 ;;
esac

stop_all
# The namespace lives as long as its holder, a sleeping process that brought its loopback up. Programs
# that report only when the machine is online (a link with a default gateway) see a pair of linked
# interfaces with a gateway on the other end; nothing leaves the namespace.
ready=$state/netns.ready
rm -f "$ready"
unshare -n -- sh -c 'ip link set lo up &&
  ip link add lane0 type veth peer name lane1 && ip addr add 10.77.0.2/24 dev lane0 &&
  ip addr add 10.77.0.1/24 dev lane1 && ip link set lane1 up && ip link set lane0 up &&
  ip route add default via 10.77.0.1 dev lane0 &&
  touch "$1" && exec sleep infinity' lane "$ready" >/dev/null 2>&1 </dev/null &
echo $! > "$holder"
for _ in $(seq 50); do [ -e "$ready" ] && break; sleep 0.1; done
[ -e "$ready" ] || { echo "lane.sh: no network namespace" >&2; stop_all; exit 1; }
enter "$root/scripts/wine-prefix.sh" up "$state" || { stop_all; exit 1; }
enter python3 "$root/tools/webservice/korvel_services.py" up --state "$state/services" --port "$port" ||
  { echo "lane.sh: the reference services did not start" >&2; stop_all; exit 1; }
echo "lane ready: $state"
