#!/usr/bin/env bash
# The Windows game under Wine in a real terminal: Ctrl-C ends the game at its next wait
# as a terminating signal does elsewhere: the cursor on the row below what was drawn,
# the line that says the game is kept, the terminal's own colours for what follows, and
# the exit status of a program ended by Ctrl-C. Wine hands a shell the low byte of that
# status (0xC000013A): 58.
source "$(dirname "$0")/../terminal/lib.sh"
export WINEPREFIX=${WINEPREFIX:-$HOME/.wine}
forget_kept_games() {
    find "$WINEPREFIX/drive_c/users" -path '*/fizzwhistleton/games' -prune -exec rm -rf {} + 2>/dev/null || true
}
# Games left unfinished in the prefix by other tests would be offered first.
forget_kept_games

kept="The game is kept: start fizzwhistleton again to continue it."

# A fresh game up to the first purchase, with one answer kept: the days.
play_to_sugar() {
    forget_kept_games
    start_shell
    type_line "clear; WINEDEBUG=-all WINEPREFIX=$WINEPREFIX HOME=$HOME wine $GAME $*; echo \"EXIT=\$?\""
    wait_for "to run the stand for?" 120
    type_line "1"
    wait_for "in that time? \$"
    type_line "0"
    wait_for "How many bags of sugar would you like?" 30
}

# Once the game has ended by Ctrl-C: the kept line on the row below the lowest row
# drawn, the status, and the shell's text in the terminal's own colours.
expect_ended_by_ctrl_c() {
    local lowest=$1 what=$2
    wait_for_exit_line 30 || return 0
    expect_eq "$(row $((lowest + 1)))" "$kept" "$what: the kept line below the drawing"
    expect_eq "$(row $((lowest + 2)))" "EXIT=58" "$what: the exit status"
    expect_default_colors_at "EXIT=58" "$what"
}

# At a question in the drawing: the box's last row is 21.
play_to_sugar
wait_for_cursor "20,20"
keys -l "1"
wait_for " |                  1"
keys C-c
expect_ended_by_ctrl_c 21 "Ctrl-C at a question"
expect_eq "$(row 21)" " |_________________________________________|" "Ctrl-C at a question: the box whole"

# During the count, half a second a glass: with this seed and stock, 12 glasses are
# sold. Its screen's lowest row is the count's.
play_to_sugar --seed 12345
for answer in 1 10 5 1; do type_line "$answer"; done
wait_for "Sales for the day are:" 30
keys C-c
expect_ended_by_ctrl_c 12 "Ctrl-C during the count"
screen_shows "Your total income" && fail "Ctrl-C during the count: the count went on to the income"

# In plain lines the console edits the line itself, and the read of it is called off.
play_to_sugar --plain
keys -l "2"
keys C-c
wait_for_exit_line 30
screen | grep -qx "How many bags of sugar would you like? 2" || fail "plain lines: the question and what was typed"
screen | grep -A1 -x "How many bags of sugar would you like? 2" | tail -1 | grep -qxF "$kept" ||
    fail "plain lines: the kept line on the next line"
screen | grep -qx "EXIT=58" || fail "plain lines: the exit status"

forget_kept_games
finish
