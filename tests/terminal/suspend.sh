#!/usr/bin/env bash
# Ctrl-Z stops the game at a question, in the count and in the pause: the terminal is
# given back as at exit meanwhile, and on fg the game paints its screen again as it was
# and goes on where it stopped.
source "$(dirname "$0")/lib.sh"

# A shell with job control that leaves the terminal as a stopped job left it, so that
# what the game gave back is what the checks see (bash would put it right itself).
start_job_shell() {
    start_shell
    type_line "exec env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$WORK XDG_STATE_HOME=$XDG_STATE_HOME PS1='JOBS> ' sh -i"
    wait_for "JOBS>"
    type_line "stty -g > $WORK/before; clear; $GAME --seed 11"
    wait_for "Welcome to the Fizzwhistleton"
}

# Stops the game and checks the terminal while it is stopped: what the game gave back is
# looked at once the game itself is stopped, not once the shell has said so.
stop_game() {
    local where=$1
    keys C-z
    wait_until_game_stopped || return 0
    wait_for "Stopped" || return 0
    expect_default_colors_at "Stopped" "$where, stopped"
    expect_eq "$(cursor_visible)" 1 "$where, stopped: cursor visible"
    type_line "stty -a > $WORK/modes; stty -g > $WORK/stopped; echo CHECKED"
    wait_for "CHECKED"
    grep -q ' icanon' "$WORK/modes" && grep -q ' echo ' "$WORK/modes" || fail "$where, stopped: $(head -6 "$WORK/modes")"
    cmp -s "$WORK/before" "$WORK/stopped" || fail "$where, stopped: the settings are not as the game found them"
}

# Brings the game back and waits for its screen (or its first rows) to be as before.
continue_game() {
    local where=$1 expected=$2 rows=${3:-}
    type_line "fg"
    same() {
        if [ -n "$rows" ]; then
            [ "$(colored_screen | head -"$rows")" = "$expected" ]
        else
            [ "$(screen_state)" = "$expected" ]
        fi
    }
    poll_until "$where: the screen was not painted again as it was" 10 same
}

# At a question, with an amount typed but not entered: it stays through the stop, on the
# screen and in the answer, and can still be edited.
start_job_shell
type_line 1
wait_for "in that time? \$"
type_line 0
wait_for "How many bags of sugar would you like?"
wait_for_cursor "20,20"
keys -l "12"
wait_for_cursor "22,20"
before=$(screen_state)
stop_game "at a question"
continue_game "at a question" "$before"
keys BSpace
wait_for_cursor "21,20"
keys Enter
wait_for "How many lemons would you like to buy?"
expect_eq "$(row 5 | cut -c1-39)" "|       Bags of Sugar:          1     |" "the answer typed before the stop, edited after fg"
type_line 10
wait_for "How many litres of water would you like?"
type_line 5
wait_for "Please enter the price"
type_line 1

# In the count: it goes on from where it was. What is waited for is the count begun and
# not yet at its end, 10 glasses: under load the game may take a while to get there.
counted() { row 12 | awk '{ print $NF }'; }
in_the_count() {
    local count
    count=$(counted)
    [[ "$count" =~ ^[0-9]+$ ]] && ((count >= 1 && count < 10)) && screen_shows "Sales for the day are:"
}
poll_until "the count never began" 30 in_the_count
stop_game "in the count"
count_before=$(counted)
continue_game "in the count" "$(colored_screen | head -12)" 12
count_went_on() { [ "$(counted)" -gt "$count_before" ]; }
poll_until "the count does not go on" 30 count_went_on

# In the pause: it waits for a key pressed after fg.
wait_for "Press any key to continue . . ." 60
before=$(screen_state)
stop_game "in the pause"
continue_game "in the pause" "$before"
expect_screen_has "Press any key to continue . . ."
keys q
wait_for "Your goal was \$"
keys q
wait_for "JOBS>"

finish
