#!/usr/bin/env bash
# Sets up what is missing, builds quorvel.exe and runs it with the given arguments:
# natively on Windows, under wine (in the build tree's own prefix) elsewhere.
#   scripts/run.sh -c localhost postgres 1234
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/setup.sh"
cmake --preset windows >/dev/null
cmake --build --preset windows --target quorvel >/dev/null

exe="$root/build/windows/bin/quorvel.exe"
case "$(uname -s)" in
  MINGW* | MSYS* | CYGWIN*) exec "$exe" "$@" ;;
  *) exec "$root/scripts/wine-run.sh" "$root/build/windows/wineprefix" "$exe" "$@" ;;
esac
