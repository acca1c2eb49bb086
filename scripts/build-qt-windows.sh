#!/usr/bin/env bash
# Cross-builds the part of Qt 6 that the window needs (Core, Gui, Widgets,
# the Windows platform plugin and the Windows styles, and Qt SVG for the
# chart's SVG pictures) for 64-bit Windows from Debian's own qt6-base and
# qt6-svg sources, with Debian's mingw-w64 compilers, and installs it into a
# cache folder outside the checkout:
#
#   scripts/build-qt-windows.sh [--keep-work] [PREFIX]
#
# PREFIX defaults to ~/.cache/project1/qt-VERSION-mingw64 (or under
# $XDG_CACHE_HOME). A complete prefix is reused: the script then only says
# where it is. Debian's host Qt (moc, rcc, uic) serves as the host tools.
#
# The sources come through apt from a deb-src entry that mirrors the
# system's Debian list, given to apt through a private configuration: the
# machine's apt sources and package lists are left as they were.
#
# It takes about an hour of processor time: Core and Gui alone take 40 CPU
# minutes, one module after the other; Qt SVG adds a few minutes. On two idle cores that is about 35
# minutes; on a machine whose cores others use at the same time it has taken
# over two hours.
#
# The work folder (the source, the build, about 1.1 GB) is removed after a
# build that installed completely, unless --keep-work asks to keep it; a
# failed build keeps it, so that a second run goes on from where it stopped.
set -euo pipefail
cd "$(dirname "$0")/.."

keep_work=false
if [ "${1:-}" = --keep-work ]; then
  keep_work=true
  shift
fi

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null | sed 's/[+~-].*//')
if [ -z "$qt_version" ]; then
  echo "qt6-base-dev is not installed: scripts/install-deps.sh installs it." >&2
  exit 1
fi
cache=${XDG_CACHE_HOME:-$HOME/.cache}/project1
prefix=${1:-$cache/qt-$qt_version-mingw64}
# Qt SVG's source is that of the host's qt6-svg-dev where it is installed,
# else the one that apt offers (its upstream version is checked below).
svg_version=$(dpkg-query -W -f='${Version}' qt6-svg-dev 2>/dev/null || true)
# qt6-base is complete once this stamp is there, Qt SVG once the second is.
stamp=$prefix/.project1-qt-complete
svg_stamp=$prefix/.project1-qtsvg-complete
if [ -f "$stamp" ] && [ -f "$svg_stamp" ]; then
  echo "Qt $qt_version for Windows is ready in $prefix"
  exit 0
fi

needed=(g++-mingw-w64-x86-64-posix ninja-build dpkg-dev cmake)
missing=()
for p in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

started=$(date +%s)
work=$cache/qt-$qt_version-work
mkdir -p "$work"

# 1. The sources, through a private apt configuration.
aptdir=$work/apt
apt_private=(-o "Dir::Etc::SourceList=$aptdir/sources.list"
             -o "Dir::Etc::SourceParts=$aptdir/sources.list.d"
             -o "Dir::State::Lists=$aptdir/lists"
             -o "Dir::Cache=$aptdir/cache")
apt_source_lists() {
  [ -z "$(find "$aptdir/lists" -maxdepth 1 -name '*Sources*' -print -quit 2>/dev/null)" ] || return 0
  mkdir -p "$aptdir/lists/partial" "$aptdir/cache/archives/partial" "$aptdir/sources.list.d"
  # The same Debian entries as the system's, for source packages.
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$aptdir/sources.list.d/debian.sources"
  fi
  { grep -E '^deb[[:space:]]+[^#]*debian' /etc/apt/sources.list 2>/dev/null || true; } |
    sed 's/^deb[[:space:]]/deb-src /' >"$aptdir/sources.list"
  apt-get "${apt_private[@]}" update -q
}
src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
if [ -z "$src" ] && [ ! -f "$stamp" ]; then
  echo "== Fetching the qt6-base source through apt"
  apt_source_lists
  (cd "$work" && apt-get "${apt_private[@]}" source -q "qt6-base=$(dpkg-query -W -f='${Version}' qt6-base-dev)")
  src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
fi

# 2. The toolchain: posix-thread compilers, as the program itself uses.
toolchain=$work/mingw64-toolchain.cmake
cat >"$toolchain" <<'EOF'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
EOF

jobs=${JOBS:-$(nproc)}

# 3. Configure qt6-base. Qt's bundled copies of zlib, PCRE2, PNG, JPEG,
# FreeType and HarfBuzz serve, so that nothing of the host leaks in; the
# modules the program does not use are left out. Two traps of the Windows
# plugin: with OpenGL off, dynamic GL must be off too, and Direct2D must stay
# on (without it Gui leaves out the DirectWrite font database that the plugin
# links). Debian's repack removed the tablet header. QPdfWriter (the PDF
# report) is Gui's own: its feature is asked for, so that a change of the
# list above cannot drop it unseen.
if [ ! -f "$stamp" ]; then
  echo "== Source: $src"
  build=$work/build
  echo "== Configuring into $build"
  cmake -G Ninja -S "$src" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_tabletevent=OFF \
    -DFEATURE_pkg_config=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_testlib=OFF -DFEATURE_xml=OFF \
    -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_pdf=ON

  # 4. Build and install, with ninja's progress on the terminal.
  echo "== Building qt6-base with $jobs jobs"
  cmake --build "$build" --parallel "$jobs"
  cmake --install "$build"
  echo "$qt_version" >"$stamp"
fi

# 5. Qt SVG into the same prefix, configured through the toolchain file that
# the prefix's Qt installed (it finds the new Qt, and the host's tools).
# Where its source cannot be fetched (a mirror without it), the prefix is
# complete without it: the program then saves the chart as PNG only, and a
# later run of this script tries Qt SVG again.
svg_src=""
if [ ! -f "$svg_stamp" ]; then
  svg_src=$(find "$work" -maxdepth 1 -type d -name 'qt6-svg-*' | head -n 1)
  if [ -z "$svg_src" ]; then
    echo "== Fetching the qt6-svg source through apt"
    apt_source_lists
    (cd "$work" && apt-get "${apt_private[@]}" source -q "qt6-svg${svg_version:+=$svg_version}") ||
      echo "== The qt6-svg source could not be fetched: this Qt for Windows has no Qt SVG (the chart saves PNG only); run this script again to try once more" >&2
    svg_src=$(find "$work" -maxdepth 1 -type d -name 'qt6-svg-*' | head -n 1)
  fi
fi
if [ -n "$svg_src" ]; then
  # Its upstream version must be that of qt6-base.
  case $(basename "$svg_src") in
    qt6-svg-"$qt_version"*) ;;
    *) echo "The qt6-svg source $svg_src is not of Qt $qt_version" >&2; exit 1 ;;
  esac
  echo "== Source: $svg_src"
  svg_build=$work/build-svg
  cmake -G Ninja -S "$svg_src" -B "$svg_build" \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF
  echo "== Building qt6-svg with $jobs jobs"
  cmake --build "$svg_build" --parallel "$jobs"
  cmake --install "$svg_build"
  echo "$qt_version" >"$svg_stamp"
fi

if [ "$keep_work" = false ]; then
  echo "== Removing the work folder $work ($(du -sh "$work" | cut -f1)); --keep-work keeps it"
  rm -rf "$work"
fi

elapsed=$(($(date +%s) - started))
printf 'Qt %s for Windows installed in %s after %d min %02d s\n' \
  "$qt_version" "$prefix" $((elapsed / 60)) $((elapsed % 60))
