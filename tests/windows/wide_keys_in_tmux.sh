#!/usr/bin/env bash
# The Windows game under Wine in a real terminal: keys outside ASCII are shown as typed
# and take the cells they take on the terminal, 中 two and é one, inside the box too.
# Wine's console keeps a wide character in one cell of its screen buffer while the
# terminal gives it two, and moves the terminal's cursor by its own count: what follows
# a wide character on its row is out by a cell there, so only é is erased here.
source "$(dirname "$0")/../terminal/lib.sh"
export WINEPREFIX=${WINEPREFIX:-$HOME/.wine}
forget_kept_games() {
    find "$WINEPREFIX/drive_c/users" -path '*/fizzwhistleton/games' -prune -exec rm -rf {} + 2>/dev/null || true
}
# Games left unfinished in the prefix by other tests would be offered first.
forget_kept_games

start_shell
# Wine reads the terminal's keys in the encoding of the locale.
type_line "clear; LANG=C.UTF-8 WINEDEBUG=-all WINEPREFIX=$WINEPREFIX HOME=$HOME wine $GAME; echo \"EXIT=\$?\""
wait_for "to run the stand for?" 120
wait_for_cursor "51,3"
question="How many days would you like to run the stand for?"

keys -l "é"
wait_for_cursor "52,3"
expect_eq "$(row 3)" "$question é" "é at the welcome"
keys BSpace
wait_for_cursor "51,3"
expect_eq "$(row 3)" "$question" "é erased"
type_line "1"
wait_for "in that time? \$"
type_line "0"
wait_for "How many bags of sugar would you like?" 30
wait_for_cursor "20,20"

keys -l "中é"
wait_for_cursor "23,20"
expect_eq "$(row 20)" " |                  中é                    |" "the answer in the box, the box whole"

forget_kept_games
finish
