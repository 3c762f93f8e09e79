#!/usr/bin/env bash
# Installs what the tests need, then builds and runs every suite. Stops at the first
# suite that fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash tools/install-test-deps.sh

suites_passed=0
suite() {
    local started=$SECONDS
    echo
    echo "== $1"
    shift
    "$@"
    suites_passed=$((suites_passed + 1))
    echo "== passed in $((SECONDS - started)) s"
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
fuzz_each_target() {
    fuzz_for_ten_seconds fuzz_game corpus
    fuzz_for_ten_seconds fuzz_game_file game-files
    fuzz_for_ten_seconds fuzz_board_post board-posts
}

# The Windows suite makes a Wine prefix of its own in the build tree as its first test.
windows_under_wine() {
    WINEDEBUG=-all cmake --workflow --preset windows
}

# The page: xterm.js, the test's browser driver and axe-core from npm, pinned by
# package-lock.json; the game built with Emscripten; then the page in headless Chromium,
# its screens compared with the screen model of the ci build, its game files read by the
# ci build's game (one begun in tmux, one the page saved), and a game put on the board
# (built by the board's suite) from the page it serves.
page_in_chromium() {
    npm ci --no-audit --no-fund --loglevel=error
    cmake --preset web >/dev/null
    cmake --build --preset web
    node --test tests/browser/page_test.js tests/browser/same_seed_test.js tests/browser/board_test.js
}

# The test presets run four tests at once on two cores: the terminal tests spend most of
# their time waiting on the game's seconds. The package is built and checked once, in ci.
suite "Unit, screen, terminal and packaging tests (warnings are errors)" cmake --workflow --preset ci
suite "The board server: its API on SQLite and on a PostgreSQL of its own, killed while posting" cmake --workflow --preset board
suite "The page (Emscripten), played in headless Chromium, and served by the board" page_in_chromium
# One build serves both: the other compiler and the macOS toolchain's standard library,
# and every test run again under the sanitizers.
suite "clang with libc++, the macOS toolchain's standard library, under AddressSanitizer and UndefinedBehaviorSanitizer (warnings are errors)" cmake --workflow --preset sanitize
suite "The fuzz targets (clang, libFuzzer) replay their corpora" cmake --workflow --preset fuzz
suite "Half a minute of fuzzing, ten seconds for each target" fuzz_each_target
suite "The Windows build (MinGW-w64), its tests under Wine" windows_under_wine

echo
echo "suites: $suites_passed passed, 0 failed"
