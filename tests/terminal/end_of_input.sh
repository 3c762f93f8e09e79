#!/usr/bin/env bash
# The end of input (Ctrl-D) at every kind of question ends the game at once with status 0,
# the terminal as it was and the cursor on a fresh line below what was drawn, where a
# game with an answer says it is kept; so does the end of a pipe.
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
    keys C-d C-d
    expect_game_ended 0 "Ctrl-D at: ${prompts[$stop]}"
    # Below the day screen (rows 0 to 21); the price typed before the end of input is
    # still taken, so that game ends below the day's income, on row 15.
    below=("" "" 22 22 22 15)
    # Once an answer is given the game is kept, and its last line says so.
    kept="The game is kept: start fizzwhistleton again to continue it."
    # (The "12" typed at the first question is taken when the input ends.)
    expect_eq "$(screen | grep -n '^EXIT=0$' | cut -d: -f1)" "$(($(screen | grep -nxF "$kept" | cut -d: -f1) + 1))" \
        "the last line of a game left by the end of input says it is kept"
    if ((stop >= 2)); then
        # Four lines from there on (kept, EXIT, GAME-OVER, the prompt) scroll a 25-row window.
        scrolled=$((below[stop] + 4 > 25 ? below[stop] + 4 - 25 : 0))
        expect_eq "$(screen | grep -nxF "$kept" | cut -d: -f1)" "$((below[stop] + 1 - scrolled))" \
            "the game's last line comes right below what was drawn"
    fi
done

start_shell
type_line "printf '2\\n5\\n1\\n' | $GAME; echo \"EXIT=\$?\""
wait_for_exit_line
expect_screen_has "How many lemons would you like to buy?"
screen | grep -q '^EXIT=0$' || fail "a piped game that runs out of input ends with status 0 on a fresh line"

finish
