#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows against the Qt for Windows
# prefix that scripts/build-qt-windows.sh makes, and packs it into
# project1-VERSION-win64.zip in the checkout's top folder:
#
#   scripts/package-windows.sh [PREFIX]
#
# PREFIX defaults to the one build-qt-windows.sh makes. The build goes to
# build-winapp, the unpacked zip to build-winapp/project1-VERSION-win64, which
# scripts/test-windows.sh runs under Wine.
#
# The zip holds Project1.exe, the Qt DLLs and plugins it loads, the mingw
# run-time DLLs that any of them imports, Qt's own Russian texts, the README,
# the licence and a short text on the driver. The stand-in driver of the
# tests is not shipped: it touches no hardware.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null | sed 's/[+~-].*//')
qt=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/project1/qt-$qt_version-mingw64}
if [ ! -x "$qt/bin/qt-cmake" ] || [ ! -f "$qt/plugins/platforms/qwindows.dll" ]; then
  echo "No Qt for Windows in $qt: build it once with scripts/build-qt-windows.sh (about 35 minutes on two cores)." >&2
  exit 1
fi
command -v zip >/dev/null || { echo "zip is not installed: scripts/install-deps.sh installs it." >&2; exit 1; }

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

cp "$build/Project1.exe" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$qt/plugins/platforms/qoffscreen.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"

# Every DLL that something in the folder imports and that one of the folders
# above holds, until nothing new is imported; the rest are Windows' own.
imports_of() { "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'; }
find_dll() {
  local folder file
  for folder in "${dll_folders[@]}"; do
    file=$(find "$folder" -maxdepth 1 -iname "$1" -print -quit 2>/dev/null)
    [ -n "$file" ] && { echo "$file"; return 0; }
  done
  return 1
}
queue=("$stage/Project1.exe" "$stage/platforms/qwindows.dll" "$stage/platforms/qoffscreen.dll" "$stage/styles/qwindowsvistastyle.dll")
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  while read -r dll; do
    [ -n "$dll" ] || continue
    found=$(find "$stage" -maxdepth 1 -iname "$dll" -print -quit)
    [ -z "$found" ] || continue
    if source=$(find_dll "$dll"); then
      cp "$source" "$stage/"
      queue+=("$stage/$(basename "$source")")
    fi
  done < <(imports_of "$file")
done
find "$stage" -iname '*.exe' -o -iname '*.dll' | xargs "$strip" --strip-unneeded

# Qt's own dialog texts (buttons of the message boxes) in Russian, the
# program's default language; the program's texts are built in.
for qm in qtbase_ru.qm; do
  [ -f "/usr/share/qt6/translations/$qm" ] && cp "/usr/share/qt6/translations/$qm" "$stage/translations/"
done
# Qt looks for its plugins and translations beside the program, not in the
# prefix it was built in.
printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' >"$stage/qt.conf"

cp README.md LICENSE "$stage/"
sed 's/$/\r/' >"$stage/WINDOWS.txt" <<TEXT
Project1 $version for Windows (64-bit)

Unpack the whole folder anywhere and start Project1.exe.

The simulated port
  Project1.exe --simulate runs the program on a simulated parallel port at
  \$378 with a plant behind it. It needs no driver, no parallel port and no
  administrator rights: a shortcut with that option is enough for a lesson.

A real parallel port
  Without --simulate the program reaches the port through its kernel driver,
  ZEVIZAVE.SYS, which is not part of this zip. Put ZEVIZAVE.SYS in this
  folder, beside Project1.exe. The first start must be made with
  administrator rights (right-click Project1.exe, "Run as administrator"):
  the program then installs and starts the driver as the service
  "zevizave". Later starts need no administrator rights while the service is
  installed.
  Without the driver file the program shows an error box with its code and
  ends.

Project1.exe --help lists the options. README.md describes the program;
LICENSE is its licence (MIT). Qt is used under the LGPL, as the DLLs here.
TEXT

zipfile=$PWD/$name.zip
rm -f "$zipfile"
(cd "$build" && zip -qr -9 "$zipfile" "$name")
echo "Made $name.zip ($(du -k "$zipfile" | cut -f1) KiB): $(cd "$stage" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')"
