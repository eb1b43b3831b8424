#!/usr/bin/env bash
# The release zip as an administrator meets it: made by the package target, unpacked
# into an empty folder, and the exe run from there under wine.
#   release_zip_test.sh BUILD_DIR WINE_RUN PREFIX VERSION
set -uo pipefail
build=$1
wine_run=$2
prefix=$3
version=$4
zip="$build/Quorvel-$version-win64.zip"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../support/checks.sh"
run() { wine_output "$wine_run" "$prefix" "$work/unpacked/quorvel.exe" "$@"; }

timeout 600 cmake --build "$build" --target package >"$work/build.log" 2>&1 || cat "$work/build.log"
check "the package target makes $(basename "$zip")" test -f "$zip"
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
listing=$(cd "$work/unpacked" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
check "the zip holds the exe, the administrators' guide, the example and the catalogue" \
  test "$listing" = "./LEGGIMI.txt ./examples/backup.bat ./locale/en/LC_MESSAGES/default.mo ./quorvel.exe "
# Notepad shows the guide as written only with CR LF line ends and, for its accented
# letters, the UTF-8 byte-order mark; cmd misreads labels in a batch file with bare LF.
only_crlf() { ! grep -q $'[^\r]$\|^$' "$1"; }
check "the guide starts with the UTF-8 byte-order mark" test "$(head -c 3 "$work/unpacked/LEGGIMI.txt")" = $'\xef\xbb\xbf'
check "the guide's lines end with CR LF" only_crlf "$work/unpacked/LEGGIMI.txt"
check "the example batch file's lines end with CR LF" only_crlf "$work/unpacked/examples/backup.bat"

check "without arguments: the usage text" test "$(run | head -n 1)" = "Quorvel"
code=$(run -c localhost postgres 1234 | sed -n 's/^Quorvel - Password codificata:  //p')
check "-c gives a code" test -n "$code"
check "the code sets the password" test "$(run "$code")" = "Quorvel - Password impostata."
check "-r removes it" test "$(run -r)" = "Quorvel - Password rimossa."

summary "release zip test"
