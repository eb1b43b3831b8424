#!/usr/bin/env bash
# The long fuzzing campaign: every harness in fuzz/ (or the ones named) for
# FUZZ_CAMPAIGN_SECONDS each (1800, half an hour), one after the other, each going on
# from the corpus that earlier runs left in build/fuzz/work/<name>/corpus. Prints
# executions and coverage (libFuzzer's cov: and ft:) per harness, then
# "N passed, N failed".
#
#   scripts/fuzz-campaign.sh                 every harness, 30 minutes each
#   FUZZ_CAMPAIGN_SECONDS=300 scripts/fuzz-campaign.sh install_dirs path_macros
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec "$root/scripts/fuzz.sh" --seconds "${FUZZ_CAMPAIGN_SECONDS:-1800}" "$@"
