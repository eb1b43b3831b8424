#!/usr/bin/env bash
# A real client proves the password file: a PostgreSQL server of its own on
# 127.0.0.1, a role with a password, quorvel.exe under wine making a code and
# writing pgpass.conf, pg_dump -w logging in with that file, and failing for want of
# a password once "quorvel -r" has removed it; then once more with a "-p" code; then
# a job's own file named by PGPASSFILE, a file that holds two other logins, and
# APPDATA values that name no folder the client reads.
#   pg_dump_test.sh QUORVEL_EXE WINE_RUN WINEPREFIX
set -euo pipefail

exe=$1
wine_run=$2
prefix=$(realpath -m "$3")
role=quorvel_backup
database=quorvel_db
# A backslash too: the password file needs it escaped.
password='Bk\s3cret!#42'

source "$(dirname "$0")/pg_server.sh"
source "$(dirname "$0")/../support/checks.sh"

# Programs under wine write to files, never to pipes: a wine service started on the
# way would hold a pipe open long after the program ends.
# Every command here prints a line: a run that printed none is a wine that started
# nothing under load, and is run again, twice at most.
quorvel() {
  for _ in 1 2 3; do
    QUORVEL_WINE_TIMEOUT=60 "$wine_run" "$prefix" "$exe" "$@" </dev/null >"$work/out.txt" 2>>"$work/wine.log" || echo "$?" >"$work/status"
    [ ! -s "$work/out.txt" ] || break
  done
  tr -d '\r' <"$work/out.txt"
}

pg_server_start
other_role=quorvel_other
other_password='0ther-Pw'
pg_role "$role" "$password"
pg_sql -c "CREATE DATABASE $database OWNER $role"
pg_role "$other_role" "$other_password"
pg_sql "$database" -c "SET ROLE $role" -c "CREATE TABLE backup_probe (note text)" -c "INSERT INTO backup_probe VALUES ('ok-42')"

# Where the program writes: the wine user's roaming application data.
appdata=$(wine_folder "$wine_run" "$prefix" APPDATA)
pgpass=${appdata:+$appdata/postgresql/pgpass.conf}
rm -f "$pgpass"

dump_as() {  # dump_as ROLE, with the password file of PGPASSFILE
  PGCONNECT_TIMEOUT=10 "$pg_bin/pg_dump" -w -h 127.0.0.1 -p "$port" -U "$1" "$database" \
    >"$work/dump.sql" 2>"$work/dump.err"
}
dump() { PGPASSFILE=$pgpass dump_as "$role"; }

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

# A job with a password file of its own: PGPASSFILE names it for the program (the
# variable reaches it through wine as it stands) and for the client alike.
job_pgpass=$work/job%APPDATA%.pgpass
job_pgpass_win=$(WINEPREFIX=$prefix winepath -w "$job_pgpass" 2>/dev/null)
check "with PGPASSFILE, quorvel <code> sets the password" \
  test "$(PGPASSFILE=$job_pgpass_win quorvel "$code")" = "Quorvel - Password impostata."
check "the job's own file is written" test -f "$job_pgpass"
check "and nothing at the user's place" test ! -e "$pgpass"
[ ! -f "$job_pgpass" ] || chmod 0600 "$job_pgpass"
dump_job() { PGPASSFILE=$job_pgpass dump_as "$role"; }
check "pg_dump -w logs in with the job's file" dump_job
check "with PGPASSFILE, quorvel -r removes the password" \
  test "$(PGPASSFILE=$job_pgpass_win quorvel -r)" = "Quorvel - Password rimossa."
check "the job's own file is gone" test ! -e "$job_pgpass"

# A password file that already holds two other logins keeps them, in order, below the
# program's line, and pg_dump logs in with the program's login.
others=$(printf 'elsewhere.example:5432:*:someone:pw1\r\n127.0.0.1:%s:%s:%s:%s\r\n' "$port" "$database" "$other_role" \
  "$other_password")
