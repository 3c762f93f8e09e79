# Sourced by the board's scripts: the board started on a free loopback port, found by
# trying ports at random until one binds and answers /health. Sets $port and $pid; the
# board's log goes to $work/log. Kills the board at exit, and removes $work.
#   start_board [OPTION]...
pid=
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_board() {
    for _ in $(seq 20); do
        port=$((20000 + RANDOM % 20000))
        "$board" --listen "127.0.0.1:$port" "$@" 2>>"$work/log" &
        pid=$!
        for _ in $(seq 100); do
            curl -fsS "http://127.0.0.1:$port/health" >/dev/null 2>&1 && return 0
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        pid=
    done
    echo "the board did not start" >&2
    cat "$work/log" >&2
    exit 1
}
