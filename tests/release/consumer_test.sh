#!/usr/bin/env bash
# Another program built on the installed library, as its developers would: the library
# installed with `cmake --install` (public headers only), examples/consumer configured
# against that prefix with find_package(Quorvel), built with <windows.h> before every
# installed header, and run under wine without and with the English catalogue beside
# it, calling every public member.
#   consumer_test.sh BUILD_DIR SOURCE_DIR WINE_RUN PREFIX TOOLCHAIN_FILE
set -uo pipefail
build=$1
source=$2
wine_run=$3
prefix=$4
toolchain=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../support/checks.sh"

check "the library installs" timeout 300 cmake --install "$build" --prefix "$work/install" --component Development
check "its package configuration is installed" test -f "$work/install/lib/cmake/Quorvel/QuorvelConfig.cmake"
headers=$(cd "$work/install/include" && find . -name '*.h' | sed 's|^\./||' | sort)
check "headers are installed" test -n "$headers"
check "no internal header is installed" test -z "$(printf '%s\n' "$headers" | grep '_internal\.h$')"
check "no installed header includes an internal one" \
  test -z "$(cd "$work/install/include" && grep -l '#include.*_internal\.h' $headers)"
not_included=$(for h in $headers; do grep -q -x "#include \"$h\"" "$source/examples/consumer/consumer.cpp" || echo "$h"; done)
check "the consumer includes every installed header${not_included:+ (not: $not_included)}" test -z "$not_included"
check "the consumer configures against the installed tree" \
  timeout 300 cmake -S "$source/examples/consumer" -B "$work/consumer" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_TOOLCHAIN_FILE=$toolchain" "-DQuorvel_DIR=$work/install/lib/cmake/Quorvel"
check "the consumer builds with <windows.h> before the library's headers" \
  timeout 600 cmake --build "$work/consumer"

run() { LANG=$1 wine_output "$wine_run" "$prefix" "$work/consumer/consumer.exe"; }
italian=$(run C)
echo "$italian"
folder=$(printf '%s\n' "$italian" | sed -n 's/^folder: //p')
check "the path macro expands" test -n "$folder" -a "${folder%quorvel-consumer}" != "$folder"
check "the report is Italian without a catalogue" \
  test "$(printf '%s\n' "$italian" | sed -n 's/^report: //p')" = "⚠ Nella cartella \"$folder\" non esiste la cartella \"missing\"."
check "TFyxFile::DeleteFile deletes through the macro's name" \
  test "$(printf '%s\n' "$italian" | grep -c -x -e 'deleted: yes' -e 'still there: no')" = 2
check "TFyxFile::GetFileVersionInfo reads through the macro's name" \
  test -n "$(printf '%s\n' "$italian" | sed -n 's/^version of kernel32: //p')"
check "the platform, the status line and the text line reach standard output" \
  test "$(printf '%s\n' "$italian" | grep -c -x -e 'raw: written' -e 'status: written' -e 'text: written')" = 3
# Every public member is called; each result the library promises is compared there.
every_member_answers() { printf '%s\n' "$1" | grep -q -x -E 'checks: [0-9]{3,}, wrong: 0'; }
check "every public member answers as promised" every_member_answers "$italian"

cp -r "$build/locale" "$work/consumer/locale"
english=$(run en_US.UTF-8)
echo "$english"
check "with the catalogue beside it the report is English" \
  test "$(printf '%s\n' "$english" | sed -n 's/^report: //p')" = "⚠ In the folder \"$folder\" there is no folder \"missing\"."
check "with the catalogue every public member answers as promised" every_member_answers "$english"

summary "consumer test"
