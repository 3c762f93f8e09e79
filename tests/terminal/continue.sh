#!/usr/bin/env bash
# A game stopped in any way (Ctrl-C, SIGTERM, SIGHUP, kill -9, the end of input) at a
# question, during the count or at the pause continues when the game is started again:
# the same screen, colours and cursor, and on to one score line. Two copies at once; a
# game the player ends with n; a file cut short; a file that went another way.
source "$(dirname "$0")/lib.sh"

SEED=12345
kept_line="The game is kept: start fizzwhistleton again to continue it."

games_in() { ls "$1/fizzwhistleton/games/" 2>/dev/null | grep -c '\.game$' || true; }
score_lines() { wc -l < "$1/fizzwhistleton/scores" 2>/dev/null || echo 0; }
waiting_for_key() { ! stty -a -F "$(tm display -p '#{pane_tty}')" | grep -q ' icanon'; }
wait_for_key_wait() { wait_for "$1" 120 && poll_until "the game never waited for a key" 10 waiting_for_key; }

# The first day up to its price, from the welcome.
answer_to_lemons() {
    wait_until_game_reads; type_line 1
    wait_until_game_reads; type_line 100
    wait_for "How many bags of sugar"; wait_until_game_reads; type_line 1
    wait_for "How many lemons"; wait_until_game_reads
}
answer_to_count() {
    type_line 8
    wait_for "How many litres of water"; wait_until_game_reads; type_line 4
    wait_for "Please enter the price"; wait_until_game_reads; type_line 10
}

stop_game() {
    local way=$1 pid
    pid=$(game_pid)
    case "$way" in
        ctrl-c) keys C-c ;;
        term) kill -TERM "$pid" ;;
        hup) kill -HUP "$pid" ;;
        kill) kill -KILL "$pid" ;;
        end-of-input) keys C-d ;;
    esac
    wait_for "GAME-OVER"
    # A game killed outright cannot give the terminal back; the shell's user would.
    [ "$way" = kill ] && type_line "stty sane; printf '\\033[0m\\033[?25h'"
    # Every way but kill -9 leaves a last line that says the game is kept.
    [ "$way" = kill ] || expect_screen_has "$kept_line"
}

expect_same_screen() {
    cmp -s "$1" "$2" && return
    diff "$1" "$2" | cat -v | head -20 >&2
    fail "$3: the screen continued differs (text, colours or cursor)"
}

# The game has taken y once the question is gone: the screen is painted anew without it.
offer_taken() { ! screen_shows "Continue it? (y/n)"; }
continue_game() {
    launch_game
    wait_for "Continue it? (y/n)"
    keys y
    poll_until "the game never took y" 20 offer_taken
}
# A game reading keys looks the same before and after it takes an answer: the answer's
# line in the game file says it was taken.
wait_until_kept() {
    poll_until "the answer $1 was never kept" 20 \
        sh -c "grep -qx 'answer $1' $SHARED_STATE/fizzwhistleton/games/*.game"
}

# The whole count, the income and the pause of the first day, as a game played without a
# stop shows them.
start_shell
launch_game --seed "$SEED"
answer_to_lemons
answer_to_count
wait_for_key_wait "Press any key to continue . . ."
screen_state > "$WORK/pause-reference"
keys C-c
wait_for GAME-OVER

for way in ${WAYS:-ctrl-c term hup kill end-of-input}; do
    start_shell
    export SHARED_STATE="$WORK/state-$way"
    launch_game --seed "$SEED"
    answer_to_lemons
    screen_state > "$WORK/at-question"
    stop_game "$way"
    continue_game
    wait_until_game_reads
    screen_state > "$WORK/continued"
    expect_same_screen "$WORK/at-question" "$WORK/continued" "$way at a question"

    answer_to_count
    wait_for "Sales for the day are:"
    [ "$way" = end-of-input ] || {
        stop_game "$way"
        continue_game
        wait_for_key_wait "Press any key to continue . . ."
        screen_state > "$WORK/continued"
        expect_same_screen "$WORK/pause-reference" "$WORK/continued" "$way during the count: the pause of the whole count"
        stop_game "$way"
        continue_game
        wait_for_key_wait "Press any key to continue . . ."
        screen_state > "$WORK/again"
        expect_same_screen "$WORK/continued" "$WORK/again" "$way at the pause"
    }
    wait_for_key_wait "Press any key to continue . . ."
    keys q
    wait_for_key_wait "Your goal was"
    expect_eq "$(score_lines "$SHARED_STATE")" 1 "$way: the score is kept when the verdict is shown"
    keys q
    expect_game_ended 0 "$way: the continued game"
    expect_eq "$(score_lines "$SHARED_STATE")" 1 "$way: one score line"
    grep -q "seed=$SEED " "$SHARED_STATE/fizzwhistleton/scores" || fail "$way: the score is not the continued game's"
    # Finished, it is not offered again.
    launch_game
    wait_for "Welcome to the Fizzwhistleton"
    screen_shows "Continue it?" && fail "$way: a finished game is offered"
    keys C-d
    wait_for GAME-OVER
