#!/usr/bin/env bash
# The command line, seeds, the scores file and an honest exit status, on the real game.
# The scores go to a temporary folder: XDG_STATE_HOME and HOME point there.
set -euo pipefail
GAME=$(realpath "$1")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK/home" XDG_STATE_HOME="$WORK/state"
SCORES="$XDG_STATE_HOME/fizzwhistleton/scores"
FAILURES=0
fail() { echo "FAIL: $*" >&2; FAILURES=$((FAILURES + 1)); }

# One day: nothing bought, nothing sold; the goal of $0 is won.
ONE_DAY='1\n0\n0\n0\n0\n5\n'
play() { printf "$ONE_DAY" | "$GAME" "$@"; }

# --- What each command line gets: its status, and what it says on which stream.
# arguments | status | the stream that speaks | its first line (the other stays silent)
while IFS='|' read -r arguments status stream first; do
    read -ra argv <<<"$arguments"
    set +e
    "$GAME" "${argv[@]}" </dev/null >"$WORK/out" 2>"$WORK/err"
    got=$?
    set -e
    [ "$got" = "$status" ] || fail "'$arguments': status $got, expected $status"
    silent=$([ "$stream" = out ] && echo err || echo out)
    [ "$(head -1 "$WORK/$stream")" = "$first" ] || fail "'$arguments': $stream begins [$(head -1 "$WORK/$stream")], expected [$first]"
    [ ! -s "$WORK/$silent" ] || fail "'$arguments': something on std$silent: $(cat "$WORK/$silent")"
    if [ "$status" = 2 ]; then
        [ "$(sed -n 2p "$WORK/err")" = "Try 'fizzwhistleton --help'." ] || fail "'$arguments': no hint to try --help"
        [ "$(wc -l <"$WORK/err")" = 2 ] || fail "'$arguments': more than two lines on stderr"
    fi
done <<'TABLE'
--help|0|out|Usage: fizzwhistleton [OPTION]...
-h|0|out|Usage: fizzwhistleton [OPTION]...
-- --help|2|err|fizzwhistleton: unexpected argument '--help'
--replay|1|err|fizzwhistleton: no finished game to watch
--replay nowhere.game|1|err|fizzwhistleton: nowhere.game: No such file or directory
--replay /|1|err|fizzwhistleton: /: a folder, not a file
--replay /dev/zero|1|err|fizzwhistleton: /dev/zero: a device, not a file
--replay 3|1|err|fizzwhistleton: no game of rank 3 in --scores (a file of that name is ./3)
--replay=0|1|err|fizzwhistleton: no game of rank 0 in --scores (a file of that name is ./0)
--ledger|1|err|fizzwhistleton: no game to show
--ledger nowhere.game|1|err|fizzwhistleton: nowhere.game: No such file or directory
--ledger /dev/null|1|err|fizzwhistleton: /dev/null: a device, not a file
--ledger /|1|err|fizzwhistleton: /: a folder, not a file
--ledger 3|1|err|fizzwhistleton: no game of rank 3 in --scores (a file of that name is ./3)
--daily --seed 3|2|err|fizzwhistleton: options '--daily' and '--seed' cannot be used together
--seed=3 --daily|2|err|fizzwhistleton: options '--daily' and '--seed' cannot be used together
--version|0|out|fizzwhistleton 1.0.0
--scores|0|out|No game has been recorded yet.
--seed 1 --help|0|out|Usage: fizzwhistleton [OPTION]...
--bogus|2|err|fizzwhistleton: unknown option '--bogus'
--seed|2|err|fizzwhistleton: option '--seed' needs a value
--seed x|2|err|fizzwhistleton: invalid seed 'x': a whole number from 0 to 4294967295 is needed
--seed=4294967296|2|err|fizzwhistleton: invalid seed '4294967296': a whole number from 0 to 4294967295 is needed
--version=2|2|err|fizzwhistleton: option '--version' takes no value
stray|2|err|fizzwhistleton: unexpected argument 'stray'
TABLE
# --- Files no game was kept in, given to --replay: one line and status 1 at once, never a
# wait for a writer or a read without end.
header='fizzwhistleton game 1\nversion 1.0.0\nseed 5\ngenerator glibc rand\nstarted 2026-12-15T09:30:00Z\n'
mkfifo "$WORK/fifo.game"
ln -s /dev/zero "$WORK/zero.game"
truncate -s 1G "$WORK/sparse.game"
{ printf "$header"; head -c 9M < <(yes 'answer 1'); } >"$WORK/huge.game"
printf "${header}answer 1\nanswer 0\n" >"$WORK/unfinished.game"
# Its first day's cash is not the one seed 5 deals.
printf "${header}answer 1\nanswer 0\nday 1 cash 1 prices 1 2 3\nverdict won 1\n" >"$WORK/other-way.game"
# A generator this program does not carry; the ones it does carry deal their own games.
sed 's/glibc rand/darwin rand/' "$WORK/other-way.game" >"$WORK/other-generator.game"
while IFS='|' read -r file why; do
    set +e
    timeout 20 "$GAME" --replay "$WORK/$file" </dev/null >/dev/null 2>"$WORK/err"
    got=$?
    set -e
    [ "$got" = 1 ] || fail "--replay $file: status $got, expected 1"
    expect="fizzwhistleton: $WORK/$file: $why"
    [ "$(cat "$WORK/err")" = "$expect" ] || fail "--replay $file: said [$(cat "$WORK/err")], expected [$expect]"
