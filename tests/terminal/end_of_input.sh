#!/usr/bin/env bash
# The end of input (Ctrl-D on an empty answer) at every kind of question ends the game
# at once with status 0, the terminal as it was and the cursor on a fresh line below
# what was drawn; so does the end of a pipe. Ctrl-D after something typed does nothing.
source "$(dirname "$0")/lib.sh"

answers=("1" "0" "0" "0" "0")
prompts=("to run the stand for?" "in that time? \$" "How many bags of sugar" "How many lemons" "How many litres of water" "Please enter the price")

for ((stop = 0; stop < ${#prompts[@]}; stop++)); do
    start_shell
    start_game
    for ((i = 0; i < stop; i++)); do
        wait_for "${prompts[$i]}"
        type_line "${answers[$i]}"
    done
    wait_for "${prompts[$stop]}"
    keys -l "12"
    keys C-d
    sleep 0.3
    game_pid >/dev/null || fail "Ctrl-D after an amount typed ended the game at: ${prompts[$stop]}"
    keys C-u C-d
    expect_game_ended 0 "Ctrl-D at: ${prompts[$stop]}"
    # Below the day screen, rows 0 to 21.
    if ((stop >= 2)); then
        expect_eq "$(screen | grep -n '^EXIT=0$' | cut -d: -f1)" 23 "the status line comes right below what was drawn"
    fi
done

start_shell
type_line "printf '2\\n5\\n1\\n' | $GAME; echo \"EXIT=\$?\""
wait_for_exit_line
expect_screen_has "How many lemons would you like to buy?"
screen | grep -q '^EXIT=0$' || fail "a piped game that runs out of input ends with status 0 on a fresh line"

finish
