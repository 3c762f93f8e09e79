#!/usr/bin/env bash
# Answers longer than their room: inside the store's box an answer stops at the box's
# side, at the price question at the end of the row; emoji take the two cells the
# terminal gives them, so nothing wraps; Ctrl-L paints the drawing again as it was; and a
# paste of keys that find no room rings the bell once, not once a key.
source "$(dirname "$0")/lib.sh"

empty_box_row=" |                                         |"
rocket=$'\xf0\x9f\x9a\x80'
bells() { tr -cd '\a' < "$WORK/output" | wc -c; }
bells_are() { [ "$(bells)" -eq "$1" ]; }

start_shell
start_game --seed 1
# Every byte the game writes from here on, to count its bells.
tm pipe-pane -o "cat >> $WORK/output"
for answer in 1 0; do wait_until_game_reads; type_line "$answer"; done
wait_for "How many bags of sugar would you like?"
wait_for_cursor "20,20"
before=$(text_state)

# 60 digits: 23 fit between column 20 and the box's side; one bell for the rest.
keys -l "$(printf '9%.0s' {1..60})"
wait_for_cursor "43,20"
expect_eq "$(row 20)" " |                  $(printf '9%.0s' {1..23})|" "the answer stops at the box's side"
poll_until "$(bells) bells for one run of refused keys, expected 1" 10 bells_are 1
keys C-l
wait_for_cursor "43,20"
expect_eq "$(row 20)" " |                  $(printf '9%.0s' {1..23})|" "the row painted again by Ctrl-L"

# Too large for a number: wiped and asked again, the box whole, also after Ctrl-L.
keys Enter
wait_for_cursor "20,20"
expect_eq "$(row 20)" "$empty_box_row" "the box's row after the answer was wiped"
keys C-l
wait_for_cursor "20,20"
expect_eq "$(text_state)" "$before" "the screen painted again after the wipe"

# A paste of 5,000 characters: what fits is taken, the rest rings the bell once.
keys -l "$(printf 'x%.0s' {1..5000})"
wait_for_cursor "43,20"
poll_until "$(bells) bells after a paste of 5,000 characters, expected 2" 10 bells_are 2
keys C-u
wait_for_cursor "20,20"
# A taken key ends the run: the next refusal rings again.
keys -l "$(printf '1%.0s' {1..24})"
wait_for_cursor "43,20"
poll_until "$(bells) bells after another run, expected 3" 10 bells_are 3
keys C-u
wait_for_cursor "20,20"

# Emoji are two cells wide: in the box 11 fit before its side.
keys -l "$(printf "$rocket%.0s" {1..12})"
wait_for_cursor "42,20"
expect_eq "$(row 20)" " |                  $(printf "$rocket%.0s" {1..11}) |" "the emoji in the box"
keys C-u
wait_for_cursor "20,20"
for answer in 1 20 10; do type_line "$answer"; wait_until_game_reads; done
wait_for "Please enter the price"
wait_for_cursor "45,4"
row5=$(row 5)

# At the price question the answer may reach the end of the row, never wrap past it.
keys -l "$(printf "$rocket%.0s" {1..25})"
wait_for_cursor "79,4"
expect_eq "$(row 5)" "$row5" "the row below the price question"
keys Enter
wait_for_cursor "45,4"
expect_eq "$(row 4 | grep -c "$rocket")" 0 "the emoji wiped from the price question's row"
expect_eq "$(row 5)" "$row5" "the row below after the wipe"
keys C-d
expect_game_ended 0 "long answers"

finish
