#!/usr/bin/env bash
# Measures what the game costs a terminal: one scripted day in a real pseudo-terminal
# (tmux, 80x25), played twice. Under strace: write calls per blocking point and the bytes
# of each day screen. Then without strace, which would delay every system call, and with
# the answers typed a key at a time: how soon a typed key's echo is written after the
# key is read, the CPU time the game uses during an 8-glass count, how often it wakes up
# (voluntary context switches) per step of that count, and how long after the clock's
# second changes each step is written (the game notes these moments itself). Then the
# game itself, which keeps every answer in its file: how long an answer waits for the disk.
# Last, in-process: how long continuing a game of 1,000 days from its record takes.
#
#   bash bench/run.sh            (needs tmux and strace; builds the release preset)
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in tmux strace; do
    command -v "$tool" >/dev/null || { echo "bench needs $tool (apt-get install $tool)" >&2; exit 1; }
done
cmake --preset default >/dev/null
cmake --build --preset default --target fizz_bench_game fizz_bench_continue fizzwhistleton >/dev/null
GAME=$PWD/build/default/bench/fizz_bench_game
REAL_GAME=$PWD/build/default/fizzwhistleton
WORK=$(mktemp -d)
SOCKET="fizz-bench-$$-0"
trap 'tmux -L "$SOCKET" kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT
export XDG_STATE_HOME="$WORK/state"  # the benchmark's games keep no score in the home
PLAYS=0

