#!/usr/bin/env bash
# The end of input (Ctrl-D on an empty answer) at every kind of question ends the game
# at once with status 0, the terminal as it was and the cursor on a fresh line below
# what was drawn, where a game with an answer says it is kept; so does the end of a
# pipe. Ctrl-D after something typed does nothing.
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
    keys_taken -l "12"
    # The game reads the Ctrl-D and waits again: it goes on.
    before=$(read_calls)
    keys C-d
    poll_until "Ctrl-D after an amount typed ended the game at: ${prompts[$stop]}" 10 read_since "$before"
    keys C-u C-d
    expect_game_ended 0 "Ctrl-D at: ${prompts[$stop]}"
    # Once an answer is given the game is kept, and its last line says so.
    kept="The game is kept: start fizzwhistleton again to continue it."
    if ((stop == 0)); then
        if screen_shows "$kept"; then fail "a game without an answer is said to be kept"; fi
    else
        expect_eq "$(screen | grep -n '^EXIT=0$' | cut -d: -f1)" "$(($(screen | grep -nxF "$kept" | cut -d: -f1) + 1))" \
            "the last line of a game left by the end of input says it is kept"
    fi
    # Below the day screen, rows 0 to 21: on row 22, but the four lines from there on
    # (kept, EXIT, GAME-OVER, the prompt) scroll the 25-row window by one.
    if ((stop >= 2)); then
        expect_eq "$(screen | grep -nxF "$kept" | cut -d: -f1)" 22 "the game's last line comes right below what was drawn"
    fi
done

start_shell
type_line "printf '2\\n5\\n1\\n' | $GAME; echo \"EXIT=\$?\""
wait_for_exit_line
expect_screen_has "How many lemons would you like to buy?"
screen | grep -q '^EXIT=0$' || fail "a piped game that runs out of input ends with status 0 on a fresh line"

finish
