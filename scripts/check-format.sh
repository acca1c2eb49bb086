#!/usr/bin/env bash
# Fails, naming each file, when a tracked C or C++ file is not formatted as
# .clang-format says. Reformat with:
#   git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format -i
#
#   scripts/check-format.sh [DIR]
#
# DIR is a git work tree (default: this checkout) with its .clang-format at
# the top. The tree holds no generated or vendored sources: moc, uic and
# rcc write theirs into the build folder, and GoogleTest comes from the
# system.
set -uo pipefail
dir=${1:-$(dirname "$0")/..}
if ! command -v clang-format >/dev/null; then
  echo "clang-format is missing: run scripts/install-deps.sh test" >&2
  exit 2
fi
if ! git -C "$dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "$dir is not a git work tree: formatting not checked." >&2
  exit 0
fi
mapfile -t files < <(git -C "$dir" ls-files '*.cpp' '*.h' '*.c')
[ ${#files[@]} -eq 0 ] && exit 0
if ! out=$(cd "$dir" && clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  echo "Not formatted as .clang-format says (reformat with clang-format -i):" >&2
  grep -oE '^[^:]+:[0-9]+:[0-9]+: (error|warning)' <<<"$out" | cut -d: -f1,2 | sort -u >&2
  exit 1
fi
exit 0
