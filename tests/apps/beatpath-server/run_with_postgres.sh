#!/usr/bin/env bash
# Runs the level server's HTTP and process tests against PostgreSQL: makes a
# throwaway cluster in a temp directory, starts it on a free loopback port,
# runs the given test executable with BEATPATH_TEST_POSTGRES_BASE pointing at
# it, and stops and removes the cluster again (the tests may stop and start it
# meanwhile through BEATPATH_TEST_POSTGRES_STOP and _START). PostgreSQL refuses to run as
# root, so as root the cluster belongs to the unprivileged `postgres` user.
# Exit 77 (a skip for CTest) only when PostgreSQL is not installed.
set -euo pipefail

TEST_BINARY="$1"
shift || true

BIN_DIR=""
for candidate in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  if [ -x "$candidate/initdb" ] && [ -x "$candidate/pg_ctl" ]; then BIN_DIR="$candidate"; break; fi
done
if [ -z "$BIN_DIR" ] && command -v initdb >/dev/null && command -v pg_ctl >/dev/null; then
  BIN_DIR="$(dirname "$(command -v initdb)")"
fi
if [ -z "$BIN_DIR" ]; then
  echo "SKIPPED: PostgreSQL server binaries (initdb, pg_ctl) are not installed; install Debian's postgresql package"
  exit 77
fi

AS_OWNER=()
if [ "$(id -u)" -eq 0 ]; then
  if ! id postgres >/dev/null 2>&1; then
    echo "running as root and there is no 'postgres' user to own the test cluster" >&2
    exit 1
  fi
  AS_OWNER=(runuser -u postgres --)
fi

WORK="$(mktemp -d /tmp/bp-pg-XXXXXX)"
chmod 755 "$WORK"
if [ ${#AS_OWNER[@]} -gt 0 ]; then chown postgres: "$WORK"; fi

cleanup() {
  "${AS_OWNER[@]}" "$BIN_DIR/pg_ctl" -D "$WORK/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()' 2>/dev/null \
    || echo $((20000 + RANDOM % 20000))
}

"${AS_OWNER[@]}" "$BIN_DIR/initdb" -D "$WORK/data" -U postgres --auth=trust -E UTF8 --no-sync >"$WORK/initdb.log" 2>&1 \
  || { cat "$WORK/initdb.log" >&2; exit 1; }

started=""
for attempt in 1 2 3 4 5; do
  PORT="$(free_port)"
  if "${AS_OWNER[@]}" "$BIN_DIR/pg_ctl" -D "$WORK/data" -l "$WORK/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -p $PORT -c unix_socket_directories=$WORK -c max_connections=200" \
      start >/dev/null 2>&1; then
    started=yes
    break
  fi
done
if [ -z "$started" ]; then
  echo "could not start the test PostgreSQL cluster" >&2
  cat "$WORK/server.log" >&2 || true
  exit 1
fi

echo "PostgreSQL test cluster on 127.0.0.1:$PORT"
export BEATPATH_TEST_POSTGRES_BASE="postgresql://postgres@127.0.0.1:$PORT/"
# For the test that takes the database away and brings it back.
export BEATPATH_TEST_POSTGRES_STOP="${AS_OWNER[*]} $BIN_DIR/pg_ctl -D $WORK/data -m fast -w stop >/dev/null"
export BEATPATH_TEST_POSTGRES_START="${AS_OWNER[*]} $BIN_DIR/pg_ctl -D $WORK/data -l $WORK/server.log -w -t 60 \
-o '-c listen_addresses=127.0.0.1 -p $PORT -c unix_socket_directories=$WORK -c max_connections=200' start >/dev/null"
"$TEST_BINARY" --gtest_filter='ServerHttp.*:ServerProcessLifecycle.*:ServerService.Store*:ServerService.Hostile*:ServerOperations.*:ServerInstances.*' "$@"
