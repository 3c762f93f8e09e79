#!/usr/bin/env bash
# --ledger on the real game: a game played here, shown day by day with its chart at 80x25
# and at 200x50, in colour and without; plain and piped output free of escape bytes; a
# copy of the file elsewhere; a file whose game goes another way.
source "$(dirname "$0")/lib.sh"

export SHARED_STATE="$WORK/state-played"

start_shell
launch_game --seed 777
for answer in 3 30; do wait_until_game_reads; type_line "$answer"; done
# Day 2 first asks for 99 bags, which it cannot pay for.
for answers in "1 20 5 20" "99 0 0 0 25" "0 0 0 25"; do
    for answer in $answers; do wait_until_game_reads; type_line "$answer"; done
    # Space shows the end of the count at once.
    wait_for "Sales for the day are:"
    keys Space
    wait_for "Press any key to continue . . ." 60
    wait_until_game_reads
    keys q
done
wait_for "Your goal was" 60
made=$(row 0 | sed -n 's/.*you made \$\([0-9.]*\).*/\1/p')
wait_until_game_reads
keys q
expect_game_ended 0 "the game played"
file=$(echo "$SHARED_STATE"/fizzwhistleton/games/*.game)

# The chart's rows, each with the axis, and the colours the bars were drawn in.
chart_rows() { screen | grep -c '│'; }
show_ledger() {
    type_command "clear; $1 XDG_STATE_HOME=$SHARED_STATE $GAME --ledger $2; echo EXIT=\$?"
    wait_for_exit_line
    screen | grep -q '^EXIT=0$' || fail "--ledger $2 ($1): not ended well"
}

# 80x25: the chart and its summary fill the screen below the table, in the game's colours.
show_ledger "" ""
expect_screen_has "Cash at each day's end, against the goal of \$30.00:"
expect_screen_has " goal \$30.00│"
expect_screen_has "The cash never reached the goal of \$30.00."
expect_eq "$(chart_rows)" 18 "the chart's rows at 80x25"
# Bars below the goal in bright teal, the goal's line in yellow.
expect_colored_screen_has $'\e[96m'"█"
expect_colored_screen_has $'\e[93m'"─"
expect_default_colors_at "EXIT=0" "after the ledger"

# Without colour: the same chart, and no colour at all.
show_ledger "NO_COLOR=1" ""
expect_eq "$(chart_rows)" 18 "the chart's rows without colour"
colored_screen | grep -q $'\e\\[[0-9;]*m' && fail "NO_COLOR: colours drawn"

# 200x50: the chart takes the height there is.
start_shell 200 50
show_ledger "" ""
expect_eq "$(chart_rows)" 43 "the chart's rows at 200x50"
expect_colored_screen_has $'\e[96m'"█"

# --plain on the terminal, and output to a pipe: plain text, the chart in words.
show_ledger "" "--plain"
colored_screen | grep -q $'\e' && fail "--plain: escape bytes on the screen"
screen | grep -q '[█│]' && fail "--plain: a chart drawn"
expect_screen_has "Worst day: day 1,"
type_command "clear; XDG_STATE_HOME=$SHARED_STATE $GAME --ledger > $WORK/piped; echo EXIT=\$?"
wait_for_exit_line
grep -q $'\e' "$WORK/piped" && fail "piped: escape bytes"
expect_eq "$(head -1 "$WORK/piped")" "Seed 777; 3 days; goal \$30.00; lost with \$$made." "the first line, against the verdict"
expect_eq "$(sed -n 6p "$WORK/piped" | awk '{print $5}')" 0 "day 2: the refused 99 bags are not bought"
expect_eq "$(sed -n 7p "$WORK/piped" | awk '{print $12}')" "$made" "the last day's cash, against the verdict"

# A copy of the file elsewhere reads the same, with no games folder at all.
mkdir -p "$WORK/elsewhere"
cp "$file" "$WORK/elsewhere/copy.game"
type_command "clear; XDG_STATE_HOME=$WORK/nowhere $GAME --ledger $WORK/elsewhere/copy.game > $WORK/copied; echo EXIT=\$?"
wait_for_exit_line
cmp -s "$WORK/piped" "$WORK/copied" || fail "a copied file: another ledger"

# A file whose game goes another way: one line on stderr, status 1.
sed 's/^seed 777$/seed 778/' "$file" > "$WORK/elsewhere/other.game"
type_command "clear; $GAME --ledger $WORK/elsewhere/other.game 2> $WORK/err; echo EXIT=\$?"
wait_for_exit_line
screen | grep -q '^EXIT=1$' || fail "a game that goes another way: not status 1"
expect_eq "$(cat "$WORK/err")" "fizzwhistleton: $WORK/elsewhere/other.game: the game goes another way here than its file says" \
    "a game that goes another way"

finish
