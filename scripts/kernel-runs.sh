#!/usr/bin/env bash
# Tells whether this machine's kernel runs a program's executable format.
#
#   scripts/kernel-runs.sh PROGRAM [ARG...]
#
# Runs PROGRAM with ARGs and exits 0 when the kernel started it, whatever the
# program itself answered. Exits 3, with "PROGRAM: Exec format error" on
# standard output, when the kernel refused the file's format, as a kernel
# built without 32-bit x86 support does for every 32-bit program, Wine's
# 32-bit loader among them. A program that is not there or
# not executable is a set-up fault, not a format refusal: exit 2.
set -uo pipefail
program=${1:?usage: kernel-runs.sh PROGRAM [ARG...]}
shift
if [ ! -f "$program" ] || [ ! -x "$program" ]; then
  echo "$program: not an executable file" >&2
  exit 2
fi
# The shell reports a refused format as status 126 with the system's words;
# any other outcome, a crash or an error of the program's own, means that it
# ran.
out=$("$program" "$@" 2>&1 </dev/null)
status=$?
if [ "$status" -eq 126 ] && grep -q 'Exec format error' <<<"$out"; then
  echo "$program: Exec format error"
  exit 3
fi
exit 0
