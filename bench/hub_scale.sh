#!/usr/bin/env bash
# The hub past one machine, measured with wrk (Debian's HTTP load tool) on loopback, side by side
# in one run:
#   sqlite      one hub on SQLite, no proxy
#   pg-1        one hub on PostgreSQL behind nginx, configured by the deployment example (deploy/)
#   pg-2        two hubs on one PostgreSQL database behind the same nginx
# Each serves the ratings (GET /api/veltrano/games, no account) and a signed-in card GET; sign-ins
# (POST /oauth/token, each an Argon2id check) run on sqlite and pg-2; the relay runs through nginx
# in front of two hubs, with ROOMS rooms of a computer and four phones.
#
#   bench/hub_scale.sh [-d seconds] [-c connections] [-r rooms] [-m messages/s per phone]
#                      [-s site folder] [-k] [build folder]
#
# The build folder (default build-release) holds server/veltrano-hub, and site/ unless -s names
# another demo site (any build's will do): scripts/build build-release -DCMAKE_BUILD_TYPE=Release,
# or only its veltrano-hub and veltrano_demo_site targets. Needs Debian's postgresql, nginx-light and wrk, and
# node with tests/node/node_modules for the relay. PostgreSQL keeps its default durability (fsync,
# synchronous commit). Everything listens on 127.0.0.1 only and stops when the script ends.
# Prints a Markdown table (requests/s, p50, p99) and keeps wrk's own output in the work folder
# when -k is given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

seconds=10 connections=32 rooms=100 rate=10 keep=false site=""
while getopts "d:c:r:m:s:k" option; do
  case $option in
    d) seconds=$OPTARG ;;
    c) connections=$OPTARG ;;
    r) rooms=$OPTARG ;;
    m) rate=$OPTARG ;;
    s) site=$(cd "$OPTARG" && pwd) ;;
    k) keep=true ;;
    *) sed -n '2,21p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=$(cd "${1:-$root/build-release}" && pwd)
hub_program=$build/server/veltrano-hub
site=${site:-$build/site}
for need in "$hub_program" "$site/catalog.json" /usr/lib/postgresql/15/bin/initdb /usr/sbin/nginx; do
  [[ -e $need ]] || { echo "missing $need (see the head of $0)" >&2; exit 2; }
done
command -v wrk >/dev/null || { echo "wrk is missing (apt-get install wrk)" >&2; exit 2; }

work=$(mktemp -d)
chmod 0755 "$work"
started=() # the processes this script started, stopped by their ids at the end
hub_pids=() nginx_pids=() postgres_pid=
finish() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
  $keep && echo "wrk's output: $work" >&2 || rm -rf "$work"
}
trap finish EXIT

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
# Waits until something accepts connections on the port (at most a minute).
wait_for_port() {
  local tries=0
  until python3 -c "import socket; socket.create_connection(('127.0.0.1', $1), 1)" 2>/dev/null; do
    ((++tries < 600)) || { echo "nothing listens on port $1" >&2; exit 1; }
    sleep 0.1
  done
}

# PostgreSQL: a private cluster, run as the postgres user when this is root (it refuses root).
as_owner=()
[[ $(id -u) -eq 0 ]] && as_owner=(setpriv --reuid="$(id -u postgres)" --regid="$(id -g postgres)" --clear-groups --)
password=$(python3 -c 'import secrets; print(secrets.token_hex(16))')
mkdir "$work/pg"
echo "$password" >"$work/pg/password"
[[ $(id -u) -eq 0 ]] && chown -R postgres: "$work/pg"
"${as_owner[@]}" /usr/lib/postgresql/15/bin/initdb -D "$work/pg/data" -U veltrano --pwfile "$work/pg/password" \
  --auth scram-sha-256 -E UTF8 --locale C.UTF-8 >"$work/initdb.log"
pg_port=$(free_port)
"${as_owner[@]}" /usr/lib/postgresql/15/bin/postgres -D "$work/pg/data" -p "$pg_port" \
  -c listen_addresses=127.0.0.1 -c unix_socket_directories= -c max_connections=100 >"$work/postgres.log" 2>&1 &
started+=($!)
postgres_pid=$!
wait_for_port "$pg_port"
export PGPASSWORD=$password VELTRANO_HUB_DB_PASSWORD=$password
until psql -h 127.0.0.1 -p "$pg_port" -U veltrano -d postgres -qc 'SELECT 1' >/dev/null 2>&1; do sleep 0.2; done
database=0

