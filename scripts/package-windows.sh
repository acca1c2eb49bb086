#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows against the Qt for Windows
# prefix that scripts/build-qt-windows.sh makes, and packs it into
# project1-VERSION-win64.zip in the checkout's top folder, with its
# installer project1-VERSION-win64-setup.exe beside it
# (scripts/make-installer.sh):
#
#   scripts/package-windows.sh [PREFIX]
#
# PREFIX defaults to the one build-qt-windows.sh makes. The build goes to
# build-winapp, the unpacked zip to build-winapp/project1-VERSION-win64, which
# scripts/test-windows.sh runs under Wine.
#
# The zip holds Project1.exe and its console companion Project1.com, the Qt
# DLLs and plugins it loads, the mingw run-time DLLs that any of them
# imports, Qt's own Russian texts, the README, the licences (licenses/, made
# by scripts/windows-licenses.sh) and WINDOWS.txt on the ways to the port.
# The stand-in driver and port library of the tests are not shipped: they
# touch no hardware. Neither is a real driver or port library: the
# installer never installs one.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/windows-dlls.sh

jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null | sed 's/[+~-].*//')
qt=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/project1/qt-$qt_version-mingw64}
if [ ! -x "$qt/bin/qt-cmake" ] || [ ! -f "$qt/plugins/platforms/qwindows.dll" ]; then
  echo "No Qt for Windows in $qt: build it once with scripts/build-qt-windows.sh (35 min on two idle cores, 2 h on a shared machine)." >&2
  exit 1
fi
command -v zip >/dev/null || { echo "zip is not installed: scripts/install-deps.sh installs it." >&2; exit 1; }
command -v makensis >/dev/null || { echo "makensis is not installed: scripts/install-deps.sh installs nsis." >&2; exit 1; }
# Without them the message boxes' buttons would be English in a Russian
# window: a zip without them is not made.
qt_ru=/usr/share/qt6/translations/qtbase_ru.qm
[ -f "$qt_ru" ] || { echo "$qt_ru is missing: scripts/install-deps.sh installs qt6-translations-l10n." >&2; exit 1; }

triplet=x86_64-w64-mingw32
objdump=$triplet-objdump
strip=$triplet-strip
# Where the DLLs that the program and Qt import are found: Qt's, then the
# run-time of the posix-thread compilers the prefix was built with.
gcc_dlls=$(dirname "$($triplet-g++-posix -print-libgcc-file-name)")
dll_folders=("$qt/bin" "$gcc_dlls" "/usr/$triplet/lib")

build=build-winapp
"$qt/bin/qt-cmake" -S . -B "$build" -G Ninja \
  -DPROJECT1_WINDOWS_PROGRAM=ON -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$jobs"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=project1-$version-win64
stage=$build/$name
rm -rf "$stage"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/translations"

cp "$build/Project1.exe" "$build/Project1.com" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$qt/plugins/platforms/qoffscreen.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"

# Every DLL that something in the folder imports and that one of the folders
# above holds, until nothing new is imported; the rest are Windows' own.
copy_imported_dlls "$objdump" "$stage" "${dll_folders[@]}" -- "$stage/Project1.exe" \
  "$stage/platforms/qwindows.dll" "$stage/platforms/qoffscreen.dll" "$stage/styles/qwindowsvistastyle.dll"
find "$stage" -iname '*.exe' -o -iname '*.dll' | xargs "$strip" --strip-unneeded

# Qt's own dialog texts (buttons of the message boxes) in Russian, the
# program's default language; the program's texts are built in.
cp "$qt_ru" "$stage/translations/"
# Qt6Svg.dll is there when the prefix has Qt SVG (the chart's SVG pictures:
# QSvgGenerator needs no plugin, the program reads no SVG image).
if [ -f "$stage/Qt6Svg.dll" ]; then
  scripts/windows-licenses.sh "$stage/licenses" --with-svg
else
  echo "This Qt for Windows has no Qt SVG: the chart saves PNG pictures only." >&2
  scripts/windows-licenses.sh "$stage/licenses"
fi
# Qt looks for its plugins and translations beside the program, not in the
# prefix it was built in.
printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' >"$stage/qt.conf"

cp README.md LICENSE "$stage/"
# The lab worksheets and the Russian guide, which the program also shows
# itself (F1), with the wiring picture the guide shows.
mkdir -p "$stage/docs"
cp docs/lab-ru.md docs/lab-en.md docs/guide-ru.md docs/wiring.png "$stage/docs/"
sed 's/$/\r/' >"$stage/WINDOWS.txt" <<TEXT
Project1 $version for Windows (64-bit Windows 10 or 11)

Install it with project1-$version-win64-setup.exe (for all users, under
Program Files; "/S" installs silently, for a lab's deployment), or unpack
this zip anywhere. The Start menu then has:
  Project1                              the program on the real port
  Project1 (имитация порта)             the program on a simulated port
  Project1 (English), Project1 (simulated port, English)
                                        the same with English texts
The installer never installs a driver: the real port's way is the lab's
own (below). "Apps" in Windows' settings removes the program.

The simulated port
  Project1.exe --simulate runs the program on a simulated parallel port at
  \$378 with a plant behind it. It needs no driver, no parallel port and no
  administrator rights.

A real parallel port: two ways
  1. The port library (64-bit Windows). 64-bit Windows loads only signed
     drivers. The program then reaches the port through inpoutx64.dll, the
     freeware port library with a signed 64-bit driver inside that many lab
     programs use. It is not part of this package: copy inpoutx64.dll into
     this folder, beside Project1.exe (the program never takes it from
     anywhere else). Its first use needs administrator rights once, to
     install its driver (right-click Project1.exe, "Run as administrator").
  2. The program's own driver, ZEVIZAVE.SYS, where a machine can load it
     (32-bit Windows, or a test machine): put it beside Project1.exe; the
     first start as administrator installs it as the service "zevizave".
  By default the program tries its driver and then the port library;
  --io driver or --io inpout asks for one of them. Without either the
  program shows an error box that says what is missing, and ends.

A plug-in card (PCIe parallel port)
  Such a card sits at an address of its own, such as 0xD010. Find it in
  Device Manager: Ports (COM & LPT), the card's port, Properties, the
  Resources tab: the first "I/O Range" (for example D010-D017) begins at the
  base. Start the program with
      Project1.exe --port 378=0xD010
  and the window's port "\$378" is that card. This works through the port
  library only.

The command line
  Project1.exe is a window program: in cmd or PowerShell, in this folder,
  type "Project1" (cmd) or ".\Project1" (PowerShell) instead. That starts
  Project1.com, which runs Project1.exe and shows its output there --help,
  --version, errors and the figures of "--simulate --run SECONDS" -- and
  waits for its exit status.
      Project1 --help

README.md describes the program; docs\lab-ru.md and docs\lab-en.md are the
lab worksheet (Russian, English), docs\guide-ru.md the user's guide in
Russian (F1 in the program shows them too). licenses\ holds the licences: the
program's (MIT), Qt's (LGPL-3; Qt-NOTICE.txt says where Qt's source is and
how it was built) and those of the code inside the Qt and run-time DLLs.
TEXT

zipfile=$PWD/$name.zip
rm -f "$zipfile"
(cd "$build" && zip -qr -9 "$zipfile" "$name")
setup=$PWD/$name-setup.exe
scripts/make-installer.sh "$stage" "$version" "$setup"
echo "Made $name.zip ($(du -k "$zipfile" | cut -f1) KiB): $(cd "$stage" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')"
echo "Made $name-setup.exe ($(du -k "$setup" | cut -f1) KiB)"