tm() { tmux -L "$SOCKET" "$@"; }
# Waits for text on the screen, looking every `interval` seconds (a busy look would load
# the machine while the game is measured).
wait_for() {
    local deadline=$((SECONDS + ${2:-30})) interval=${3:-0.01}
    until tm capture-pane -p | grep -qF -- "$1"; do
        ((SECONDS < deadline)) || { echo "bench: timed out waiting for: $1" >&2; exit 1; }
        sleep "$interval"
    done
}
# The answer and Enter in one go, or, with KEY_BY_KEY set, a key at a time as a person types.
answer() {
    wait_for "$1"
    if [ -n "${KEY_BY_KEY:-}" ]; then
        local i
        for ((i = 0; i < ${#2}; i++)); do tm send-keys -l "${2:i:1}"; sleep 0.05; done
        tm send-keys Enter
    else
        tm send-keys -l "$2"$'\r'
    fi
}
now() { date +%s.%N; }
cpu_seconds() {  # CPU time of a process so far, from the scheduler's nanosecond count
    awk '{ printf "%.6f", $1 / 1e9 }' "/proc/$1/schedstat"
}
wakeups() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status"; }

# Plays the day; the command runs the game. Sets COUNT_CPU, COUNT_WALL and COUNT_WAKEUPS.
play_day() {
    PLAYS=$((PLAYS + 1))
    SOCKET="fizz-bench-$$-$PLAYS"
    tm -f /dev/null new-session -d -x 80 -y 25 "env TERM=xterm-256color PS1='$ ' bash --norc --noprofile"
    tm set-option -g status off
    wait_for '$'
    tm send-keys -l "clear; $1; echo BENCH-DONE"
    tm send-keys Enter
    answer "to run the stand for?" 1
    answer "in that time?" 0
    answer "How many bags of sugar" 1
    answer "How many lemons" 04
    answer "How many litres of water" 002
    answer "Please enter the price" 0001
    wait_for "Sales for the day are:"
    local pid start_cpu start_wall start_wakeups
    pid=$(pgrep -s "$(tm display -p '#{pane_pid}')" -f "^${PLAYED:-$GAME}( |\$)")
    start_cpu=$(cpu_seconds "$pid")
    start_wakeups=$(wakeups "$pid")
    start_wall=$(now)
    wait_for "Press any key to continue" 30 0.5
    COUNT_CPU=$(awk -v a="$start_cpu" -v b="$(cpu_seconds "$pid")" 'BEGIN { printf "%.6f", b - a }')
    COUNT_WALL=$(awk -v a="$start_wall" -v b="$(now)" 'BEGIN { printf "%.6f", b - a }')
    COUNT_WAKEUPS=$(($(wakeups "$pid") - start_wakeups))
    tm send-keys q
    wait_for "Your goal was"
    tm send-keys q
    wait_for "BENCH-DONE"
    tm kill-server
}

play_day "strace -ttt -qq -e trace=read,write,pselect6 -o $WORK/trace $GAME"
KEY_BY_KEY=1 play_day "FIZZ_BENCH_STEPS=$WORK/steps FIZZ_BENCH_ECHOES=$WORK/echoes $GAME"
# The count's figures are this run's: the next one is under strace, which wakes the game
# at every system call.
COUNT_CPU_UNTRACED=$COUNT_CPU COUNT_WALL_UNTRACED=$COUNT_WALL COUNT_WAKEUPS_UNTRACED=$COUNT_WAKEUPS
# A seed whose first day takes these answers without a refusal.
PLAYED=$REAL_GAME play_day "strace -T -qq -e trace=fdatasync -o $WORK/syncs $REAL_GAME --seed 12345"
SYNC_MEDIAN=$(grep -o '<[0-9.]*>' "$WORK/syncs" | tr -d '<>' | sort -g |
              awk '{ v[NR] = $1 } END { printf "%.3f", v[int((NR + 1) / 2)] * 1000 }')
SYNC_WORST=$(grep -o '<[0-9.]*>' "$WORK/syncs" | tr -d '<>' | sort -g | awk '{ worst = $1 } END { printf "%.3f", worst * 1000 }')
SYNCS=$(grep -c '^fdatasync' "$WORK/syncs")

# Every blocking point is one pselect; in the count, it sleeps until the next second.
# The 8-glass count makes 9 steps, and so 9 sleeps.
# Every step but the first follows a change of the second.
WORST_DELAY=$(awk 'NR > 1 { delay = ($1 - int($1)) * 1000; if (delay > worst) worst = delay }
                   END { printf "%.3f", worst }' "$WORK/steps")
STEPS=$(wc -l < "$WORK/steps")
ECHO_MEDIAN=$(sort -g "$WORK/echoes" | awk '{ v[NR] = $1 } END { printf "%.3f", v[int((NR + 1) / 2)] * 1000 }')
ECHO_WORST=$(sort -g "$WORK/echoes" | awk '{ worst = $1 } END { printf "%.3f", worst * 1000 }')
ECHOES=$(wc -l < "$WORK/echoes")
read -r CONTINUE_MS LEDGER_MS <<<"$("$PWD/build/default/bench/fizz_bench_continue")"
awk -v continue_ms="$CONTINUE_MS" -v ledger_ms="$LEDGER_MS" -v sync_median="$SYNC_MEDIAN" -v sync_worst="$SYNC_WORST" -v syncs="$SYNCS" -v echo_median="$ECHO_MEDIAN" -v echo_worst="$ECHO_WORST" -v echoes="$ECHOES" -v cpu="$COUNT_CPU_UNTRACED" -v wall="$COUNT_WALL_UNTRACED" -v wakeups="$COUNT_WAKEUPS_UNTRACED" -v worst="$WORST_DELAY" -v steps="$STEPS" '
    /write\(1,/ {
        writes++
        size = $NF + 0
        last_write_size = size
        if (reads == 6 && stand_bytes == 0) stand_bytes = size
        next
    }
    /read\(0,/ {
        reads++
        if (reads == 3) status_bytes = last_write_size
        next
    }
    /pselect6\(/ { blocks++; next }
    END {
        printf "%-44s %12s %10s\n", "figure", "measured", "limit"
        printf "%-44s %12.2f %10s\n", "write calls per blocking point", writes / blocks, "<= 1.2"
        printf "%-44s %12d %10s\n", "bytes of the day status screen", status_bytes, "-"
        printf "%-44s %12d %10s\n", "bytes of the stand screen", stand_bytes, "-"
        printf "%-44s %11.2f%% %10s\n", "CPU share during the 8-glass count", 100 * cpu / wall, "<= 1%"
        printf "%-44s %12.2f %10s\n", "wakeups per count step", wakeups / 9, "<= 1.2"
        printf "%-44s %9.2f ms %10s\n", "worst count step delay after the second", worst, "<= 2 ms"
        printf "%-44s %12d %10s\n", "count steps seen", steps, "9"
        printf "%-44s %9.3f ms %10s\n", "typed key to its echo, median of " echoes, echo_median, "< 1 ms"
        printf "%-44s %9.3f ms %10s\n", "typed key to its echo, worst", echo_worst, "< 1 ms"
        printf "%-44s %9.3f ms %10s\n", "a record waits for the disk, median of " syncs, sync_median, "-"
        printf "%-44s %9.3f ms %10s\n", "a record waits for the disk, worst", sync_worst, "-"
        printf "%-44s %9.1f ms %10s\n", "continuing a game of 1,000 days", continue_ms, "< 1000 ms"
        printf "%-44s %9.1f ms %10s\n", "the ledger of a game of 1,000 days", ledger_ms, "< 1000 ms"
    }' "$WORK/trace"

# The page's rows, where it can be built and opened here.
if command -v emcc >/dev/null && command -v chromium >/dev/null && [ -d node_modules/@xterm/xterm ]; then
    cmake --preset web >/dev/null
    cmake --build --preset web >/dev/null
    node bench/page.js build/web/page
fi
