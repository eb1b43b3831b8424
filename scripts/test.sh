#!/usr/bin/env bash
# Sets up what is missing, lints the sources, builds both flavours and runs every
# test: the portable code natively under AddressSanitizer and UndefinedBehaviorSanitizer,
# every fuzz harness for a short time, then the Windows build (unit tests and end-to-end tests of
# quorvel.exe) under wine, and last the check that two builds give the same release.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)

"$root/scripts/setup.sh"
# The Windows build of libpq that a test logs in with, fetched once and checked.
"$root/scripts/windows-libpq.sh" >/dev/null

# A lint finding fails the run, but only at the end, so that it hides no test result.
echo "=== lint: clang-format and clang-tidy ==="
lint_status=0
"$root/scripts/lint.sh" || lint_status=$?

echo "=== native build, sanitizers ==="
cmake --preset native
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

echo "=== fuzzing, native: every harness for a short time ==="
"$root/scripts/fuzz.sh"

echo "=== Windows build, under wine ==="
cmake --preset windows
cmake --build --preset windows -j "$jobs"
# One wine server, kept up for the whole suite, spares each test program its start-up.
# It is started apart from ctest's output pipes, which wine's services would
# otherwise hold open, and stopped at the end.
export WINEPREFIX="$root/build/windows/wineprefix"
"$root/scripts/wine-run.sh" "$WINEPREFIX" "$root/build/windows/bin/quorvel_noop.exe" </dev/null >/dev/null 2>&1
# A server left running (perhaps persistent) is stopped first, so this one is ours.
timeout 30 wineserver -k 2>/dev/null || true
timeout 60 wineserver -w 2>/dev/null || true
wineserver -p </dev/null >/dev/null 2>&1 || true
"$root/scripts/wine-run.sh" "$WINEPREFIX" "$root/build/windows/bin/quorvel_noop.exe" </dev/null >/dev/null 2>&1
trap 'timeout 30 wineserver -k 2>/dev/null || true; WINEPREFIX="$WINEPREFIX-system" timeout 30 wineserver -k 2>/dev/null || true' EXIT
# One at a time: the end-to-end tests share the clipboard of the prefix.
ctest --preset windows

echo "=== release: two builds give the same quorvel.exe and zip ==="
"$root/scripts/reproducible.sh"

if [ "$lint_status" -ne 0 ]; then
  echo "=== lint found problems: see its section above ===" >&2
  exit 1
fi
