#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need,
# when any of them is missing. Pass "run" for only what building and starting
# the program needs. CMake finds Qt Charts only with the OpenGL module's
# development files, which Debian's qt6-charts-dev does not pull in.
set -euo pipefail

packages=(cmake make g++ pkg-config qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev fonts-liberation fonts-dejavu-core)
if [ "${1:-test}" = test ]; then
  packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev
             g++-mingw-w64-x86-64 wine64 xvfb xauth)
else
  packages+=(xvfb xauth)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
