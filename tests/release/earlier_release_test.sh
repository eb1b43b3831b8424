#!/usr/bin/env bash
# Codes travel both ways between this version and the release before it: that
# release's quorvel.exe, built here from its commit, writes the same password file from
# a code of this version as this version does, and this version reads its codes as it
# does. Batch files in the field keep working whichever copy of the tool reads them.
#   earlier_release_test.sh SOURCE_DIR BUILD_DIR QUORVEL_EXE WINE_RUN PREFIX COMMIT
# Exits with 77 (skipped) when the repository lacks COMMIT, as a shallow clone or a
# source archive does.
set -uo pipefail
source_dir=$1
build=$2
exe=$3
wine_run=$4
prefix=$(realpath -m "$5")
commit=$6
source "$(dirname "$0")/../support/checks.sh"

if ! git -C "$source_dir" cat-file -e "$commit^{commit}" 2>/dev/null; then
  echo "the earlier release $commit is not in this repository: skipped"
  exit 77
fi

# Built once per build tree and kept: the commit never changes.
earlier="$build/earlier-release/$commit"
earlier_exe="$earlier/build/windows/bin/quorvel.exe"
if [ ! -f "$earlier_exe" ]; then
  rm -rf "$earlier" && mkdir -p "$earlier"
  timeout 120 git -C "$source_dir" archive "$commit" | timeout 120 tar -x -C "$earlier"
  (cd "$earlier" && timeout 300 cmake --preset windows -DQUORVEL_BUILD_TESTS=OFF >"$earlier.log" 2>&1 &&
    timeout 600 cmake --build --preset windows --target quorvel >>"$earlier.log" 2>&1) || cat "$earlier.log"
fi
check "the earlier release $commit is built" test -f "$earlier_exe"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LANG=C.UTF-8
unset LC_ALL
file_win=$(WINEPREFIX=$prefix timeout 60 winepath -w "$work/job.conf" 2>/dev/null)
run() {  # run EXE ARGUMENTS...: its lines, CR removed
  PGPASSFILE=$file_win QUORVEL_WINE_TIMEOUT=60 "$wine_run" "$prefix" "$@" </dev/null >"$work/out.txt" 2>/dev/null
  tr -d '\r' <"$work/out.txt"
}
code_of() { sed -n 's/^Quorvel - Password codificata:  //p'; }
file_set_by() {  # file_set_by EXE CODE: the password file that EXE writes from CODE
  rm -f "$work/job.conf"
  [ "$(run "$1" "$2")" = "Quorvel - Password impostata." ] || return 0
  od -An -tx1 "$work/job.conf"
}

# Logins of every form a code carries: plain, with '\', with ':' (escaped), outside
# ASCII in the ANSI code page and, with --utf8, in UTF-8.
logins=('db.example.org' 'backup' 'S3cret!'
  'db' 'dom\backup' 'pa\ss\'
  'host' 'u' 'perché-città'
  'host' 'u' 'Pa:ss')
for ((i = 0; i < ${#logins[@]}; i += 3)); do
  login=("${logins[@]:i:3}")
  what="login ${login[*]}"
  for option in "" --utf8; do
    new_code=$(run "$exe" -c $option "${login[@]}" | code_of)
    check "$what: this version makes a code ${option:+with $option}" test -n "$new_code"
    new_file=$(file_set_by "$exe" "$new_code")
    check "$what ${option}: this version sets the file" test -n "$new_file"
    check "$what ${option}: the earlier release sets the same file from it" \
      test "$(file_set_by "$earlier_exe" "$new_code")" = "$new_file"
  done
  old_code=$(run "$earlier_exe" -c "${login[@]}" | code_of)
  old_file=$(file_set_by "$earlier_exe" "$old_code")
  check "$what: the earlier release's code sets a file there" test -n "$old_file"
  check "$what: and the same file here" test "$(file_set_by "$exe" "$old_code")" = "$old_file"
done

summary "earlier release test"
