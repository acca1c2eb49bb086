#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need,
# when any of them is missing.
#
#   scripts/install-deps.sh [run|package|test]
#
#   run      what building the program and starting it needs (with Xvfb,
#            for a machine without a display)
#   package  what building the program and its Debian package needs: no
#            test framework, no Wine, no cross compilers
#   test     everything, for ./test.sh (the default)
#
# Works from a root shell (apt-get directly) and from a user shell (through
# sudo). When another apt or dpkg holds the package system's lock (an
# automatic update, another installation), it waits for it up to
# APT_LOCK_WAIT seconds (default 600), saying so, then gives up.
set -euo pipefail

mode=${1:-test}
case $mode in
  run | package | test) ;;
  *) echo "usage: $0 [run|package|test]" >&2; exit 2 ;;
esac

packages=(cmake make g++ pkg-config qt6-base-dev qt6-svg-dev fonts-liberation fonts-dejavu-core)
# lupdate and lrelease: the English translation is built into the program.
packages+=(qt6-tools-dev qt6-l10n-tools)
packages+=(qt6-translations-l10n)  # Qt's own texts in Russian
case $mode in
  run)
    packages+=(xvfb xauth)
    ;;
  package)
    # The package's bitmap icons (rsvg-convert) and its library dependencies
    # (dpkg-shlibdeps, which asks file).
    packages+=(librsvg2-bin dpkg-dev file)
    ;;
  test)
    packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev
               g++-mingw-w64-x86-64 wine64 xvfb xauth
               desktop-file-utils man-db librsvg2-bin dpkg-dev lintian file clang-format)
    # The Windows program's zip and its tests under Wine: windows found and
    # driven with xdotool, their texts read through the clipboard.
    packages+=(zip xdotool xclip x11-utils)
    # The Windows installer (makensis).
    packages+=(nsis)
    # The 32-bit Windows tests need Wine's 32-bit loader, a package of the
    # i386 architecture. Adding an architecture changes what the machine
    # installs from then on: this script leaves that to the user.
    if dpkg --print-foreign-architectures | grep -qx i386; then
      packages+=(g++-mingw-w64-i686 wine32:i386)
    else
      echo "For the 32-bit Windows tests, run as root: dpkg --add-architecture i386 && apt-get update && apt-get install --no-install-recommends g++-mingw-w64-i686 wine32:i386"
    fi
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "Not root and no sudo: as root, run apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo=sudo
fi
# apt waits for the lock itself for as long as this option says, instead of
# failing at once.
lock_wait=${APT_LOCK_WAIT:-600}
case $lock_wait in
  '' | *[!0-9]*) echo "APT_LOCK_WAIT must be a number of seconds, not '$lock_wait'" >&2; exit 2 ;;
esac
apt_wait=(-o "DPkg::Lock::Timeout=$lock_wait")
if command -v fuser >/dev/null && $sudo fuser /var/lib/dpkg/lock-frontend /var/lib/apt/lists/lock >/dev/null 2>&1; then
  echo "Another apt or dpkg is running: waiting for it (up to $lock_wait s)."
fi
$sudo apt-get "${apt_wait[@]}" update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${apt_wait[@]}" install -y -q --no-install-recommends "${missing[@]}"
