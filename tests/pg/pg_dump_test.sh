#!/usr/bin/env bash
# A real client proves the password file: a PostgreSQL server of its own on
# 127.0.0.1, a role with a password, quorvel.exe under wine making a code and
# writing pgpass.conf, pg_dump -w logging in with that file, and failing for want of
# a password once "quorvel -r" has removed it; then once more with a "-p" code.
#   pg_dump_test.sh QUORVEL_EXE WINE_RUN WINEPREFIX
set -euo pipefail

exe=$1
wine_run=$2
prefix=$(realpath -m "$3")
role=quorvel_backup
database=quorvel_db
# A backslash too: the password file needs it escaped.
password='Bk\s3cret!#42'

pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$pg_bin/initdb" ] || { echo "PostgreSQL server programs not found"; exit 1; }

work=$(mktemp -d /tmp/quorvel-pg.XXXXXX)
as_server() {
  # The server refuses to run as root.
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
[ "$(id -u)" -ne 0 ] || chown postgres: "$work"

cleanup() {
  as_server "$pg_bin/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../support/checks.sh"

# Programs under wine write to files, never to pipes: a wine service started on the
# way would hold a pipe open long after the program ends.
quorvel() {
  QUORVEL_WINE_TIMEOUT=60 "$wine_run" "$prefix" "$exe" "$@" </dev/null >"$work/out.txt" 2>>"$work/wine.log" || echo "$?" >"$work/status"
  tr -d '\r' <"$work/out.txt"
}

as_server "$pg_bin/initdb" -D "$work/data" -U postgres --auth-local=trust --auth-host=scram-sha-256 >/dev/null
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
as_server "$pg_bin/pg_ctl" -D "$work/data" -l "$work/data/server.log" -w \
  -o "-p $port -k $work -c listen_addresses=127.0.0.1" start >/dev/null
as_server "$pg_bin/psql" -h "$work" -p "$port" -U postgres -d postgres -q -v ON_ERROR_STOP=1 \
  -c "CREATE ROLE $role LOGIN PASSWORD '$password'" -c "CREATE DATABASE $database OWNER $role"
as_server "$pg_bin/psql" -h "$work" -p "$port" -U postgres -d "$database" -q -v ON_ERROR_STOP=1 \
  -c "SET ROLE $role" -c "CREATE TABLE backup_probe (note text)" -c "INSERT INTO backup_probe VALUES ('ok-42')"

# Where the program writes: the wine user's roaming application data.
appdata=$("$wine_run" "$prefix" cmd /c echo %APPDATA% </dev/null 2>/dev/null | tr -d '\r')
pgpass=$(WINEPREFIX=$prefix winepath -u "$appdata\\postgresql\\pgpass.conf" 2>/dev/null)
rm -f "$pgpass"

dump() {
  PGPASSFILE=$pgpass PGCONNECT_TIMEOUT=10 "$pg_bin/pg_dump" -w -h 127.0.0.1 -p "$port" -U "$role" "$database" \
    >"$work/dump.sql" 2>"$work/dump.err"
}

code=$(quorvel -c 127.0.0.1 "$role" "$password" | sed -n 's/^Quorvel - Password codificata:  //p')
check "quorvel -c gives a code" test -n "$code"
check "quorvel <code> sets the password" test "$(quorvel "$code")" = "Quorvel - Password impostata."
check "pgpass.conf is written" test -f "$pgpass"
# libpq on Linux ignores a password file that others may read; on Windows it has no
# such check, so the mode is set here only.
chmod 0600 "$pgpass"
check "pg_dump -w logs in with the password file" dump
check "the dump holds the table's row" grep -q 'ok-42' "$work/dump.sql"

check "quorvel -r removes the password" test "$(quorvel -r)" = "Quorvel - Password rimossa."
check "pgpass.conf is gone" test ! -e "$pgpass"
dump_fails() { ! dump; }
check "pg_dump -w now fails" dump_fails
check "for want of a password" grep -q 'no password supplied' "$work/dump.err"

# A code sealed for this account: the same file, the same login.
sealed=$(quorvel -p 127.0.0.1 "$role" "$password" | sed -n 's/^Quorvel - Password codificata:  //p')
check "quorvel -p gives a protected code" test "${sealed:0:1}" = p
check "quorvel <protected code> sets the password" test "$(quorvel "$sealed")" = "Quorvel - Password impostata."
[ ! -f "$pgpass" ] || chmod 0600 "$pgpass"
rm -f "$work/dump.sql"
check "pg_dump -w logs in with the password file of a protected code" dump
check "the dump holds the table's row again" grep -q 'ok-42' "$work/dump.sql"
check "quorvel -r removes it again" test "$(quorvel -r)" = "Quorvel - Password rimossa."

summary "pg_dump test"
