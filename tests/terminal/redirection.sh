#!/usr/bin/env bash
# Output to a file or a pipe is plain text in order; input from a pipe plays through
# without waiting at the pauses.
source "$(dirname "$0")/lib.sh"

# One day: nothing bought, so nothing sold, and the pauses would wait on a terminal.
answers='1\n0\n0\n0\n0\n10\n'

printf "$answers" | "$GAME" > "$WORK/out.txt"
grep -q $'\e' "$WORK/out.txt" && fail "control sequences in redirected output"
grep -qF "Yay! You win. Your goal was \$0 and you made \$" "$WORK/out.txt" || fail "no verdict in the file"
head -4 "$WORK/out.txt" | tail -1 | grep -q "^How many days would you like to run the stand for? How much would you like" \
    || fail "the questions are not plain text in order"
[ "$(grep -c 'Press any key to continue . . .' "$WORK/out.txt")" = 2 ] || fail "two pause prompts expected"

start_shell
type_line "clear; printf '$answers' | $GAME; echo \"EXIT=\$?\""
wait_for_exit_line 15
expect_screen_has "Yay! You win. Your goal was \$0 and you made \$"
screen | grep -q '^EXIT=0$' || fail "the piped game ends with status 0 on a fresh line"

start_shell
type_line "clear; $GAME | cat > $WORK/piped.txt; echo \"EXIT=\$?\""
# The screen shows nothing of the game, so its output in the file says where it is.
file_shows() { grep -qF -- "$1" "$WORK/piped.txt" 2>/dev/null; }
poll_until "the welcome never reached the pipe" 10 file_shows "to run the stand for?"
type_line "1 0"
poll_until "the day screen never reached the pipe" 10 file_shows "How many bags of sugar would you like?"
keys C-d
wait_for "EXIT=0"
grep -q $'\e' "$WORK/piped.txt" && fail "control sequences in output to a pipe"
grep -q "How many bags of sugar would you like?" "$WORK/piped.txt" || fail "the day screen missing from the pipe"

finish
