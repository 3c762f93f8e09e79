#!/usr/bin/env bash
# The Windows zip, made as a player would get it: unpacked, it holds the game with its
# readme and licence as text, and the unpacked game plays a piped game to its verdict.
set -euo pipefail
build_dir=$1
version=$2
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$work" && cpack -G ZIP --config "$build_dir/CPackConfig.cmake" -B "$work/package" >/dev/null)
zip="$work/package/fizzwhistleton-$version-win64.zip"
[ -f "$zip" ] || fail "no $(basename "$zip"); made: $(ls "$work/package")"

mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
for file in fizzwhistleton.exe README.txt LICENSE.txt; do
    [ -f "$work/unpacked/$file" ] || fail "the zip lacks $file: $(ls -R "$work/unpacked")"
done
grep -q $'MIT License\r$' "$work/unpacked/LICENSE.txt" || fail "LICENSE.txt is not text with Windows line ends"
grep -q $'^# Fizzwhistleton\r$' "$work/unpacked/README.txt" || fail "README.txt is not text with Windows line ends"

bash "$here/piped_game.sh" "$work/unpacked/fizzwhistleton.exe"
echo "the zip unpacks and its game plays"
