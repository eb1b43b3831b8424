#!/usr/bin/env bash
# Passwords outside ASCII against the server encodings they are made for, with the
# Windows client itself: a server in UTF8 computes a role's secret from the
# password's UTF-8 bytes, a server in WIN1252 from its code page 1252 bytes, and the
# client sends the bytes of the password file as they are. So a code made with
# --utf8 logs in to the first and one without it to the second, through the password
# file and through -e; -c tells which is which, and -i says what a code holds.
#   server_encoding_test.sh QUORVEL_EXE PQ_LOGIN_EXE WINE_RUN WINEPREFIX FETCH_SCRIPT
# The roles' passwords are set with SQL from a UTF-8 client, as an administrator on
# Linux or in pgAdmin sets them.
set -euo pipefail

source "$(dirname "$0")/windows_client.sh"

# The arguments below reach wine as UTF-8 only under a UTF-8 locale.
export LANG=C.UTF-8
unset LC_ALL

quorvel() {  # the program's lines, in UTF-8, on standard output
  # Every command of these prints a line; a run that printed none is a wine that started
  # nothing under load, and is run again, twice at most.
  for _ in 1 2 3; do
    QUORVEL_WINE_TIMEOUT=60 "$wine_run" "$prefix" "$exe" "$@" </dev/null >"$work/out.txt" 2>>"$work/wine.log" || true
    [ ! -s "$work/out.txt" ] || break
  done
  tr -d '\r' <"$work/out.txt" | iconv -f CP1252 -t UTF-8
}
code_of() {  # code_of OUTPUT: the code it printed
  sed -n 's/^Quorvel - Password codificata:  //p' <<<"$1"
}
logged_in_as() {  # logged_in_as ROLE: the last client run logged in as ROLE
  if [ "$(tr -d '\r' <"$work/client.out")" = "$1" ]; then return 0; fi
  sed 's/^/  client: /' "$work/client.out" "$work/client.err"
  return 1
}
wrong_password() {  # the last client run was refused for its password
  if grep -q 'password authentication failed' "$work/client.err"; then return 0; fi
  sed 's/^/  client: /' "$work/client.out" "$work/client.err"
  return 1
}
through_file() {  # through_file ROLE CODE: the client logs in with the file the code set
  [ "$(quorvel "$2")" = "Quorvel - Password impostata." ] || return 1
  local status=0
  client "$1" || status=$?
  quorvel -r >/dev/null
  return "$status"
}
through_e() {  # through_e ROLE CODE: the client, run by -e, logs in with its own file
  local status=0
  for _ in 1 2 3; do
    status=0
    QUORVEL_WINE_TIMEOUT=60 "$wine_run" "$prefix" "$exe" -e "$2" "$client_win" 127.0.0.1 "$port" "$1" postgres \
      </dev/null >"$work/client.out" 2>"$work/client.err" || status=$?
    # The client says who it logged in as, or why it did not: silence is a wine that
    # started nothing, run again.
    [ ! -s "$work/client.out" ] && [ ! -s "$work/client.err" ] || break
  done
  return "$status"
}
logs_in_both_ways() {  # logs_in_both_ways LABEL ROLE CODE: through the file the code sets, then -e
  check "$1 through the file" through_file "$2" "$3"
  check "  as the role" logged_in_as "$2"
  through_e "$2" "$3" || true
  check "$1 through -e" logged_in_as "$2"
}
role_with_password() {  # role_with_password NAME PASSWORD, the password sent as UTF-8
  pg_sql -c "SET client_encoding TO 'UTF8'" -c "CREATE ROLE \"$1\" LOGIN PASSWORD '$2'"
}
hint="Quorvel - Attenzione: la password contiene caratteri non ASCII, scritti nella codepage ANSI del sistema. \
Per un server con codifica UTF8 (SHOW server_encoding;) creare il codice con --utf8, es: Quorvel -c --utf8 <server> <user>"
says_utf8="Quorvel - Password: scritta in UTF-8 (per un server con codifica UTF8)."
says_ansi="Quorvel - Password: scritta nella codepage ANSI del sistema (per un server con codifica UTF8 serve un \
codice creato con --utf8)."

# Italian passwords, the euro sign, and one that code page 1252 cannot hold.
passwords=('perché' 'città€' 'àèéìòù' 'Łódź-1')
in_ansi=3

# --- A server in UTF8, as initdb makes it under any UTF-8 locale ----------------------
pg_server_start -E UTF8 --locale=C.UTF-8
check "the first server is in UTF8" test "$(pg_sql postgres -t -A -c 'SHOW server_encoding')" = UTF8
for ((i = 0; i < ${#passwords[@]}; ++i)); do
  role="utf8_role$i"
  password=${passwords[i]}
  role_with_password "$role" "$password"
  made=$(quorvel -c --utf8 127.0.0.1 "$role" "$password")
  code=$(code_of "$made")
  check "UTF8 '$password': -c --utf8 makes a code without the hint" \
    test -n "$code" -a "$(sed -n '3p' <<<"$made")" = ""
  check "UTF8 '$password': -i tells UTF-8" grep -qxF "$says_utf8" <(quorvel -i "$code")
  logs_in_both_ways "UTF8 '$password': the client logs in" "$role" "$code"
done
role=utf8_role0
password=${passwords[0]}
for command in -p -m; do
  code=$(code_of "$(quorvel "$command" --utf8 127.0.0.1 "$role" "$password")")
  logs_in_both_ways "UTF8 '$password': $command --utf8 logs in" "$role" "$code"
done
made=$(quorvel -c 127.0.0.1 "$role" "$password")
code=$(code_of "$made")
check "UTF8 '$password': -c without --utf8 gives the hint" grep -qxF "$hint" <<<"$made"
through_file "$role" "$code" || true
check "  and the server refuses its ANSI bytes" wrong_password
check "'${passwords[3]}' outside code page 1252 is refused without --utf8, naming it" \
  test "$(quorvel -c 127.0.0.1 utf8_role3 "${passwords[3]}")" = \
  "Quorvel - La password contiene caratteri che la codepage ANSI del sistema non rappresenta: per un server con codifica UTF8 creare il codice con --utf8."
pg_server_stop_only

# --- A server in WIN1252 ---------------------------------------------------------------
pg_server_start -E WIN1252 --locale=C
check "the second server is in WIN1252" test "$(pg_sql postgres -t -A -c 'SHOW server_encoding')" = WIN1252
for ((i = 0; i < in_ansi; ++i)); do
  role="ansi_role$i"
  password=${passwords[i]}
  role_with_password "$role" "$password"
  made=$(quorvel -c 127.0.0.1 "$role" "$password")
  code=$(code_of "$made")
  check "WIN1252 '$password': -c makes a code and gives the hint" grep -qxF "$hint" <<<"$made"
  check "WIN1252 '$password': -i tells the ANSI code page" grep -qxF "$says_ansi" <(quorvel -i "$code")
  logs_in_both_ways "WIN1252 '$password': the client logs in" "$role" "$code"
done
role=ansi_role1
password=${passwords[1]}
code=$(code_of "$(quorvel -m 127.0.0.1 "$role" "$password")")
check "WIN1252 '$password': an -m code logs in through the file" through_file "$role" "$code"
check "  as the role" logged_in_as "$role"
code=$(code_of "$(quorvel -c --utf8 127.0.0.1 "$role" "$password")")
through_file "$role" "$code" || true
check "WIN1252 '$password': a --utf8 code is refused by this server" wrong_password

summary "Server encoding test"
