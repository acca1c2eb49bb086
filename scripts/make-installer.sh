#!/usr/bin/env bash
# Makes the Windows installer of the files in STAGE (the unpacked zip) with
# NSIS (packaging/windows/project1.nsi):
#
#   scripts/make-installer.sh STAGE VERSION OUTFILE
#
# The uninstaller deletes exactly the files installed, listed here.
set -euo pipefail
cd "$(dirname "$0")/.."

stage=${1:?usage: $0 STAGE VERSION OUTFILE}
version=${2:?usage: $0 STAGE VERSION OUTFILE}
outfile=${3:?usage: $0 STAGE VERSION OUTFILE}
command -v makensis >/dev/null || { echo "makensis is not installed: scripts/install-deps.sh installs nsis." >&2; exit 1; }

# NSIS reads Windows paths: its include file names each file with
# backslashes, folders deepest first.
stage_abs=$(cd "$stage" && pwd)
files=$(mktemp --suffix=.nsh)
trap 'rm -f "$files"' EXIT
{
  printf '\xEF\xBB\xBF'
  (cd "$stage_abs" && find . -type f | sed 's|^\./||' | sort) |
    while read -r file; do printf 'Delete "$INSTDIR\\%s"\n' "${file//\//\\}"; done
  (cd "$stage_abs" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r) |
    while read -r dir; do printf 'RMDir "$INSTDIR\\%s"\n' "${dir//\//\\}"; done
} >"$files"

makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage_abs" -DFILES="$files" \
  -DICON="$PWD/packaging/project1.ico" \
  -DOUTFILE="$(realpath -m "$outfile")" packaging/windows/project1.nsi
