#!/usr/bin/env bash
# Sets up what is missing, builds both flavours and runs every test: the portable
# code natively under AddressSanitizer and UndefinedBehaviorSanitizer, then the
# Windows build (unit tests and end-to-end tests of quorvel.exe) under wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)

"$root/scripts/setup.sh"

echo "=== native build, sanitizers ==="
cmake --preset native
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

echo "=== Windows build, under wine ==="
cmake --preset windows
cmake --build --preset windows -j "$jobs"
status=0
# One at a time: the end-to-end tests share the clipboard of the prefix.
ctest --preset windows || status=$?
# Leave no wine server of this prefix behind.
WINEPREFIX="$root/build/windows/wineprefix" wineserver -k 2>/dev/null || true
exit "$status"
