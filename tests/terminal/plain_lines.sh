#!/usr/bin/env bash
# Plain lines in a real terminal: with TERM=dumb on a window of 0x0, with --plain on an
# xterm, and with output into a pipe while the player types at the terminal. Each game
# is played from the prompts alone, every answer sent once its question has been written,
# and held against the same game drawn in full screen.
source "$(dirname "$0")/lib.sh"

seed=7
# Two days, the second with a market notice. Day 1 is refused 99999 bags of sugar, then buys what makes 4 glasses; day 2
# is refused 99999 lemons and buys 1.
questions=(
    "to run the stand for?" "in that time?"
    "How many bags of sugar would you like?" "How many bags of sugar would you like?"
    "How many lemons would you like to buy?" "How many litres of water would you like?"
    "of each glass (in cents):" "Press any key to continue"
    "How many bags of sugar would you like?" "How many lemons would you like to buy?"
    "How many lemons would you like to buy?" "How many litres of water would you like?"
    "of each glass (in cents):" "Press any key to continue"
    "Press any key to continue"
)
answers=(2 20 99999 1 2 1 50 "" 0 99999 1 0 20 "" "")
question_pattern=$(printf '%s\n' "${questions[@]}" | sort -u | sed 's/[][\.*^$?+(){}|]/\\&/g' | paste -sd'|')

# The game drawn in full screen, each day's status as text lines, as a reader would
# take it from the picture: bars and rules left out, the two panels one after the other.
status_lines() {
    { screen | sed -n '2,16p' | cut -c1-44; screen | sed -n '3,9p' | cut -c46-; } |
        sed -E 's/\|//g; s/-{2,}//g; s/_{2,}//g; s/ +/ /g; s/^ //; s/ $//' | grep -v '^$'
}
start_shell
start_game --seed $seed
for day in 1 2; do
    [ $day = 1 ] && { type_line 2; wait_for "in that time?"; type_line 20; }
    wait_for "DAY $day / 2" 20
    wait_for "How many bags of sugar would you like?"
    status_lines > "$WORK/status$day"
    [ $day = 1 ] && { type_line 1; wait_for "How many lemons"; type_line 2; wait_for "How many litres"; type_line 1; }
    [ $day = 2 ] && { type_line 0; wait_for "How many lemons"; type_line 1; wait_for "How many litres"; type_line 0; }
    wait_for "Please enter the price"
    type_line $((day == 1 ? 50 : 20))
    wait_for "Press any key to continue" 20
    keys Enter
done
wait_for "Your goal was"
keys Enter
expect_game_ended 0 "the game drawn in full screen"
for day in 1 2; do
    grep -qx "DAY $day / 2" "$WORK/status$day" || fail "no day $day header in the drawn status"
    grep -q '^Total Cash \$' "$WORK/status$day" || fail "no cash in the drawn status of day $day"
done
grep -qx "millions of lemons! CHEAP!!!!" "$WORK/status2" || fail "no notice in the drawn status of day 2"

# Runs the game in a window of its own, under sh, with TERM and the window's size given;
# everything the terminal receives goes to the log from the first byte on.
run_in_window() {
    local term=$1 size_command=$2 game_command=$3
    tm kill-server 2>/dev/null || true
    SHELLS=$((SHELLS + 1))
    SOCKET="$SOCKET_BASE-$SHELLS"
    : > "$WORK/log"
    rm -f "$WORK/before" "$WORK/after"
    tm -f /dev/null new-session -d -x 80 -y 25 \
        "env -i PATH=/usr/bin:/bin TERM=$term HOME=$WORK XDG_STATE_HOME=$XDG_STATE_HOME sh -c '$size_command; stty -g > $WORK/before; read go; $game_command; echo EXIT=\$?; stty -g > $WORK/after; echo GAME-OVER; sleep 600'"
    tm set-option -g status off
    tm pipe-pane -o "cat >> $WORK/log"
    keys Enter
}

log_text() { tr -d '\r' < "$1"; }
questions_written() { log_text "$1" | grep -oE "$question_pattern" | wc -l; }
has_questions() { (($(questions_written "$1") >= $2)); }

