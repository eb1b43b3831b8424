#!/usr/bin/env bash
# clang-format over every source of the project, and clang-tidy with the checks of
# .clang-tidy over the product code: the portable sources through the native build's
# compile database, the Win32 platform and the entry point through the mingw-w64 one.
# Exits non-zero on any finding. The test command runs it first.
#
# clang-tidy over the tests, benchmarks and fuzz harnesses as well takes more than ten
# minutes on two cores, most of it in the test framework's headers, so it runs there
# only on request:  LINT_TIDY_EVERYTHING=1 scripts/lint.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)

"$root/scripts/setup.sh"
cmake --preset native >/dev/null
cmake --preset windows >/dev/null

status=0
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}" || status=1

# The Windows-only sources: the Win32 platform, the entry point, the end-to-end tests
# and the programs that run under wine.
windows_only='win32|wmain|e2e/|tests/pg/|tests/release/|noop|expand_timing|path_timing'
if [ "${LINT_TIDY_EVERYTHING:-}" = 1 ]; then
  cmake --preset bench >/dev/null
  cmake --preset fuzz >/dev/null
  mapfile -t windows < <(git ls-files '*.cpp' | grep -E "$windows_only")
  mapfile -t portable < <(git ls-files 'src/*.cpp' 'tests/*.cpp' | grep -v -E "$windows_only")
  mapfile -t benchmarks < <(git ls-files 'bench/*.cpp' | grep -v -E "$windows_only")
  mapfile -t harnesses < <(git ls-files 'fuzz/*.cpp')
else
  mapfile -t windows < <(git ls-files 'src/*.cpp' | grep -E "$windows_only")
  mapfile -t portable < <(git ls-files 'src/*.cpp' | grep -v -E "$windows_only")
  benchmarks=()
  harnesses=()
fi

# One clang-tidy a file, as many at once as there are cores. Only findings in the
# project's own files count; system headers are filtered out.
tidy() {
  local database=$1
  shift
  [ $# -gt 0 ] || return 0
  printf '%s\0' "$@" | xargs -0 -n 1 -P "$jobs" timeout 600 clang-tidy --quiet -p "$database" "${extra[@]}" 2>&1 |
    grep -A3 -E "^$root/[^:]+:[0-9]+:[0-9]+: (warning|error):" || true
}
extra=()
out=$(tidy build/native "${portable[@]}")
out+=$(tidy build/bench "${benchmarks[@]}")
out+=$(tidy build/fuzz "${harnesses[@]}")
mingw=$(ls -d /usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++ | head -n 1)
extra=(--extra-arg=--target=x86_64-w64-mingw32 --extra-arg="-isystem$mingw"
  --extra-arg="-isystem$mingw/x86_64-w64-mingw32" --extra-arg=-isystem/usr/x86_64-w64-mingw32/include)
out+=$(tidy build/windows "${windows[@]}")
if [ -n "$out" ]; then
  printf '%s\n' "$out"
  status=1
fi
exit "$status"
