# shellcheck shell=bash
# What the tests that let the Windows client log in share: their arguments, the server
# of pg_server.sh, the checks, and the client itself. Sourced with the test's arguments:
#   source windows_client.sh QUORVEL_EXE PQ_LOGIN_EXE WINE_RUN WINEPREFIX FETCH_SCRIPT
# Sets exe, client_exe, wine_run, prefix, client_win (the client's Windows path) and
# PQ_LOGIN_LIBPQ_DIR (exported: where the client finds libpq; FETCH_SCRIPT,
# scripts/windows-libpq.sh, prints it, fetching it on first use), and defines
#   client ROLE   the client logs in to the server at $port as ROLE: its user on
#                 $work/client.out, the client's message on $work/client.err
exe=$1
client_exe=$2
wine_run=$3
prefix=$(realpath -m "$4")
fetch=$5

source "$(dirname "${BASH_SOURCE[0]}")/pg_server.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

libpq=$("$fetch")
PQ_LOGIN_LIBPQ_DIR=$(WINEPREFIX=$prefix timeout 60 winepath -w "$libpq" 2>/dev/null)
export PQ_LOGIN_LIBPQ_DIR
client_win=$(WINEPREFIX=$prefix timeout 60 winepath -w "$client_exe" 2>/dev/null)
unset PGPASSFILE

# Programs under wine write to files, never to pipes: a wine service started on the
# way would hold a pipe open long after the program ends.
client() {
  local status=0
  for _ in 1 2 3; do
    status=0
    QUORVEL_WINE_TIMEOUT=60 "$wine_run" "$prefix" "$client_exe" 127.0.0.1 "$port" "$1" postgres \
      </dev/null >"$work/client.out" 2>"$work/client.err" || status=$?
    # The client says who it logged in as, or why it did not: silence is a wine that
    # started nothing under load, run again, twice at most.
    [ ! -s "$work/client.out" ] && [ ! -s "$work/client.err" ] || break
  done
  return "$status"
}
