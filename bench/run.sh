#!/usr/bin/env bash
# Measures what the game costs a terminal: one scripted day in a real pseudo-terminal
# (tmux, 80x25), played twice. Under strace: write calls per blocking point, the bytes of
# each day screen, and the delay of each count step after the clock's second changes.
# Then without strace: the CPU time the game uses during an 8-glass count.
#
#   bash bench/run.sh            (needs tmux and strace; builds the release preset)
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in tmux strace; do
    command -v "$tool" >/dev/null || { echo "bench needs $tool (apt-get install $tool)" >&2; exit 1; }
done
cmake --preset default >/dev/null
cmake --build --preset default --target fizz_bench_game >/dev/null
GAME=$PWD/build/default/bench/fizz_bench_game
WORK=$(mktemp -d)
SOCKET="fizz-bench-$$-0"
trap 'tmux -L "$SOCKET" kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT
export XDG_STATE_HOME="$WORK/state"  # the benchmark's games keep no score in the home
PLAYS=0

tm() { tmux -L "$SOCKET" "$@"; }
wait_for() {
    local deadline=$((SECONDS + ${2:-30}))
    until tm capture-pane -p | grep -qF -- "$1"; do
        ((SECONDS < deadline)) || { echo "bench: timed out waiting for: $1" >&2; exit 1; }
        sleep 0.01
    done
}
answer() { wait_for "$1"; tm send-keys -l "$2"; tm send-keys Enter; }
now() { date +%s.%N; }
cpu_seconds() {  # CPU time of a process so far, from the scheduler's nanosecond count
    awk '{ printf "%.6f", $1 / 1e9 }' "/proc/$1/schedstat"
}

# Plays the day; the command runs the game. Sets COUNT_CPU and COUNT_WALL.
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
    answer "How many lemons" 4
    answer "How many litres of water" 2
    answer "Please enter the price" 1
    wait_for "Sales for the day are:"
    local pid start_cpu start_wall
    pid=$(pgrep -s "$(tm display -p '#{pane_pid}')" -f "^$GAME\$")
    start_cpu=$(cpu_seconds "$pid")
    start_wall=$(now)
    wait_for "Press any key to continue" 30
    COUNT_CPU=$(awk -v a="$start_cpu" -v b="$(cpu_seconds "$pid")" 'BEGIN { printf "%.6f", b - a }')
    COUNT_WALL=$(awk -v a="$start_wall" -v b="$(now)" 'BEGIN { printf "%.6f", b - a }')
    tm send-keys q
    wait_for "Your goal was"
    tm send-keys q
    wait_for "BENCH-DONE"
    tm kill-server
}

play_day "strace -ttt -qq -e trace=read,write,clock_nanosleep,nanosleep -o $WORK/trace $GAME"
play_day "$GAME"

# A blocking point is a read of the keyboard, or the first sleep of a wait after output.
awk -v cpu="$COUNT_CPU" -v wall="$COUNT_WALL" '
    /write\(1,/ {
        writes++
        size = $NF + 0
        last_write_size = size; last_write_time = $1; wrote = 1
        if (reads == 6 && stand_bytes == 0) stand_bytes = size
        next
    }
    /read\(0,/ {
        blocks++; reads++
        if (reads == 3) status_bytes = last_write_size
        wrote = 0; next
    }
    /nanosleep\(/ {
        if (wrote) {
            blocks++
            if (reads == 6) {
                steps++
                if (steps > 1) {  # every step but the first follows a change of the second
                    delay = (last_write_time - int(last_write_time)) * 1000
                    if (delay > worst) worst = delay
                }
            }
        }
        wrote = 0; next
    }
    END {
        printf "%-44s %12s %10s\n", "figure", "measured", "limit"
        printf "%-44s %12.2f %10s\n", "write calls per blocking point", writes / blocks, "<= 1.2"
        printf "%-44s %12d %10s\n", "bytes of the day status screen", status_bytes, "-"
        printf "%-44s %12d %10s\n", "bytes of the stand screen", stand_bytes, "-"
        printf "%-44s %11.2f%% %10s\n", "CPU share during the 8-glass count", 100 * cpu / wall, "<= 1%"
        printf "%-44s %9.1f ms %10s\n", "worst count step delay after the second", worst, "<= 50 ms"
        printf "%-44s %12d %10s\n", "count steps seen", steps, "9"
    }' "$WORK/trace"
