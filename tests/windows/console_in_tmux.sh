#!/usr/bin/env bash
# The Windows game under Wine in a real terminal: Wine's console turns the console API's
# attributes and cursor moves into the terminal's, so the first day screen shows in place
# and in colour.
source "$(dirname "$0")/../terminal/lib.sh"
export WINEPREFIX=${WINEPREFIX:-$HOME/.wine}

# Games left unfinished in the prefix by other tests would be offered first.
find "$WINEPREFIX/drive_c/users" -path '*/fizzwhistleton/games' -prune -exec rm -rf {} + 2>/dev/null || true

start_shell
type_line "clear; WINEDEBUG=-all WINEPREFIX=$WINEPREFIX HOME=$HOME wine $GAME"
wait_for "Welcome to the Fizzwhistleton" 120
expect_colored_screen_has $'\e[95m---------------------------------'
wait_for "to run the stand for?"
type_line "1"
wait_for "in that time? \$"
type_line "bad"
wait_for_cursor "47,4"
type_line "0"
wait_for "How many bags of sugar would you like?" 30
wait_for_cursor "20,20"

expect_eq "$(row 1)" "-------------- DAY 1 / 1 --------------" "header"
expect_eq "$(row 2)" "| Your current inventory:             |      Global Market Warnings" "inventory"
expect_eq "$(row 7)" "| Max # Glasses You Can Sell:   0     |" "capacity"
expect_eq "$(row 12)" "|               GROCERY STORE               |" "store"
expect_eq "$(row 18)" " | How many bags of sugar would you like?  |" "first question"
expect_eq "$(row 21)" " |_________________________________________|" "box"
expect_colored_screen_has $'DAY \e[95m1\e[97m / \e[95m1\e[97m'
expect_colored_screen_has $'\e[93mGlobal Market Warnings'
expect_colored_screen_has $'\e[94m____________________________________________'
expect_colored_screen_has $'\e[93mHow many bags of sugar would you like?'

keys -l "1"
wait_for " |                  1"
expect_colored_screen_has $'\e[96m1'

# The rest of the day pasted at once, a refusal among it: each answer is taken by its
# question, and the game goes on to the count.
keys -l $'\x7f0\r99999\r0\r0\r10\r'
wait_for "Sales for the day are:" 30
wait_for "Press any key to continue . . ." 30
expect_screen_has " |      10 cents        |"
keys -l "q"
wait_for "Your goal was \$0 and you made \$" 30

# With --plain: lines of words and figures, no colours, the console's own line editing.
start_shell
type_line "clear; WINEDEBUG=-all WINEPREFIX=$WINEPREFIX HOME=$HOME wine $GAME --plain; echo \"EXIT=\$?\""
wait_for "to run the stand for?" 120
type_line "1"
wait_for "in that time? \$"
type_line "0"
wait_for "How many bags of sugar would you like?" 30
for line in "DAY 1 / 1" "Your current inventory:" "Max # Glasses You Can Sell: 0" "Global Market Warnings" "GROCERY STORE"; do
    screen | grep -qxF -- "$line" || fail "plain lines lack: $line"
done
colored_screen | grep -q $'\e\\[9[0-7]' && fail "colours in plain lines"
type_line "99999"
wait_for "to buy 99999 bags of sugar." 30
type_line "0"
wait_for "How many lemons would you like to buy?"
type_line "0"
wait_for "How many litres of water would you like?"
type_line "0"
wait_for "of each glass (in cents):"
type_line "10"
wait_for "Press any key to continue . . ." 30
keys -l "q"
wait_for "Your goal was \$0 and you made \$" 30
keys -l "q"
wait_for_exit_line 30
screen | grep -qx "EXIT=0" || fail "the plain game's exit status"
finish
