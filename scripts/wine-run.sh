#!/usr/bin/env bash
# Runs a Windows program under wine in the given private prefix:
#   wine-run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
# The prefix is made on first use; every run is bounded in time, so a wine process
# that waits for something cannot hang the caller.
set -euo pipefail

prefix=$(realpath -m "$1")
shift
export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine_cmd=wine

if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      timeout 300 "$wine_cmd" wineboot -i >/dev/null 2>&1 || true
      timeout 60 wineserver -w || true
    fi
  ) 9>"$prefix.lock"
fi

if [ -z "${QUORVEL_WINE_NOTE_STATUS:-}" ]; then
  exec timeout "${QUORVEL_WINE_TIMEOUT:-300}" "$wine_cmd" "$@"
fi
# The test suite asks for a line on standard error when a run fails: a program that
# ends before it prints anything (wine not starting it, say) leaves no other trace.
program=$(basename "$1")
run_noting_status() {
  started=$SECONDS
  status=0
  timeout "${QUORVEL_WINE_TIMEOUT:-300}" "$wine_cmd" "$@" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "wine-run.sh: $program ended with status $status after $((SECONDS - started)) s" >&2
  fi
}

gtest=
for argument in "$@"; do
  case $argument in --gtest_filter=*) gtest=1 ;; esac
done
if [ -z "$gtest" ]; then
  run_noting_status "$@"
  exit "$status"
fi

# A test program prints its filter before any test runs, so a run that fails with
# nothing on standard output never reached its tests: wine did not start it. Under
# load that happens, rarely, within a second of the start; such a run is tried once
# more. The output goes through a file, not a pipe that a wine service could hold.
output=$(mktemp)
trap 'rm -f "$output"' EXIT
for attempt in 1 2; do
  run_noting_status "$@" >"$output"
  cat "$output"
  if [ "$status" -eq 0 ] || [ -s "$output" ] || [ $((SECONDS - started)) -gt 1 ] || [ "$attempt" -eq 2 ]; then
    break
  fi
  echo "wine-run.sh: $program printed nothing, so it never ran; starting it once more" >&2
done
exit "$status"
