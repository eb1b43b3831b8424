#!/usr/bin/env bash
# Whole-process timing under wine: quorvel.exe decoding a credential code and
# writing the password file (the batch-file call) against a do-nothing exe of the same toolchain, side by side in
# one hyperfine run; and "quorvel.exe -e <code> <do-nothing exe>" against the do-nothing
# exe alone, where the tool may add at most the cost of one do-nothing start. Under wine
# a program started by a Windows program costs more than one started from the shell
# (the do-nothing exe alone), so that one start is measured as the shell meets it
# (twice the do-nothing run) and as it is paid inside Windows: the least launcher, a
# do-nothing program that only starts the do-nothing exe (under the tool's console
# rule) and waits for it. The verdict is against the launcher, give or take the noise
# of the two measurements; the figures against the do-nothing exe alone are printed
# beside it. Prints hyperfine's table, the ratios of the medians, and the verdict.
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


# The 95% margin of the difference of two medians, so that a run the measurement cannot
# tell from its bound is not called above it.
def noise(a, b):
    return 1.96 * (median_error(a) ** 2 + median_error(b) ** 2) ** 0.5


# Twice noop alone: one start more as the shell pays for it.
print(f"bound 2 x noop {2*noop*1000:.1f} ms: quorvel -e takes {run/noop:.2f} x noop")
# The least launcher: one start more as a Windows program pays for it. The verdict.
margin = noise(results["run_noop"], results["spawn_noop"])
verdict = "within" if run <= spawn else "within the noise of" if run <= spawn + margin else "ABOVE"
print(f"median least launcher + noop {spawn*1000:.1f} ms ({(spawn - noop) / noop:.2f} do-nothing starts "
      f"to noop alone), noise {margin*1000:.1f} ms: quorvel -e is {verdict} the one do-nothing start allowed")
PY
rm -f "$json"
timeout 60 wine "$bin/quorvel.exe" -r >/dev/null
