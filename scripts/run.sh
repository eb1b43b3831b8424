#!/usr/bin/env bash
# Sets up what is missing, builds quorvel.exe and runs it with the given arguments:
# natively on Windows, under wine (in the build tree's own prefix) elsewhere.
#   scripts/run.sh -c localhost postgres 1234
# The first run installs and builds for some minutes: what it is doing meanwhile is
# said on standard error. Once everything is in place it says nothing, and standard
# output is the program's alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

say() { echo "run.sh: $*" >&2; }

# setup.sh names the packages it installs itself.
"$root/scripts/setup.sh"

build="$root/build/windows"
if [ ! -f "$build/CMakeCache.txt" ]; then
  say "configuring the Windows build in build/windows..."
  cmake --preset windows >/dev/null
fi
# Whether there is anything to build shows only in the build's own output (a dry run
# always names the re-run of CMake, as the source globs are checked afresh each time):
# the first line of real work is announced, and the whole output is shown if the
# build fails.
log=$(mktemp)
set +e
cmake --build --preset windows --target quorvel 2>&1 | {
  announced=
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    case $line in
      *"Re-checking globbed directories"* | "ninja: no work to do"*) ;;
      *)
        if [ -z "$announced" ]; then
          say "building quorvel.exe (the first time takes a few minutes)..."
          announced=1
        fi
        ;;
    esac
  done
  if [ -n "$announced" ]; then : >"$log.announced"; fi
}
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  cat "$log" >&2
  rm -f "$log" "$log.announced"
  say "the build failed (status $status)"
  exit "$status"
fi
if [ -f "$log.announced" ]; then say "quorvel.exe is built"; fi
rm -f "$log" "$log.announced"

exe="$build/bin/quorvel.exe"
case "$(uname -s)" in
  MINGW* | MSYS* | CYGWIN*) exec "$exe" "$@" ;;
  *)
    prefix="$build/wineprefix"
    if [ ! -f "$prefix/system.reg" ]; then
      say "preparing the wine prefix in build/windows/wineprefix (first time only, up to a few minutes)..."
    fi
    exec "$root/scripts/wine-run.sh" "$prefix" "$exe" "$@"
    ;;
esac
