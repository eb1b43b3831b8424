#!/usr/bin/env bash
# The Windows PostgreSQL client itself reads the password file that quorvel.exe
# writes: a server of the test's own on 127.0.0.1, quorvel.exe under wine making codes
# and writing the file, and pq_login.exe, which logs in through the Windows build of
# libpq without being given a password, under the same wine. It finds the default file
# through the shell folder, as on a user's machine, or the file PGPASSFILE names.
#   windows_client_test.sh QUORVEL_EXE PQ_LOGIN_EXE WINE_RUN WINEPREFIX FETCH_SCRIPT
# FETCH_SCRIPT (scripts/windows-libpq.sh) prints the folder of libpq.dll, fetching it
# on first use.
#
# Each block below starts and ends with no password file of the tool's. A later block
# can use $code, $role and $password, client_logs_in and client_refused, and run the
# client as the child of another program: "$client_win" 127.0.0.1 $port ROLE postgres
# (PQ_LOGIN_LIBPQ_DIR, exported here, tells it where libpq is; PGPASSFILE in its
# environment, which file to read).
set -euo pipefail

source "$(dirname "$0")/windows_client.sh"

role=quorvel_backup
# A backslash, which the file must escape, and a blank, which the command line must
# keep inside one argument.
password='Bk\s3 cret!#42'
other_role=quorvel_other
other_password='0ther-Pw'
pg_server_start
pg_role "$role" "$password"
pg_role "$other_role" "$other_password"

# Programs under wine write to files, never to pipes: a wine service started on the
# way would hold a pipe open long after the program ends.
quorvel() {
  QUORVEL_WINE_TIMEOUT=60 "$wine_run" "$prefix" "$exe" "$@" </dev/null >"$work/out.txt" 2>>"$work/wine.log" || true
  tr -d '\r' <"$work/out.txt"
}
new_code() {  # new_code -c|-p: a code for the role's login
  quorvel "$1" 127.0.0.1 "$role" "$password" | sed -n 's/^Quorvel - Password codificata:  //p'
}

client_logs_in() {  # client_logs_in ROLE
  if client "$1" && [ "$(tr -d '\r' <"$work/client.out")" = "$1" ]; then return 0; fi
  sed 's/^/  client: /' "$work/client.out" "$work/client.err"
  return 1
}
client_refused() {  # client_refused ROLE: refused for want of a password, not for another reason
  local status=0
  client "$1" || status=$?
  if [ "$status" -eq 1 ] && grep -q 'no password supplied' "$work/client.err"; then return 0; fi
  echo "  client: status $status"
  sed 's/^/  client: /' "$work/client.out" "$work/client.err"
  return 1
}
with_pgpassfile() {  # with_pgpassfile FILE COMMAND...
  PGPASSFILE=$1 "${@:2}"
}

# The default file, where the program writes it and the client looks for it: the wine
# user's roaming application data. Left as it was found only when it was not there.
appdata=$(wine_folder "$wine_run" "$prefix" APPDATA)
pgpass=${appdata:+$appdata/postgresql/pgpass.conf}
rm -f "$pgpass"
trap 'rm -f "$pgpass"; pg_server_stop' EXIT

code=$(new_code -c)
check "quorvel -c gives a code" test -n "$code"

# The default file, found by the client through the shell folder.
check "quorvel <code> sets the password" test "$(quorvel "$code")" = "Quorvel - Password impostata."
check "the client logs in with the file the shell folder names" client_logs_in "$role"
check "quorvel -r removes the password" test "$(quorvel -r)" = "Quorvel - Password rimossa."
check "the client is then refused for want of a password" client_refused "$role"

# A job's own file, named by PGPASSFILE for the program and the client alike.
job="$work/job file.pgpass"
job_win=$(WINEPREFIX=$prefix timeout 60 winepath -w "$job" 2>/dev/null)
check "with PGPASSFILE, quorvel <code> sets the password" \
  test "$(with_pgpassfile "$job_win" quorvel "$code")" = "Quorvel - Password impostata."
check "the job's own file is written, nothing at the user's place" test -f "$job" -a ! -e "$pgpass"
check "the client logs in with the job's file" with_pgpassfile "$job_win" client_logs_in "$role"
check "the client without PGPASSFILE finds no password" client_refused "$role"
check "with PGPASSFILE, quorvel -r removes the password" \
  test "$(with_pgpassfile "$job_win" quorvel -r)" = "Quorvel - Password rimossa."
check "the job's own file is gone" test ! -e "$job"
check "the client with PGPASSFILE is then refused" with_pgpassfile "$job_win" client_refused "$role"

