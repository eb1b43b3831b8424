# Shared by the shell tests: one line a check, and the closing count.
#   source checks.sh; check "what" COMMAND...; ...; summary "NAME test"
checks=0
failures=0

check() {  # check DESCRIPTION COMMAND...
  checks=$((checks + 1))
  if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}

# Prints "NAME: N passed, N failed" and answers whether every check passed.
summary() {
  echo "$1: $((checks - failures)) passed, $failures failed"
  [ "$failures" -eq 0 ]
}

# Runs a Windows program under wine with its output in a file, never a pipe: a wine
# service started on the way (the desktop process, at the first clipboard use) would
# inherit a pipe and hold it open long after the program ends. Prints the output
# without carriage returns.
#   wine_output WINE_RUN PREFIX PROGRAM [ARGUMENTS...]
wine_output() {
  local out
  out=$(mktemp)
  QUORVEL_WINE_TIMEOUT=${QUORVEL_WINE_TIMEOUT:-60} "$@" </dev/null >"$out" 2>/dev/null
  tr -d '\r' <"$out"
  rm -f "$out"
}

#   wine_folder WINE_RUN PREFIX NAME: the Unix path of the folder that the Windows
#   variable NAME names (TEMP, APPDATA) in the prefix; a wine that printed nothing
#   (as one starting under load now and then does) is asked again, twice at most.
wine_folder() {
  local value
  for _ in 1 2 3; do
    value=$(wine_output "$1" "$2" cmd /c echo "%$3%")
    [ -z "$value" ] || [ "$value" = "%$3%" ] || break
    value=
  done
  [ -n "$value" ] && WINEPREFIX=$2 winepath -u "$value" 2>/dev/null
}
