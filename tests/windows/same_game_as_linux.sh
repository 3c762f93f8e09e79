#!/usr/bin/env bash
# A seed is one game on every platform: the Windows game under Wine and the Linux game,
# given the same seed and the same answers through a pipe, write the same screens, word
# for word, to the verdict; the daily market of the same date likewise.
#   same_game_as_linux.sh WINDOWS_EXE LINUX_GAME
set -euo pipefail
exe=$1
linux_game=$2
export WINEDEBUG=-all
if [ ! -x "$linux_game" ]; then
    echo "no Linux game at $linux_game (build the ci preset first)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Three days: one of everything bought (less than the least cash any seed deals), an
# order refused on the second day (more bags than any cash buys), prices that sell and
# one that does not.
answers='3\n40\n1\n1\n1\n25\n999999\n0\n0\n0\n50\n0\n0\n0\n400\n'

linux() { XDG_STATE_HOME="$work/state" HOME="$work" "$linux_game" "$@"; }
windows() { wine "$exe" "$@" | tr -d '\r'; }

for seed in 0 1 42 20261215 4294967295; do
    printf "$answers" | linux --seed "$seed" >"$work/linux"
    printf "$answers" | windows --seed "$seed" >"$work/windows"
    grep -q 'Your goal was \$40 and you made \$' "$work/linux" || fail "seed $seed: no verdict on Linux"
    cmp -s "$work/linux" "$work/windows" ||
        fail "seed $seed: Windows and Linux differ: $(diff "$work/linux" "$work/windows" | head -5)"
done

# The daily market is today's: played again if the date changed between the two games.
for _ in 1 2; do
    day=$(date -u +%Y%m%d)
    printf "$answers" | linux --daily >"$work/linux"
    printf "$answers" | windows --daily >"$work/windows"
    [ "$(date -u +%Y%m%d)" = "$day" ] && break
done
cmp -s "$work/linux" "$work/windows" ||
    fail "the daily market: Windows and Linux differ: $(diff "$work/linux" "$work/windows" | head -5)"

[ "$failures" -eq 0 ] || exit 1
echo "five seeds and the daily market dealt alike on Windows and Linux"
