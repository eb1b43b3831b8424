#!/usr/bin/env bash
# Another program built on the installed library, as its developers would: the library
# installed with `cmake --install`, examples/consumer configured against that prefix
# with find_package(Quorvel), built, and run under wine without and with the English
# catalogue beside it.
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

cp -r "$build/locale" "$work/consumer/locale"
english=$(run en_US.UTF-8)
echo "$english"
check "with the catalogue beside it the report is English" \
  test "$(printf '%s\n' "$english" | sed -n 's/^report: //p')" = "⚠ In the folder \"$folder\" there is no folder \"missing\"."

summary "consumer test"
