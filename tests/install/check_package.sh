#!/usr/bin/env bash
# Builds the Debian package from the build tree into a throw-away folder,
# checks its control fields and contents, and runs lintian on it: any error
# that lintian reports fails the check.
# Usage: check_package.sh BUILD_DIR
set -uo pipefail
build=${1:?usage: check_package.sh BUILD_DIR}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log" >&2
  echo "FAIL: cpack -G DEB" >&2
  exit 1
fi
debs=("$out"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: cpack made no single .deb: ${debs[*]}" >&2
  exit 1
fi
deb=${debs[0]}
echo "package: $(basename "$deb")"

# Control fields. The library dependencies come from dpkg-shlibdeps; the
# platform plugins that Qt loads at run time are named by hand.
info=$(dpkg-deb -I "$deb")
echo "$info"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = project1 ] || fail "package name '$(field Package)'"
[[ "$(field Section)" =~ ^(electronics|science)$ ]] || fail "section '$(field Section)'"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "maintainer '$(field Maintainer)'"
depends=$(field Depends)
for library in libc6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins qt6-translations-l10n; do
  grep -Eq "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends lacks $library: $depends"
done
grep -q 'tracking' <<<"$(field Description)" || fail "the description does not say what the program is"

# Contents: everything under /usr, the files a user expects, no udev rule.
contents=$(dpkg-deb -c "$deb")
echo "$contents"
while read -r mode owner _ _ _ path _; do
  [[ "$path" == ./usr/* ]] || fail "outside /usr: $path"
  [ "$owner" = root/root ] || fail "$path owned by $owner"
  [[ "$path" == */udev/* ]] && fail "ships a udev rule: $path"
  [[ "$mode" == d* && "$mode" != drwxr-xr-x ]] && fail "directory $path has mode $mode"
done <<<"$contents"
for path in ./usr/bin/Project1 ./usr/share/applications/project1.desktop \
            ./usr/share/icons/hicolor/scalable/apps/project1.svg ./usr/share/icons/hicolor/48x48/apps/project1.png \
            ./usr/share/man/man1/Project1.1.gz ./usr/share/doc/project1/copyright \
            ./usr/share/doc/project1/changelog.gz ./usr/share/doc/project1/README.md \
            ./usr/share/applications/project1-simulator.desktop ./usr/share/doc/project1/docs/wiring.png \
            ./usr/share/doc/project1/docs/screenshot.png ./usr/share/doc/project1/docs/screenshot-en.png \
            ./usr/share/doc/project1/docs/lab-ru.md ./usr/share/doc/project1/docs/lab-en.md \
            ./usr/share/doc/project1/docs/guide-ru.md; do
  grep -q " $path\$" <<<"$contents" || fail "package lacks $path"
done
grep -Eq '^-rwxr-xr-x root/root .* \./usr/bin/Project1$' <<<"$contents" || fail "the program is not mode 0755"

# lintian: errors fail, warnings and notes are shown.
report=$(lintian --tag-display-limit 0 "$deb" 2>&1)
echo "lintian:"
echo "${report:-(no tags)}"
errors=$(grep '^E: ' <<<"$report")
[ -z "$errors" ] || fail "lintian errors: $errors"

exit $status
