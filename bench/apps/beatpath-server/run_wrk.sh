#!/usr/bin/env bash
# Load test of beatpath-server over loopback with wrk, against nginx serving
# the same bytes as static files on the same two cores, in one run. The
# server runs on two cores (taskset) with SQLite; wrk (2 threads, 64
# connections) runs on other cores. Seeds a 5,000-object level and 60 small
# ones, then measures downloads of the big level and recent lists from each,
# and prints the server's rate as a share of nginx's (goal: 60 % or more).
#   bench/apps/beatpath-server/run_wrk.sh [build-dir] [seconds]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../../.." && pwd)"
BUILD="${1:-$ROOT/build}"
SECONDS_EACH="${2:-10}"
SERVER="$BUILD/apps/beatpath-server/beatpath-server"
[ -x "$SERVER" ] || { echo "build beatpath-server first (missing $SERVER)" >&2; exit 1; }
command -v wrk >/dev/null || { echo "wrk is not installed (apt-get install wrk)" >&2; exit 1; }
NGINX="$(command -v nginx || echo /usr/sbin/nginx)"
[ -x "$NGINX" ] || { echo "nginx is not installed (apt-get install nginx-light)" >&2; exit 1; }

CORES="$(nproc)"
if [ "$CORES" -ge 4 ]; then
  SERVER_CPUS="0,1"; LOAD_CPUS="2-$((CORES - 1))"
else
  SERVER_CPUS="0-$((CORES - 1))"; LOAD_CPUS="0-$((CORES - 1))"
  echo "note: fewer than 4 cores; server and wrk share them"
fi

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
WORK="$(mktemp -d /tmp/bp-bench-XXXXXX)"
chmod 755 "$WORK"
PORT="$(free_port)"
BEATPATH_CREDENTIAL=benc taskset -c "$SERVER_CPUS" "$SERVER" --port "$PORT" --data-dir "$WORK" \
  --access-log "$WORK/access.log" --upload-burst 1000 --login-burst 1000 --io-threads 2 &
SERVER_PID=$!
NGINX_PID=""
trap 'kill -TERM $SERVER_PID 2>/dev/null; wait $SERVER_PID 2>/dev/null; [ -n "$NGINX_PID" ] && kill -TERM $NGINX_PID 2>/dev/null; wait 2>/dev/null; rm -rf "$WORK"' EXIT
BASE="http://127.0.0.1:$PORT"
for _ in $(seq 100); do curl -s -o /dev/null "$BASE/" && break; sleep 0.05; done

TOKEN="$(curl -s -X POST --data benc "$BASE/Kestrun/login")"
python3 - "$WORK/big.json" 5000 <<'PY'
import json, sys
path, count = sys.argv[1], int(sys.argv[2])
rows = []
for i in range(count):
    rows += [i % 32, (i * 7) % 2000, i % 30, i % 9 - 4, (i * 5) % 360]
inner = {"songId": 2, "songStartTime": 1500, "floorId": 0, "backgroundId": 1,
         "startingColor": [27, 52, 90], "levelData": rows,
         "pathData": [0, 0, 0, 0, 0, 0, 2000, 0, 500, 300, 4000, 15], "cameraData": []}
text = json.dumps({"name": "Five Thousand", "author": "Bench", "difficulty": 3,
                   "data": json.dumps(inner, separators=(",", ":"))}, separators=(",", ":"))
open(path, "w").write(text)
PY
BIG_ID="$(curl -s -X POST -H "Authorization: $TOKEN" -H 'Content-Type: application/json' \
  --data-binary @"$WORK/big.json" "$BASE/Kestrun/upload")"
for i in $(seq 60); do
  curl -s -o /dev/null -X POST -H "Authorization: $TOKEN" -H 'Content-Type: application/json' \
    --data-binary "{\"name\":\"Level $i\",\"author\":\"Bench\",\"difficulty\":1,\"data\":\"{\\\"songId\\\":0,\\\"songStartTime\\\":0,\\\"floorId\\\":0,\\\"backgroundId\\\":0,\\\"startingColor\\\":[27,52,90],\\\"levelData\\\":[1,10,0,0,0],\\\"pathData\\\":[0,0,0,0,0,0,2000,0],\\\"cameraData\\\":[]}\"}" \
    "$BASE/Kestrun/upload"
done
SIZE="$(curl -s -H "Authorization: $TOKEN" "$BASE/Kestrun/download/$BIG_ID" | wc -c)"
echo "seeded level $BIG_ID ($SIZE bytes of level JSON) and 60 small levels"

# The same bytes for nginx to serve as static files.
mkdir -p "$WORK/static/Kestrun/download" "$WORK/nginx-temp"
curl -s -H "Authorization: $TOKEN" -o "$WORK/static/Kestrun/download/$BIG_ID" "$BASE/Kestrun/download/$BIG_ID"
curl -s -H "Authorization: $TOKEN" -o "$WORK/static/Kestrun/recent" "$BASE/Kestrun/recent"
chmod -R a+rX "$WORK/static"
NGINX_PORT="$(free_port)"
cat >"$WORK/nginx.conf" <<CONF
worker_processes 2;
daemon off;
pid $WORK/nginx.pid;
error_log $WORK/nginx-error.log;
$( [ "$(id -u)" -eq 0 ] && echo "user root;" )
events { worker_connections 4096; }
http {
  access_log $WORK/nginx-access.log;
  client_body_temp_path $WORK/nginx-temp/body;
  proxy_temp_path $WORK/nginx-temp/proxy;
  fastcgi_temp_path $WORK/nginx-temp/fastcgi;
  uwsgi_temp_path $WORK/nginx-temp/uwsgi;
  scgi_temp_path $WORK/nginx-temp/scgi;
  keepalive_requests 100000;
  server {
    listen 127.0.0.1:$NGINX_PORT;
    root $WORK/static;
    default_type text/plain;
  }
}
CONF
taskset -c "$SERVER_CPUS" "$NGINX" -p "$WORK" -c "$WORK/nginx.conf" 2>"$WORK/nginx-start.log" &
NGINX_PID=$!
NGINX_BASE="http://127.0.0.1:$NGINX_PORT"
for _ in $(seq 100); do curl -s -o /dev/null "$NGINX_BASE/Kestrun/recent" && break; sleep 0.05; done

rate() {
  local url="$1" out
  out="$(taskset -c "$LOAD_CPUS" wrk -t2 -c64 -d"${SECONDS_EACH}s" -H "Authorization: $TOKEN" -H "Version: 1.2.1" "$url")"
  local errors
  errors="$(echo "$out" | awk '/Non-2xx/ {print $NF}')"
  [ -n "$errors" ] && echo "  ($errors non-2xx answers from $url)" >&2
  echo "$out" | awk '/Requests\/sec/ {print $2}'
}
compare() {
  local label="$1" path="$2" ours theirs
  ours="$(rate "$BASE$path")"
  theirs="$(rate "$NGINX_BASE$path")"
  printf '%-30s beatpath-server %10s/s   nginx %10s/s   %s %%\n' "$label" "$ours" "$theirs" \
    "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.0f", 100 * a / b }')"
}
echo "server and nginx on CPUs $SERVER_CPUS (one at a time), wrk on CPUs $LOAD_CPUS, 2 threads, 64 connections, ${SECONDS_EACH}s each"
compare "download 5,000-object level" "/Kestrun/download/$BIG_ID"
compare "recent list" "/Kestrun/recent"
