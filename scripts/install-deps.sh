#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need,
# when any of them is missing. Pass "run" for only what building and starting
# the program needs.
set -euo pipefail

packages=(cmake make g++ pkg-config qt6-base-dev libgl-dev fonts-liberation fonts-dejavu-core)
# lupdate and lrelease: the English translation is built into the program.
packages+=(qt6-tools-dev qt6-l10n-tools)
if [ "${1:-test}" = test ]; then
  packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev
             g++-mingw-w64-x86-64 wine64 xvfb xauth
             desktop-file-utils man-db librsvg2-bin dpkg-dev lintian file)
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
