#!/usr/bin/env bash
# The game's files and the disk: every folder that holds a new name is synced before the
# game asks anything; a limit on file sizes (ulimit -f) or a full disk (a small tmpfs
# mounted on the games folder) never ends the game: it says at once, on the row below
# the day's screen, that it is not kept, plays on to its verdict with the terminal as
# found, says so again on its last line, keeps one score and leaves nothing to offer.
source "$(dirname "$0")/lib.sh"

MOUNTED=""
trap '[ -n "$MOUNTED" ] && umount "$MOUNTED"; cleanup' EXIT

games_folder() { echo "$1/fizzwhistleton/games"; }
game_files() { find "$(games_folder "$1")" -name '*.game' 2>/dev/null | wc -l; }
score_lines() { cat "$1/fizzwhistleton/scores" 2>/dev/null | wc -l; }
waiting_for_key() { ! stty -a -F "$(tm display -p '#{pane_tty}')" | grep -q ' icanon'; }
wait_for_key_wait() { wait_for "$1" 30 && poll_until "the game never waited for a key" 10 waiting_for_key; }
store_bottom=" |_________________________________________|"
notice_of() { echo "This game is not kept ($1); play goes on."; }

# At a question of a day the notice is on the row below the store, whose bottom is
# intact, exactly when the game's file has been taken away.
check_question() {
    local state=$1 reason=$2 where=$3
    wait_until_game_reads
    [ "$(row 21)" = "$store_bottom" ] || fail "$where: the store's bottom row is not intact"
    if [ "$(game_files "$state")" = 0 ]; then
        expect_eq "$(row 22)" "$(notice_of "$reason")" "$where: the row below the store"
    else
        expect_eq "$(row 22)" "" "$where: the row below the store of a game still kept"
    fi
}

# Plays the game from its welcome to the end of its verdict: `days` days, each amount
# typed as `amount`, checking each question of a day.
play_out() {
    local state=$1 reason=$2 days=$3 amount=$4 day
    wait_for "to run the stand for?"; wait_until_game_reads; type_line "$days"
    wait_for "in that time?"; wait_until_game_reads; type_line 1
    for ((day = 1; day <= days; day++)); do
        wait_for "DAY $day / $days"
        for question in "How many bags of sugar" "How many lemons" "How many litres of water"; do
            wait_for "$question"
            check_question "$state" "$reason" "day $day, $question"
            type_line "$amount"
        done
        wait_for "Please enter the price"; wait_until_game_reads; type_line 10
        wait_for_key_wait "Press any key to continue . . ."
        keys q
    done
    wait_for_key_wait "Your goal was"
    keys q
}

# The last lines the game leaves, up to its exit status, each whole however it wrapped.
last_lines() { tm capture-pane -p -J | sed -n '/^EXIT=/q;p' | grep -v '^$' | tail -"$1"; }

# --- Every new name synced before the first key is read: the state folders made on the
# first start, and the game's file, each followed by an fsync of the folder that holds it.
# A build with the sanitizers cannot look for leaks under ptrace; nothing else changes.
start_shell
GAME_PREFIX="env ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o $WORK/trace -e trace=mkdir,mkdirat,openat,fsync,read" launch_game
wait_for "Welcome to the Fizzwhistleton" 30
wait_until_game_reads 30
keys C-d
expect_game_ended 0 "the game under strace"
awk -v state="$WORK/state-$GAMES" '
    # strace pads the result to a column; a line of a traced process starts with its id.
    { sub(/^[0-9]+ +/, "") }
    /^read\(0,/ { exit }
    # A folder made, or a file created, in the state path: its folder is owed a sync.
    /^mkdir(at)?\(/ && / += 0$/ || /^openat\(AT_FDCWD, "[^"]*", [^)]*O_CREAT/ && / += [0-9]+$/ {
        split($0, quoted, "\"")
        path = quoted[2]
        if (index(path, state) != 1) next
        folder = path; sub(/\/[^\/]*$/, "", folder)
        owed[folder] = path
    }
    /^openat\(AT_FDCWD, "[^"]*", .*\) += [0-9]+$/ { split($0, quoted, "\""); opened[$NF] = quoted[2] }
    /^fsync\([0-9]+\) += 0$/ {
        fd = $0; gsub(/[^0-9 =]/, "", fd); split(fd, parts, " "); delete owed[opened[parts[1]]]
    }
    END {
        made = 0
        for (folder in owed) { print "not synced before the first key: " owed[folder]; made = 1 }
        exit made
    }' "$WORK/trace" || fail "a new name in the state path is not synced before the first key is read"
grep -q "^[0-9]* *openat(AT_FDCWD, \"$WORK/state-$GAMES/fizzwhistleton/games/[^\"]*\.game\", [^)]*O_CREAT" "$WORK/trace" ||
    fail "the trace holds no game file created"

# --- No file may grow at all: the game says so above its welcome and on every day's
# screen, plays its day, and neither its file nor its score is kept.
start_shell
GAME_FILE_LIMIT=0 launch_game --seed 7
wait_for "Welcome to the Fizzwhistleton"
expect_eq "$(row 0)" "$(notice_of "File too large")" "the line above the welcome"
play_out "$WORK/state-$GAMES" "File too large" 1 0
expect_game_ended 0 "a game under ulimit -f 0"
last_lines 2 | grep -q "^fizzwhistleton: the game is not kept: .*: File too large$" ||
    fail "the last lines do not say the game is not kept"
last_lines 1 | grep -q "^fizzwhistleton: the score was not kept: .*scores: File too large$" ||
    fail "the last line does not say the score was not kept"
