#!/usr/bin/env bash
# The Windows game's command line and scores file under Wine, in the test's own Wine
# prefix, whose %LOCALAPPDATA% holds the scores.
set -euo pipefail
exe=$1
export WINEDEBUG=-all
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

local_app_data=$(wine cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')
scores="$(winepath -u "$local_app_data" 2>/dev/null)/fizzwhistleton/scores"
case "$scores" in "$WINEPREFIX"/*) ;; *) echo "FAIL: the scores would not be in the test's prefix: $scores" >&2; exit 1 ;; esac
rm -f "$scores"

[ "$(wine "$exe" --version | tr -d '\r')" = "fizzwhistleton 1.0.0" ] || fail "--version"
wine "$exe" --help | grep -q -- '--scores' || fail "--help does not list --scores"
[ "$(wine "$exe" --scores | tr -d '\r')" = "No game has been recorded yet." ] || fail "--scores with no file"
set +e
wine "$exe" --seed=x >"$work/out" 2>"$work/err"
status=$?
set -e
[ "$status" = 2 ] || fail "a bad seed: status $status"
[ ! -s "$work/out" ] || fail "a bad seed printed on stdout"
grep -q "invalid seed 'x'" "$work/err" || fail "a bad seed: $(cat "$work/err")"

game='1\n0\n0\n0\n0\n5\n'
printf "$game" | wine "$exe" --seed 7 >"$work/first"
printf "$game" | wine "$exe" --seed 7 >"$work/second"
cmp -s "$work/first" "$work/second" || fail "seed 7 dealt two different games"
printf '1\n0\n' | wine "$exe" >/dev/null
[ "$(wc -l <"$scores")" = 2 ] || fail "expected two records: $(cat "$scores")"
grep -q ' seed=7 days=1 goal=0 start=[0-9]* final=[0-9]* won$' "$scores" || fail "the record: $(cat "$scores")"
printf 'cut short' >>"$scores"
printf "$game" | wine "$exe" >/dev/null
[ "$(sed -n 3p "$scores")" = "cut short" ] && sed -n 4p "$scores" | grep -q ' won$' || fail "after a cut line: $(cat "$scores")"
wine "$exe" --scores >"$work/out" 2>"$work/err"
grep -q '^3 games played, 3 won\.' "$work/out" || fail "--scores: $(cat "$work/out")"
grep -q 'skipped 1 line' "$work/err" || fail "--scores does not say what it skipped: $(cat "$work/err")"

# Names that are no file given to --replay: one line, status 1.
while IFS='|' read -r name why; do
    set +e
    wine "$exe" --replay "$name" </dev/null >/dev/null 2>"$work/err"
    status=$?
    set -e
    [ "$status" = 1 ] || fail "--replay $name: status $status"
    [ "$(tr -d '\r' <"$work/err")" = "fizzwhistleton: $name: $why" ] || fail "--replay $name: $(cat "$work/err")"
done <<'TABLE'
C:\windows|a folder, not a file
NUL|a device, not a file
TABLE

set +e
printf "$game" | wine "$exe" >/dev/full 2>"$work/err"
status=$?
set -e
[ "$status" = 1 ] || fail "output to a full device: status $status"
grep -q '^fizzwhistleton: write error: ' "$work/err" || fail "full device: $(cat "$work/err")"

((failures == 0)) || exit 1
echo "options and scores work under Wine"
