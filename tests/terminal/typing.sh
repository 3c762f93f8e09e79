#!/usr/bin/env bash
# Typing as a player does it: answers pasted or typed ahead answer the next questions and
# leave the same screens as answers typed one by one; the editing keys; keys that type
# nothing leave no mark; Ctrl-L paints the screen again; a line that is not one number
# is asked again; Enter ends the count; a key sequence at the last pause is taken whole.
source "$(dirname "$0")/lib.sh"

# With this seed the first day sells 38 glasses of 1 bag, 20 lemons and 10 litres at 1 cent.
seed=1
pane_tty() { tm display -p '#{pane_tty}'; }
sugar_row() { row 20; }

# The screen at the price question, the answers typed one at a time after each question.
start_shell
start_game --seed $seed
for answer in 1 0; do wait_until_game_reads; type_line "$answer"; done
wait_for "How many bags of sugar would you like?"
for answer in 99999 1 20 10; do wait_until_game_reads; type_line "$answer"; done
wait_for "Please enter the price"
wait_for_cursor "45,4"
one_by_one=$(screen_state)
keys C-d
expect_game_ended 0 "answers typed one by one"

# The same answers pasted: at the welcome all at once, and through a refusal.
for paste in $'1\r0\r99999\r1\r20\r10\r' $'1\r0\r' ; do
    start_shell
    start_game --seed $seed
    keys -l "$paste"
    if [ "$paste" = $'1\r0\r' ]; then
        wait_for "How many bags of sugar would you like?"
        keys -l $'99999\r1\r20\r10\r'
    fi
    wait_for "Please enter the price"
    wait_for_cursor "45,4"
    expect_eq "$(screen_state)" "$one_by_one" "the screen after pasting $(printf '%q' "$paste")"
    keys C-d
    expect_game_ended 0 "a paste"
done

# A line that is not one number is wiped and asked again, never split into two answers.
start_shell
start_game --seed $seed
for answer in 3.5 1e1 "12 13"; do
    wait_for_cursor "51,3"
    type_line "$answer"
done
wait_for_cursor "51,3"
expect_eq "$(row 3)" "How many days would you like to run the stand for?" "the days asked again"
type_line 1
for answer in "1,000" "1,000.5"; do
    wait_for_cursor "47,4"
    type_line "$answer"
done
wait_for_cursor "47,4"
expect_eq "$(row 4)" "How much would you like to earn in that time? \$" "the goal asked again"
type_line 0
wait_for "How many bags of sugar would you like?"
wait_for_cursor "20,20"
empty_box=$(text_state)

# Editing: erase over wide and combined characters, Ctrl-W, Ctrl-U; keys that type
# nothing, with or without modifiers, leave no mark; then the box is as it was before
# any typing.
keys -l "中文"
wait_for_cursor "24,20"
keys BSpace
wait_for_cursor "22,20"
keys -l $'e\xcc\x81'
wait_for_cursor "23,20"
keys BSpace BSpace
wait_for_cursor "20,20"
expect_eq "$(text_state)" "$empty_box" "wide and combined characters erased whole"
keys -l "12 34"
wait_for_cursor "25,20"
keys C-w
wait_for_cursor "23,20"
expect_eq "$(sugar_row)" " |                  12                     |" "Ctrl-W erased the last word"
keys C-u
wait_for_cursor "20,20"
keys -l "5"
keys Left Right Up Down Home End DC F1 F5 F12 Escape
# The same keys with modifiers, as terminals send them: Shift-F1, Ctrl-Up, Ctrl-Left.
keys_taken -l $'\eO2P\e[1;5A\eO5D'
keys -l "6"
wait_for_cursor "22,20"
expect_eq "$(sugar_row)" " |                  56                     |" "keys that type nothing left no mark"
keys BSpace BSpace
wait_for_cursor "20,20"
expect_eq "$(text_state)" "$empty_box" "the box after the editing"

# Ctrl-L paints the screen again, also over what something else wrote on the terminal.
keys -l "7"
wait_for_cursor "21,20"
typed_box=$(screen_state)
printf '\033[5;5HSOMETHING ELSE WROTE HERE\033[H' > "$(pane_tty)"
wait_for "SOMETHING ELSE WROTE HERE"
keys C-l
poll_until "Ctrl-L did not paint the screen again" 10 eval '[ "$(screen_state)" = "$typed_box" ]'
keys BSpace
keys -l "1"
keys Enter
for answer in 20 10; do wait_until_game_reads; type_line "$answer"; done
wait_until_game_reads
type_line 1

# Enter in the count: the last figure and the income at once; the pause still waits for
# a key pressed after its prompt, and keys pressed in the count do not pass it.
wait_for "Sales for the day are:"
keys -l "x"
keys Enter
wait_for "Press any key to continue . . ." 5
poll_until "keys pressed in the count passed the pause" 10 game_reads_a_number
expect_eq "$(row 12)" "Sales for the day are:         38" "the last figure of the count"
expect_eq "$(row 14)" "Your total income for the day: \$0.38" "the income"
if screen_shows "Your goal was"; then fail "keys pressed in the count passed the pause"; fi

# A key sequence at the last pause is taken whole: nothing of it is left for the shell.
keys Up
wait_for "Your goal was \$0 and you made \$"
keys Up
expect_game_ended 0 "an arrow at the last pause"
screen | grep -qF "[A" && fail "the rest of the arrow's sequence reached the shell"
screen | grep -qF "not found" && fail "the shell ran what the game left unread"

finish
