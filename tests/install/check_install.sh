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

# The menu entries, both valid, starting the installed program and showing
# its icon: one for real hardware, one for the simulated port, each with an
# action for English texts.
check_entry() {
  local desktop=$1 exec=$2
  if [ ! -f "$desktop" ]; then
    fail "no menu entry at ${desktop#$prefix/}"
    return
  fi
  desktop-file-validate --no-hints "$desktop" || fail "desktop-file-validate rejects $desktop"
  grep -qx 'Categories=Education;Science;Electronics;' "$desktop" || fail "$desktop: categories"
  grep -Eq '^Name=.+' "$desktop" && grep -Eq '^Name\[ru\]=.+' "$desktop" || fail "$desktop: Name or Name[ru] missing"
  grep -Eq '^Comment=.+' "$desktop" || fail "$desktop: no Comment"
  while read -r command; do
    [ -x "$prefix/bin/$command" ] || fail "$desktop starts $command, which is not installed"
  done < <(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ "$(sed -n '1,/^\[Desktop Action/s/^Exec=//p' "$desktop")" = "$exec" ] || fail "$desktop: main Exec is not '$exec'"
  grep -qx "Exec=$exec --lang en" "$desktop" || fail "$desktop: no action with '$exec --lang en'"
  icon=$(sed -n '1,/^\[Desktop Action/s/^Icon=//p' "$desktop")
  [ "$icon" = project1 ] || fail "$desktop: icon is '$icon'"
}
check_entry "$prefix/share/applications/project1.desktop" Project1
check_entry "$prefix/share/applications/project1-simulator.desktop" "Project1 --simulate"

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
  for part in NAME SYNOPSIS OPTIONS 'EXIT STATUS' WIRING 'DEVICE PERMISSIONS' --simulate --port --lang 'rmmod lp' \
              'usermod -aG lp' nAck Busy '"Pin10"' '"Pin11"' modules-load.d; do
    grep -qF -- "$part" <<<"$text" || fail "manual page lacks '$part'"
  done
else
  fail "no compressed manual page at share/man/man1/Project1.1.gz"
fi

# The documents.
doc="$prefix/share/doc/project1"
cmp -s "$doc/README.md" "$(dirname "$0")/../../README.md" || fail "share/doc/project1/README.md is not the README"
grep -q '^Copyright: ' "$doc/copyright" 2>/dev/null || fail "no copyright file"
grep -qx 'License: Expat' "$doc/copyright" 2>/dev/null || fail "the copyright file names no MIT (Expat) licence"
# Every picture the README shows, where its link leads from the installed
# README.
pictures=$(grep -o '!\[[^]]*\]([^)]*)' "$doc/README.md" 2>/dev/null | sed 's/.*(\(.*\))/\1/')
[ -n "$pictures" ] || fail "the README shows no picture"
for picture in $pictures; do
  file -b "$doc/$picture" 2>/dev/null | grep -q '^PNG image data' || fail "the README's picture $picture is not installed"
done
# Every document the README links (the worksheets, the guide), the same
# bytes as the source, where the link leads from the installed README.
documents=$(grep -o '](docs/[^)]*\.md)' "$doc/README.md" 2>/dev/null | sed 's/^](\(.*\))$/\1/' | sort -u)
[ -n "$documents" ] || fail "the README links no document"
for document in $documents; do
  cmp -s "$doc/$document" "$(dirname "$0")/../../$document" || fail "the README's document $document is not installed"
done
gzip -t "$doc/changelog.gz" 2>/dev/null || fail "no compressed changelog"

[ $status -eq 0 ] && echo "installed tree checked: $(cd "$prefix" && find . -type f | wc -l) files"
exit $status
