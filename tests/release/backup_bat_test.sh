#!/usr/bin/env bash
# The example backup batch file as the Task Scheduler runs it: wine's cmd runs
# examples/backup.bat with QUORVEL, PGBIN and BACKUP_DIR taken from the environment.
# pg_dump.exe is a stand-in that notes what it finds in the password file it is given;
# quorvel.exe is the real one, and a stand-in with chosen exit statuses for the failures
# that cannot be made on demand. After every run, no password may be left: neither the
# user's password file nor a file of a login in the temporary folder.
#   backup_bat_test.sh SOURCE_DIR WINE_RUN PREFIX QUORVEL_EXE STANDIN_EXE
set -uo pipefail
source_dir=$1
wine_run=$2
prefix=$(realpath -m "$3")
quorvel_exe=$4
standin_exe=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../support/checks.sh"
# Both programs would read a PGPASSFILE of the host instead of the file checked here.
unset PGPASSFILE

windows_path() { WINEPREFIX=$prefix winepath -w "$1" 2>/dev/null; }

mkdir "$work/quorvel" "$work/pgbin"
cp "$standin_exe" "$work/quorvel/quorvel.exe"
cp "$standin_exe" "$work/pgbin/pg_dump.exe"
batch=$(windows_path "$source_dir/examples/backup.bat")
standin_quorvel=$(windows_path "$work/quorvel/quorvel.exe")
real_quorvel=$(windows_path "$quorvel_exe")
# Asked as the temporary folder is, again when a wine started under load prints nothing.
appdata=$(wine_folder "$wine_run" "$prefix" APPDATA)
pgpass=${appdata:+$appdata/postgresql/pgpass.conf}
check "the wine user's password file is found" test -n "$pgpass"

temp=$(wine_folder "$wine_run" "$prefix" TEMP)
check "the wine user's temporary folder is found" test -n "$temp"

# The same batch file with a code that no build accepts.
sed 's/^set CODE=.*/set CODE=zabc/' "$source_dir/examples/backup.bat" >"$work/refused.bat"
refused_batch=$(windows_path "$work/refused.bat")

# backup [NAME=VALUE...]: one run of the batch file ($run_batch, else the example) with
# these settings on top of the stand-ins; leaves $status, $output (the console),
# $errors (standard error), $calls (the stand-ins' log), $made (the files in the backup
# folder) and $left (whether a password file, or a file of a login, is left).
#
# Wine on a busy machine now and then does not start a program at all: cmd itself
# (the run prints nothing and calls no stand-in, although every way through the batch
# file prints a line), or the wmic that gives the date (the job stops with its "no
# date" line before any stand-in is called). Such a run tested nothing of the batch
# file, so it is run again, twice at most, and said so; a batch file that really ends
# that way does so every time and still fails. Where no date is the case under test
# ($date_expected=no), only a run that printed nothing is run again.
backup() {
  local attempt
  for attempt in 1 2 3; do
    backup_once "$@"
    if [ -z "$output" ] && [ -z "$calls" ]; then
      echo "note: wine started nothing (status $status; it said: $(tr -d '\r' <"$work/err" | head -c 300)); running it again"
    elif [ "${date_expected:-yes}" = yes ] && [ -z "$calls" ] && said "^Data di oggi non disponibile"; then
      echo "note: wine gave no date (wmic did not start); running it again"
    else
      break
    fi
  done
}
backup_once() {
  rm -rf "$work/target" "$pgpass"
  mkdir "$work/target"
  : >"$work/calls"
  env QUORVEL="$standin_quorvel" PGBIN="$(windows_path "$work/pgbin")" BACKUP_DIR="$(windows_path "$work/target")" \
    BACKUP_STANDIN_LOG="$(windows_path "$work/calls")" QUORVEL_WINE_TIMEOUT=120 "$@" \
    "$wine_run" "$prefix" cmd /c "${run_batch:-$batch}" </dev/null >"$work/out" 2>"$work/err"
  status=$?
  output=$(tr -d '\r' <"$work/out")
  errors=$(tr -d '\r' <"$work/err" | grep -a '^Quorvel' || true)
  calls=$(cat "$work/calls")
  made=$(ls "$work/target")
  if [ -e "$pgpass" ] || compgen -G "$temp/quorvel-*.conf" >/dev/null; then left=yes; else left=no; fi
  printf '%s\n' "--- $* -> status $status" "$output" "$errors" "$calls"
}
called() { grep -q -- "^$1" <<<"$calls"; }
not_called() { ! called "$1"; }
said() { grep -q -- "$1" <<<"$output"; }
today_before=$(date +%Y%m%d)

# A good night, with the real quorvel.exe and the code in the batch file.
backup QUORVEL="$real_quorvel"
today=$(date +%Y%m%d)
check "good night: status 0" test "$status" -eq 0
check "good night: pg_dump ran with the login the code carries in the file it was given" \
  called "password file: dbserver:\*:\*:backup:Esempio-2026\$"
check "good night: pg_dump logs in to the server the code names" called "pg_dump -w -h dbserver -U backup "
check "good night: the file is named with today's date as yyyyMMdd" \
  test "$made" = "gestionale_$today.backup" -o "$made" = "gestionale_$today_before.backup"
check "good night: the console says where the backup is" said "^Backup completato: .*gestionale_[0-9]\{8\}\.backup$"
check "good night: no password is left" test "$left" = no

# The nights that go wrong: batch | settings | status | pg_dump runs | quorvel's line on
# standard error | the console's verdict. Whatever happens, no password is left.
while IFS='|' read -r what which settings expected dumped complaint verdict; do
  run_batch=
  [ "$which" = refused ] && run_batch=$refused_batch
  # shellcheck disable=SC2086  # the settings are NAME=VALUE words
  backup $settings
  check "$what: status $expected" test "$status" -eq "$expected"
  if [ "$dumped" = yes ]; then
    check "$what: pg_dump ran" called "pg_dump "
  else
    check "$what: pg_dump did not run" not_called "pg_dump "
  fi
  [ -z "$complaint" ] || check "$what: quorvel says \"$complaint\"" grep -aq -- "^$complaint" <<<"$errors"
  check "$what: no password is left" test "$left" = no
  check "$what: the console says \"$verdict\"" said "^$verdict"
done <<CASES
pg_dump fails|example|QUORVEL=$real_quorvel BACKUP_STANDIN_DUMP_STATUS=1|1|yes||Backup NON riuscito.
the code is refused|refused|QUORVEL=$real_quorvel|1|no|Quorvel - La password crittografata non|Backup NON riuscito.
pg_dump cannot be started|example|QUORVEL=$real_quorvel PGBIN=C:\\nowhere|1|no|Quorvel - Impossibile avviare|Backup NON riuscito.
quorvel ends with 3|example|BACKUP_STANDIN_SET_STATUS=3|1|no||Backup NON riuscito.
quorvel crashes (negative status)|example|BACKUP_STANDIN_SET_STATUS=-1073741819|1|no||Backup NON riuscito.
CASES
run_batch=

# Neither wmic nor PowerShell can start: the job stops before the password is set.
date_expected=no
backup WINEDLLOVERRIDES="mscoree,mshtml=;wmic.exe=d;powershell.exe=d"
check "no date: status 1" test "$status" -eq 1
check "no date: quorvel never ran" test -z "$calls"
check "no date: no password left, no backup" test "$left" = no -a -z "$made"
check "no date: the console says why" said "^Data di oggi non disponibile"

summary "example backup batch file test"
