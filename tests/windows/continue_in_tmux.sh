#!/usr/bin/env bash
# The Windows game under Wine in a real terminal: a game whose console is closed
# continues at the next start where it stopped, and is then watched again with --replay.
# The game is played to its verdict, so that no unfinished game is left in the prefix.
source "$(dirname "$0")/../terminal/lib.sh"
export WINEPREFIX=${WINEPREFIX:-$HOME/.wine}
# Games left unfinished in the prefix by other tests would be offered first.
find "$WINEPREFIX/drive_c/users" -path '*/fizzwhistleton/games' -prune -exec rm -rf {} + 2>/dev/null || true
wine_game() { type_line "clear; WINEDEBUG=-all WINEPREFIX=$WINEPREFIX HOME=$HOME wine $GAME $*; echo EXIT=\$?"; }

start_shell
wine_game --seed 12345
wait_for "to run the stand for?" 120
type_line "1"
wait_for "in that time? \$"
type_line "0"
wait_for "How many bags of sugar would you like?" 30
type_line "1"
wait_for "How many lemons would you like to buy?" 30
wait_for_cursor "20,20"
lemons=$(screen)

# The console closed: the terminal and everything in it go.
start_shell
wine_game
wait_for "Continue it? (y/n)" 120
keys y
wait_for "How many lemons would you like to buy?" 30
wait_for_cursor "20,20"
expect_eq "$(screen)" "$lemons" "the game continued shows the screen it stopped at"
type_line "8"
wait_for "How many litres of water would you like?" 30
type_line "4"
wait_for "Please enter the price" 30
type_line "10"
wait_for "Press any key to continue . . ." 60
keys -l "q"
wait_for "Your goal was" 30
verdict=$(row 0)
keys -l "q"
wait_for_exit_line 30

wine_game --replay
wait_for "Your goal was" 60
wait_for_exit_line 30
expect_eq "$(row 0)" "$verdict" "--replay shows the verdict of the game played"

finish
