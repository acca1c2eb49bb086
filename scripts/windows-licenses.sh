#!/usr/bin/env bash
# Fills FOLDER with the licences of what the Windows zip and installer ship:
#
#   scripts/windows-licenses.sh FOLDER [--with-svg]
#
# --with-svg: the package ships Qt SVG (Qt6Svg.dll) too; its notice and
# Debian's record of its copyrights are added.
#
#   Project1-LICENSE.txt   our licence (MIT)
#   Qt-NOTICE.txt          how Qt is used (LGPL-3, as DLLs that may be
#                          replaced), where its source is and how it was built
#   LGPL-3.txt, GPL-3.txt  the LGPL and the GPL it builds on
#   Qt-copyright.txt       Debian's record of qt6-base's copyrights
#   QtSvg-copyright.txt    the same for qt6-svg (with --with-svg)
#   FreeType.txt, HarfBuzz.txt, libpng.txt, PCRE2.txt, zlib.txt
#                          the code Qt builds into its DLLs from its own copies
#   mingw-w64-runtime.txt  the mingw-w64 run-time and libwinpthread
#   GCC-runtime.txt        libgcc and libstdc++ (the GCC run-time exception)
#
# The texts come from the Debian packages of the same code on this machine
# (/usr/share/doc/*/copyright, /usr/share/common-licenses); a missing one is
# an error, never a gap in the zip.
set -euo pipefail
cd "$(dirname "$0")/.."

folder=${1:?usage: $0 FOLDER [--with-svg]}
with_svg=false
case ${2:-} in
  '') ;;
  --with-svg) with_svg=true ;;
  *) echo "usage: $0 FOLDER [--with-svg]" >&2; exit 2 ;;
esac
mkdir -p "$folder"

# Windows' Notepad before Windows 10 shows a file without CR as one line.
crlf() { sed 's/\r*$/\r/'; }
copy_text() {
  local from=$1 to=$2
  if [ ! -f "$from" ]; then
    echo "$from is missing: scripts/install-deps.sh installs the package that holds it." >&2
    exit 1
  fi
  crlf <"$from" >"$folder/$to"
}

copy_text LICENSE Project1-LICENSE.txt
copy_text /usr/share/common-licenses/LGPL-3 LGPL-3.txt
copy_text /usr/share/common-licenses/GPL-3 GPL-3.txt
copy_text /usr/share/doc/libqt6core6/copyright Qt-copyright.txt
copy_text /usr/share/doc/libfreetype6/copyright FreeType.txt
copy_text /usr/share/doc/libharfbuzz0b/copyright HarfBuzz.txt
copy_text /usr/share/doc/libpng16-16/copyright libpng.txt
copy_text /usr/share/doc/libpcre2-16-0/copyright PCRE2.txt
copy_text /usr/share/doc/zlib1g/copyright zlib.txt
copy_text /usr/share/doc/mingw-w64-common/copyright mingw-w64-runtime.txt
copy_text /usr/share/doc/gcc-mingw-w64-base/copyright GCC-runtime.txt

qt_package=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
[ -n "$qt_package" ] || { echo "qt6-base-dev is not installed: its version names Qt's source." >&2; exit 1; }
# The configure lines as scripts/build-qt-windows.sh runs them.
configure_line() {
  local line
  line=$(sed -n "/^[[:space:]]*cmake -G Ninja -S \"\\\$$1\"/,/[^\\]\$/p" scripts/build-qt-windows.sh | sed 's/^[[:space:]]*//')
  [ -n "$line" ] || { echo "no configure line of \$$1 found in scripts/build-qt-windows.sh" >&2; exit 1; }
  echo "$line"
}
configure=$(configure_line src)
svg_notice=""
if [ "$with_svg" = true ]; then
  copy_text /usr/share/doc/libqt6svg6/copyright QtSvg-copyright.txt
  svg_package=$(dpkg-query -W -f='${Version}' qt6-svg-dev 2>/dev/null || true)
  [ -n "$svg_package" ] || { echo "qt6-svg-dev is not installed: its version names Qt SVG's source." >&2; exit 1; }
  svg_notice="
Qt SVG (Qt6Svg.dll, for the chart's SVG pictures) is Qt's module of the
same licence, from Debian's source package qt6-svg, version $svg_package
  https://sources.debian.org/src/qt6-svg/$svg_package/
  or, on Debian: apt-get source qt6-svg=$svg_package
built into the same install folder with this configure line (\$svg_src,
\$svg_build: its source and build folders):

$(configure_line svg_src)

QtSvg-copyright.txt is Debian's record of its copyrights.
"
fi

crlf >"$folder/Qt-NOTICE.txt" <<TEXT
Project1 uses the Qt toolkit (Qt Core, Qt Gui, Qt Widgets and their Windows
plugins) under the GNU Lesser General Public License version 3 (LGPL-3.txt,
which builds on GPL-3.txt). Qt is not changed, and it is used as the shared
libraries in this folder (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll,
platforms\\, styles\\): you may replace them with your own build of the same
Qt version; Project1.exe loads whatever DLLs lie beside it.

Qt's source: Debian's source package qt6-base, version $qt_package
  https://sources.debian.org/src/qt6-base/$qt_package/
  or, on Debian: apt-get source qt6-base=$qt_package
It was cross-built for Windows with Debian's mingw-w64 compilers by
scripts/build-qt-windows.sh of Project1's source, with this configure line
(\$src: the source folder, \$build: the build folder, \$toolchain: a
mingw-w64 toolchain file, \$prefix: the install folder):

$configure

Qt builds its own copies of FreeType, HarfBuzz, libpng, PCRE2 and zlib
into its DLLs (the -DFEATURE_system_*=OFF switches above). Their licences
are in FreeType.txt, HarfBuzz.txt, libpng.txt, PCRE2.txt and zlib.txt, as
Debian records them for the same projects; Qt-copyright.txt is Debian's
record of all copyrights in Qt's source.
$svg_notice
The C and C++ run-time DLLs (libgcc_s_seh-1.dll, libstdc++-6.dll,
libwinpthread-1.dll) come with Debian's mingw-w64 compilers: GCC's run-time
under the GPL with the GCC Runtime Library Exception (GCC-runtime.txt), the
mingw-w64 run-time and libwinpthread under their permissive licences
(mingw-w64-runtime.txt).

Project1 itself is under the MIT licence (Project1-LICENSE.txt).
TEXT
