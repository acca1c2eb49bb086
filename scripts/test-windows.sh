#!/usr/bin/env bash
# Cross-builds the Windows port layer, the stand-in driver and their tests
# with mingw-w64, as a 64-bit and as a 32-bit program from the same sources,
# and runs each build's tests under Wine in a throw-away prefix inside its
# build folder (never ~/.wine).
#
#   scripts/test-windows.sh [ARCH...]
#
# ARCH is x86_64 (built in build-win) or i686 (built in build-win32); a named
# one must be installed. Without arguments: x86_64, and i686 when its
# compiler and Wine loader are installed; otherwise the summary says that the
# 32-bit suite did not run and why. In CI (CI=true) both must be installed.
#
# Some kernels run no 32-bit x86 program at all: Wine's 32-bit loader then
# fails with "Exec format error", however completely the packages are
# installed. There the 32-bit suite cannot run, and the summary says so
# instead of failing; it is never counted as passed.
#
# The installer (tests/win/installer-under-wine.sh) is then tried with a
# stand-in program as its payload: NSIS and the 64-bit suite's build suffice.
#
# Where Qt for Windows was built (scripts/build-qt-windows.sh), the program
# itself is then packed (scripts/package-windows.sh) and run under Wine and
# Xvfb by tests/win/program-under-wine.sh, and its installer tried as above
# with the program as its payload; otherwise the summary says how to build
# that Qt.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2

# Nothing from the caller's own Wine set-up may leak into the tests.
unset WINEPREFIX WINEDLLOVERRIDES WINEARCH WINESERVER WINELOADER

# The compiler and the Wine loader of each processor, as cmake/mingw-w64.cmake
# names them.
compiler_of() { echo "$1-w64-mingw32-g++-posix"; }
loader_of() {
  case $1 in
    x86_64) echo /usr/lib/wine/wine64 ;;
    i686) echo /usr/lib/wine/wine ;;
  esac
}
folder_of() {
  case $1 in
    x86_64) echo build-win ;;
    i686) echo build-win32 ;;
  esac
}
# What of an architecture's tools is not installed, on one line.
missing_of() {
  local missing=()
  command -v "$(compiler_of "$1")" >/dev/null || missing+=("$(compiler_of "$1")")
  [ -x "$(loader_of "$1")" ] || missing+=("$(loader_of "$1")")
  echo "${missing[*]}"
}
installed() { [ -z "$(missing_of "$1")" ]; }

archs=("$@")
skipped=()
if [ ${#archs[@]} -eq 0 ]; then
  archs=(x86_64)
  if installed i686 || [ "${CI:-}" = true ]; then
    archs+=(i686)
  else
    skipped+=("i686 did not run: $(missing_of i686) not installed (scripts/install-deps.sh names the packages)")
  fi
fi

for arch in "${archs[@]}"; do
  case $arch in
    x86_64 | i686) ;;
    *) echo "unknown architecture '$arch': x86_64 or i686" >&2; exit 2 ;;
  esac
  if ! installed "$arch"; then
    echo "The $arch Windows tests cannot run: $(missing_of "$arch") not installed." >&2
    exit 1
  fi
done

# A suite whose Wine loader the kernel refuses cannot run here. Only the
# 32-bit one may be left out for that; the 64-bit loader runs on every
# kernel that runs this script.
runnable=()
for arch in "${archs[@]}"; do
  status=0
  reason=$(scripts/kernel-runs.sh "$(loader_of "$arch")" --version) || status=$?
  if [ "$status" -eq 0 ]; then
    runnable+=("$arch")
  elif [ "$status" -eq 3 ] && [ "$arch" = i686 ]; then
    skipped+=("i686 did not run: this kernel runs no 32-bit programs ($reason)")
  else
    [ -n "$reason" ] || reason="$(loader_of "$arch") did not start"
    echo "The $arch Windows tests cannot run: $reason." >&2
    exit 1
  fi
done

run_suite() {
  local arch=$1 build
  build=$(folder_of "$arch")
  echo "=== Windows tests, $arch, in $build"
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DLPT_WINDOWS_ARCH="$arch" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo || return 1
  cmake --build "$build" -j"$jobs" || return 1
  ctest --test-dir "$build" --output-on-failure
}

