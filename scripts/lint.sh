#!/usr/bin/env bash
# clang-format over every source of the project, and clang-tidy with the checks of
# .clang-tidy over the product code, the tests, the benchmarks and the fuzz harnesses:
# the portable sources through the compile databases of the native, bench and fuzz
# builds, the Win32 platform, the entry point and the programs that run under wine
# through the mingw-w64 one. Exits non-zero on any finding. The test command runs it
# first.
#
# clang-tidy runs once a file, as many at once as there are cores (LINT_JOBS=<n> sets
# fewer on a shared machine); most of the time goes into the test framework's headers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${LINT_JOBS:-$(nproc 2>/dev/null || echo 2)}

"$root/scripts/setup.sh"
cmake --preset native >/dev/null
cmake --preset windows >/dev/null
cmake --preset bench >/dev/null
cmake --preset fuzz >/dev/null

status=0
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}" || status=1

# The Windows-only sources: the Win32 platform, the entry point, the end-to-end tests
# and the programs that run under wine.
windows_only='win32|wmain|e2e/|tests/pg/|tests/release/|noop|bench/spawn|expand_timing|path_timing'
mapfile -t windows < <(git ls-files '*.cpp' | grep -E "$windows_only")
mapfile -t portable < <(git ls-files 'src/*.cpp' 'tests/*.cpp' | grep -v -E "$windows_only")
mapfile -t benchmarks < <(git ls-files 'bench/*.cpp' | grep -v -E "$windows_only")
mapfile -t harnesses < <(git ls-files 'fuzz/*.cpp')

# One clang-tidy a file, $jobs at once, each writing to a file of its own, so that
# the findings of files linted side by side never interleave in one pipe. Only
# findings in the project's own files count; system headers are filtered out.
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
tidy() {
  local database=$1
  shift
  [ $# -gt 0 ] || return 0
  local batch
  batch=$(mktemp -d "$reports/batch.XXXXXX")
  # The file is the last argument; a clang-tidy stopped by its deadline is a finding.
  printf '%s\0' "$@" | xargs -0 -n 1 -P "$jobs" sh -c '
    for file; do :; done
    log="$0/$(printf %s "$file" | tr / _).log"
    timeout 600 clang-tidy --quiet "$@" >"$log" 2>&1
    [ $? -ne 124 ] || echo "$PWD/$file:1:1: error: clang-tidy did not finish within 600 s" >>"$log"' \
    "$batch" -p "$database" "${extra[@]}"
  cat "$batch"/*.log | grep -A3 -E "^$root/[^:]+:[0-9]+:[0-9]+: (warning|error):" || true
}
# The gcc builds pass warning options that clang does not know (-Wno-restrict).
extra=(--extra-arg=-Wno-unknown-warning-option)
out=$(tidy build/native "${portable[@]}")
out+=$(tidy build/bench "${benchmarks[@]}")
out+=$(tidy build/fuzz "${harnesses[@]}")
mingw=$(ls -d /usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++ | head -n 1)
extra=(--extra-arg=-Wno-unknown-warning-option --extra-arg=--target=x86_64-w64-mingw32 --extra-arg="-isystem$mingw"
  --extra-arg="-isystem$mingw/x86_64-w64-mingw32" --extra-arg=-isystem/usr/x86_64-w64-mingw32/include)
out+=$(tidy build/windows "${windows[@]}")
if [ -n "$out" ]; then
  printf '%s\n' "$out"
  status=1
fi
exit "$status"
