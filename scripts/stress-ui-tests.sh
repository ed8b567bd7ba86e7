#!/usr/bin/env bash
# Runs the tests labelled `ui` N times each while a parallel build loads the
# machine, and reports how often each one failed. A test that passes on a
# quiet machine but loses a race under load (an X server not yet ready or
# resetting, a wait that is too short) shows up here rather than in a CI run
# that fails by chance.
#
#   scripts/stress-ui-tests.sh [N] [build-folder] [regex]
#     N: rounds (default 10); build folder: default build; regex: only the
#     ui tests whose names match it (ctest -R), all of them by default.
#
# The build folder must already be built. Each round runs the whole label
# as CI does (ctest -L ui -j<cores>). The load is a build of the project from
# scratch in <build-folder>-stress-load, with ccache off, started again
# each time it ends, until the last round is over. The output of every
# round with a failure is kept in <build-folder>/stress-ui/ and the first
# one is printed. Exit status: 0 when every run passed, 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-10}
build=${2:-build}
only=${3:-}
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "stress-ui-tests: N must be a positive whole number" >&2; exit 2; }
[ -f "$build/CTestTestfile.cmake" ] || { echo "stress-ui-tests: $build is not a built build folder" >&2; exit 2; }
build=$(realpath "$build")
cores=$(nproc)
load=$build-stress-load
out=$build/stress-ui
# One run at a time per build folder: a second would wipe the first's results.
exec 9>"$build/stress-ui.lock"
flock -n 9 || { echo "stress-ui-tests: another run is using $build" >&2; exit 2; }
rm -rf "$out"
mkdir -p "$out"

cmake -S . -B "$load" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARDEMIX_BENCHMARKS=OFF >"$out/load-configure.log" 2>&1 ||
  { cat "$out/load-configure.log" >&2; echo "stress-ui-tests: the load build does not configure" >&2; exit 1; }

# The load runs in a process group of its own, so that it stops with
# everything it started.
set -m
(
  export CCACHE_DISABLE=1
  while :; do
    cmake --build "$load" --target clean >/dev/null 2>&1 || true
    cmake --build "$load" -j"$cores" >/dev/null 2>&1 || sleep 1
  done
) 9>&- &
load_pid=$!
set +m
stop_load() {
  kill -TERM -- "-$load_pid" 2>/dev/null || true
  wait "$load_pid" 2>/dev/null || true
}
trap stop_load EXIT

echo "stress-ui-tests: $rounds rounds of ctest -L ui -j$cores under a -j$cores build"
for ((i = 1; i <= rounds; i++)); do
  status=0
  ctest --test-dir "$build" -L ui ${only:+-R "$only"} -j"$cores" --output-on-failure --output-junit "$out/round-$i.xml" \
    >"$out/round-$i.log" 2>&1 9>&- || status=$?
  [ -s "$out/round-$i.xml" ] || { cat "$out/round-$i.log"; echo "stress-ui-tests: round $i left no results" >&2; exit 1; }
  if [ "$status" -eq 0 ]; then rm "$out/round-$i.log"; fi
  echo "round $i/$rounds: ctest exit status $status"
done
stop_load
trap - EXIT

# One line per test: runs, passes, failures, skips, and the rounds that failed.
summary=0
python3 - "$out" "$rounds" <<'EOF' || summary=$?
import collections, os, sys, xml.etree.ElementTree as ET
out, rounds = sys.argv[1], int(sys.argv[2])
counts = collections.defaultdict(lambda: collections.Counter())
failed_in = collections.defaultdict(list)
for i in range(1, rounds + 1):
    for case in ET.parse(os.path.join(out, f"round-{i}.xml")).getroot().iter("testcase"):
        name = case.get("name")
        if case.find("failure") is not None or case.find("error") is not None:
            outcome = "failed"
            failed_in[name].append(i)
        elif case.find("skipped") is not None or case.get("status") in ("notrun", "disabled"):
            outcome = "skipped"
        else:
            outcome = "passed"
        counts[name][outcome] += 1
if not counts:
    sys.exit("stress-ui-tests: no ui test ran")
width = max(len(n) for n in counts)
incomplete = False
print(f"{'test':<{width}}  runs  passed  failed  skipped")
for name in sorted(counts):
    c = counts[name]
    runs = sum(c.values())
    failed = failed_in.get(name, [])
    rounds_failed = f"  (rounds {', '.join(map(str, failed))})" if failed else ""
    print(f"{name:<{width}}  {runs:4}  {c['passed']:6}  {c['failed']:6}  {c['skipped']:7}{rounds_failed}")
    if runs != rounds:
        print(f"stress-ui-tests: {name} ran {runs} times in {rounds} rounds", file=sys.stderr)
        incomplete = True
sys.exit(1 if any(failed_in.values()) or incomplete else 0)
EOF
if [ "$summary" -ne 0 ]; then
  for ((i = 1; i <= rounds; i++)); do
    if [ -f "$out/round-$i.log" ]; then
      echo "== round $i, the first with a failure ($out/round-$i.log) =="
      cat "$out/round-$i.log"
      break
    fi
  done
  echo "stress-ui-tests: FAILED"
  exit 1
fi
echo "stress-ui-tests: every run passed"
