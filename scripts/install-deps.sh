#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need,
# when any of them is missing. Pass "run" for only what building and starting
# the program needs. CMake finds Qt Charts only with the OpenGL module's
# development files, which Debian's qt6-charts-dev does not pull in.
set -euo pipefail

packages=(cmake make g++ pkg-config qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev fonts-liberation fonts-dejavu-core)
# lupdate and lrelease: the English translation is built into the program.
packages+=(qt6-tools-dev qt6-l10n-tools)
packages+=(qt6-translations-l10n)  # Qt's own texts in Russian
if [ "${1:-test}" = test ]; then
  packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev
             g++-mingw-w64-x86-64 wine64 xvfb xauth
             desktop-file-utils man-db librsvg2-bin dpkg-dev lintian file)
  # The 32-bit Windows tests need Wine's 32-bit loader, a package of the
  # i386 architecture. Adding an architecture changes what the machine
  # installs from then on: this script leaves that to the user.
  if dpkg --print-foreign-architectures | grep -qx i386; then
    packages+=(g++-mingw-w64-i686 wine32:i386)
  else
    echo "For the 32-bit Windows tests, run: sudo dpkg --add-architecture i386 && sudo apt-get update && sudo apt-get install --no-install-recommends g++-mingw-w64-i686 wine32:i386"
  fi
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
