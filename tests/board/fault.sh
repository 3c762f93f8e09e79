#!/usr/bin/env bash
# The board killed with SIGKILL while 32 clients post, then started again on the same
# database: every game it answered with success is on the board exactly once. Then the
# board is stopped with SIGTERM, and exits 0.
#   fault.sh BOARD BOARD_LOAD
set -euo pipefail
board=$1 load=$2
work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The board on a free port: ports are tried at random until one binds and answers.
start_board() {
    for _ in $(seq 20); do
        port=$((20000 + RANDOM % 20000))
        "$board" --db "$work/board.db" --listen "127.0.0.1:$port" --post-limit 0 2>>"$work/log" &
        pid=$!
        for _ in $(seq 100); do
            curl -fsS "http://127.0.0.1:$port/health" >/dev/null 2>&1 && return 0
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    echo "the board did not start" >&2
    cat "$work/log" >&2
    exit 1
}

start_board
touch "$work/acked"
"$load" post "$port" 32 600 5 500000 "$work/acked" >"$work/load.log" 2>&1 &
loader=$!
# Killed once a good number of posts were answered, while the others are in flight.
deadline=$((SECONDS + 60))
until [ "$(wc -l <"$work/acked" 2>/dev/null || echo 0)" -ge 100 ]; do
    ((SECONDS < deadline)) || { echo "posts were not answered in time" >&2; exit 1; }
    kill -0 "$loader" 2>/dev/null || { echo "the load ended early" >&2; cat "$work/load.log" >&2; exit 1; }
    sleep 0.02
done
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
wait "$loader" || true
acked=$(wc -l <"$work/acked")
echo "killed after $acked posts were answered with success"

start_board
python3 - "$port" "$work/acked" <<'PY'
import json, sys, urllib.request
port, acked = sys.argv[1], sys.argv[2]
missing = []
for line in open(acked):
    seed, game = (int(x) for x in line.split())
    request = urllib.request.Request(f"http://127.0.0.1:{port}/board?seed={seed}", headers={"Accept": "application/json"})
    board = json.load(urllib.request.urlopen(request))
    rows = [row for table in board["tables"] for row in table["rows"]]
    if [(row["id"], row["games"]) for row in rows] != [(game, 1)]:
        missing.append((seed, game, rows))
if missing:
    print("acknowledged but not on the board exactly once:", missing[:5], file=sys.stderr)
    sys.exit(1)
PY
echo "every acknowledged game is on the board exactly once"

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || { echo "SIGTERM: exit status $status" >&2; exit 1; }
grep -q "stopped" "$work/log"
echo "stopped by SIGTERM with status 0"