# Starts one hub with `$@` as extra options; sets `port`.
start_hub() {
  port=$(free_port)
  local data
  data=$(mktemp -d "$work/hub.XXXX")
  "$hub_program" --listen "127.0.0.1:$port" --site "$site" --data "$data" "$@" >"$data/out" 2>"$data/log" &
  started+=($!)
  hub_pids+=($!)
  wait_for_port "$port"
}
# A fresh PostgreSQL database; sets `db_options`.
new_database() {
  database=$((database + 1))
  psql -h 127.0.0.1 -p "$pg_port" -U veltrano -d postgres -qc "CREATE DATABASE hub$database"
  db_options=(--database QPSQL --db-host 127.0.0.1 --db-port "$pg_port" --db-name "hub$database" --db-user veltrano)
}
# The example's hub options but the database (which is this script's), and relay bounds for the
# load: every room here comes from one address.
example_options() {
  local words
  read -ra words <<<"$(sed -n 's/^HUB_OPTIONS=//p' "$root/deploy/hub.conf")"
  hub_options=()
  for ((i = 0; i < ${#words[@]}; ++i)); do
    case ${words[i]} in --database | --db-*) ((++i)) ;; *) hub_options+=("${words[i]}") ;; esac
  done
  hub_options+=(--rooms-per-address 100000 --max-rooms 100000 --max-connections 100000)
}

# nginx with the example's site, in front of the hubs on `$@`; sets `proxy_port`.
start_nginx() {
  proxy_port=$(free_port)
  local folder
  folder=$(mktemp -d "$work/nginx.XXXX")
  mkdir "$folder/www"
  ln -s "$site" "$folder/www/veltrano"
  python3 - "$root/deploy/nginx-site.conf" "$proxy_port" "$folder/www" "$@" >"$folder/site.conf" <<'EOF'
import re, sys
text = open(sys.argv[1]).read()
port, www, hubs = sys.argv[2], sys.argv[3], sys.argv[4:]
text = re.sub(r"listen \[::\]:80;\n\s*", "", text).replace("listen 80;", f"listen 127.0.0.1:{port};")
text = text.replace("root /srv/veltrano/www;", f"root {www};")
for index in range(2):
    example = f"server 127.0.0.1:{8081 + index} "
    if index < len(hubs):
        text = text.replace(example, f"server 127.0.0.1:{hubs[index]} ")
    else:
        text = re.sub(r"\n\s*" + re.escape(example) + r"[^;]*;", "", text)
print(text)
EOF
  local user=""
  [[ $(id -u) -eq 0 ]] && user="user root;"
  cat >"$folder/nginx.conf" <<EOF
$user
daemon off;
worker_processes 2;
worker_rlimit_nofile 65536;
pid $folder/nginx.pid;
error_log $folder/error.log;
events { worker_connections 16384; }
http {
  access_log off;
  include /etc/nginx/mime.types;
  client_body_temp_path $folder/body;
  proxy_temp_path $folder/proxy;
  fastcgi_temp_path $folder/fastcgi;
  uwsgi_temp_path $folder/uwsgi;
  scgi_temp_path $folder/scgi;
  include $folder/site.conf;
}
EOF
  /usr/sbin/nginx -c "$folder/nginx.conf" -p "$folder" &
  started+=($!)
  nginx_pids+=($!)
  wait_for_port "$proxy_port"
}

# An account with a memory card on the hub at `$1`; sets `token`.
prepare_player() {
  local base=$1 client_id=Hq3nVw8ZkP2xR7tLm5YcB9dF4sJ6gE1a
  curl -sf -o /dev/null -H 'Content-Type: application/json' \
    -d "{\"client_id\":\"$client_id\",\"connection\":\"Username-Password-Authentication\",\"email\":\"ada@example.org\",\"password\":\"correct horse\"}" \
    "$base/dbconnections/signup"
  sign_in_body="grant_type=http%3A%2F%2Fauth0.com%2Foauth%2Fgrant-type%2Fpassword-realm&client_id=$client_id&realm=Username-Password-Authentication&username=ada%40example.org&password=correct+horse"
  token=$(curl -sf -d "$sign_in_body" "$base/oauth/token" |
    python3 -c 'import json, sys; print(json.load(sys.stdin)["access_token"])')
  python3 -c 'import sys; sys.stdout.buffer.write(b"V32-MEMC" + bytes(1048576))' >"$work/card"
  gzip -6 -c -n "$work/card" >"$work/card.gz"
  curl -sf -o /dev/null -X PUT -H "Authorization: Bearer $token" -H 'Content-Type: application/gzip' \
    -H "X-Card-Sha: $(sha256sum "$work/card" | cut -c1-64)" -H 'X-Card-Updated: 2026-12-16T11:46:19.250Z' \
    --data-binary @"$work/card.gz" "$base/api/veltrano/cards/star-catcher"
}

# CPU time (clock ticks) of the processes `$@` and their children (PostgreSQL's backends, nginx's
# workers), threads included.
cpu_ticks() {
  python3 - "$@" <<'EOF'
import os, sys
roots = {int(pid) for pid in sys.argv[1:] if pid}
total = 0
for name in filter(str.isdigit, os.listdir("/proc")):
    try:
        fields = open(f"/proc/{name}/stat").read().rsplit(")", 1)[1].split()
    except OSError:
        continue  # gone meanwhile
    if int(name) in roots or int(fields[1]) in roots:
        total += int(fields[11]) + int(fields[12])  # utime, stime
print(total)
EOF
}
ticks_now() {
  echo "$(cpu_ticks "${hub_pids[@]}") $(cpu_ticks "$postgres_pid") $(cpu_ticks "${nginx_pids[@]:-}")"
}

# One wrk run and its row of the table: setup, what, `wrk` arguments... The CPU columns are the
# time the hubs, PostgreSQL and nginx spent per request (whichever ran; idle ones add nothing).
measure() {
  local setup=$1 what=$2 output before after
  shift 2
  before=$(ticks_now)
  # A sign-in takes a third of a second of one core: wrk's 2-second time-out would cut the queue.
  output=$(wrk -t2 -c"$connections" -d"${seconds}s" --timeout 30s --latency "$@")
  after=$(ticks_now)
  $keep && printf '%s\n' "$output" >"$work/wrk-$setup-${what// /-}.txt"
  local rate p50 p99 failed
  rate=$(awk '/^Requests\/sec/ {print $2}' <<<"$output")
  p50=$(awk '$1 == "50%" {print $2}' <<<"$output")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$output")
  failed=$(awk '/Non-2xx/ {print $5}' <<<"$output")
  failed=$((${failed:-0} + $(awk '/Socket errors/ {gsub(",", ""); n = $4 + $6 + $8 + $10} END {print n + 0}' <<<"$output")))
  local requests cpu
  requests=$(awk '/requests in/ {print $1}' <<<"$output")
  cpu=$(python3 -c 'import sys; b, a, n, hz = sys.argv[1].split(), sys.argv[2].split(), int(sys.argv[3]), int(sys.argv[4]); print(" / ".join(str(round((int(y) - int(x)) / hz / max(1, n) * 1e6)) for x, y in zip(b, a)))' \
    "$before" "$after" "$requests" "$(getconf CLK_TCK)")
  printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$setup" "$what" "$rate" "$p50" "$p99" "$failed" "$cpu"
}

sign_in_script() {
  cat >"$work/sign-in.lua" <<EOF
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
wrk.body = "$sign_in_body"
EOF
  echo "$work/sign-in.lua"
}

echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; wrk -t2 -c$connections -d${seconds}s"
echo
echo "| Setup | Request | Requests/s | p50 | p99 | Failed (not 2xx, socket errors) | CPU µs/request: hubs / PostgreSQL / nginx |"
echo "|---|---|---|---|---|---|---|"

# One hub on SQLite, no proxy.
start_hub --connections-per-address 0
sqlite_port=$port
prepare_player "http://127.0.0.1:$sqlite_port"
measure sqlite "ratings GET" "http://127.0.0.1:$sqlite_port/api/veltrano/games"
measure sqlite "signed-in card GET" -H "Authorization: Bearer $token" \
  "http://127.0.0.1:$sqlite_port/api/veltrano/cards/star-catcher"
connections_before=$connections
connections=8 # the hashing queue holds 32 at most; more would measure 503s
measure sqlite "sign-in POST" -s "$(sign_in_script)" "http://127.0.0.1:$sqlite_port/oauth/token"
connections=$connections_before

# One, then two hubs on PostgreSQL behind nginx.
example_options
for hubs in 1 2; do
  new_database
  ports=()
  for ((hub = 0; hub < hubs; ++hub)); do
    start_hub "${hub_options[@]}" "${db_options[@]}"
    ports+=("$port")
  done
  start_nginx "${ports[@]}"
  base="http://127.0.0.1:$proxy_port"
  prepare_player "$base"
  measure "pg-$hubs" "ratings GET" "$base/api/veltrano/games"
  measure "pg-$hubs" "signed-in card GET" -H "Authorization: Bearer $token" "$base/api/veltrano/cards/star-catcher"
done
connections=8
measure pg-2 "sign-in POST" -s "$(sign_in_script)" "$base/oauth/token"

# The relay through nginx in front of the two hubs: round trips, and CPU of the hubs and nginx
# (every process this script started but PostgreSQL) per message.
if command -v node >/dev/null && [[ -d $root/tests/node/node_modules/ws ]]; then
  # The CPU counted is that of the messages, from the moment every room is open.
  exec {relay}< <(NODE_PATH=$root/tests/node/node_modules node "$root/bench/relay/relay_load.js" \
    "ws://127.0.0.1:$proxy_port/" "$rooms" 4 "$rate" "$seconds")
  started+=($!)
  read -r ready <&"$relay"
  [[ $ready == ready ]] || { echo "the relay load did not start: $ready" >&2; exit 1; }
  before=$(ticks_now)
  read -r result <&"$relay"
  after=$(ticks_now)
  python3 - "$result" "$before" "$after" "$(getconf CLK_TCK)" <<'EOF'
import json, sys
r = json.loads(sys.argv[1]); hz = int(sys.argv[4])
# Each round trip crosses the relay twice (phone to computer, computer to phone): per message.
cpu = " / ".join(str(round((int(y) - int(x)) / hz / max(1, 2 * r["answered"]) * 1e6))
                 for x, y in zip(sys.argv[2].split(), sys.argv[3].split()))
print(f'| pg-2 | relay, {r["rooms"]} rooms x {r["phones"]} phones x {r["rate"]}/s | {r["perSecond"]} round trips/s '
      f'| {r["p50"]:.2f} ms | {r["p99"]:.2f} ms | {r["sent"] - r["answered"]} of {r["sent"]} unanswered '
      f'| {cpu} (per relayed message) |')
EOF
fi
echo
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
