#!/usr/bin/env bash
# Installs the game into a staging directory and builds its Debian package, then checks
# that both hold the binary under games/ and the manual in section 6, and that the
# manual formats without a warning.
set -euo pipefail
build_dir=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/stage" cmake --install "$build_dir" --prefix /usr >/dev/null
[ -x "$work/stage/usr/games/fizzwhistleton" ] || fail "no usr/games/fizzwhistleton in the install"
ls "$work/stage/usr/share/man/man6/fizzwhistleton.6"* >/dev/null 2>&1 || fail "no man6 page in the install"

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$source_dir/doc/fizzwhistleton.6" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual has warnings: $warnings"

(cd "$work" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
contents=$(dpkg-deb -c "$deb")
grep -q '\./usr/games/fizzwhistleton$' <<<"$contents" || fail "the package lacks usr/games/fizzwhistleton"
grep -q '\./usr/share/man/man6/fizzwhistleton\.6' <<<"$contents" || fail "the package lacks the man page"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "the dependencies were not worked out from the binary"
echo "install and package hold the game and its manual"
