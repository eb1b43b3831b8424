#!/usr/bin/env bash
# The nightly job end to end with real parts: a PostgreSQL 14 server of the test's own
# on 127.0.0.1 with a table of 5,000 rows and a role that may only read it; a code made
# by quorvel.exe; a copy of examples/backup.bat with its settings edited as its
# comments say; wine's cmd running it with the Windows pg_dump.exe 14.9; and the
# backup read back by pg_restore, every row of it. A code of a wrong password gives
# the job's status 1 and no backup. After every run nothing of the login is left.
#   nightly_backup_test.sh SOURCE_DIR WINE_RUN WINEPREFIX FETCH_SCRIPT [QUORVEL_EXE [BACKUP_BAT]]
# FETCH_SCRIPT (scripts/pg14-parts.sh) prints the folder of the parts, fetching them on
# first use. QUORVEL_EXE, a Unix path or a Windows one (C:\Program Files\Quorvel\
# quorvel.exe, an installed copy), defaults to SOURCE_DIR/build/windows/bin/quorvel.exe;
# BACKUP_BAT, likewise, to SOURCE_DIR/examples/backup.bat.
set -euo pipefail
source_dir=$1
wine_run=$2
prefix=$(realpath -m "$3")
fetch=$4
quorvel_exe=${5:-$source_dir/build/windows/bin/quorvel.exe}
backup_bat=${6:-$source_dir/examples/backup.bat}
started=$SECONDS

source "$(dirname "$0")/pg_server.sh"
source "$(dirname "$0")/../support/checks.sh"
# Nothing of the host's may stand in for the batch file's own settings.
unset PGPASSFILE PGPASSWORD PGHOST PGPORT PGUSER PGDATABASE QUORVEL PGBIN BACKUP_DIR

windows_path() {  # a Windows path as it is, a Unix one as wine names it
  if [[ $1 =~ ^[A-Za-z]:\\ ]]; then echo "$1"; else WINEPREFIX=$prefix timeout 60 winepath -w "$1" 2>/dev/null; fi
}
unix_path() {
  if [[ $1 =~ ^[A-Za-z]:\\ ]]; then WINEPREFIX=$prefix timeout 60 winepath -u "$1" 2>/dev/null; else echo "$1"; fi
}

parts=$("$fetch")
# The server of the distribution is newer than pg_dump 14 accepts: the test's server
# is the fetched one, with its libraries beside it. The shared server helpers run it;
# the distribution's psql, which speaks to a 14 server, does the rest.
client_bin=$pg_bin
pg_bin=$parts/server/bin
as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- env LD_LIBRARY_PATH="$parts/server/lib" "$@"
  else
    env LD_LIBRARY_PATH="$parts/server/lib" "$@"
  fi
}
pg_sql() {  # pg_sql [DATABASE] -c SQL...
  local database=postgres
  if [ "${1:-}" != -c ]; then database=$1; shift; fi
  timeout 60 "$client_bin/psql" -h "$work" -p "$port" -U postgres -d "$database" -q -v ON_ERROR_STOP=1 "$@"
}
pg_value() {  # pg_value DATABASE SQL: one value
  timeout 60 "$client_bin/psql" -h "$work" -p "$port" -U postgres -d "$1" -tAq -v ON_ERROR_STOP=1 -c "$2"
}

role=quorvel_nightly
password='Notte5000-Pw'
database=gestionale_prova
pg_server_start
check "the server is PostgreSQL 14" test "$(pg_value postgres 'SHOW server_version_num' | cut -c1-2)" = 14
pg_role "$role" "$password"
pg_sql -c "CREATE DATABASE $database"
pg_sql "$database" -c "CREATE TABLE fatture (id integer PRIMARY KEY, cliente text, importo numeric(12,2))" \
  -c "INSERT INTO fatture SELECT g, 'cliente ' || md5(g::text), g * 1.25 FROM generate_series(1, 5000) g" \
  -c "GRANT SELECT ON fatture TO $role"
# The rows, as one value that any lost or changed row alters.
rows_of() {  # rows_of DATABASE
  pg_value "$1" "SELECT count(*) || ' ' || md5(string_agg(id || '|' || cliente || '|' || importo, ',' ORDER BY id)) FROM fatture"
}
source_rows=$(rows_of "$database")
check "the table holds 5,000 rows" test "${source_rows%% *}" = 5000

quorvel_win=$(windows_path "$quorvel_exe")
new_code() {  # new_code PASSWORD: a code for the role's login
  QUORVEL_WINE_TIMEOUT=60 "$wine_run" "$prefix" "$quorvel_win" -c 127.0.0.1 "$role" "$1" \
    </dev/null >"$work/code.txt" 2>>"$work/wine.log" || true
  tr -d '\r' <"$work/code.txt" | sed -n 's/^Quorvel - Password codificata:  //p'
}
code=$(new_code "$password")
check "quorvel -c gives a code" test -n "$code"
wrong_code=$(new_code "not-$password")
check "quorvel -c gives a code of a wrong password" test -n "$wrong_code"

