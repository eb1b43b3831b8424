#!/usr/bin/env bash
# Whole-process timing under wine: quorvel.exe decoding a credential code and
# writing the password file (the batch-file call) against a do-nothing exe of the same toolchain, side by side in
# one hyperfine run; and "quorvel.exe -e <code> <do-nothing exe>" against the do-nothing
# exe alone, where the tool may add at most the cost of one do-nothing start: the -e run
# may take at most twice the do-nothing run, give or take the noise of the two
# measurements. The least launcher of the do-nothing exe is timed beside them, to show
# how much of that one start a program started by another costs under wine. Prints
# hyperfine's table, the ratio of the medians, and the verdict on -e.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/setup.sh"
command -v hyperfine >/dev/null || { apt-get install -y -qq hyperfine >/dev/null; }
cmake --preset windows >/dev/null
cmake --build --preset windows --target quorvel quorvel_noop quorvel_spawn >/dev/null

bin="$root/build/windows/bin"
export WINEPREFIX="$root/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$root/scripts/wine-run.sh" "$WINEPREFIX" "$bin/quorvel_noop.exe"
code=$(timeout 60 wine "$bin/quorvel.exe" -c db.local backup s3cret | sed -n 's/^Quorvel - Password codificata:  //p' | tr -d '\r')
[ -n "$code" ] || { echo "no credential code produced" >&2; exit 1; }

# One persistent wine server for the whole measurement, as for the test suite, so no
# run pays for the server's start-up; stopped at the end.
# A server left running (perhaps persistent) is stopped first, so this one is ours.
timeout 30 wineserver -k 2>/dev/null || true
timeout 60 wineserver -w 2>/dev/null || true
wineserver -p </dev/null >/dev/null 2>&1 || true
trap 'timeout 30 wineserver -k 2>/dev/null || true' EXIT
json=$(mktemp)
# Bounded as a whole: a timeout around each run would add its own start to each.
timeout 1800 hyperfine -N --warmup 10 --runs "${RUNS:-60}" --export-json "$json" \
  -n noop "wine $bin/quorvel_noop.exe" \
  -n quorvel "wine $bin/quorvel.exe $code" \
  -n spawn_noop "wine $bin/quorvel_spawn.exe $bin/quorvel_noop.exe" \
  -n run_noop "wine $bin/quorvel.exe -e $code $bin/quorvel_noop.exe"
python3 - "$json" <<'PY'
import json
import statistics
import sys

results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
noop, quorvel = results["noop"]["median"], results["quorvel"]["median"]
print(f"median noop {noop*1000:.1f} ms, quorvel {quorvel*1000:.1f} ms, ratio {quorvel/noop:.3f}")
run, spawn = results["run_noop"]["median"], results["spawn_noop"]["median"]
print(f"median quorvel -e <code> noop {run*1000:.1f} ms: adds {(run - noop) / noop:.2f} do-nothing starts "
      f"to noop alone")


# The standard error of a median, from the spread of its runs.
def median_error(result):
    times = result["times"]
    return 1.2533 * statistics.stdev(times) / len(times) ** 0.5


# At most one do-nothing start more than noop alone: twice its median. The noise is
# the 95% margin of that difference, so a run that the measurement cannot tell from
# the bound is not called above it.
bound = 2 * noop
noise = 1.96 * (median_error(results["run_noop"]) ** 2 + (2 * median_error(results["noop"])) ** 2) ** 0.5
verdict = "within" if run <= bound else "within the noise of" if run <= bound + noise else "ABOVE"
print(f"bound 2 x noop {bound*1000:.1f} ms, noise {noise*1000:.1f} ms: quorvel -e is {verdict} "
      f"the one do-nothing start allowed")
# A program started by another costs more under wine than one started from Linux.
print(f"median least launcher + noop {spawn*1000:.1f} ms (a start from a Windows program, for comparison)")
PY
rm -f "$json"
timeout 60 wine "$bin/quorvel.exe" -r >/dev/null
