#!/usr/bin/env bash
# Load test of beatpath-server over loopback with wrk: the server runs on
# two cores (taskset) with SQLite; wrk runs on other cores. Seeds a
# 5,000-object level and 60 small ones, then measures downloads of the big
# level and recent lists. Goal: 5,000 requests/second or more for each.
#   bench/apps/beatpath-server/run_wrk.sh [build-dir] [seconds]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../../.." && pwd)"
BUILD="${1:-$ROOT/build}"
SECONDS_EACH="${2:-10}"
SERVER="$BUILD/apps/beatpath-server/beatpath-server"
[ -x "$SERVER" ] || { echo "build beatpath-server first (missing $SERVER)" >&2; exit 1; }
command -v wrk >/dev/null || { echo "wrk is not installed (apt-get install wrk)" >&2; exit 1; }

CORES="$(nproc)"
if [ "$CORES" -ge 4 ]; then
  SERVER_CPUS="0,1"; LOAD_CPUS="2-$((CORES - 1))"
else
  SERVER_CPUS="0-$((CORES - 1))"; LOAD_CPUS="0-$((CORES - 1))"
  echo "note: fewer than 4 cores; server and wrk share them"
fi

WORK="$(mktemp -d /tmp/bp-bench-XXXXXX)"
PORT="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
BEATPATH_CREDENTIAL=benc taskset -c "$SERVER_CPUS" "$SERVER" --port "$PORT" --data-dir "$WORK" \
  --access-log "$WORK/access.log" --upload-burst 1000 --login-burst 1000 --threads 64 &
SERVER_PID=$!
trap 'kill -TERM $SERVER_PID 2>/dev/null; wait $SERVER_PID 2>/dev/null; rm -rf "$WORK"' EXIT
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

run() {
  local label="$1" path="$2"
  local out
  out="$(taskset -c "$LOAD_CPUS" wrk -t4 -c32 -d"${SECONDS_EACH}s" -H "Authorization: $TOKEN" -H "Version: 1.2.1" "$BASE$path")"
  local rps errors
  rps="$(echo "$out" | awk '/Requests\/sec/ {print $2}')"
  errors="$(echo "$out" | awk '/Non-2xx/ {print $NF}')"
  printf '%-32s %12s requests/second%s\n' "$label" "$rps" "${errors:+ ($errors non-2xx)}"
  echo "$out" | sed -n '/Latency/p'
}
echo "server on CPUs $SERVER_CPUS, wrk on CPUs $LOAD_CPUS, ${SECONDS_EACH}s each, 32 connections"
run "download 5,000-object level" "/Kestrun/download/$BIG_ID"
run "recent list" "/Kestrun/recent"
