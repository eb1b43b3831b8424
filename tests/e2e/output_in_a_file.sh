#!/usr/bin/env bash
# Runs a command with its standard output and error in a file, printed once it has
# ended, and with no other descriptor of ours: a process that outlives the command
# then holds only that file open, never the caller's pipes, which the caller would
# otherwise read until it ends.
#   output_in_a_file.sh COMMAND [ARGUMENTS...]
set -uo pipefail
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for fd in /proc/$$/fd/*; do
  fd=${fd##*/}
  if [ "$fd" -gt 2 ] 2>/dev/null; then eval "exec $fd>&-" 2>/dev/null; fi
done
"$@" </dev/null >"$out" 2>&1
status=$?
cat "$out"
exit "$status"
