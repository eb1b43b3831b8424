#!/usr/bin/env bash
# clang-format and clang-tidy over the project's own sources: the portable code
# through the native build's compile database, the fuzz harnesses through the fuzz
# build's, the Windows code through the mingw-w64 one. Exits non-zero on any finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

command -v clang-format >/dev/null && command -v clang-tidy >/dev/null ||
  { apt-get install -y -qq clang-format clang-tidy >/dev/null; }
cmake --preset native >/dev/null
cmake --preset windows >/dev/null
cmake --preset bench >/dev/null
cmake --preset fuzz >/dev/null

status=0
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}" || status=1

# The Windows-only sources: the Win32 platform, the end-to-end tests and the timing
# programs that run under wine.
windows_only='win32|e2e/|noop|expand_timing'
mapfile -t windows < <(git ls-files '*.cpp' | grep -E "$windows_only")
mapfile -t benchmarks < <(git ls-files 'bench/*.cpp' | grep -v -E "$windows_only")
mapfile -t portable < <(git ls-files 'src/*.cpp' 'tests/*.cpp' | grep -v -E 'win32|e2e/')
# Only findings in the project's own files count; system headers are filtered out.
tidy() { clang-tidy --quiet "$@" 2>&1 | grep -A3 -E "^$root/[^:]+:[0-9]+:[0-9]+: (warning|error):" || true; }
out=$(tidy -p build/native "${portable[@]}")
out+=$(tidy -p build/bench "${benchmarks[@]}")
mapfile -t harnesses < <(git ls-files 'fuzz/*.cpp')
out+=$(tidy -p build/fuzz "${harnesses[@]}")
mingw=$(ls -d /usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++ | head -n 1)
out+=$(tidy -p build/windows --extra-arg=--target=x86_64-w64-mingw32 --extra-arg="-isystem$mingw" \
  --extra-arg="-isystem$mingw/x86_64-w64-mingw32" --extra-arg=-isystem/usr/x86_64-w64-mingw32/include \
  "${windows[@]}")
if [ -n "$out" ]; then
  printf '%s\n' "$out"
  status=1
fi
exit "$status"