done

# Ctrl-C at the last pause: the score was kept with the verdict; nothing is left to continue.
start_shell
export SHARED_STATE="$WORK/state-last-pause"
launch_game --seed "$SEED"
answer_to_lemons
answer_to_count
wait_for_key_wait "Press any key to continue . . ."
keys q
wait_for_key_wait "Your goal was"
keys C-c
wait_for GAME-OVER
expect_eq "$(score_lines "$SHARED_STATE")" 1 "Ctrl-C at the last pause: the score is kept"
screen_shows "$kept_line" && fail "a game stopped after its verdict is said to be kept"
launch_game
wait_for "Welcome to the Fizzwhistleton"
screen_shows "Continue it?" && fail "a game stopped at its last pause is offered"
keys C-d
wait_for GAME-OVER

# Killed at the lemons, and its file then cut by one byte: the last answer is lost with
# its line end, and the game comes back at the question before.
start_shell
export SHARED_STATE="$WORK/state-cut"
launch_game
wait_until_game_reads; type_line 1
wait_until_game_reads; type_line 100
wait_for "How many bags of sugar"; wait_until_game_reads
screen_state > "$WORK/at-sugar"
type_line 1
wait_for "How many lemons"; wait_until_game_reads
stop_game kill
file=$(ls "$SHARED_STATE"/fizzwhistleton/games/*.game)
truncate -s -1 "$file"
continue_game
wait_until_game_reads
screen_state > "$WORK/continued"
expect_same_screen "$WORK/at-sugar" "$WORK/continued" "a file cut by one byte"
type_line 1
wait_for "How many lemons"
expect_eq "$(grep -c '^answer 1$' "$file")" 2 "the answer after the cut starts a line of its own"
stop_game kill

# A record whose check values disagree with the game played again: one line, the file
# kept under another name, and a new game.
sed -i 's/^day 1 cash [0-9]*/day 1 cash 1/' "$file"
launch_game
wait_for "Continue it? (y/n)"
keys y
wait_for "Welcome to the Fizzwhistleton"
expect_eq "$(row 1)" "That game went another way here; kept as $(basename "${file%.game}").unplayable." "the line that says so"
[ -f "${file%.game}.unplayable" ] || fail "the file that went another way is not kept"
[ -f "$file" ] && fail "the file that went another way is still offered"
keys C-d
wait_for GAME-OVER

# n ends the game for good; the new game it plays instead has no answer and is not offered.
start_shell
export SHARED_STATE="$WORK/state-no"
launch_game
wait_until_game_reads; type_line 2
wait_until_kept 2
stop_game kill
launch_game
wait_for "Continue it? (y/n)"
keys_taken x
screen_shows "Welcome" && fail "a key other than y, n or Enter answered the question"
keys n
wait_for "Welcome to the Fizzwhistleton"
keys C-d
wait_for GAME-OVER
# The game answered 2, wherever the new one begun in the same second sorts.
expect_eq "$(tail -1 "$(grep -lx 'answer 2' "$SHARED_STATE"/fizzwhistleton/games/*.game)")" "ended" "n ends the game for good"
launch_game
wait_for "Welcome to the Fizzwhistleton"
screen_shows "Continue it?" && fail "a game ended with n is offered again"
keys C-d
wait_for GAME-OVER

# Among the games, things that are no game file: a FIFO, a link to an endless device, a
# folder. The start passes over them to the game waiting, and Ctrl-C ends it there.
start_shell
export SHARED_STATE="$WORK/state-strangers"
launch_game
wait_until_game_reads; type_line 5
wait_until_kept 5
stop_game kill
games="$SHARED_STATE/fizzwhistleton/games"
mkfifo "$games/29991231T235959Z-1.game"
ln -s /dev/zero "$games/29991231T235959Z-2.game"
mkdir "$games/29991231T235959Z-3.game"
launch_game
wait_for "Continue it? (y/n)"
keys C-c
expect_game_ended 130 "Ctrl-C at the offer, past files that are no game"

# Two copies at once: the second is not offered the game the first holds, and plays a
# new one; both are kept.
start_shell
export SHARED_STATE="$WORK/state-two"
launch_game
wait_until_game_reads; type_line 3
wait_until_kept 3
stop_game kill
continue_game
wait_until_game_reads
tm new-window -d -n second "env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$WORK XDG_STATE_HOME=$SHARED_STATE $GAME; sleep 600"
poll_until "the second copy never welcomed" 10 sh -c "tmux -L $SOCKET capture-pane -p -t second | grep -q 'Welcome to the Fizzwhistleton'"
tm capture-pane -p -t second | grep -q "Continue it?" && fail "the second copy is offered the game the first holds"
tm send-keys -t second 4 Enter
poll_until "the second copy never kept its answer" 10 sh -c "grep -qx 'answer 4' $SHARED_STATE/fizzwhistleton/games/*.game"
expect_eq "$(games_in "$SHARED_STATE")" 2 "two copies keep two games"

finish
