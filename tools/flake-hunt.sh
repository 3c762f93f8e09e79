#!/usr/bin/env bash
# Hunts the tests that fail by chance: runs the terminal tests again and again in each
# CI preset while every core is kept busy by a load this script starts, and stops however
# it ends. A test that waits for a state passes under load; one that waits for a time
# does not, sooner or later.
#
#   tools/flake-hunt.sh [RUNS] [PRESET...]     RUNS defaults to 10, the presets to the
#                                               ones CI runs the terminal tests in
#
# Each preset is built first, without the load. The log of every failed run is kept in
# build/flake-hunt/. Exits 1 when any run failed.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-10}
shift || true
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(ci sanitize libcxx)
logs=build/flake-hunt
mkdir -p "$logs"

load=()
stop_load() {
    for pid in "${load[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${load[@]}"; do wait "$pid" 2>/dev/null || true; done
    load=()
}
trap stop_load EXIT
start_load() {
    for _ in $(seq "$(nproc)"); do
        bash -c 'while :; do :; done' &
        load+=($!)
    done
}

for preset in "${presets[@]}"; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j2 >/dev/null
done

declare -A failed_runs=()
summary=()
total=0
start_load
for preset in "${presets[@]}"; do
    failures=0
    for ((run = 1; run <= runs; run++)); do
        log="$logs/$preset-$run.log"
        if ctest --preset "$preset" -L terminal >"$log" 2>&1; then
            rm -f "$log"
            continue
        fi
        failures=$((failures + 1))
        # ctest lists each failed test on a line of its own: "  12 - terminal.continue (Failed)"
        while read -r name; do
            failed_runs["$preset $name"]=$((${failed_runs["$preset $name"]:-0} + 1))
        done < <(sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) (.*)$/\1/p' "$log")
        echo "$preset run $run failed: see $log"
    done
    summary+=("$preset: $runs runs, $failures failed")
    total=$((total + failures))
done
stop_load

echo
printf '%s\n' "${summary[@]}"
for key in "${!failed_runs[@]}"; do echo "  $key: failed in ${failed_runs[$key]} runs"; done | sort
[ "$total" -eq 0 ]
