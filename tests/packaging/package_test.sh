#!/usr/bin/env bash
# Builds the two Debian packages from the build tree (no rebuild), checks
# that each holds its part of the layout with dependencies found by the
# shared-library scan, that the server package brings its user, service and
# settings scripts, and that lintian finds no error in either.
#
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
version=$(dpkg-deb -f "$work"/beatpath_*.deb Version)
game="$work/beatpath_${version}_$(dpkg --print-architecture).deb"
server="$work/beatpath-server_${version}_$(dpkg --print-architecture).deb"
[ -f "$game" ] && [ -f "$server" ] || fail "packages missing: $(ls "$work")"

contents() { dpkg-deb --contents "$1" | awk '{ $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }'; }
contents "$game" >"$work/game.list"
contents "$server" >"$work/server.list"

expect() {  # expect LIST PATH...
  local list=$1; shift
  for path in "$@"; do grep -qxF "./$path" "$list" || fail "$(basename "$list" .list) package lacks $path"; done
}
refuse() {  # refuse LIST PATH...
  local list=$1; shift
  for path in "$@"; do ! grep -qxF "./$path" "$list" || fail "$(basename "$list" .list) package holds $path"; done
}
expect "$work/game.list" usr/bin/beatpath usr/bin/beatpath-level \
  "usr/share/beatpath/replays/Delightful Dance.replay" "usr/share/beatpath/replays/Cosmic Growl.replay" \
  usr/share/applications/org.beatpath.Beatpath.desktop usr/share/metainfo/org.beatpath.Beatpath.metainfo.xml \
  usr/share/icons/hicolor/48x48/apps/beatpath.png usr/share/icons/hicolor/scalable/apps/beatpath.svg \
  usr/share/man/man6/beatpath.6.gz usr/share/man/man1/beatpath-level.1.gz \
  usr/share/doc/beatpath/copyright usr/share/doc/beatpath/changelog.gz
refuse "$work/game.list" usr/bin/beatpath-server usr/lib/systemd/system/beatpath-server.service
expect "$work/server.list" usr/bin/beatpath-server usr/lib/systemd/system/beatpath-server.service \
  usr/share/man/man1/beatpath-server.1.gz usr/share/doc/beatpath-server/copyright usr/share/doc/beatpath-server/changelog.gz
refuse "$work/server.list" usr/bin/beatpath usr/bin/beatpath-level
# Everything lives below /usr, nothing below the build machine's prefix.
! grep -v '^\./usr/' "$work/game.list" "$work/server.list" | grep -v ':\./$' | grep . || fail "files outside /usr"

# The libraries each program links come from the scan.
game_depends=$(dpkg-deb -f "$game" Depends)
server_depends=$(dpkg-deb -f "$server" Depends)
for lib in libc6 libsdl2-2.0-0 libepoxy0 libstdc++6; do
  [[ "$game_depends" == *"$lib"* ]] || fail "beatpath does not depend on $lib: $game_depends"
done
for lib in libc6 libssl3 libsqlite3-0 libpq5; do
  [[ "$server_depends" == *"$lib"* ]] || fail "beatpath-server does not depend on $lib: $server_depends"
done
[[ "$server_depends" == *adduser* ]] || fail "beatpath-server does not depend on adduser: $server_depends"
[[ "$game_depends" != *libpq5* ]] || fail "the game package pulls in the server's database library: $game_depends"

# The server package's scripts make the user and the private settings file.
mkdir "$work/control"
dpkg-deb --control "$server" "$work/control"
for script in postinst prerm postrm; do
  [ -x "$work/control/$script" ] || fail "no executable $script"
  sh -n "$work/control/$script" || fail "$script does not parse"
done
grep -q 'adduser --system --group' "$work/control/postinst" || fail "postinst makes no system user"
grep -q 'chmod 0600' "$work/control/postinst" || fail "postinst leaves the settings file readable by others"

dpkg-deb --fsys-tarfile "$server" | tar -xO ./usr/lib/systemd/system/beatpath-server.service >"$work/unit"
grep -qx 'ExecStart=/usr/bin/beatpath-server --data-dir ${STATE_DIRECTORY} --bind 127.0.0.1 --port 30924' "$work/unit" \
  || fail "the packaged unit starts $(grep ExecStart "$work/unit")"

# Errors fail the test; warnings are listed. (--allow-root: CI runs as root.)
lintian --fail-on error --allow-root --tag-display-limit 0 "$game" "$server" >"$work/lintian.log" 2>&1 \
  || { cat "$work/lintian.log"; fail "lintian reports errors"; }
cat "$work/lintian.log"
echo "packages: $(basename "$game") $(basename "$server")"
