#!/usr/bin/env bash
# Hunts the tests that fail by chance: runs the terminal tests again and again in each
# CI preset under a load this script starts, and stops however it ends. The load is of
# two kinds: a shell spinning on every core, and a copy of the project built again and
# again with as many compilers as cores, which also presses on memory and the disk and
# starts many short processes, as a parallel build or a browser beside CI does. A test
# that waits for a state passes under load; one that waits for a time does not, sooner
# or later.
#
#   tools/flake-hunt.sh [RUNS] [PRESET...]     RUNS defaults to 10, the presets to the
#                                               ones CI runs the terminal tests in
#
# Each preset is built first, without the load. The log of every failed run is kept in
# build/flake-hunt/. Exits 1 when any run failed, or when the build beside them failed
# (then the runs were not under the load they claim).
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-10}
shift || true
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(ci sanitize)
logs=build/flake-hunt
mkdir -p "$logs"

# The copy that is built beside the tests: the sources as they are here, with a build
# tree of their own, configured once; each build starts clean, so it keeps compiling.
scratch=$logs/scratch
builds=$logs/builds-done
prepare_build_load() {
    rm -rf "$scratch"
    mkdir -p "$scratch"
    tar -C . --exclude=./build --exclude=./node_modules --exclude=./.git -cf - . | tar -C "$scratch" -xf -
    (cd "$scratch" && cmake --preset ci >/dev/null)
}

# The spinning shells share this script's session, and so the scheduler's share of it,
# with the tests' scripts; the build runs in a session of its own, as another job on the
# machine would, so that stopping it stops the compilers it started as well.
spinners=()
sessions=()
tests=
stop_load() {
    # The test scripts first, on their own, so that each puts its tmux server away as it
    # ends: one stopped together with its tmux commands may leave its server behind.
    # Meanwhile ctest is held stopped, so that it starts no other test in their place.
    if [ -n "$tests" ]; then
        local scripts
        kill -STOP "$tests" 2>/dev/null || true
        scripts=$(pgrep -P "$tests" || true)
        for pid in $scripts; do kill "$pid" 2>/dev/null || true; done
        for _ in $(seq 100); do
            local alive=no
            for pid in $scripts; do ps -o stat= -p "$pid" | grep -qv '^Z' && alive=yes; done
            [ "$alive" = yes ] || break
            sleep 0.1
        done
        kill "$tests" 2>/dev/null || true
        kill -CONT "$tests" 2>/dev/null || true
    fi
    for pid in "${spinners[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${sessions[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
    for pid in "${spinners[@]}" "${sessions[@]}" $tests; do wait "$pid" 2>/dev/null || true; done
    spinners=()
    sessions=()
    tests=
}
trap stop_load EXIT
start_load() {
    for _ in $(seq "$(nproc)"); do
        bash -c 'while :; do :; done' &
        spinners+=($!)
    done
    : >"$builds"
    rm -f "$builds.failed"
    setsid bash -c 'while cmake --build "$1" -j "$(nproc)" --clean-first >"$2.log" 2>&1; do echo >>"$2"; done; : >"$2.failed"' \
        build-load "$scratch/build/ci" "$builds" &
    sessions+=($!)
}
# Runs without the build beside them would be counted as if under it.
check_build_load() {
    [ -e "$builds.failed" ] || return 0
    echo "the build beside the tests failed, see $builds.log"
    exit 1
}

for preset in "${presets[@]}"; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j2 >/dev/null
done
prepare_build_load

declare -A failed_runs=()
summary=()
total=0
start_load
for preset in "${presets[@]}"; do
    failures=0
    for ((run = 1; run <= runs; run++)); do
        log="$logs/$preset-$run.log"
        check_build_load
        ctest --preset "$preset" -L terminal >"$log" 2>&1 &
        tests=$!
        status=0
        wait "$tests" || status=$?
        tests=
        if [ "$status" -eq 0 ]; then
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
check_build_load
stop_load

echo
printf '%s\n' "${summary[@]}"
for key in "${!failed_runs[@]}"; do echo "  $key: failed in ${failed_runs[$key]} runs"; done | sort
echo "beside them: $(nproc) spinning shells, and $(wc -l <"$builds") whole builds of the project with $(nproc) jobs"
[ "$total" -eq 0 ]
