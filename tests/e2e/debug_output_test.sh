#!/usr/bin/env bash
# The trace line of a failed write reaches the real debugger output: wine prints
# debugger output on standard error when its "seh" channel is on.
#   debug_output_test.sh WINE_RUN WINEPREFIX E2E_TESTS_EXE
set -euo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Into a file, not a pipe: a wine service started on the way would hold a pipe open.
WINEDEBUG=warn+seh "$1" "$2" "$3" --gtest_filter=PasswordFile.FileHeldWithoutWriteSharingIsAFailedWrite \
  </dev/null >"$log" 2>&1 || true
expected='OutputDebugStringA "*** Quorvel, errore durante impostazione password Cannot create file '
if grep -q -F "[  PASSED  ] 1 test" "$log" && grep -q -F "$expected" "$log"; then
  echo "debug output: 1 passed, 0 failed"
else
  cat "$log"
  echo "debug output: 0 passed, 1 failed"
  exit 1
fi