# Each answer once its question has been written to this file, and no sooner.
play_from_prompts() {
    local output=$1
    for ((i = 0; i < ${#answers[@]}; i++)); do
        poll_until "question $((i + 1)) (${questions[i]}) never came" 20 has_questions "$output" $((i + 1)) || return 0
        log_text "$output" | grep -oE "$question_pattern" | sed -n "$((i + 1))p" | grep -qF -- "${questions[i]}" ||
            fail "question $((i + 1)) is not: ${questions[i]}"
        if [ -n "${answers[i]}" ]; then type_line "${answers[i]}"; else keys Enter; fi
    done
}

game_over() { log_text "$WORK/log" | grep -q "^GAME-OVER$"; }

# What every plain game must have written to this file.
expect_plain_game() {
    local what=$1 output=$2 text block counts
    poll_until "$what: the game never ended" 20 game_over || return 0
    text=$(log_text "$output")
    grep -q $'\e' "$WORK/log" "$output" && fail "$what: a control sequence was written"
    log_text "$WORK/log" | grep -q "^EXIT=0$" || fail "$what: exit status"
    cmp -s "$WORK/before" "$WORK/after" || fail "$what: the terminal settings were not given back"
    for day in 1 2; do
        # The day's block, up to its first question.
        block=$(sed -n "/^DAY $day \/ 2\$/,/^How many bags of sugar would you like?/p" <<< "$text")
        while IFS= read -r line; do
            grep -qxF -- "$line" <<< "$block" || fail "$what: day $day lacks, before its first question: $line"
        done < "$WORK/status$day"
    done
    grep -A3 -xF "to buy 99999 bags of sugar." <<< "$text" | grep -qE "^How many bags of sugar would you like[?]( [0-9]*)?$" ||
        fail "$what: the refused sugar and its question again"
    grep -A3 -xF "to buy 99999 lemons." <<< "$text" | grep -qE "^How many lemons would you like to buy[?]( [0-9]*)?$" ||
        fail "$what: the refused lemons and their question again"
    expect_eq "$(grep -c '^You do not have enough money$' <<< "$text")" 2 "$what: refusals"
    expect_eq "$(grep -c '^Your total income for the day: \$[0-9.]*$' <<< "$text")" 2 "$what: incomes"
    # The count: each step's figure on a line of its own, from 0 up, one day after the other.
    counts=$(awk '/^Sales for the day are:$/ { days++; next_figure = 0; counting = 1; next }
                  /^Your total income/ { counting = 0 }
                  counting && /^[0-9]+$/ { if ($0 != next_figure++) wrong = 1 }
                  END { print (wrong ? "out of order" : days " days") }' <<< "$text")
    expect_eq "$counts" "2 days" "$what: the count's figures, each step on a line from 0 up"
    grep -qE '^(Sorry. You lose.|Yay! You win.) Your goal was \$20 and you made \$[0-9.]+$' <<< "$text" ||
        fail "$what: the verdict"
    expect_eq "$(wc -l < "$XDG_STATE_HOME/fizzwhistleton/scores")" 1 "$what: score lines"
    rm -f "$XDG_STATE_HOME/fizzwhistleton/scores"
}

rm -f "$XDG_STATE_HOME/fizzwhistleton/scores"
run_in_window dumb "stty rows 0 cols 0" "$GAME --seed $seed"
play_from_prompts "$WORK/log"
expect_plain_game "TERM=dumb on a 0x0 window" "$WORK/log"

run_in_window xterm-256color true "$GAME --plain --seed $seed"
play_from_prompts "$WORK/log"
expect_plain_game "--plain on an xterm" "$WORK/log"

: > "$WORK/piped"
run_in_window xterm-256color true "$GAME --seed $seed | cat > $WORK/piped"
play_from_prompts "$WORK/piped"
expect_plain_game "output into a pipe" "$WORK/piped"

# Answers pasted at the first question, a refusal and an erased key among them: each
# question stands on a line of its own with the answer it takes after it, in order, as
# when typed one at a time, and no answer is shown twice.
pasted_answers=$'1\r25\r99999\r1\r2\r1\r5\x7f50\r'
answered=(
    "How many days would you like to run the stand for? 1"
    "How much would you like to earn in that time? \$ 25"
    "How many bags of sugar would you like? 99999"
    "How many bags of sugar would you like? 1"
    "How many lemons would you like to buy? 2"
    "How many litres of water would you like? 1"
    "Please enter the price of each glass (in cents): 50"
)
# What the terminal shows, the rows scrolled away included.
everything_shown() { tm capture-pane -p -S - | sed -e 's/ *$//'; }
paste_answers() {
    local what=$1 shown
    poll_until "$what: the first question never came" 20 has_questions "$WORK/log" 1 || return 0
    keys -l "$pasted_answers"
    wait_for "Press any key to continue" 20 || return 0
    shown=$(everything_shown)
    expect_eq "$(grep -E "$question_pattern" <<< "$shown" | grep -v "^Press any key")" "$(printf '%s\n' "${answered[@]}")" \
        "$what: the questions with the answers they took"
    grep -A2 -xF "${answered[2]}" <<< "$shown" | grep -qxF "You do not have enough money" ||
        fail "$what: the refusal right below the answer it refused"
    for answer in 1 25 99999 2 50; do
        sed -n '1,/of each glass/p' <<< "$shown" | grep -qxF "$answer" && fail "$what: the answer $answer on a line of its own"
    done
    keys Enter
    wait_for "Your goal was" 20 || return 0
    keys Enter
    poll_until "$what: the game never ended" 20 game_over || return 0
    log_text "$WORK/log" | grep -q "^EXIT=0$" || fail "$what: exit status"
    if grep -q $'\e' "$WORK/log"; then fail "$what: a control sequence was written"; fi
}
run_in_window dumb true "$GAME --seed $seed"
paste_answers "pasted with TERM=dumb"
run_in_window xterm-256color true "$GAME --plain --seed $seed"
paste_answers "pasted with --plain"

finish
