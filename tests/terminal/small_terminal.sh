#!/usr/bin/env bash
# A terminal smaller than 80x22 gets one line that says so before the welcome, and the
# game plays on.
source "$(dirname "$0")/lib.sh"

start_shell 70 20
start_game
expect_eq "$(row 0)$(row 1)" "This game needs a terminal of at least 80 columns and 22 rows; this one has 70 columns and 20 rows." \
    "the warning, wrapped at 70 columns"
expect_screen_has "Welcome to the Fizzwhistleton"
keys C-d
expect_game_ended 0 "Ctrl-D in a small terminal"

start_shell 80 22
start_game
screen | grep -qF "This game needs" && fail "a terminal of 80x22 is big enough"
keys C-d
expect_game_ended 0 "Ctrl-D in an 80x22 terminal"

finish