# The batch file laid out as an administrator edits it: the settings at its top, and
# the server, port, user and database on pg_dump's line.
mkdir "$work/backups"
pgbin_win=$(windows_path "$parts/pg_dump")
backups_win=$(windows_path "$work/backups")
lay_out() {  # lay_out CODE FILE
  QUORVEL_SET=$quorvel_win PGBIN_SET=$pgbin_win BACKUP_DIR_SET=$backups_win CODE_SET=$1 \
    SERVER_SET="-h 127.0.0.1 -p $port -U $role" DATABASE_SET=$database \
    python3 - "$(unix_path "$backup_bat")" "$2" <<'PY'
import os, re, sys
text = open(sys.argv[1], newline="").read()
def edit(pattern, replacement):
    global text
    text, count = re.subn(pattern, replacement if callable(replacement) else lambda _: replacement, text, flags=re.M)
    if count != 1:
        sys.exit(f"backup.bat: {count} lines match {pattern!r}, not one")
for name in ("QUORVEL", "PGBIN", "BACKUP_DIR"):
    edit(rf'^if not defined {name} set "{name}=[^"\r\n]*"',
         f'if not defined {name} set "{name}={os.environ[name + "_SET"]}"')
edit(r"^set CODE=\w+", "set CODE=" + os.environ["CODE_SET"])
edit(r'(?<=pg_dump\.exe" -w )-h dbserver -U backup(?= )', os.environ["SERVER_SET"])
edit(r'-F c -f ("%\w+%") gestionale(?=\r?$)', lambda m: m.expand(r"-F c -f \1 ") + os.environ["DATABASE_SET"])
open(sys.argv[2], "w", newline="").write(text)
PY
}
check "the batch file takes the settings of a good night" lay_out "$code" "$work/nightly.bat"
check "the batch file takes the settings of a wrong password" lay_out "$wrong_code" "$work/wrong.bat"

temp=$(wine_folder "$wine_run" "$prefix" TEMP)
check "the wine user's temporary folder is found" test -n "$temp"
appdata=$(wine_folder "$wine_run" "$prefix" APPDATA)
pgpass=${appdata:+$appdata/postgresql/pgpass.conf}
check "the wine user's password file is found" test -n "$pgpass"

# night BATCH: one run of the job by wine's cmd, as the Task Scheduler starts it; leaves
# $status, $output (the console, pg_dump's complaints included) and $seconds.
night() {
  local begun=$SECONDS
  status=0
  QUORVEL_WINE_TIMEOUT=180 "$wine_run" "$prefix" cmd /c "$(windows_path "$1")" \
    </dev/null >"$work/night.out" 2>"$work/night.err" || status=$?
  seconds=$((SECONDS - begun))
  output=$(cat "$work/night.out" "$work/night.err" | tr -d '\r')
  printf '%s\n' "--- $(basename "$1") -> status $status in $seconds s" "$output"
}
# Nothing of the login anywhere in the wine prefix (its drive and its registry), nor
# in the backups: no password file, no file of the tool's in the temporary folder, no
# copy of the password in any file, as bytes or as UTF-16.
login_left() {
  local utf16
  utf16=$(printf '%s' "$password" | sed 's/./&\\x00/g')
  [ -e "$pgpass" ] && echo "  left: $pgpass"
  compgen -G "$temp/quorvel-*" | sed 's/^/  left: /'
  LC_ALL=C grep -rlaF -e "$password" "$prefix" "$work/backups" | sed 's/^/  password in: /'
  LC_ALL=C grep -rlaP -e "$utf16" "$prefix" "$work/backups" | sed 's/^/  password (UTF-16) in: /'
  return 0
}
nothing_left() {
  local left
  left=$(login_left)
  [ -z "$left" ] || { echo "$left"; return 1; }
}
rm -f "$pgpass"
check "no login in the wine prefix beforehand" nothing_left

# wrong_night WHAT: the job with a code of a wrong password; pg_dump runs and is refused.
wrong_night() {
  night "$work/wrong.bat"
  check "$1: status 1" test "$status" -eq 1
  check "$1: pg_dump was refused by the server" grep -q 'password authentication failed' <<<"$output"
  check "$1: the console says the backup failed" grep -q "^Backup NON riuscito\.$" <<<"$output"
  check "$1: nothing of the login is left" nothing_left
}

wrong_night "wrong password"
check "wrong password: no backup, not even an empty one" test -z "$(ls -A "$work/backups")"

night "$work/nightly.bat"
check "good night: status 0" test "$status" -eq 0
backup=$(compgen -G "$work/backups/*" || true)
check "good night: the one file in the backup folder is today's backup" \
  test "$(basename "$backup")" = "gestionale_$(date +%Y%m%d).backup" -o \
  "$(basename "$backup")" = "gestionale_$(date -d '-1 minute' +%Y%m%d).backup"
check "good night: the console names it" grep -q "^Backup completato: .*gestionale_[0-9]\{8\}\.backup$" <<<"$output"
check "good night: nothing of the login is left" nothing_left
timeout 60 "$client_bin/pg_restore" -l "$backup" >"$work/toc.txt" 2>&1 || true
check "good night: the backup is pg_dump 14.9's" grep -q "Dumped by pg_dump version: 14\.9$" "$work/toc.txt"
check "good night: of the 14 server" grep -q "Dumped from database version: 14\." "$work/toc.txt"
pg_sql -c "CREATE DATABASE restored"
restore_status=0
timeout 120 "$client_bin/pg_restore" -h "$work" -p "$port" -U postgres -d restored --exit-on-error "$backup" \
  >"$work/restore.txt" 2>&1 || restore_status=$?
check "good night: pg_restore reads the backup back" test "$restore_status" -eq 0
restored_rows=$(rows_of restored 2>/dev/null || true)
echo "rows: source $source_rows, restored $restored_rows"
check "good night: every row comes back as it was" test "$restored_rows" = "$source_rows"

# A night that fails after a good one the same day leaves that backup alone.
good_sum=$(sha256sum <"$backup" 2>/dev/null || true)
wrong_night "wrong password after a good night"
check "wrong password after a good night: the backup folder holds the good backup alone" \
  test "$(compgen -G "$work/backups/*")" = "$backup"
check "wrong password after a good night: that backup is as it was" \
  test "$(sha256sum <"$backup" 2>/dev/null || true)" = "$good_sum"

echo "the whole check took $((SECONDS - started)) s"
summary "nightly backup test"
