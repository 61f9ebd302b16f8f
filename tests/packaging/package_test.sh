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
for lib in libc6 libsdl2-2.0-0 libepoxy0 libstdc++6 fonts-dejavu-core libgl1; do
  [[ "$game_depends" == *"$lib"* ]] || fail "beatpath does not depend on $lib: $game_depends"
done
for lib in libc6 libssl3 libsqlite3-0 libpq5; do
  [[ "$server_depends" == *"$lib"* ]] || fail "beatpath-server does not depend on $lib: $server_depends"
done
[[ "$server_depends" == *adduser* ]] || fail "beatpath-server does not depend on adduser: $server_depends"
[[ "$game_depends" != *libpq5* ]] || fail "the game package pulls in the server's database library: $game_depends"

# The packaged (stripped) game wins a built-in level from its packaged replay.
dpkg-deb -x "$game" "$work/unpacked"
result=$(cd "$work" && env -u BEATPATH_ASSETS "$work/unpacked/usr/bin/beatpath" --headless --scene "Cosmic Growl" \
           --replay "$work/unpacked/usr/share/beatpath/replays/Cosmic Growl.replay" 2>"$work/game.err") \
  || { cat "$work/game.err"; fail "the packaged game failed"; }
[[ "$(tail -n 1 <<<"$result")" == "result: won"* ]] || fail "the packaged game printed: $result"

# The server package's scripts make the user and the private settings file.
mkdir "$work/control"
dpkg-deb --control "$server" "$work/control"
for script in postinst prerm postrm; do
  [ -x "$work/control/$script" ] || fail "no executable $script"
  sh -n "$work/control/$script" || fail "$script does not parse"
done

# The package is installed, upgraded, removed and purged in a throwaway root
# (dpkg's DPKG_ROOT: its scripts run outside a chroot, with the paths below
# the root), with the user database and chown replaced by recorders. Without
# root rights dpkg cannot own files, so then the scripts run on their own.
root="$work/root"
stubs="$work/stubs"
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info" "$stubs"
touch "$root/var/lib/dpkg/status"
cat >"$stubs/getent" <<STUB
#!/bin/sh
[ "\$1" = passwd ] && [ "\$2" = beatpath-server ] && [ -e "$root/user-made" ]
STUB
cat >"$stubs/adduser" <<STUB
#!/bin/sh
echo "adduser \$*" >>"$root/calls"
touch "$root/user-made"
STUB
cat >"$stubs/chown" <<STUB
#!/bin/sh
echo "chown \$*" >>"$root/calls"
STUB
chmod +x "$stubs"/*
installed_version=
server_dpkg() {  # server_dpkg install|remove|purge
  if [ "$(id -u)" = 0 ]; then
    local action=(-i "$server")
    [ "$1" = remove ] && action=(--remove beatpath-server)
    [ "$1" = purge ] && action=(--purge beatpath-server)
    PATH="$stubs:$PATH" dpkg --root="$root" --force-script-chrootless --force-depends --log=/dev/null \
      "${action[@]}" >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg $1"; }
    return
  fi
  local run=(env DPKG_ROOT="$root" PATH="$stubs:$PATH" sh)
  case $1 in
    install)
      "${run[@]}" "$work/control/postinst" configure "$installed_version" || fail "postinst configure" ;;
    remove)
      "${run[@]}" "$work/control/prerm" remove && "${run[@]}" "$work/control/postrm" remove || fail "remove" ;;
    purge)
      "${run[@]}" "$work/control/postrm" purge || fail "postrm purge" ;;
  esac
  installed_version=$version
}

settings="$root/etc/beatpath-server/beatpath-server.env"
server_dpkg install
grep -qx "adduser --system --group --quiet --home /var/lib/beatpath-server --no-create-home --gecos Beatpath level server beatpath-server" \
  "$root/calls" || fail "postinst did not make the system user: $(cat "$root/calls")"
[ "$(stat -c %a "$settings")" = 600 ] || fail "the settings file is mode $(stat -c %a "$settings")"
grep -qx "chown beatpath-server:beatpath-server $root/etc/beatpath-server/beatpath-server.env.*" "$root/calls" \
  || fail "the settings file was not given to the server's user: $(cat "$root/calls")"
grep -qx 'BEATPATH_CREDENTIAL=beat' "$settings" || fail "no default credential in the settings file"
secret=$(sed -n 's/^BEATPATH_SERVER_SECRET=//p' "$settings")
[[ "$secret" =~ ^[0-9a-f]{64}$ ]] || fail "the secret is not 32 random bytes in hex: '$secret'"
[ -z "$(find "$root/etc/beatpath-server" -name 'beatpath-server.env.*')" ] || fail "postinst left a temporary file"

# An upgrade keeps the user and the settings, so tokens stay valid.
echo "# edited by the host" >>"$settings"
server_dpkg install
[ "$(grep -c '^adduser' "$root/calls")" = 1 ] || fail "the upgrade made the user again"
grep -qx "BEATPATH_SERVER_SECRET=$secret" "$settings" && grep -qx "# edited by the host" "$settings" \
  || fail "the upgrade replaced the settings file"

server_dpkg remove
[ -f "$settings" ] || fail "a remove (not a purge) deleted the settings"
mkdir -p "$root/var/lib/beatpath-server"
touch "$root/var/lib/beatpath-server/levels.sqlite"
server_dpkg purge
[ ! -e "$root/etc/beatpath-server" ] || fail "purge left /etc/beatpath-server"
[ ! -e "$root/var/lib/beatpath-server" ] || fail "purge left the levels"

# Errors fail the test; warnings are listed. (--allow-root: CI runs as root.)
lintian --fail-on error --allow-root --tag-display-limit 0 "$game" "$server" >"$work/lintian.log" 2>&1 \
  || { cat "$work/lintian.log"; fail "lintian reports errors"; }
cat "$work/lintian.log"
echo "packages: $(basename "$game") $(basename "$server")"
