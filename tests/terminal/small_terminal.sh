#!/usr/bin/env bash
# A terminal smaller than 80x23 (the day's first screen draws rows 0 to 21, and its last
# line break takes the cursor to row 22) gets a warning that says so, broken between
# words, and the game waits until it is large enough: at the start, and whenever it is
# made too small; made large enough again, the warning is gone, and the game begins where
# it was, or paints its screen as it was and plays on.
source "$(dirname "$0")/lib.sh"
SOURCES=$(realpath "$(dirname "$0")/../..")

start_shell 70 20
launch_game
wait_for "This game needs"
expect_eq "$(row 0)" "This game needs a terminal of at least 80 columns and 23 rows; this" "the warning's first line"
expect_eq "$(row 1)" "one has 70 columns and 20 rows." "the warning's second line, broken between words"
screen | grep -qF "Welcome" && fail "the game began in a terminal too small for it"
resize 80 25
wait_for "Welcome to the Fizzwhistleton"
type_line "1"
wait_for "in that time? \$"
type_line "0"
wait_for "How many bags of sugar would you like?"
wait_for_cursor "20,20"
before=$(screen_state)

# Down, smaller in one direction and then the other, and back up.
# The warning wraps where the terminal is narrow: it is read with its rows joined.
warning_shown() { screen | tr -d '\n ' | grep -qF "thisonehas$1columnsand$2rows."; }
resize 79 30
poll_until "no warning for 79x30" 10 warning_shown 79 30
expect_eq "$(screen | grep -c .)" 2 "only the warning on the screen"
resize 100 21
poll_until "no warning for 100x21" 10 warning_shown 100 21
resize 80 25
wait_for "How many bags of sugar would you like?"
wait_for_cursor "20,20"
expect_eq "$(screen_state)" "$before" "the screen painted again as it was, colours and cursor"
type_line "1"
wait_for "How many lemons would you like to buy?"
expect_eq "$(row 5 | cut -c1-39)" "|       Bags of Sugar:          1     |" "the game plays on after the resize"

# An answer typed while the warning shows is taken the moment the terminal fits again,
# without another key: the game has read the keys before the terminal grows.
pane_tty=$(tm display -p '#{pane_tty}')
keys_waiting() { python3 -c 'import fcntl, struct, sys, termios
with open(sys.argv[1], "rb", buffering=0) as tty:
    print(struct.unpack("i", fcntl.ioctl(tty, termios.FIONREAD, b"0000"))[0])' "$pane_tty"; }
keys_read() { [ "$(keys_waiting)" -eq 0 ]; }
wait_until_game_reads
resize 70 20
poll_until "no warning for 70x20" 10 warning_shown 70 20
type_line "2"
poll_until "the game never read the keys typed during the warning" 10 keys_read
resize 80 25
wait_for "How many litres of water would you like?"
expect_eq "$(row 3 | cut -c1-39)" "|       Number of Lemons:       2     |" "the lemons typed during the warning"
wait_for_cursor "20,20"
expect_eq "$(row 20)" " |                                         |" "the water's answer, before any key"
keys C-d
expect_game_ended 0 "Ctrl-D after a resize"

start_shell 70 20
launch_game
wait_for "This game needs"
keys C-d
expect_game_ended 0 "Ctrl-D while the terminal is too small"

# A row short: refused, with the size the game needs, which the manual and the README give.
start_shell 80 22
launch_game
wait_for "This game needs"
needed=$(screen | tr '\n' ' ' | grep -o 'at least [0-9]* columns and [0-9]* rows')
expect_eq "$needed" "at least 80 columns and 23 rows" "the size asked for in an 80x22 terminal"
for document in README.md doc/fizzwhistleton.6.in; do
    tr '\n' ' ' < "$SOURCES/$document" | grep -qF "needs a terminal of $needed" || fail "$document does not say $needed"
done
screen | grep -qF "Welcome" && fail "the game began in an 80x22 terminal"
keys C-d
expect_game_ended 0 "Ctrl-D in an 80x22 terminal"

# The same game at 80x25 and at 80x23, each screen taken at each question and at the
# pause: the same, row for row, colours and cursor included.
screens_of_a_game() {
    start_shell 80 "$1"
    start_game --seed 11
    local answer
    for answer in 1 0 1 2 1 1; do
        wait_until_game_reads
        { colored_screen | head -23; cursor; echo; } >> "$2"
        type_line "$answer"
    done
    wait_for "Press any key to continue . . ." 60
    { colored_screen | head -23; cursor; } >> "$2"
    colored_screen | sed -n '24,$p' | grep -q . && fail "80x$1: something below row 22"
    keys q
    wait_for "Your goal was"
    keys q
    expect_game_ended 0 "a game in an 80x$1 terminal"
}
screens_of_a_game 25 "$WORK/screens-25"
screens_of_a_game 23 "$WORK/screens-23"
diff -u "$WORK/screens-25" "$WORK/screens-23" >&2 || fail "the screens at 80x23 differ from those at 80x25"

# Started in a terminal far too small, below what the shell left there: made large
# enough, no row of the warning is left, and the welcome begins where the warning began.
start_shell 40 10
type_line "echo left by the shell; $GAME; echo EXIT=\$?"
wait_for "This game needs"
resize 80 25
wait_for "Welcome to the Fizzwhistleton"
screen | grep -E "game needs|columns and|rows\." >&2 && fail "a row of the warning is left"
above=$(screen | grep -n -- "^---------------------------------\$" | head -1 | cut -d: -f1)
expect_eq "$(row $((above - 2)))" "left by the shell" "the row above the welcome"
keys C-d
wait_for_exit_line

finish
