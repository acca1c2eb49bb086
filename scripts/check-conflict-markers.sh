#!/usr/bin/env bash
# Fails, naming each file and line, when a tracked file holds a merge's
# conflict marker: a merge leftover must never land.
#
#   scripts/check-conflict-markers.sh [DIR]
#
# DIR is a git work tree (default: this checkout). Only the markers that git
# writes count, each at the start of a line: seven "<", "|" or ">" followed
# by a space or the line's end, and seven "=" alone on a line.
set -uo pipefail
dir=${1:-$(dirname "$0")/..}
if ! git -C "$dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "$dir is not a git work tree: conflict markers not checked." >&2
  exit 0
fi
hits=$(git -C "$dir" grep -nIE '^(<{7}( |$)|\|{7}( |$)|={7}$|>{7}( |$))')
if [ -n "$hits" ]; then
  echo "Conflict markers left by a merge (resolve the merge by hand):" >&2
  echo "$hits" >&2
  exit 1
fi
exit 0
