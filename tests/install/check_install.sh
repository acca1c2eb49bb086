#!/usr/bin/env bash
# Installs the build into a throw-away prefix and checks the installed tree:
# the program, the menu entry, the icons, the manual page and the documents.
# Usage: check_install.sh BUILD_DIR
set -uo pipefail
build=${1:?usage: check_install.sh BUILD_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log" >&2
  rm -f "$prefix.log"
  echo "FAIL: cmake --install" >&2
  exit 1
fi
rm -f "$prefix.log"

# Nothing outside the two trees that a program of this kind owns.
stray=$(cd "$prefix" && find . -mindepth 1 -maxdepth 1 ! -name bin ! -name share)
[ -z "$stray" ] || fail "installed outside bin/ and share/: $stray"

# The program: an executable that finds its libraries without the build tree.
exe="$prefix/bin/Project1"
if [ -x "$exe" ] && file -b "$exe" | grep -q '^ELF .* executable'; then
  ! readelf -d "$exe" | grep -Eq '\((RUNPATH|RPATH)\)' || fail "the installed program keeps a run path"
  ! ldd "$exe" | grep -q 'not found' || fail "the installed program misses libraries: $(ldd "$exe" | grep 'not found')"
  version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$exe" --version 2>&1)
  [[ "$version" == "Project1 "[0-9]* ]] || fail "the installed program does not answer --version: $version"
else
  fail "no executable program at bin/Project1"
fi

# The menu entry: valid, starting the installed program, showing its icon.
desktop="$prefix/share/applications/project1.desktop"
if [ -f "$desktop" ]; then
  desktop-file-validate --no-hints "$desktop" || fail "desktop-file-validate rejects the menu entry"
  grep -qx 'Categories=Education;Science;Electronics;' "$desktop" || fail "menu entry categories"
  grep -Eq '^(Name|Comment)=.+' "$desktop" || fail "menu entry without Name or Comment"
  while read -r command; do
    [ -x "$prefix/bin/$command" ] || fail "menu entry starts $command, which is not installed"
  done < <(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ "$icon" = project1 ] || fail "menu entry icon is '$icon'"
else
  fail "no menu entry at share/applications/project1.desktop"
fi

# The icons: the scalable one and a bitmap of its own size in each folder.
icons="$prefix/share/icons/hicolor"
file -b "$icons/scalable/apps/project1.svg" 2>/dev/null | grep -q 'SVG' || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
  png="$icons/${size}x${size}/apps/project1.png"
  kind=$(file -b "$png" 2>/dev/null)
  [[ "$kind" == "PNG image data, $size x $size,"* ]] || fail "icon ${size}x${size}: ${kind:-missing}"
done

# The manual page: compressed, rendered without a warning, with its sections.
page="$prefix/share/man/man1/Project1.1.gz"
if gzip -t "$page" 2>/dev/null; then
  for locale in C C.UTF-8; do
    warnings=$(LC_ALL=$locale MANWIDTH=80 MANPAGER=cat man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns in the $locale locale: $warnings"
  done
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat man -l "$page" 2>/dev/null)
  for part in NAME SYNOPSIS OPTIONS 'EXIT STATUS' 'DEVICE PERMISSIONS' --simulate --port --lang 'rmmod lp' \
              'usermod -aG lp'; do
    grep -qF -- "$part" <<<"$text" || fail "manual page lacks '$part'"
  done
else
  fail "no compressed manual page at share/man/man1/Project1.1.gz"
fi

# The documents.
doc="$prefix/share/doc/project1"
cmp -s "$doc/README.md" "$(dirname "$0")/../../README.md" || fail "share/doc/project1/README.md is not the README"
grep -q '^Copyright: ' "$doc/copyright" 2>/dev/null || fail "no copyright file"
gzip -t "$doc/changelog.gz" 2>/dev/null || fail "no compressed changelog"

[ $status -eq 0 ] && echo "installed tree checked: $(cd "$prefix" && find . -type f | wc -l) files"
exit $status
