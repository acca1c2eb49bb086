#!/usr/bin/env bash
# Measures the Windows program's window as bench_window measures the Linux
# one: builds bench_window.exe and bench_reference.exe for 64-bit Windows
# against the Qt for Windows prefix (scripts/build-qt-windows.sh, built
# first when it is missing), puts Qt's DLLs and plugins beside them, and
# runs bench_window under Wine on a virtual X display (Xvfb), in a
# throw-away Wine prefix under a temporary folder (never ~/.wine):
#
#   scripts/bench-windows.sh [--seconds N] [setting...]
#
# The arguments are bench_window's own (bench/bench_window.cpp): without
# settings it runs all of them and then the stock-Qt reference. The build
# goes to build-winbench (Release, as the zip's program is built).
#
# bench_window prints the figures of the Windows process itself; Windows
# has no load average, so it prints none. This script adds what Wine and the
# display cost besides, which no Windows figure holds: the CPU time of the
# Wine server (message queues, waits and the timers' wake-ups go through
# it) and of Xvfb over the whole run, and the Linux machine's load before
# and after it. It is a measuring tool: it judges nothing and no test runs
# it.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/own-display.sh
. scripts/windows-dlls.sh

jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2

# Nothing from the caller's own Wine set-up may leak into the run.
unset WINEPREFIX WINEDLLOVERRIDES WINEARCH WINESERVER WINELOADER

loader=/usr/lib/wine/wine64
wineserver=$(command -v /usr/lib/wine/wineserver64 || command -v wineserver || true)
triplet=x86_64-w64-mingw32
for tool in Xvfb xdotool "$triplet-g++-posix" "$triplet-objdump"; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: scripts/install-deps.sh installs it." >&2; exit 1; }
done
if [ ! -x "$loader" ] || [ -z "$wineserver" ]; then
  echo "Wine (wine64) is not installed: scripts/install-deps.sh installs it." >&2
  exit 1
fi

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null | sed 's/[+~-].*//')
qt=${XDG_CACHE_HOME:-$HOME/.cache}/project1/qt-$qt_version-mingw64
if [ ! -x "$qt/bin/qt-cmake" ] || [ ! -f "$qt/plugins/platforms/qwindows.dll" ]; then
  echo "No Qt for Windows in $qt: building it (35 min on two idle cores, 2 h on a shared machine)." >&2
  scripts/build-qt-windows.sh "$qt"
fi

build="build-winbench"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
"$qt/bin/qt-cmake" -S . -B "$build" -G Ninja \
  -DPROJECT1_WINDOWS_PROGRAM=ON -DPROJECT1_WINDOWS_BENCHMARKS=ON \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$jobs" --target bench_window bench_reference

# Both programs with the Qt DLLs and plugins they load and the mingw
# run-time DLLs that any of them imports, as scripts/package-windows.sh
# gathers them for the zip.
stage=$build/stage
rm -rf "$stage"
mkdir -p "$stage/platforms" "$stage/styles"
cp "$build/bench/bench_window.exe" "$build/bench/bench_reference.exe" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
printf '[Paths]\nPrefix = .\nPlugins = .\n' >"$stage/qt.conf"
gcc_dlls=$(dirname "$($triplet-g++-posix -print-libgcc-file-name)")
dll_folders=("$qt/bin" "$gcc_dlls" "/usr/$triplet/lib")
copy_imported_dlls "$triplet-objdump" "$stage" "${dll_folders[@]}" -- "$stage/bench_window.exe" \
  "$stage/bench_reference.exe" "$stage/platforms/qwindows.dll" "$stage/styles/qwindowsvistastyle.dll"

work=$(mktemp -d "${TMPDIR:-/tmp}/project1-winbench.XXXXXX")
export WINEPREFIX=$work/wineprefix
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs in the new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

xvfb_pid="" server_pid=""
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: the first free number from 90 on.
start_own_display

WINEARCH=win64 timeout 120 "$loader" wineboot -i >/dev/null 2>&1 ||
  { echo "the Wine prefix did not boot in $WINEPREFIX" >&2; exit 1; }
"$wineserver" -w
# The prefix's server, started here and kept in the foreground, so that its
# CPU time can be read from its process.
"$wineserver" -f -p &
server_pid=$!
sleep 0.5

# A process's user and system time in clock ticks (/proc/PID/stat, fields
# 14 and 15, counted after the name in parentheses).
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

load_before=$(load)
server_before=$(cpu_ticks "$server_pid")
xvfb_before=$(cpu_ticks "$xvfb_pid")
started=$(date +%s%N)
echo "=== bench_window.exe under $("$loader" --version) on Xvfb $DISPLAY; load average (1, 5, 15 min) $load_before"
status=0
"$loader" "$stage/bench_window.exe" "$@" || status=$?
elapsed=$(awk -v ns="$(($(date +%s%N) - started))" 'BEGIN { printf "%.1f", ns / 1e9 }')
server_after=$(cpu_ticks "$server_pid")
xvfb_after=$(cpu_ticks "$xvfb_pid")
hz=$(getconf CLK_TCK)
share() { awk -v ticks="$(($2 - $1))" -v hz="$hz" -v s="$elapsed" 'BEGIN { printf "%8.1f", 100 * ticks / hz / s }'; }
echo
echo "=== besides the Windows processes, over the whole run ($elapsed s):"
echo "   wineserver            $(share "$server_before" "$server_after") % of one core"
echo "   Xvfb                  $(share "$xvfb_before" "$xvfb_after") % of one core"
echo "   load average (1, 5, 15 min) $load_before before, $(load) after"
exit "$status"
