#!/usr/bin/env bash
# Installs what the tests need, then builds and runs every suite: the ci suite first, as
# the others use what it builds, then two lines of suites side by side, as each line's
# tests leave a core idle much of the time (the browser's, Wine's, the fuzzers'). Each
# suite's output is shown whole once it ends. A line stops at its first suite that fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash tools/install-test-deps.sh

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
suite() {
    local title=$1 started=$SECONDS log status=0
    shift
    log=$(mktemp "$logs/suite.XXXXXX")
    # Run as a job of its own and waited for: a suite that is a function of this script
    # then stops at its first failing step, which `set -e` does not do for one that runs
    # as the left side of `||`.
    "$@" >"$log" 2>&1 &
    wait "$!" || status=$?
    {
        flock 9
        echo
        echo "== $title"
        cat "$log"
        if [ "$status" -eq 0 ]; then
            echo "== passed in $((SECONDS - started)) s"
        else
            echo "== FAILED (exit $status) after $((SECONDS - started)) s"
        fi
    } 9>>"$logs/shown"
    [ "$status" -eq 0 ] && echo "$title" >>"$logs/passed"
    return "$status"
}

# Each fuzz target for ten seconds, from its corpus: the player's keys, game files, and
# posts to the board: enough to catch what a change breaks at once; a long hunt is the same
# command with a larger -max_total_time, on a machine of its own.
fuzz_for_ten_seconds() {
    local target=$1 corpus=$2 work
    work=$(mktemp -d)
    cp "tests/fuzz/$corpus"/* "$work/"
    if ! (cd "$work" && "$root/build/fuzz/tests/fuzz/$target" -max_total_time=10 -timeout=20 -max_len=4096 \
        -print_final_stats=1 "$work" >"$work/log" 2>&1); then
        tail -60 "$work/log"
        echo "$target found a failure; add the input above to tests/fuzz/$corpus once it is fixed"
        return 1
    fi
    grep -E '^Done|stat::number_of_executed_units' "$work/log"
    rm -rf "$work"
}
# The three at once: each fuzzer runs on one core.
fuzz_each_target() {
    local failed=0 fuzzers=()
    fuzz_for_ten_seconds fuzz_game corpus >"$logs/fuzz_game" 2>&1 & fuzzers+=($!)
    fuzz_for_ten_seconds fuzz_game_file game-files >"$logs/fuzz_game_file" 2>&1 & fuzzers+=($!)
    fuzz_for_ten_seconds fuzz_board_post board-posts >"$logs/fuzz_board_post" 2>&1 & fuzzers+=($!)
    for fuzzer in "${fuzzers[@]}"; do wait "$fuzzer" || failed=1; done
    cat "$logs/fuzz_game" "$logs/fuzz_game_file" "$logs/fuzz_board_post"
    return "$failed"
}

# The Windows suite makes a Wine prefix of its own in the build tree as its first test.
windows_under_wine() {
    WINEDEBUG=-all cmake --workflow --preset windows
}

# The page: xterm.js, the test's browser driver and axe-core from npm, pinned by
# package-lock.json; the game built with Emscripten; then the page in headless Chromium,
# its screens compared with the screen model of the ci build, its game files read by the
# ci build's game (one begun in tmux, one the page saved), and a game put on the board
# (the ci build's) from the page it serves.
page_in_chromium() {
    npm ci --no-audit --no-fund --loglevel=error
    cmake --preset web >/dev/null
    cmake --build --preset web
    node --test tests/browser/page_test.js tests/browser/same_seed_test.js tests/browser/board_test.js
}

# The test presets run four tests at once on two cores: the terminal tests spend most of
# their time waiting on the game's seconds. The package is built and checked once, in ci,
# whose build has the board too: its API on SQLite and on a PostgreSQL of its own, killed
# while posting.
suite "Unit, screen, terminal, board and packaging tests (warnings are errors)" cmake --workflow --preset ci

page_and_windows() {
    suite "The page (Emscripten), played in headless Chromium, and served by the board" page_in_chromium &&
    suite "The Windows build (MinGW-w64), its tests under Wine" windows_under_wine
}
# One build with clang serves the other compiler, the macOS toolchain's standard library,
# and every test again under the sanitizers.
sanitized_and_fuzzed() {
    suite "clang with libc++, the macOS toolchain's standard library, under AddressSanitizer and UndefinedBehaviorSanitizer (warnings are errors)" cmake --workflow --preset sanitize &&
    suite "The fuzz targets (clang, libFuzzer) replay their corpora" cmake --workflow --preset fuzz &&
    suite "Half a minute of fuzzing, ten seconds for each target" fuzz_each_target
}
lines_failed=0
page_and_windows &
first_line=$!
sanitized_and_fuzzed &
second_line=$!
wait "$first_line" || lines_failed=1
wait "$second_line" || lines_failed=1

passed=$(wc -l <"$logs/passed")
echo
if [ "$lines_failed" -ne 0 ]; then
    echo "suites: $passed passed, and one or more failed (see == FAILED above)"
    exit 1
fi
echo "suites: $passed passed, 0 failed"
