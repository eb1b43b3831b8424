#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every harness in fuzz/ for a short time, one
# after the other: by default about 20 seconds each, less when there are so many
# that the whole run would pass FUZZ_BUDGET seconds (270). Prints executions and
# coverage per harness, then "N passed, N failed"; exits non-zero on any failure.
#
#   scripts/fuzz.sh                       every harness, short
#   scripts/fuzz.sh --seconds 600 base64  chosen harnesses, for as long as asked
#   FUZZ_SEED=7 scripts/fuzz.sh           the short run along another path
#
# Each harness starts from its seeds in fuzz/corpus/<name>, and a run given a time also
# from what earlier such runs found (build/fuzz/work/<name>/corpus); the seeds are only
# read. An input that fails is kept as build/fuzz/work/<name>/crash-... ; replay it with
#   build/fuzz/bin/<name>_fuzzer <file>
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

seconds=""
selected=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    *) selected+=("$1"); shift ;;
  esac
done

registered=$(grep -c '^quorvel_add_fuzzer(' fuzz/CMakeLists.txt)
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is missing; scripts/setup.sh installs it" >&2
  echo "0 passed, $registered failed"
  exit 1
fi
if ! { cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j 2; }; then
  echo "fuzz: the fuzz preset did not build" >&2
  echo "0 passed, $registered failed"
  exit 1
fi

list=build/fuzz/harnesses.txt
harnesses=()
while IFS=$'\t' read -r name exe seeds dictionary; do
  if [ ${#selected[@]} -gt 0 ] && [[ ! " ${selected[*]} " == *" $name "* ]]; then continue; fi
  harnesses+=("$name"$'\t'"$exe"$'\t'"$seeds"$'\t'"$dictionary")
done <"$list"
if [ ${#harnesses[@]} -eq 0 ]; then
  echo "fuzz: no harness named ${selected[*]}" >&2
  echo "0 passed, 0 failed"
  exit 1
fi
# The short run searches the same inputs every time: from the seeds alone, with a
# fixed random seed and no corpus reloads, so that it passes or fails the same way on
# every run of the same tree, and a slower machine only stops earlier on the same path.
# Runs given a time go on from what earlier long runs found, with a new seed each time.
seed=${FUZZ_SEED:-0}
short=0
if [ -z "$seconds" ]; then
  short=1
  seed=${FUZZ_SEED:-1}
  budget=${FUZZ_BUDGET:-270}
  seconds=$((budget / ${#harnesses[@]}))
  [ "$seconds" -gt 20 ] && seconds=20
  [ "$seconds" -lt 1 ] && seconds=1
fi
echo "=== fuzzing ${#harnesses[@]} harnesses, $seconds s each ==="

passed=0
failed=0
for entry in "${harnesses[@]}"; do
  IFS=$'\t' read -r name exe seeds dictionary <<<"$entry"
  work="build/fuzz/work/$name"
  corpus="$work/corpus"
  # One run at a time in a harness's folder: a second one would write the same corpus
  # and the same log. The lock goes with this run's descriptor.
  mkdir -p "$work"
  exec {lock}>"$work/lock"
  if ! flock -n "$lock"; then
    exec {lock}>&-
    failed=$((failed + 1))
    printf '%-24s FAILED  (another run is using %s)\n' "$name" "$work"
    continue
  fi
  if [ "$short" -eq 1 ]; then
    corpus="$work/short-run"
    rm -rf "$corpus"
  fi
  mkdir -p "$corpus"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -seed="$seed" -reload=0 -artifact_prefix="$work/")
  [ "$dictionary" != "-" ] && options+=(-dict="$dictionary")
  log="$work/last-run.log"
  # The harness stops itself after the time asked; the outer limit only catches a
  # process that hangs on its way out.
  timeout --kill-after=10 $((seconds + 120)) "$exe" "${options[@]}" "$corpus" "$seeds" >"$log" 2>&1
  status=$?
  exec {lock}>&-
  done_line=$(grep -a -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1)
  runs=$(sed -n 's/^stat::number_of_executed_units:[[:space:]]*//p' "$log" | tail -n 1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$done_line")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$done_line")
  units=$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<<"$done_line")
  if [ "$status" -eq 0 ] && [ -n "$done_line" ]; then
    passed=$((passed + 1))
    printf '%-24s passed  %10s runs  cov %6s  ft %6s  corpus %5s\n' "$name" "${runs:-?}" "${cov:-?}" "${ft:-?}" \
      "${units:-?}"
  else
    failed=$((failed + 1))
    printf '%-24s FAILED  (exit %s, log %s)\n' "$name" "$status" "$log"
    grep -a -E -A2 'property failed|ERROR: |runtime error|SUMMARY: ' "$log" | head -n 12 | sed 's/^/    /'
    grep -a -E '^artifact_prefix=|Test unit written to' "$log" | tail -n 1 | sed 's/^/    /'
  fi
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