done <<'TABLE'
fifo.game|a FIFO, not a file
zero.game|a device, not a file
sparse.game|not a game file
huge.game|too large for a game file
unfinished.game|not the file of a finished game
other-way.game|the game goes another way here than its file says
other-generator.game|the game goes another way here: it was dealt by darwin rand, this game draws from glibc rand
TABLE
# --ledger reads them through the same door, and says the same.
for file in zero.game other-way.game other-generator.game; do
    set +e
    "$GAME" --ledger "$WORK/$file" </dev/null >/dev/null 2>"$WORK/ledger-err"
    got=$?
    "$GAME" --replay "$WORK/$file" </dev/null >/dev/null 2>"$WORK/err"
    set -e
    [ "$got" = 1 ] || fail "--ledger $file: status $got, expected 1"
    cmp -s "$WORK/err" "$WORK/ledger-err" || fail "--ledger $file said [$(cat "$WORK/ledger-err")], --replay [$(cat "$WORK/err")]"
done
rm -f "$WORK"/*.game

"$GAME" --help | grep -q -- '--seed N' || fail "--help does not list --seed"
"$GAME" --help | grep -q -- '--plain' || fail "--help does not list --plain"
"$GAME" --help | grep -q -- '--ledger \[FILE|RANK\]' || fail "--help does not list --ledger"
"$GAME" --help | grep -q -- '--daily' || fail "--help does not list --daily"
[ ! -e "$SCORES" ] || fail "a command line that plays no game made a scores file"

# --- The same seed deals the same game; another seed another.
two_days='2\n5\n1\n4\n2\n1\n0\n0\n0\n10\n'
printf "$two_days" | "$GAME" --seed 42 >"$WORK/a"
printf "$two_days" | "$GAME" --seed=42 >"$WORK/b"
printf "$two_days" | "$GAME" --seed 43 >"$WORK/c"
cmp -s "$WORK/a" "$WORK/b" || fail "seed 42 dealt two different games"
cmp -s "$WORK/a" "$WORK/c" && fail "seeds 42 and 43 dealt the same game"
grep -q ' seed=42 days=2 goal=5 ' "$SCORES" || fail "the seed given is not in the record: $(cat "$SCORES")"
play >/dev/null
seed=$(tail -1 "$SCORES" | sed -n 's/.* seed=\([0-9]*\) .*/\1/p')
play --seed "$seed" >"$WORK/replayed"
play --seed "$seed" >"$WORK/again"
cmp -s "$WORK/replayed" "$WORK/again" || fail "the recorded seed does not replay its game"

# --- Every game that reaches its verdict is kept, each on a line of its own, however
# many end at once; a game the input ends early is not.
rm -f "$SCORES"
for n in $(seq 1 24); do play --seed "$n" >/dev/null & done
wait
[ "$(wc -l <"$SCORES")" = 24 ] || fail "24 games at once left $(wc -l <"$SCORES") lines"
grep -Evq '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z seed=[0-9]+ days=1 goal=0 start=[0-9]+ final=[0-9]+ won$' "$SCORES" \
    && fail "a record is not whole: $(grep -Ev 'won$' "$SCORES" | head -3)"
[ "$(cut -d' ' -f2 "$SCORES" | sort -u | wc -l)" = 24 ] || fail "records were merged or lost"
printf '1\n0\n0\n' | "$GAME" >/dev/null
[ "$(wc -l <"$SCORES")" = 24 ] || fail "a game ended early was recorded"
"$GAME" --scores >"$WORK/table"
tail -2 "$WORK/table" | head -1 | grep -qx '24 games played, 24 won.' || fail "--scores: $(tail -2 "$WORK/table")"
[ "$(grep -Ec ' won +[0-9]+$' "$WORK/table")" = 10 ] || fail "--scores does not show the ten best, with their seeds"
# Games played from a pipe keep no file to watch: each is marked, and nothing says how to
# watch one.
[ "$(grep -Ec '^ *[0-9]+\* ' "$WORK/table")" = 10 ] || fail "--scores does not mark the games not kept: $(cat "$WORK/table")"
tail -1 "$WORK/table" | grep -qxF "* Not kept to watch again: played without a terminal, or its file is gone." \
    || fail "--scores does not say what the mark means: $(tail -1 "$WORK/table")"