expect_eq "$(game_files "$WORK/state-$GAMES")" 0 "files left by a game that could not write one"

# --- Files of at most 512 bytes: the game's file outgrows it on its fourth day, and the
# game goes on unkept to its verdict, whose score is kept (a line is far below the limit).
start_shell
GAME_FILE_LIMIT=1 launch_game --seed 7
limited_state="$WORK/state-$GAMES"
play_out "$limited_state" "File too large" 5 000000000000
expect_game_ended 0 "a game under ulimit -f 1"
last_lines 1 | grep -q "^fizzwhistleton: the game is no longer kept: .*: File too large$" ||
    fail "the last line does not say the game is no longer kept"
expect_eq "$(score_lines "$limited_state")" 1 "score lines of the game that outgrew its limit"
SHARED_STATE=$limited_state launch_game
wait_for "Welcome to the Fizzwhistleton"
screen_shows "Continue it?" && fail "the game that outgrew its limit is offered"
keys C-d
expect_game_ended 0 "the start after the game that outgrew its limit"

# --- A full disk: the games folder on a tmpfs of one page.
start_shell
export SHARED_STATE="$WORK/state-full"
full=$(games_folder "$SHARED_STATE")
mkdir -p "$full"
mount -t tmpfs -o size=4k,mode=0700 tmpfs "$full" || { fail "no tmpfs can be mounted on $full"; finish; }
MOUNTED=$full

# Full from the start: not even the game's first line fits.
head -c 4096 /dev/zero > "$full/filler" 2>/dev/null || true
launch_game
wait_for "Welcome to the Fizzwhistleton"
expect_eq "$(row 0)" "$(notice_of "No space left on device")" "the line above the welcome on a full disk"
play_out "$SHARED_STATE" "No space left on device" 1 0
expect_game_ended 0 "a game begun on a full disk"
expect_eq "$(game_files "$SHARED_STATE")" 0 "files left by a game begun on a full disk"
expect_eq "$(score_lines "$SHARED_STATE")" 1 "score lines of the game begun on a full disk"
rm -f "$full/filler"

# Full in the middle of a game: its file is made to fill the tmpfs's one page with blank
# lines, which the record passes over, while the game waits for its first day's sugar.
launch_game
wait_for "to run the stand for?"; wait_until_game_reads; type_line 2
wait_for "in that time?"; wait_until_game_reads; type_line 1
wait_for "How many bags of sugar"; wait_until_game_reads
file=$(find "$full" -name '*.game')
size=$(stat -c %s "$file")
head -c $((4096 - size)) /dev/zero | tr '\0' '\n' >> "$file"
type_line 0
wait_for "How many lemons"
check_question "$SHARED_STATE" "No space left on device" "the question after the disk filled"
expect_eq "$(row 22)" "$(notice_of "No space left on device")" "the row below the store once the disk is full"
type_line 0
wait_for "How many litres of water"; wait_until_game_reads; type_line 0
wait_for "Please enter the price"; wait_until_game_reads; type_line 10
wait_for_key_wait "Press any key to continue . . ."
expect_eq "$(row 22)" "$(notice_of "No space left on device")" "the row below the stand"
keys q
wait_for "DAY 2 / 2"
for question in "How many bags of sugar" "How many lemons" "How many litres of water"; do
    wait_for "$question"; check_question "$SHARED_STATE" "No space left on device" "day 2, $question"; type_line 0
done
wait_for "Please enter the price"; wait_until_game_reads; type_line 10
wait_for_key_wait "Press any key to continue . . ."
keys q
wait_for_key_wait "Your goal was"
expect_eq "$(row 22)" "$(notice_of "No space left on device")" "the row below the verdict"
keys q
expect_game_ended 0 "a game whose disk filled"
# What follows the game comes below the notice, not above it.
notice_row=$(tm capture-pane -p -J | grep -nxF "$(notice_of "No space left on device")" | cut -d: -f1)
last_row=$(tm capture-pane -p -J | grep -n "^fizzwhistleton: the game is no longer kept" | cut -d: -f1)
((${notice_row:-99} < ${last_row:-0})) || fail "the game's last line is not below the notice (rows $notice_row, $last_row)"
last_lines 1 | grep -q "^fizzwhistleton: the game is no longer kept: .*: No space left on device$" ||
    fail "the last line does not say the game is no longer kept"
expect_eq "$(score_lines "$SHARED_STATE")" 2 "score lines after two games on the full disk"
# With room again, nothing is offered: the game whose verdict was shown is never played twice.
launch_game
wait_for "Welcome to the Fizzwhistleton"
screen_shows "Continue it?" && fail "the game whose disk filled is offered"
keys C-d
expect_game_ended 0 "the start once there is room again"
expect_eq "$(score_lines "$SHARED_STATE")" 2 "score lines at the end"

# Ctrl-C in a game that is not kept says so on its last line, not that it is kept.
head -c 4096 /dev/zero > "$full/filler" 2>/dev/null || true
launch_game
wait_for "to run the stand for?"; wait_until_game_reads; type_line 2
wait_for "in that time?"; wait_until_game_reads
keys C-c
wait_for GAME-OVER
screen_shows "The game is kept" && fail "a game not kept is said to be kept after Ctrl-C"
last_lines 1 | grep -q "^fizzwhistleton: the game is not kept: .*: No space left on device$" ||
    fail "the last line after Ctrl-C does not say the game is not kept"
cmp -s "$WORK/before" "$WORK/after" || fail "terminal settings differ after Ctrl-C"

finish
