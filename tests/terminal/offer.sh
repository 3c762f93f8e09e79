#!/usr/bin/env bash
# The offer to continue a game stands on its line below what the shell showed: through a
# resize it stays there whole (with the size warning below it while the terminal is too
# small, and before it when it starts too small), through Ctrl-Z and fg it is asked again;
# Ctrl-D ends the program at once, a terminating signal on a fresh line.
source "$(dirname "$0")/lib.sh"

export SHARED_STATE="$WORK/state-offer"
question="Continue it? (y/n)"
shell_line="left by the shell"

# A game with one answer kept, then ended by Ctrl-C: offered at the next start.
start_shell
launch_game
wait_until_game_reads
type_line 2
poll_until "the answer was never kept" 20 sh -c "grep -qx 'answer 2' $SHARED_STATE/fizzwhistleton/games/*.game"
keys C-c
wait_for GAME-OVER

# The offer, under a shell that reports how the program ended, below a line of the shell's.
offer() {
    type_line "clear; echo ${1:-$shell_line}; XDG_STATE_HOME=$SHARED_STATE sh -c 'trap true INT TERM HUP QUIT; $GAME; echo EXIT=\$?'"
}
offer_row() { screen | grep -n "An unfinished game is waiting" | head -1 | cut -d: -f1; }
warning_shown() { screen | tr -d '\n ' | grep -qF "thisonehas$1columnsand$2rows."; }
no_warning() { ! screen | grep -qE "This game needs|columns and|rows\."; }
# The offer whole on the row below the shell's line, the cursor after it, nothing below.
expect_offer_whole() {
    local what=$1 row
    row=$(offer_row)
    [ -n "$row" ] || { fail "$what: the offer is gone"; return 0; }
    expect_eq "$(row $((row - 2)))" "$shell_line" "$what: the shell's line above the offer"
    row "$((row - 1))" | grep -qE "^An unfinished game is waiting: its first day not yet begun\. Continue it\? \(y/n\)$" ||
        fail "$what: the offer is not whole: [$(row $((row - 1)))]"
    expect_eq "$(screen | sed -n "$((row + 1)),\$p" | grep -c .)" 0 "$what: rows below the offer"
    expect_eq "$(cursor)" "$(( $(row $((row - 1)) | wc -c) )),$((row - 1))" "$what: the cursor after the offer"
}
# Whole again once the game has answered the last resize: the cursor back after the offer
# (tmux may move it as it resizes, before the game repaints).
offer_whole_again() {
    local row
    row=$(offer_row)
    [ -n "$row" ] && no_warning && screen | grep -qF "$question" &&
        [ "$(cursor)" = "$(( $(row $((row - 1)) | wc -c) )),$((row - 1))" ]
}

# Larger and back: nothing is cleared. Too narrow: the warning below the offer, the shell's
# line kept; large enough again, the warning wiped and the offer whole where it was.
start_shell
offer
wait_for "$question"
expect_offer_whole "as offered"
resize 100 30
resize 80 25
poll_until "the offer is not there after a larger window" 10 offer_whole_again
expect_offer_whole "after a larger window"
resize 60 25
poll_until "no warning for 60x25" 10 warning_shown 60 25
resize 80 25
poll_until "the offer is not whole again" 10 offer_whole_again
expect_offer_whole "after a narrow window"
keys y
wait_for "How much would you like to earn" 20
keys C-d
wait_for_exit_line
screen | grep -q '^EXIT=0$' || fail "continued after the resizes: not ended well"

# Started in a terminal too small: the warning first, then the offer where it began.
start_shell 70 20
offer
wait_for "This game needs"
screen_shows "$question" && fail "the offer in a terminal too small"
resize 80 25
poll_until "the offer never came" 10 offer_whole_again
expect_offer_whole "after starting too small"

# Ctrl-Z, and fg once the game itself is stopped (the shell says so when the sh around it
# stops): the offer asked again below what the shell said, and y taken.
keys C-z
wait_until_game_stopped
wait_for "Stopped"
type_line "fg"
poll_until "the offer was not asked again after fg" 10 sh -c "[ \$(tmux -L $SOCKET capture-pane -p | grep -c 'Continue it? (y/n)') = 2 ]"
screen | grep . | tail -1 | grep -qE "^An unfinished game is waiting: .* Continue it\? \(y/n\)$" ||
    fail "the offer asked again after fg is not whole at the bottom"
keys y
wait_for "How much would you like to earn" 20
keys C-d
wait_for_exit_line

# Ctrl-D at the offer ends the program at once; the game is offered again next time.
start_shell
offer
wait_for "$question" || { ls -la $SHARED_STATE/fizzwhistleton/games/; cat $SHARED_STATE/fizzwhistleton/games/*; }
keys C-d
wait_for_exit_line 5
screen | grep -q '^EXIT=0$' || fail "Ctrl-D at the offer: no EXIT=0 on a line of its own"
screen_shows "Welcome" && fail "Ctrl-D at the offer began a game"
offer "once more"
wait_for "once more"
wait_for "$question"
keys C-d
wait_for_exit_line 5

# A terminating signal at the offer: the shell's next line starts a line of its own.
start_shell
offer
wait_for "$question"
kill -TERM "$(game_pid)"
wait_for_exit_line 5
screen | grep -q '^EXIT=143$' || fail "SIGTERM at the offer: EXIT=143 not on a line of its own"
# dash says "Terminated" for a child its signal ended.
row "$(($(offer_row) - 1))" | grep -qE 'Continue it\? \(y/n\)$' || fail "SIGTERM at the offer: the shell wrote on the offer's line"

finish
