#!/usr/bin/env bash
# The board's PostgreSQL stopped and started again under a running board: posts and
# /health get 503 with Retry-After while it is gone, nothing acknowledged is lost, and
# the board takes posts again without a restart. Run under with_postgres.sh.
#   outage.sh BOARD BOARD_LOAD
set -euo pipefail
board=$1 load=$2
work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

for seed in 1 2 3; do "$load" file "$seed" 5 >"$work/game$seed"; done
for _ in $(seq 20); do
    port=$((20000 + RANDOM % 20000))
    "$board" --db "$FIZZ_BOARD_TEST_POSTGRES" --listen "127.0.0.1:$port" 2>>"$work/log" &
    pid=$!
    for _ in $(seq 100); do
        curl -fsS "http://127.0.0.1:$port/health" >/dev/null 2>&1 && break 2
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
    pid=
done
[ -n "$pid" ] || { cat "$work/log" >&2; echo "the board did not start" >&2; exit 1; }

post() {  # the status, then the headers and body in $work/answer
    curl -sS -D "$work/headers" -o "$work/answer" -w '%{http_code}' -H 'Content-Type: text/plain' \
        --data-binary "@$work/game$1" "http://127.0.0.1:$port/games?name=ada"
}
expect() {
    [ "$1" = "$2" ] || { echo "$3: status $1, not $2" >&2; cat "$work/answer" >&2; exit 1; }
}

expect "$(post 1)" 201 "before"
"$FIZZ_BOARD_TEST_PG_CTL" stop
expect "$(post 2)" 503 "PostgreSQL gone"
grep -qi '^Retry-After: [0-9]' "$work/headers" || { echo "no Retry-After" >&2; exit 1; }
status=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/health")
expect "$status" 503 "/health with PostgreSQL gone"
"$FIZZ_BOARD_TEST_PG_CTL" start
expect "$(post 2)" 201 "PostgreSQL back"
expect "$(post 1)" 200 "the first game again"
status=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/health")
expect "$status" 200 "/health with PostgreSQL back"
echo "503 with Retry-After while PostgreSQL was gone; posts taken again after, nothing lost"
