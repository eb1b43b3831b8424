#!/usr/bin/env bash
# "-r" on a full disk: a small file system mapped as a wine drive holds a password file
# with another login besides the program's, and is then filled up. The replacement
# finds no room for its new file; "-r" must take the program's line out all the same.
# Needs the right to mount a tmpfs (root); skipped (77) without it.
#   full_disk_test.sh WINE_RUN WINEPREFIX QUORVEL_EXE
set -uo pipefail
wine_run=$1
prefix=$(realpath -m "$2")
exe=$3
mnt=$(mktemp -d)
drive="$prefix/dosdevices/q:"
cleanup() {
  rm -f "$drive"
  umount "$mnt" 2>/dev/null
  rmdir "$mnt"
}
trap cleanup EXIT
if ! mount -t tmpfs -o size=256k tmpfs "$mnt" 2>/dev/null; then
  echo "full disk: no tmpfs can be mounted here; skipped"
  exit 77
fi
# The prefix is made on first use; the drive goes into it afterwards.
timeout 300 "$wine_run" "$prefix" "$exe" </dev/null >/dev/null 2>&1
ln -sfn "$mnt" "$drive"

marker="# Quorvel: la riga seguente e' gestita da Quorvel (Quorvel -r la rimuove)"
other=$'other.host:5432:db:c:d\r\n# a note\r\n'
printf '%s\r\ndb.local:*:*:backup:s3cret\r\n%s' "$marker" "$other" >"$mnt/pgpass.conf"
dd if=/dev/zero of="$mnt/filler" bs=4096 >/dev/null 2>&1
if printf 'x' >"$mnt/probe" 2>/dev/null; then
  echo "full disk: the file system took another file after it was filled"
  echo "full disk: 0 passed, 1 failed"
  exit 1
fi
rm -f "$mnt/probe"

output=$(PGPASSFILE='Q:\pgpass.conf' timeout 300 "$wine_run" "$prefix" "$exe" -r </dev/null 2>/dev/null)
status=$?
failed=0
if [ "$status" -ne 0 ] || [ "$output" != $'Quorvel - Password rimossa.\r' ]; then
  echo "full disk: -r ended with status $status, printing: $output"
  failed=1
fi
if [ "$(cat "$mnt/pgpass.conf")" != "$(printf '%s' "$other")" ]; then
  echo "full disk: the file holds:"
  od -c "$mnt/pgpass.conf" | head -20
  failed=1
fi
left=$(ls -A "$mnt" | grep -v -x -e pgpass.conf -e filler)
if [ -n "$left" ]; then
  echo "full disk: left beside the file: $left"
  failed=1
fi
if [ "$failed" -eq 0 ]; then
  echo "full disk: 1 passed, 0 failed"
else
  echo "full disk: 0 passed, 1 failed"
  exit 1
fi