# A file that holds two other logins: the program's line goes first, the others stay
# usable, and -r takes only the program's away.
mkdir -p "$(dirname "$pgpass")"
printf 'elsewhere.example:5432:*:someone:pw1\r\n127.0.0.1:%s:*:%s:%s\r\n' "$port" "$other_role" "$other_password" \
  >"$pgpass"
check "quorvel <code> sets the password beside other logins" test "$(quorvel "$code")" = "Quorvel - Password impostata."
check "the client logs in as the program's login" client_logs_in "$role"
check "the client logs in as another login of the file" client_logs_in "$other_role"
check "quorvel -r beside other logins removes the password" test "$(quorvel -r)" = "Quorvel - Password rimossa."
check "the other login still logs in" client_logs_in "$other_role"
check "the program's login no longer does" client_refused "$role"
rm -f "$pgpass"

# A code sealed for this account sets the same login.
sealed=$(new_code -p)
check "quorvel -p gives a protected code" test "${sealed:0:1}" = p
check "quorvel <protected code> sets the password" test "$(quorvel "$sealed")" = "Quorvel - Password impostata."
check "the client logs in with the password of the protected code" client_logs_in "$role"
check "quorvel -r removes it" test "$(quorvel -r)" = "Quorvel - Password rimossa."
check "the client is refused once more" client_refused "$role"

# "quorvel -e": the client, run by the tool, logs in with a file of its own that no
# one else can name and that is gone once the tool has ended; the user's file is never
# made, and a PGPASSFILE already set is not what the client reads.
temp=$(wine_folder "$wine_run" "$prefix" TEMP)
run_with_login() {  # run_with_login ROLE [CODE]: the client as the program of -e
  local status=0
  QUORVEL_WINE_TIMEOUT=60 "$wine_run" "$prefix" "$exe" -e "${2:-$code}" "$client_win" 127.0.0.1 "$port" "$1" postgres \
    </dev/null >"$work/client.out" 2>"$work/client.err" || status=$?
  echo "$status" >"$work/status"
}
no_login_file_left() { ! compgen -G "$temp/quorvel-*.conf" >/dev/null; }
check "the wine user's temporary folder is found" test -n "$temp"
check "no file of a login in the temporary folder beforehand" no_login_file_left
run_with_login "$role"
check "-e: the client logs in as the code's login" test "$(tr -d '\r' <"$work/client.out")" = "$role"
check "-e: with the client's status" test "$(cat "$work/status")" = 0
check "-e: no file of the login left in the temporary folder" no_login_file_left
check "-e: the user's password file was never made" test ! -e "$pgpass"
run_with_login "$other_role"
check "-e: another login gets no password from the tool's file" \
  test "$(cat "$work/status")" = 1 -a -n "$(grep 'no password supplied' "$work/client.err")"
printf '127.0.0.1:*:*:%s:wrong\r\n' "$role" >"$job"
with_pgpassfile "$job_win" run_with_login "$role"
check "-e: the tool's file wins over a PGPASSFILE already set" test "$(tr -d '\r' <"$work/client.out")" = "$role"
check "-e: and that file is left as it was" test "$(cat "$job")" = "$(printf '127.0.0.1:*:*:%s:wrong\r\n' "$role")"
rm -f "$job"
run_with_login "$role" "$sealed"
check "-e: a protected code logs in too" test "$(tr -d '\r' <"$work/client.out")" = "$role"
check "-e: still nothing left behind" no_login_file_left

# Logins with ':' in the password or the user, which the file carries escaped: each,
# as a -c code and as a protected -p code, logs in through the file that
# "quorvel <code>" writes and through "-e".
colon_logins=("quorvel_colon1" 'Pa:ss' "quorvel_colon2" 'Pa\:ss' "quorvel_colon3" 'Pa:\' "quorvel:user" 'Us3r-Pw!')
for ((i = 0; i < ${#colon_logins[@]}; i += 2)); do
  login_user=${colon_logins[i]}
  pg_role "$login_user" "${colon_logins[i + 1]}"
  for kind in -c -p; do
    colon_code=$(quorvel "$kind" 127.0.0.1 "$login_user" "${colon_logins[i + 1]}" |
      sed -n 's/^Quorvel - Password codificata:  //p')
    what="$kind login $login_user / ${colon_logins[i + 1]}"
    check "$what: quorvel <code> sets the password" test "$(quorvel "$colon_code")" = "Quorvel - Password impostata."
    check "$what: the client logs in with the file" client_logs_in "$login_user"
    check "$what: quorvel -r removes it" test "$(quorvel -r)" = "Quorvel - Password rimossa."
    run_with_login "$login_user" "$colon_code"
    check "$what: the client logs in under -e" test "$(tr -d '\r' <"$work/client.out")" = "$login_user"
  done
done
check "no file of a login left after all of them" no_login_file_left

summary "Windows client test"
