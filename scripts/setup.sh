#!/usr/bin/env bash
# Installs the Debian packages Beatpath needs (when any is missing), then
# configures and builds the project into build/ (or $BEATPATH_BUILD_DIR).
# Safe to run again: it installs nothing that is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsdl2-dev libepoxy-dev libimgui-dev libstb-dev
  nlohmann-json3-dev libcpp-httplib-dev libboost-dev libssl-dev libsqlite3-dev libpq-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  postgresql wrk
  desktop-file-utils appstream lintian dpkg-dev fakeroot file curl man-db systemd
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The UI draws through Dear ImGui's OpenGL 3 backend, whose source Debian
# ships among the package's examples. Systems that leave out /usr/share/doc
# get it straight from the package file.
backends=/usr/share/doc/libimgui-dev/examples/backends
local_backends="$PWD/build-deps/imgui-backends"
if [ ! -f "$backends/imgui_impl_opengl3.cpp" ] && [ ! -f "$local_backends/imgui_impl_opengl3.cpp" ]; then
  echo "Fetching Dear ImGui's OpenGL 3 backend from the libimgui-dev package"
  tmp=$(mktemp -d)
  (cd "$tmp" && apt-get download libimgui-dev >/dev/null && dpkg-deb -x libimgui-dev_*.deb unpacked)
  mkdir -p "$local_backends"
  cp "$tmp/unpacked$backends/imgui_impl_opengl3.cpp" "$local_backends/"
  rm -rf "$tmp"
fi

BUILD_DIR="${BEATPATH_BUILD_DIR:-build}"
BUILD_TYPE="${BEATPATH_BUILD_TYPE:-RelWithDebInfo}"
JOBS="${BEATPATH_JOBS:-$(nproc)}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" ${BEATPATH_CMAKE_ARGS:-}
cmake --build "$BUILD_DIR" -j "$JOBS"