mkdir -p "$(dirname "$pgpass")"
printf '%s' "$others" >"$pgpass"
marker="# Quorvel: la riga seguente e' gestita da Quorvel (Quorvel -r la rimuove)"
escaped_password=${password//\\/\\\\}
check "quorvel <code> sets the password beside other logins" test "$(quorvel "$code")" = "Quorvel - Password impostata."
check "the program's line comes first and the other logins follow as they were" \
  test "$(cat "$pgpass")" = "$(printf '%s\r\n127.0.0.1:*:*:%s:%s\r\n%s' "$marker" "$role" "$escaped_password" "$others")"
chmod 0600 "$pgpass"
other_login() {
  PGPASSFILE=$pgpass PGCONNECT_TIMEOUT=10 "$pg_bin/psql" -w -h 127.0.0.1 -p "$port" -U "$other_role" -d "$database" \
    -tAc "SELECT current_user" 2>>"$work/dump.err" | grep -qx "$other_role"
}
rm -f "$work/dump.sql"
check "pg_dump -w logs in with the program's login" dump
check "the dump holds the table's row once more" grep -q 'ok-42' "$work/dump.sql"
check "another login of the file still logs in" other_login
check "quorvel -r beside other logins removes the password" test "$(quorvel -r)" = "Quorvel - Password rimossa."
check "the other logins are left exactly" test "$(cat "$pgpass")" = "$others"
chmod 0600 "$pgpass"
check "pg_dump -w fails for want of the program's login" dump_fails
check "the other login still logs in" other_login
rm -f "$pgpass"

# APPDATA set inside Windows to something that names no folder the client reads: the
# file goes to the roaming application-data folder, where the client looks, and "-r"
# removes that same file.
exe_win=$(WINEPREFIX=$prefix winepath -w "$exe" 2>/dev/null)
# The batch file first shows the variable as the program gets it ("set" lists it, or
# says on standard error that there is none); the program's own lines follow.
with_appdata() {  # with_appdata SETTING ARGUMENT (SETTING as a batch file writes it)
  printf '@echo off\r\nset APPDATA=%s\r\nset APPDATA\r\n"%s" %s\r\n' "$1" "$exe_win" "$2" >"$work/run.bat"
  for _ in 1 2 3; do
    QUORVEL_WINE_TIMEOUT=60 "$wine_run" "$prefix" cmd /c "$(WINEPREFIX=$prefix winepath -w "$work/run.bat" 2>/dev/null)" \
      </dev/null >"$work/out.txt" 2>>"$work/wine.log" || true
    # As for quorvel above: the program's line missing, the batch file is run again.
    grep -qv '^APPDATA=' <(tr -d '\r' <"$work/out.txt") || continue
    break
  done
  tr -d '\r' <"$work/out.txt" | grep -v '^APPDATA=' || true
}
root_pgpass=$prefix/drive_c/postgresql/pgpass.conf
for setting in "" "Roaming" "%%USERPROFILE%%\\AppData\\Roaming"; do
  what="APPDATA=${setting//%%/%}"
  check "$what: quorvel <code> sets the password" test "$(with_appdata "$setting" "$code")" = "Quorvel - Password impostata."
  seen=${setting:+APPDATA=${setting//%%/%}}
  check "$what: the program saw that value" test "$(tr -d '\r' <"$work/out.txt" | grep '^APPDATA=' || true)" = "$seen"
  check "$what: the file is where the client reads it" test -f "$pgpass"
  [ ! -f "$pgpass" ] || chmod 0600 "$pgpass"
  rm -f "$work/dump.sql"
  check "$what: pg_dump -w logs in" dump
  check "$what: quorvel -r removes the password" test "$(with_appdata "$setting" -r)" = "Quorvel - Password rimossa."
  check "$what: the file is gone" test ! -e "$pgpass"
  check "$what: nothing at the drive's root" test ! -e "$root_pgpass"
  check "$what: nothing under the current folder" test ! -e "$PWD/Roaming"
done

# Logins with ':' in any field, and a password that ends in '\': the password file holds
# them escaped, and the client logs in with what it reads back. Each role may read the
# table through the role that owns it.
colon_logins=("quorvel_colon1" 'Pa:ss' "quorvel_colon2" 'Pa\:ss' "quorvel_colon3" 'Pa:\' "quorvel:user" 'Us3r-Pw!')
for ((i = 0; i < ${#colon_logins[@]}; i += 2)); do
  as_server "$pg_bin/psql" -h "$work" -p "$port" -U postgres -d postgres -q -v ON_ERROR_STOP=1 \
    -v name="${colon_logins[i]}" -v secret="${colon_logins[i + 1]}" -v owner="$role" <<'SQL'
CREATE ROLE :"name" LOGIN PASSWORD :'secret';
GRANT :"owner" TO :"name";
SQL
done
for ((i = 0; i < ${#colon_logins[@]}; i += 2)); do
  login_user=${colon_logins[i]}
  login_password=${colon_logins[i + 1]}
  for command in -c -p; do
    what="$command $login_user / $login_password"
    code=$(quorvel "$command" 127.0.0.1 "$login_user" "$login_password" | sed -n 's/^Quorvel - Password codificata:  //p')
    check "$what: a code is made" test -n "$code"
    check "$what: quorvel <code> sets the password" test "$(quorvel "$code")" = "Quorvel - Password impostata."
    escaped_user=${login_user//\\/\\\\}
    escaped_password=${login_password//\\/\\\\}
    check "$what: the file holds the login escaped" \
      test "$(cat "$pgpass" 2>/dev/null)" = "$(printf '127.0.0.1:*:*:%s:%s\r\n\r' "${escaped_user//:/\\:}" "${escaped_password//:/\\:}")"
    [ ! -f "$pgpass" ] || chmod 0600 "$pgpass"
    rm -f "$work/dump.sql"
    dump_colon() { PGPASSFILE=$pgpass dump_as "$login_user"; }
    check "$what: pg_dump -w logs in" dump_colon
    check "$what: the dump holds the table's row" grep -q 'ok-42' "$work/dump.sql"
    check "$what: quorvel -r removes the password" test "$(quorvel -r)" = "Quorvel - Password rimossa."
  done
done

summary "pg_dump test"
