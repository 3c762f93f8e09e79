#!/usr/bin/env bash
# The Windows game under Wine, its input from a pipe: it plays through to the verdict.
set -euo pipefail
exe=$1
export WINEDEBUG=-all
output=$(printf '0\n0\n0\n0\n0\n5\n' | wine "$exe")
grep -qF 'Yay! You win. Your goal was $0 and you made $' <<<"$output" || {
    echo "FAIL: no verdict in:" >&2
    echo "$output" >&2
    exit 1
}
grep -q $'\e' <<<"$output" && { echo "FAIL: control sequences in piped output" >&2; exit 1; }
echo "the piped game reached its verdict"
