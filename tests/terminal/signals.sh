#!/usr/bin/env bash
# A signal at any moment gives the terminal back as it was before the game, leaves the
# cursor on a fresh line below what was drawn, and ends the game by that same signal.
source "$(dirname "$0")/lib.sh"

# Answers up to the moment named: a question, a purchase, the price, the count of the
# sales, or the pause.
answer_until() {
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
    [ "$1" = price ] && return
    type_line "1"
    wait_for "Sales for the day are:"
    [ "$1" = count ] && return
    wait_for "Press any key to continue . . ." 120
}
play_until() {
    start_game
    answer_until "$1"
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

start_shell
play_until question
keys 'C-\'
expect_game_ended 131 "Ctrl-\\ at a question"

# Under an interactive sh (dash), which puts nothing right and prints where the cursor
# is: Ctrl-C and Ctrl-\ at the price question leave the day's screen whole, and the
# shell's prompt on a row below it.
for key in C-c 'C-\'; do
    start_shell 80 25 sh
    # A state folder of its own: the game the key before kept is not offered.
    GAMES=$((GAMES + 1))
    type_line "ulimit -c 0; stty -g > $WORK/before; clear; XDG_STATE_HOME=$WORK/state-$GAMES $GAME"
    wait_for "Welcome to the Fizzwhistleton"
    answer_until price
    keys "$key"
    wait_for "$PROMPT"
    prompt_row=$(screen | grep -n "^$PROMPT" | tail -1 | cut -d: -f1)
    ((prompt_row - 1 > 21)) || fail "$key: the prompt is on row $((prompt_row - 1)), within the day's screen"
    expect_eq "$(row 6 | cut -c1-25)" "|       Total Cash       " "$key: the cash row, as drawn"
    expect_eq "$(row 21)" " |_________________________________________|" "$key: the store's last row, as drawn"
    # The settings are noted before the EXIT line that the check waits for.
    type_line "status=\$?; stty -g > $WORK/after; echo EXIT=\$status"
    wait_for_exit_line
    status=$([ "$key" = C-c ] && echo 130 || echo 131)
    screen | grep -q "^EXIT=$status\$" || fail "$key: the game did not end by its signal"
    cmp -s "$WORK/before" "$WORK/after" || fail "$key: terminal settings differ"
done

# Output stopped with Ctrl-S, the game waits in a write during the count: a SIGTERM still
# ends it, at once and by that signal, with the terminal's settings as found. (The cursor
# cannot be moved while the terminal takes no output.)
game_waits_in_a_write() { grep -qx 'wait_woken' "/proc/$(game_pid)/wchan" 2>/dev/null; }
game_is_gone() { ! game_pid > /dev/null; }
start_shell
play_until count
keys C-s
if poll_until "the game never waited on its stopped output" 10 game_waits_in_a_write; then
    signal_game TERM
    poll_until "a SIGTERM did not end the game while its output was stopped" 5 game_is_gone
fi
keys C-q
wait_for "GAME-OVER"
screen | grep -q "EXIT=143" || fail "SIGTERM with the output stopped: no EXIT=143"
cmp -s "$WORK/before" "$WORK/after" || fail "SIGTERM with the output stopped: terminal settings differ"

finish
