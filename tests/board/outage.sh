#!/usr/bin/env bash
# The board's PostgreSQL stopped and started again under a running board: posts and
# /health get 503 with Retry-After while it is gone, nothing acknowledged is lost, and
# the board takes posts again without a restart. Run under with_postgres.sh.
#   outage.sh BOARD BOARD_LOAD
set -euo pipefail
board=$1 load=$2
work=$(mktemp -d)
source "$(dirname "$0")/start_board.sh"

for seed in 1 2 3; do "$load" file "$seed" 5 >"$work/game$seed"; done
start_board --db "$FIZZ_BOARD_TEST_POSTGRES"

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
