#!/usr/bin/env bash
# Installs the build tree into a throwaway prefix, moves the prefix somewhere
# else, and uses the installed files from outside the source tree as a
# player and a server host would: the game wins a built-in level from its
# installed replay, the level tool prints a built-in level, the server
# answers a login; the desktop entry, the AppStream metainfo, the manual
# pages, the icons and the systemd unit pass their own checkers.
#
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then kill -KILL "$server_pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/installed" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }

# The files the packages ship, where a desktop and a host look for them.
for f in bin/beatpath bin/beatpath-level bin/beatpath-server \
         "share/beatpath/replays/Delightful Dance.replay" \
         share/beatpath/translation/de.txt share/beatpath/translation/es.txt \
         share/applications/org.beatpath.Beatpath.desktop \
         share/metainfo/org.beatpath.Beatpath.metainfo.xml \
         share/icons/hicolor/scalable/apps/beatpath.svg \
         share/man/man6/beatpath.6.gz share/man/man1/beatpath-level.1.gz share/man/man1/beatpath-server.1.gz \
         lib/systemd/system/beatpath-server.service; do
  [ -e "$work/installed/$f" ] || fail "not installed: $f"
done
for n in 16 24 32 48 64 128 256 512; do
  icon="$work/installed/share/icons/hicolor/${n}x${n}/apps/beatpath.png"
  [ -f "$icon" ] || fail "no ${n}x${n} icon"
  file -b "$icon" | grep -q "PNG image data, $n x $n, 8-bit/color RGBA" || fail "${n}x${n} icon is $(file -b "$icon")"
done

desktop-file-validate "$work/installed/share/applications/org.beatpath.Beatpath.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$work/installed/share/metainfo/org.beatpath.Beatpath.metainfo.xml" || fail "AppStream metainfo"
for page in man6/beatpath.6.gz man1/beatpath-level.1.gz man1/beatpath-server.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$work/installed/share/man/$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$work/installed/share/man/$page" 2>/dev/null | grep -q "^NAME" || fail "$page renders no NAME"
done

# Each manual page names every option and command its program knows.
man_text() { LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$work/installed/share/man/$1" 2>/dev/null | sed 's/\xe2\x80\x90/-/g'; }
for pair in "beatpath man6/beatpath.6.gz" "beatpath-server man1/beatpath-server.1.gz"; do
  program=${pair% *}
  page=$(man_text "${pair#* }")
  for flag in $("$work/installed/bin/$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$flag" <<<"$page" || fail "the manual page of $program does not mention $flag"
  done
done
page=$(man_text man1/beatpath-level.1.gz)
for command in $("$work/installed/bin/beatpath-level" 2>&1 | sed -n 's/^ *\(usage:\)\{0,1\} *beatpath-level \([a-z-]*\).*/\2/p'); do
  grep -qE -- "^ +$command " <<<"$page" || fail "the manual page of beatpath-level does not mention $command"
done

unit="$work/installed/lib/systemd/system/beatpath-server.service"
grep -qx "ExecStart=$work/installed/bin/beatpath-server --data-dir \${STATE_DIRECTORY} --bind 127.0.0.1 --port 30924" "$unit" \
  || fail "the unit does not start the installed server: $(grep ExecStart "$unit")"
for line in "User=beatpath-server" "StateDirectory=beatpath-server" "Restart=on-failure" \
            "EnvironmentFile=/etc/beatpath-server/beatpath-server.env"; do
  grep -qx "$line" "$unit" || fail "the unit lacks $line"
done
# It prints what it finds wrong (an unknown key, a bad value) and still exits 0.
complaints=$(systemd-analyze verify --man=no "$unit" 2>&1) || fail "systemd-analyze verify: $complaints"
[ -z "$complaints" ] || fail "systemd-analyze verify: $complaints"

# Wherever the prefix ends up, the programs find what they need.
mv "$work/installed" "$work/moved"
prefix="$work/moved"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
unset BEATPATH_ASSETS
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"

result=$("$prefix/bin/beatpath" --headless --scene "Delightful Dance" \
           --replay "$prefix/share/beatpath/replays/Delightful Dance.replay" 2>"$work/game.err") \
  || { cat "$work/game.err"; fail "the installed game exited with $?"; }
case "$(printf '%s\n' "$result" | tail -n 1)" in
  "result: won"*) ;;
  *) fail "the installed game printed: $result" ;;
esac

# ... its translation tables too.
BEATPATH_LANGUAGE=de "$prefix/bin/beatpath" --headless --scene Menu --steps 2 >/dev/null 2>"$work/german.err" \
  || { cat "$work/german.err"; fail "the installed game in German exited with $?"; }
if grep -q "No translation table" "$work/german.err"; then cat "$work/german.err"; fail "the installed game found no German table"; fi

rows=$("$prefix/bin/beatpath-level" builtin "Delightful Dance") || fail "beatpath-level builtin"
[ "$(printf '%s\n' "$rows" | wc -l)" -gt 10 ] || fail "beatpath-level printed too little: $rows"

# The installed server: a login with the right credential gives a token that
# the server then accepts; a wrong credential is refused.
credential="install-test-$RANDOM"
BEATPATH_CREDENTIAL="$credential" BEATPATH_SERVER_SECRET="secret-for-the-install-test-$RANDOM" \
  "$prefix/bin/beatpath-server" --port 0 --data-dir "$work/server-data" >"$work/server.log" 2>&1 &
server_pid=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log")
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log"; fail "the installed server stopped"; }
  sleep 0.1
done
[ -n "$port" ] || { cat "$work/server.log"; fail "the installed server never listened"; }
url="http://127.0.0.1:$port/Kestrun"

status=$(curl -s -o "$work/token" -w '%{http_code}' -H 'Content-Type: application/x-www-form-urlencoded' \
           --data-binary "$credential" "$url/login")
[ "$status" = 200 ] || fail "login answered $status: $(cat "$work/token")"
[ -s "$work/token" ] || fail "login gave no token"
status=$(curl -s -o "$work/recent" -w '%{http_code}' -H "Authorization: $(cat "$work/token")" "$url/recent")
[ "$status" = 200 ] || fail "the login's token was refused with $status: $(cat "$work/recent")"
status=$(curl -s -o "$work/refused" -w '%{http_code}' -H 'Content-Type: application/x-www-form-urlencoded' \
           --data-binary "wrong-$credential" "$url/login")
[ "$status" = 403 ] || fail "a wrong credential got $status"

kill -TERM "$server_pid"
wait "$server_pid" || fail "the installed server exited with $? on SIGTERM"
server_pid=
[ -f "$work/server-data/levels.sqlite" ] || fail "the server kept no database in its data directory"
echo "installed game, level tool and server work from $prefix"
