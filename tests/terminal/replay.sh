#!/usr/bin/env bash
# --replay: the last game finished, the game of rank 1 and a copy of its file kept
# elsewhere, each watched again to the verdict in a small part of the time it was played
# in, writing no score; q stops.
source "$(dirname "$0")/lib.sh"

export SHARED_STATE="$WORK/state-played"
scores="$SHARED_STATE/fizzwhistleton/scores"

start_shell
launch_game --seed 777
for answer in 2 100; do wait_until_game_reads; type_line "$answer"; done
for day in 1 2; do
    for answer in 0 8 4 10; do wait_until_game_reads; type_line "$answer"; done
    wait_for "Press any key to continue . . ." 60
    wait_until_game_reads
    keys q
done
wait_for "Your goal was" 60
verdict=$(row 0)
wait_until_game_reads
keys q
expect_game_ended 0 "the game played"
expect_eq "$(wc -l < "$scores")" 1 "the game played keeps its score"

watch_again() {
    local state=$1 file=${2:-}
    type_line "clear; XDG_STATE_HOME=$state $GAME --replay $file; echo EXIT=\$?"
    local started=$SECONDS
    wait_for "Your goal was" 30
    wait_for_exit_line
    expect_eq "$(row 0)" "$verdict" "watched again ($file): the same verdict"
    # Two days of counts played at a second a step took many times longer.
    ((SECONDS - started <= 15)) || fail "watched again ($file): $((SECONDS - started)) s"
    screen | grep -q '^EXIT=0$' || fail "watched again ($file): not ended well"
}

watch_again "$SHARED_STATE"
expect_eq "$(wc -l < "$scores")" 1 "a game watched again writes no score"
# The scores table says how to watch it by its rank, and that works.
expect_eq "$(XDG_STATE_HOME=$SHARED_STATE "$GAME" --scores | tail -1)" "Watch a game again: fizzwhistleton --replay RANK; its books: --ledger RANK" \
    "the line of --scores that says how to watch a game"
watch_again "$SHARED_STATE" 1

mkdir -p "$WORK/elsewhere"
cp "$SHARED_STATE"/fizzwhistleton/games/*.game "$WORK/elsewhere/copy.game"
watch_again "$WORK/empty-state" "$WORK/elsewhere/copy.game"
[ -e "$WORK/empty-state/fizzwhistleton/scores" ] && fail "a copy watched again wrote a score"

# q stops watching at once, with the terminal given back.
type_line "clear; XDG_STATE_HOME=$SHARED_STATE $GAME --replay; echo EXIT=\$?"
wait_for "How many days would you like"
keys q
wait_for_exit_line
screen_shows "Your goal was" && fail "q did not stop watching"
screen | grep -q '^EXIT=0$' || fail "q: not ended well"

# Ctrl-Z stops a replay at once, with the terminal given back; fg paints it again and
# it goes on to the verdict.
type_line "clear; XDG_STATE_HOME=$SHARED_STATE $GAME --replay; echo EXIT=\$?"
wait_for "How many days would you like"
keys C-z
wait_until_game_stopped 5
wait_for "Stopped" 5
screen_shows "Your goal was" && fail "Ctrl-Z did not stop the replay at once"
expect_eq "$(cursor_visible)" 1 "Ctrl-Z: the cursor given back"
type_line "stty -a > $WORK/modes; echo CHECKED"
wait_for "CHECKED"
grep -q ' icanon' "$WORK/modes" && grep -q ' echo ' "$WORK/modes" || fail "Ctrl-Z: the terminal's modes not given back"
type_line "clear; fg; echo EXIT=\$?"
painted_again() { screen | grep -qE "Welcome to the Fizzwhistleton|DAY [12] / 2|Sales for the day|Your goal was"; }
poll_until "the game was not painted again after fg" 10 painted_again
wait_for "Your goal was" 30
wait_for_exit_line
screen | grep -q '^EXIT=0$' || fail "continued with fg: not ended well"

# Made too small, the replay says so and waits; large enough again, it paints its screen
# and goes on to the verdict.
warning_shown() { screen | tr -d '\n ' | grep -qF "thisonehas$1columnsand$2rows."; }
type_line "clear; XDG_STATE_HOME=$SHARED_STATE $GAME --replay; echo EXIT=\$?"
wait_for "DAY 1 / 2" 20
resize 60 20
poll_until "no warning for 60x20 during a replay" 10 warning_shown 60 20
screen_shows "Your goal was" && fail "the replay went on while the terminal was too small"
resize 80 25
poll_until "the warning is left after the resize" 10 sh -c "! tmux -L $SOCKET capture-pane -p | grep -q 'This game needs'"
poll_until "the game was not painted again after the resize" 10 painted_again
wait_for "Your goal was" 30
wait_for_exit_line
screen | grep -q '^EXIT=0$' || fail "resized: not ended well"

# Ctrl-C ends a replay at once, by the signal (under a shell that reports it).
type_line "clear; sh -c 'trap true INT; XDG_STATE_HOME=$SHARED_STATE $GAME --replay; echo EXIT=\$?'"
wait_for "How many days would you like"
keys C-c
wait_for_exit_line 5
screen | grep -q '^EXIT=130$' || fail "Ctrl-C did not end the replay by its signal"
screen_shows "Your goal was" && fail "Ctrl-C did not stop watching"

finish
