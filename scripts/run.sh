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
# Ninja's dry run lists the steps it would take; none means quorvel.exe is up to date
# (a changed CMakeLists.txt shows as a step too, the re-run of CMake).
if [ -n "$(cmake --build --preset windows --target quorvel -- -n 2>/dev/null | grep -v '^ninja: no work to do' || true)" ]; then
  say "building quorvel.exe (the first time takes a few minutes)..."
  cmake --build --preset windows --target quorvel >/dev/null
  say "built $build/bin/quorvel.exe"
fi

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
