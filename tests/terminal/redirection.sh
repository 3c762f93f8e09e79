#!/usr/bin/env bash
# Output to a file, with answers from a file, is a transcript: each screen as the terminal
# shows it when the game clears it, and the last one. Answers read from a file are shown
# where a terminal would have echoed them, on a terminal and in a transcript alike. A pipe
# whose reader has left ends the game quietly.
source "$(dirname "$0")/lib.sh"

# One day: nothing bought, so nothing sold; the pauses would wait on a terminal.
answers='1\n0\n0\n0\n0\n10\n'
seed=7

printf "$answers" | "$GAME" --seed $seed > "$WORK/transcript.txt"
grep -q $'\e' "$WORK/transcript.txt" && fail "control sequences in the transcript"

# The same game played in a terminal, each screen taken as the game is about to clear
# it: the last answer of a screen typed but not yet entered, or the pause waiting.
start_shell
screens="$WORK/screens.txt"
: > "$screens"
take_screen() {
    [ -s "$screens" ] && echo >> "$screens"
    screen | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >> "$screens"
}
answer_last() {  # types the answer, waits for its echo, takes the screen, enters it
    keys -l "$1"
    wait_for_cursor "$2"
    take_screen
    keys Enter
}
start_game --seed $seed
wait_for "to run the stand for?"
type_line 1
wait_for "in that time? \$"
answer_last 0 "48,4"
for question in "How many bags of sugar" "How many lemons" "How many litres of water"; do
    wait_for "$question"
    type_line 0
done
wait_for "Please enter the price"
answer_last 10 "47,4"
wait_for "Press any key to continue . . ."
take_screen
keys q
wait_for "Your goal was"
take_screen
keys q
expect_game_ended 0 "the game in the terminal"
diff -u "$screens" "$WORK/transcript.txt" >&2 || fail "the transcript is not the screens of the same game"

# Answers from a file, shown on a terminal as if typed: a line at a time, where the
# terminal would have echoed it; a line that is not one number is shown and wiped.
start_shell
type_line "clear; printf '2 x\n2\n\n' | $GAME; echo \"EXIT=\$?\""
wait_for_exit_line 15
expect_eq "$(row 3)" "How many days would you like to run the stand for? 2" "the first line wiped, the second taken"
expect_eq "$(row 4)" "How much would you like to earn in that time? \$" "the blank line shown and wiped"
expect_eq "$(row 5)" "EXIT=0" "the game ends on a fresh line"
start_shell
type_line "clear; printf '1\n0\n0\nmany\n0\n1\n' | $GAME; echo \"EXIT=\$?\""
wait_for_exit_line 15
expect_eq "$(row 20)" " |                  1                      |" "the litres read from the file, in the box"
expect_eq "$(row 2)" "| Your current inventory:             |      Please enter the price" "the game reached the price"

# Typed on the terminal, written to a pipe: the player reads plain lines, each question
# on a line of its own as soon as it is asked; the answers stay on the terminal.
start_shell
type_line "clear; $GAME | cat > $WORK/piped.txt; echo \"EXIT=\$?\""
wait_until_game_reads
grep -qx "How many days would you like to run the stand for?" "$WORK/piped.txt" || fail "the first question is not in the pipe while the game waits"
type_line "1"
wait_until_game_reads
type_line "0"
wait_until_game_reads
keys C-d
wait_for_exit_line 15
grep -q $'\e' "$WORK/piped.txt" && fail "control sequences in output to a pipe"
grep -qx "How much would you like to earn in that time? \\$" "$WORK/piped.txt" || fail "the second question is not in the pipe"
tail -1 "$WORK/piped.txt" | grep -qx "How many bags of sugar would you like?" || fail "the pipe does not end with the question the input ended at"

# Under sh, into a pipe whose reader leaves after three lines: the next write fails, and
# the game ends at once with the status of a write error, saying nothing (as `yes | head
# -1` does), the terminal's settings as it found them.
start_shell 80 25 sh
type_line "stty -g > $WORK/before; clear; { $GAME 2> $WORK/said; echo \$? > $WORK/status; } | head -3; stty -g > $WORK/after; echo GAME-OVER"
game_reads_or_ended() { [ -s "$WORK/status" ] || game_reads_a_number; }
for answer in 1 0 1 2 1 1 1 1 1 1; do
    poll_until "the game neither read nor ended" 10 game_reads_or_ended || break
    [ -s "$WORK/status" ] && break
    type_line "$answer"
done
wait_for "GAME-OVER"
# Between the answers the terminal echoed: the three plain lines head took, and no more.
expect_eq "$(screen | grep -v '^[0-9]*$' | head -3 | tr '\n' '|')" \
    "Welcome to the Fizzwhistleton|How many days would you like to run the stand for?|How much would you like to earn in that time? \$|" \
    "the lines head took"
expect_eq "$(screen | grep -v '^[0-9]*$' | sed -n 4p)" "GAME-OVER" "what came after the lines head took"
expect_eq "$(cat "$WORK/status")" 1 "the status when the pipe's reader has left"
expect_eq "$(cat "$WORK/said")" "" "what the game said when the pipe's reader had left"
cmp -s "$WORK/before" "$WORK/after" || fail "terminal settings differ after the pipe's reader left: $(cat "$WORK/before") / $(cat "$WORK/after")"

finish
