#!/usr/bin/env bash
# A terminal smaller than 80x22 gets one line that says so, and the game waits until it
# is large enough: at the start, and whenever it is made too small; made large enough
# again, the game paints its screen as it was and plays on.
source "$(dirname "$0")/lib.sh"

start_shell 70 20
launch_game
wait_for "This game needs"
expect_eq "$(row 0)$(row 1)" "This game needs a terminal of at least 80 columns and 22 rows; this one has 70 columns and 20 rows." \
    "the warning, wrapped at 70 columns"
screen | grep -qF "Welcome" && fail "the game began in a terminal too small for it"
resize 80 25
wait_for "Welcome to the Fizzwhistleton"
type_line "1"
wait_for "in that time? \$"
type_line "0"
wait_for "How many bags of sugar would you like?"
wait_for_cursor "20,20"
before=$(screen_state)

# Down, smaller in one direction and then the other, and back up.
# The warning wraps where the terminal is narrow: it is read with its rows joined.
warning_shown() { screen | tr -d '\n ' | grep -qF "thisonehas$1columnsand$2rows."; }
resize 79 30
poll_until "no warning for 79x30" 10 warning_shown 79 30
expect_eq "$(screen | grep -c .)" 2 "only the warning on the screen"
resize 100 21
poll_until "no warning for 100x21" 10 warning_shown 100 21
resize 80 25
wait_for "How many bags of sugar would you like?"
wait_for_cursor "20,20"
expect_eq "$(screen_state)" "$before" "the screen painted again as it was, colours and cursor"
type_line "1"
wait_for "How many lemons would you like to buy?"
expect_eq "$(row 5 | cut -c1-39)" "|       Bags of Sugar:          1     |" "the game plays on after the resize"
keys C-d
expect_game_ended 0 "Ctrl-D after a resize"

start_shell 70 20
launch_game
wait_for "This game needs"
keys C-d
expect_game_ended 0 "Ctrl-D while the terminal is too small"

start_shell 80 22
start_game
screen | grep -qF "This game needs" && fail "a terminal of 80x22 is big enough"
keys C-d
expect_game_ended 0 "Ctrl-D in an 80x22 terminal"

finish
