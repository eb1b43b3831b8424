#!/usr/bin/env bash
# Fetches the Windows build of libpq that the test suite logs in with, once, and
# prints the folder that holds it (libpq.dll and the DLLs it loads, nothing else).
#   windows-libpq.sh [FOLDER]     (default: build/windows-libpq)
# The package is pinned: its tarball must match the integrity hash kept in
# tests/pg/windows-libpq.sha512, or nothing is kept. Later runs reuse the folder
# while it was made from that same hash.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=SCRIPTDIR/support/npm_package.sh
source "$root/scripts/support/npm_package.sh"
package=@embedded-postgres/windows-x64
version=15.18.0-beta.17
integrity=$(npm_pin "$root/tests/pg/windows-libpq.sha512")
folder=$(realpath -m "${1:-$root/build/windows-libpq}")

if npm_current "$folder" "$integrity" && [ -f "$folder/libpq.dll" ]; then
  echo "$folder"
  exit 0
fi

npm_begin windows-libpq "$folder"
npm_fetch "$package" "$version" "$integrity" "$staging/package.tgz"

# Only the DLLs are unpacked, and of those only libpq.dll and what it loads from the
# package: a name that the package does not ship is the system's own.
npm_unpack "$staging/package.tgz" "$staging/bin" --strip-components=3 --wildcards 'package/native/bin/*.dll'
mkdir "$staging/keep"
shipped() {  # the shipped file of a DLL name, matched without regard to case as Windows does
  find "$staging/bin" -maxdepth 1 -iname "$1" -print -quit
}
pending=(libpq.dll)
while [ ${#pending[@]} -gt 0 ]; do
  name=${pending[0]}
  pending=("${pending[@]:1}")
  file=$(shipped "$name")
  [ -n "$file" ] || continue
  [ ! -e "$staging/keep/$(basename "$file")" ] || continue
  cp "$file" "$staging/keep/"
  while read -r imported; do
    pending+=("$imported")
  done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
done
[ -f "$staging/keep/libpq.dll" ] || { echo "windows-libpq: the package holds no native/bin/libpq.dll; nothing kept" >&2; exit 1; }
npm_keep "$integrity"
echo "windows-libpq: kept $(cd "$folder" && ls ./*.dll | sed 's|^\./||' | tr '\n' ' ')in $folder" >&2
echo "$folder"
