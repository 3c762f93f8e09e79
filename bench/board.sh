#!/usr/bin/env bash
# The board's benchmark: the board on SQLite, then on a PostgreSQL of its own, each fed
# new 30-day games by 32 clients, after /health alone on the same server: half the games
# with nothing else asked of it, half while a quarter of the clients read boards. Prints
# verified posts a second, /health a second, the board reads' p50 and p99 while posts
# run, and what verifying costs a day of a game.
#   bash bench/board.sh [GAMES]
set -euo pipefail
cd "$(dirname "$0")/.."
games=${1:-6000}
cmake --preset board >/dev/null
cmake --build --preset board --target fizzwhistleton-board board_load >/dev/null
board=$PWD/build/board/board/fizzwhistleton-board
load=$PWD/build/board/tests/board/board_load
work=$(mktemp -d)
source tests/board/start_board.sh

echo "== SQLite"
start_board --db "$work/board.db" --post-limit 0
"$load" bench "$port" 32 "$games" 30 1000000
kill -TERM "$pid"; wait "$pid"; pid=

echo "== PostgreSQL"
export board load games
bash tests/board/with_postgres.sh bash -c '
    work=$(mktemp -d)
    source tests/board/start_board.sh
    start_board --db "$FIZZ_BOARD_TEST_POSTGRES" --post-limit 0
    "$load" bench "$port" 32 "$games" 30 2000000
    kill -TERM "$pid"; wait "$pid"; pid='
