#!/usr/bin/env bash
# What the program cannot make for itself under wine, made from the Unix side, where
# wine shows it as the system would:
# - a password file that is a symbolic link to a file in another folder: setting and
#   removing the password change the target, which the client reads through the link,
#   and the link stays a link;
# - a password file that others may not read: the replaced file is no more readable
#   by them than the old one was. Wine keeps no access list on a file: it makes the Unix
#   mode from the one given and reads the mode back as entries for the owner and SYSTEM,
#   with Everyone when others may read. So what can be seen here is whether others may
#   read, not the entries themselves (owner and group bits come back as wine makes them).
#   password_file_link_test.sh WINE_RUN WINEPREFIX QUORVEL_EXE
set -uo pipefail
wine_run=$1
prefix=$(realpath -m "$2")
exe=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Without this the new file's default mode would depend on the caller.
umask 022
mkdir "$work/profile" "$work/elsewhere"
link=$work/profile/pgpass.conf
target=$work/elsewhere/target.conf
windows_path="Z:${work//\//\\}\\profile\\pgpass.conf"

quorvel() {
  PGPASSFILE=$windows_path timeout 300 "$wine_run" "$prefix" "$exe" "$@" </dev/null 2>/dev/null | tr -d '\r'
}

passed=0
failed=0
check() {
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "password file link: FAILED: $what"
    failed=$((failed + 1))
  fi
}
# Every file in both folders, each with its content, for a failure's message.
show() {
  for f in "$work"/profile/* "$work"/elsewhere/*; do
    [ -e "$f" ] || [ -L "$f" ] || continue
    echo "  $f: $(od -c "$f" 2>/dev/null | head -3 | tr '\n' ' ')"
  done
}
is_link_to_target() { [ -L "$link" ] && [ "$(readlink "$link")" = "$target" ]; }
holds() { [ "$(cat "$1")" = "$(printf '%b' "$2")" ]; }
no_password_left() { ! grep -rq 'backup:s3cret' "$work/profile" "$work/elsewhere"; }
# The permission bits of others on the file: 0 when they may not read it.
others_may_read() { [ $(($(stat -c '%a' "$1") % 10 & 4)) -ne 0 ]; }
only_files() { [ "$(ls -A "$work/profile" "$work/elsewhere" | tr '\n' ' ')" = "$1" ]; }

code=$(quorvel -c db.local backup s3cret | sed -n 's/^Quorvel - Password codificata:  //p')
check "quorvel -c gives a code" test -n "$code"

marker="# Quorvel: la riga seguente e' gestita da Quorvel (Quorvel -r la rimuove)"
kept='kept:*:*:x:y\r\n'
listing="$work/elsewhere: target.conf  $work/profile: pgpass.conf "

# A target with another login: the line goes into the target, first, and out again.
printf '%b' "$kept" >"$target"
ln -s "$target" "$link"
check "set through a link" test "$(quorvel "$code")" = "Quorvel - Password impostata."
check "the link is still a link to the target" is_link_to_target
check "the target holds the line above the other login" \
  holds "$target" "$marker\\r\\ndb.local:*:*:backup:s3cret\\r\\n$kept"
check "nothing else is made (set, other login)" only_files "$listing"
check "remove through a link" test "$(quorvel -r)" = "Quorvel - Password rimossa."
check "the link is still a link after -r" is_link_to_target
check "the target holds the other login alone" holds "$target" "$kept"
check "no password after -r (other login)" no_password_left

# A target of the program's line alone: emptied, so that the link still names a file.
: >"$target"
check "set through a link to an empty file" test "$(quorvel "$code")" = "Quorvel - Password impostata."
check "the target holds the line alone" holds "$target" 'db.local:*:*:backup:s3cret\r\n\r\n'
check "remove of the line alone" test "$(quorvel -r)" = "Quorvel - Password rimossa."
check "the link is still a link after emptying" is_link_to_target
check "the target is empty" test -f "$target" -a ! -s "$target"
check "nothing else is left (line alone)" only_files "$listing"
check "no password after -r (line alone)" no_password_left

# A file that only its owner may read stays so when it is replaced.
rm -f "$link" "$target"
printf '%b' "$kept" >"$link"
chmod 600 "$link"
check "set on a file others may not read" test "$(quorvel "$code")" = "Quorvel - Password impostata."
check "others still may not read the replaced file" eval '! others_may_read "$link"'
check "remove from that file" test "$(quorvel -r)" = "Quorvel - Password rimossa."
check "others still may not read it after -r" eval '! others_may_read "$link"'
check "the other login is kept" holds "$link" "$kept"
# And one that others may read stays readable by them: the access list is the old
# file's, not one made up.
chmod 644 "$link"
check "set on a file others may read" test "$(quorvel "$code")" = "Quorvel - Password impostata."
check "others may still read it" others_may_read "$link"

if [ "$failed" -ne 0 ]; then show; fi
echo "password file link: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