# Every suite runs even when an earlier one failed, so that one run shows
# whether a fault is in one build or in both.
summary=()
failed=0
for arch in "${runnable[@]}"; do
  if run_suite "$arch"; then
    summary+=("$arch passed")
  else
    summary+=("$arch FAILED")
    failed=1
  fi
done
# The installer's mechanics under Wine, with a stand-in program as its
# payload: it needs the 64-bit suite's build and NSIS, not Qt for Windows.
if [[ " ${runnable[*]} " != *" x86_64 "* ]]; then
  summary+=("the installer did not run: it needs the x86_64 suite's build")
elif ! command -v makensis >/dev/null; then
  if [ "${CI:-}" = true ]; then
    summary+=("installer FAILED: makensis not installed")
    failed=1
  else
    summary+=("the installer did not run: makensis not installed (scripts/install-deps.sh installs nsis)")
  fi
else
  echo "=== Windows installer under Wine"
  installer_log=build-win/installer.log
  status=0
  tests/win/installer-under-wine.sh build-win/tests/win build-win/installer >"$installer_log" 2>&1 || status=$?
  cat "$installer_log"
  checks=$(tail -n 1 "$installer_log" | sed -n 's/^installer: \([0-9]*\) checks passed.*/\1/p')
  if [ "$status" -eq 0 ] && [ -n "$checks" ]; then
    summary+=("installer passed ($checks checks)")
  else
    summary+=("installer FAILED")
    failed=1
  fi
fi
# The program itself, as the zip ships it, needs Qt for Windows, which takes
# half an hour to build once (scripts/build-qt-windows.sh): its tests run
# when that prefix is there and the 64-bit suite was built.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null | sed 's/[+~-].*//')
qt_prefix=${XDG_CACHE_HOME:-$HOME/.cache}/project1/qt-$qt_version-mingw64
if [ ! -x "$qt_prefix/bin/qt-cmake" ]; then
  summary+=("the program did not run: no Qt for Windows in $qt_prefix (scripts/build-qt-windows.sh builds it)")
elif [[ " ${runnable[*]} " != *" x86_64 "* ]]; then
  summary+=("the program did not run: it needs the x86_64 suite's build")
else
  echo "=== Windows program under Wine"
  started=$(date +%s)
  version=$(sed -n 's/^project(Project1 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  program=build-winapp/project1-$version-win64
  program_log=build-winapp/program.log
  if scripts/package-windows.sh "$qt_prefix"; then
    status=0
    tests/win/program-under-wine.sh "$program" build-win/tests/win build-winapp/wine 2>&1 | tee "$program_log" ||
      status=$?
    checks=$(tail -n 1 "$program_log" | sed -n 's/^program: \([0-9]*\) checks passed.*/\1/p')
    if [ "$status" -eq 0 ] && [ -n "$checks" ]; then
      summary+=("program passed ($checks checks, $(($(date +%s) - started)) s)")
    else
      summary+=("program FAILED ($(($(date +%s) - started)) s)")
      failed=1
    fi
    # The installer that ships, with the program in it.
    echo "=== Windows installer with the program under Wine"
    status=0
    tests/win/installer-under-wine.sh build-win/tests/win build-winapp/installer "$program" \
      "project1-$version-win64-setup.exe" >build-winapp/installer.log 2>&1 || status=$?
    cat build-winapp/installer.log
    checks=$(tail -n 1 build-winapp/installer.log | sed -n 's/^installer: \([0-9]*\) checks passed.*/\1/p')
    if [ "$status" -eq 0 ] && [ -n "$checks" ]; then
      summary+=("installer with the program passed ($checks checks)")
    else
      summary+=("installer with the program FAILED")
      failed=1
    fi
  else
    summary+=("program FAILED: it was not packed")
    failed=1
  fi
fi
summary+=("${skipped[@]}")
line=""
for part in "${summary[@]}"; do line+="${line:+; }$part"; done
echo "Windows tests: $line"
exit "$failed"
