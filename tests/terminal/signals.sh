#!/usr/bin/env bash
# A signal at any moment gives the terminal back as it was before the game and ends the
# game by that same signal.
source "$(dirname "$0")/lib.sh"

# Plays up to the moment named: a question, the count of the sales, or the pause.
play_until() {
    start_game
    type_line "1"
    wait_for "in that time? \$"
    [ "$1" = question ] && return
    type_line "0"
    wait_for "How many bags of sugar would you like?"
    [ "$1" = purchase ] && return
    type_line "1"
    wait_for "How many lemons would you like to buy?"
    type_line "2"
    wait_for "How many litres of water would you like?"
    type_line "1"
    wait_for "Please enter the price"
    type_line "1"
    wait_for "Sales for the day are:"
    [ "$1" = count ] && return
    wait_for "Press any key to continue . . ." 120
}

signal_game() { kill "-$1" "$(game_pid)"; }

start_shell
play_until question
keys C-c
expect_game_ended 130 "Ctrl-C at a question"

start_shell
play_until purchase
signal_game TERM
expect_game_ended 143 "SIGTERM at a purchase"

start_shell
play_until count
signal_game HUP
expect_game_ended 129 "SIGHUP during the count"

start_shell
play_until count
keys C-c
expect_game_ended 130 "Ctrl-C during the count"

start_shell
play_until pause
keys C-c
expect_game_ended 130 "Ctrl-C during the pause"

start_shell
play_until pause
signal_game TERM
expect_game_ended 143 "SIGTERM during the pause"

finish