set +e
"$GAME" --replay 1 </dev/null >/dev/null 2>"$WORK/err"
got=$?
set -e
[ "$got" = 1 ] || fail "--replay of a game not kept: status $got"
[ "$(cat "$WORK/err")" = "fizzwhistleton: the game of rank 1 is not kept to watch again" ] \
    || fail "--replay of a game not kept: $(cat "$WORK/err")"

# --- A line cut short by a crash stays, and the next record goes on a line of its own;
# damaged lines are skipped by --scores, never removed.
printf 'damaged\n2026-12-15T09:30:00Z seed=1 days' >"$SCORES"
play >/dev/null
[ "$(sed -n 2p "$SCORES")" = "2026-12-15T09:30:00Z seed=1 days" ] || fail "the cut line was not kept as it was"
sed -n 3p "$SCORES" | grep -q ' won$' || fail "the record did not start a line of its own: $(cat "$SCORES")"
"$GAME" --scores >"$WORK/out" 2>"$WORK/err"
grep -qx '1 game played, 1 won.' "$WORK/out" || fail "--scores with damaged lines: $(cat "$WORK/out")"
[ "$(cat "$WORK/err")" = "fizzwhistleton: skipped 2 lines of $SCORES that could not be read" ] \
    || fail "--scores does not say what it skipped: $(cat "$WORK/err")"
[ "$(wc -l <"$SCORES")" = 3 ] || fail "--scores changed the file"

# --- A place that cannot hold the file: the verdict is still shown, status 0, and one
# line says why the score was not kept.
while IFS='|' read -r setup why; do
    rm -rf "$WORK/state" "$WORK/home"
    eval "$setup"
    set +e
    play >"$WORK/out" 2>"$WORK/err"
    got=$?
    set -e
    [ "$got" = 0 ] || fail "$setup: status $got"
    grep -q 'Yay! You win.' "$WORK/out" || fail "$setup: no verdict"
    why=$(eval echo "\"$why\"")
    [ "$(wc -l <"$WORK/err")" = 1 ] && grep -qF "fizzwhistleton: the score was not kept: $why" "$WORK/err" \
        || fail "$setup: stderr says [$(cat "$WORK/err")], expected the score was not kept: $why"
done <<'TABLE'
touch "$WORK/state"|$WORK/state/fizzwhistleton: Not a directory
mkdir -p "$WORK/state/fizzwhistleton/scores"|$WORK/state/fizzwhistleton/scores: Is a directory
unset XDG_STATE_HOME HOME|neither XDG_STATE_HOME nor HOME names a folder
TABLE
export HOME="$WORK/home" XDG_STATE_HOME="$WORK/state"

# --- Writing the game fails: status 1 and one line that says why, at once.
set +e
play >/dev/full 2>"$WORK/err"
got=$?
set -e
[ "$got" = 1 ] || fail "output to a full device: status $got"
[ "$(cat "$WORK/err")" = "fizzwhistleton: write error: No space left on device" ] || fail "full device: $(cat "$WORK/err")"
"$GAME" --help >/dev/full 2>"$WORK/err" && fail "--help to a full device exits 0"
grep -q 'write error: No space left on device' "$WORK/err" || fail "--help to a full device: $(cat "$WORK/err")"

# --- The daily market: the same game for everyone on the same day (in UTC), that of the
# date's seed, and marked with its date in the scores. Played again should the day change
# between the two games.
rm -f "$SCORES"
while :; do
    today=$(date -u +%Y%m%d)
    play --daily >"$WORK/daily1"
    play --daily >"$WORK/daily2"
    play --seed "$today" >"$WORK/dated"
    [ "$(date -u +%Y%m%d)" = "$today" ] && break
    rm -f "$SCORES"
done
date=${today:0:4}-${today:4:2}-${today:6:2}
cmp -s "$WORK/daily1" "$WORK/daily2" || fail "--daily dealt two games on one day"
cmp -s "$WORK/daily1" "$WORK/dated" || fail "--daily is not the game of seed $today"
[ "$(grep -c " seed=$today days=1 goal=0 start=[0-9]* final=[0-9]* won daily=$date\$" "$SCORES")" = 2 ] \
    || fail "the daily games are not marked in the scores: $(cat "$SCORES")"
grep -q " seed=$today .* won\$" "$SCORES" || fail "the game of the date's seed was marked daily: $(cat "$SCORES")"
"$GAME" --scores >"$WORK/table"
[ "$(grep -c " $today  daily $date\$" "$WORK/table")" = 2 ] || fail "--scores does not mark the daily games: $(cat "$WORK/table")"

# --- XDG_STATE_HOME unset: the file lives under HOME.
rm -rf "$WORK/state" "$WORK/home"
(unset XDG_STATE_HOME; play >/dev/null)
[ -s "$HOME/.local/state/fizzwhistleton/scores" ] || fail "no scores under HOME/.local/state"

if ((FAILURES > 0)); then
    echo "$FAILURES check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
