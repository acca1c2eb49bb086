#!/usr/bin/env bash
# The Windows installer's mechanics under Wine, with a stand-in payload (the
# GUI stand-in program as Project1.exe, the console companion, the licences
# and a plugin folder), so that no Qt for Windows is needed; or with the
# real program and the installer that scripts/package-windows.sh made:
#
#   tests/win/installer-under-wine.sh TOOLS WORK [PROGRAM_FOLDER SETUP]
#
# TOOLS is the 64-bit Windows tests' build folder (build-win/tests/win); WORK
# a folder for the payload, the installer and a throw-away Wine prefix;
# PROGRAM_FOLDER the unpacked zip and SETUP its installer.
# Checks a silent install (files under Program Files, the four Start-menu
# entries with their targets and arguments, each entry starting the program
# with its arguments, the entry in "Apps") and a silent uninstall that leaves
# nothing behind. Prints how many checks passed; fails on the first that
# does not.
set -euo pipefail
cd "$(dirname "$0")/../.."

usage="usage: $0 TOOLS WORK [PROGRAM_FOLDER SETUP]"
tools=$(realpath "${1:?$usage}")
work=$(realpath -m "${2:?$usage}")
version=$(sed -n 's/^project(Project1 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

rm -rf "$work"
if [ $# -ge 3 ]; then
  stage=$(realpath "$3")
  setup=$(realpath "${4:?$usage}")
  real_program=true
  mkdir -p "$work"
else
  stage=$work/stage
  mkdir -p "$stage/platforms" "$stage/licenses"
  cp "$tools/console/Project1.exe" "$tools/console/Project1.com" "$stage/"
  printf 'stand-in plugin\r\n' >"$stage/platforms/qwindows.dll"
  printf 'Project1 for Windows\r\n' >"$stage/WINDOWS.txt"
  scripts/windows-licenses.sh "$stage/licenses"
  setup=$work/project1-$version-setup.exe
  scripts/make-installer.sh "$stage" "$version" "$setup"
  real_program=false
fi

export WINEPREFIX=$work/wineprefix WINEDEBUG=-all
# No Mono or Gecko installer, and no menu entries of the host's desktop for
# the shortcuts the installer makes.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine writes the Cyrillic entry's file name to the disk only under a UTF-8
# locale; the English one keeps the ANSI code page without Cyrillic.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
trap '"$wineserver" -k 2>/dev/null || true' EXIT

checks=0
pass() { checks=$((checks + 1)); }
fail() { echo "installer: FAILED: $*" >&2; exit 1; }

WINEARCH=win64 "$wine" wineboot -i >/dev/null 2>&1
"$wineserver" -w

drivers() { find "$WINEPREFIX/drive_c" -iname '*.sys' | sort; }
drivers_before=$(drivers)
"$wine" "$setup" /S
"$wineserver" -w

installed=$WINEPREFIX/drive_c/Program\ Files/Project1
while read -r file; do
  [ -f "$installed/$file" ] || fail "not installed: $file"
  cmp -s "$stage/$file" "$installed/$file" || fail "installed $file differs from the payload's"
done < <(cd "$stage" && find . -type f | sed 's|^\./||')
pass
[ -f "$installed/Uninstall.exe" ] || fail "no uninstaller"
pass
[ "$(drivers)" = "$drivers_before" ] || fail "a driver was installed: $(comm -13 <(echo "$drivers_before") <(drivers))"
pass

menu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Project1'
target='C:\Program Files\Project1\Project1.exe'
entries=$("$wine" "$tools/shortcut_list.exe" "$menu" | tr -d '\r' | sort)
expected=$(printf '%s\n' \
  "Project1 (English).lnk|$target|--lang en" \
  "Project1 (simulated port, English).lnk|$target|--simulate --lang en" \
  "Project1 (имитация порта).lnk|$target|--simulate" \
  "Project1.lnk|$target|" | sort)
[ "$entries" = "$expected" ] || fail "Start-menu entries:
$entries
expected:
$expected"
pass

# Each entry starts the program with its arguments: the stand-in prints
# them (and --version, given after them, as the real program answers it);
# the real program, given --version after them, answers with its version.
while IFS='|' read -r name path arguments; do
  if [ "$real_program" = true ]; then
    # shellcheck disable=SC2086 # the entry's arguments, split as Windows splits them
    output=$("$wine" "$path" $arguments --version 2>/dev/null | tr -d '\r' || true)
    wanted="Project1 $version"
  else
    # shellcheck disable=SC2086
    output=$("$wine" "$path" $arguments --version 2>/dev/null | tr -d '\r' | grep '^arg ' || true)
    wanted=$(for a in $arguments --version; do echo "arg $a"; done)
  fi
  [ "$output" = "$wanted" ] || fail "$name started the program with:
$output
expected:
$wanted"
  pass
done <<<"$entries"

key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Project1'
listed=$("$wine" reg query "$key" /reg:64 2>/dev/null | tr -d '\r')
grep -q 'DisplayName.*Project1' <<<"$listed" || fail "not listed in Apps: $listed"
grep -q "QuietUninstallString.*Uninstall.exe\" /S" <<<"$listed" || fail "no silent uninstall in Apps: $listed"
pass

"$wine" 'C:\Program Files\Project1\Uninstall.exe' /S
"$wineserver" -w
[ ! -e "$installed" ] || fail "left behind: $(cd "$installed" && find . | tr '\n' ' ')"
pass
[ ! -e "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Project1" ] ||
  fail "the Start-menu folder is left behind"
pass
if "$wine" reg query "$key" /reg:64 >/dev/null 2>&1; then fail "still listed in Apps"; fi
pass

echo "installer: $checks checks passed ($(du -k "$setup" | cut -f1) KiB installer)"
