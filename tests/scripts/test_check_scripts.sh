#!/usr/bin/env bash
# Checks the repository's guard scripts on planted inputs:
#   check-conflict-markers.sh  a planted marker fails with its file and line;
#                              a clean tree and look-alike lines pass
#   check-format.sh            a planted mis-formatting fails naming its file;
#                              the formatted tree passes
#   kernel-runs.sh             a program the kernel refuses (an ELF for an
#                              unknown machine) is told apart from one that
#                              runs, or fails on its own, or is missing
# Usage: test_check_scripts.sh SOURCE_DIR
set -uo pipefail
src=${1:?usage: test_check_scripts.sh SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() { # description, expected status, actual status, [output, expected text]
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: status $3, expected $2"; failures=$((failures + 1)); return
  fi
  if [ $# -ge 5 ] && ! grep -qF -- "$5" <<<"$4"; then
    echo "FAIL: $1: output lacks '$5':"; echo "$4"; failures=$((failures + 1)); return
  fi
  echo "ok: $1"
}
run() { out=$("$@" 2>&1); status=$?; }

# Conflict markers, in a throw-away repository.
repo=$work/repo
git init -q "$repo"
mkdir -p "$repo/docs"
seven() { printf "%0.s$1" 1 2 3 4 5 6 7; }
{
  echo "# Title"
  echo "a line with $(seven '<') in the middle"
  echo "$(seven '=')="          # eight: a heading rule, not a marker
  echo "| a | table |"
} >"$repo/docs/clean.md"
git -C "$repo" add -A
run "$src/scripts/check-conflict-markers.sh" "$repo"
check "clean tree passes" 0 "$status"

for marker in "$(seven '<') HEAD" "$(seven '=')" "$(seven '>') main" "$(seven '|') base"; do
  printf 'one\ntwo\n%s\nfour\n' "$marker" >"$repo/docs/planted.md"
  git -C "$repo" add -A
  run "$src/scripts/check-conflict-markers.sh" "$repo"
  check "planted '$marker' fails naming file and line" 1 "$status" "$out" "docs/planted.md:3:"
done
git -C "$repo" rm -q --cached docs/planted.md
run "$src/scripts/check-conflict-markers.sh" "$repo"
check "an untracked file is not the tree's" 0 "$status"

# Formatting, in a throw-away repository with the project's .clang-format.
fmt=$work/fmt
git init -q "$fmt"
cp "$src/.clang-format" "$fmt/"
mkdir -p "$fmt/port"
printf '#pragma once\n\nnamespace lpt {\n\ninline int Twice(int value) { return 2 * value; }\n\n}  // namespace lpt\n' \
  >"$fmt/port/twice.h"
git -C "$fmt" add -A
run "$src/scripts/check-format.sh" "$fmt"
check "a formatted tree passes" 0 "$status"
printf 'int  Planted( int value ){\n  return value;}\n' >"$fmt/port/planted.cpp"
git -C "$fmt" add -A
run "$src/scripts/check-format.sh" "$fmt"
check "a planted mis-formatting fails naming the file" 1 "$status" "$out" "port/planted.cpp:1"
git -C "$fmt" rm -q --cached port/planted.cpp
run "$src/scripts/check-format.sh" "$fmt"
check "an untracked file is not checked" 0 "$status"

# Executable formats.
cp /bin/true "$work/foreign"
printf '\xff\x00' | dd of="$work/foreign" bs=1 seek=18 conv=notrunc status=none   # e_machine
run "$src/scripts/kernel-runs.sh" "$work/foreign" --version
check "a refused format says so" 3 "$status" "$out" "$work/foreign: Exec format error"
run "$src/scripts/kernel-runs.sh" /bin/true
check "a program that runs" 0 "$status"
run "$src/scripts/kernel-runs.sh" /bin/false
check "a program that fails on its own still ran" 0 "$status"
run "$src/scripts/kernel-runs.sh" "$work/missing"
check "a missing program is a set-up fault" 2 "$status"

echo "$failures failed"
[ "$failures" -eq 0 ]
