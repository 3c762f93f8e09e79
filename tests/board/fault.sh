#!/usr/bin/env bash
# The board killed with SIGKILL while 32 clients post, then started again on the same
# database: every game it answered with success is on the board exactly once. Then the
# board is stopped with SIGTERM, and exits 0; and the command line around the server.
#   fault.sh BOARD BOARD_LOAD
set -euo pipefail
board=$1 load=$2
work=$(mktemp -d)
source "$(dirname "$0")/start_board.sh"

start_board --db "$work/board.db" --post-limit 0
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

start_board --db "$work/board.db" --post-limit 0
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

# The command line around the server: a game taken off the board, once.
read -r _ first <"$work/acked"
"$board" remove "$first" --db "$work/board.db" | grep -q "game $first is off the board"
status=0
"$board" remove "$first" --db "$work/board.db" 2>/dev/null || status=$?
[ "$status" -eq 1 ] || { echo "removing a game twice: status $status" >&2; exit 1; }
"$board" --version | grep -q '^fizzwhistleton-board [0-9]'
status=0
"$board" --no-such-option 2>/dev/null || status=$?
[ "$status" -eq 2 ] || { echo "a wrong option: status $status" >&2; exit 1; }
echo "remove ID, --version and a wrong option answer as the manual says"
