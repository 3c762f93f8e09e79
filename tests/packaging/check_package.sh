#!/usr/bin/env bash
# Installs the game into a staging directory and builds a Debian package, then checks
# that both hold the binary under games/ and the manual in section 6, that the manual
# formats without a warning, and that lintian finds nothing wrong with the package when
# its maintainer has a real address.
set -euo pipefail
build_dir=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/stage" cmake --install "$build_dir" --prefix /usr >/dev/null
[ -x "$work/stage/usr/games/fizzwhistleton" ] || fail "no usr/games/fizzwhistleton in the install"
[ -f "$work/stage/usr/share/man/man6/fizzwhistleton.6.gz" ] || fail "no compressed man6 page in the install"
for document in copyright changelog.gz; do
    [ -f "$work/stage/usr/share/doc/fizzwhistleton/$document" ] || fail "no $document in the install"
done

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$build_dir/fizzwhistleton.6" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual has warnings: $warnings"

# The package as a packager makes it: a build of its own, with a real maintainer.
cmake -S "$source_dir" -B "$work/build" -DFIZZ_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFIZZ_MAINTAINER="Jane Doe <jane.doe@example.org>" >/dev/null
cmake --build "$work/build" -j2 >/dev/null
(cd "$work" && cpack -G DEB --config "$work/build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
contents=$(dpkg-deb -c "$deb")
grep -q '\./usr/games/fizzwhistleton$' <<<"$contents" || fail "the package lacks usr/games/fizzwhistleton"
grep -q '\./usr/share/man/man6/fizzwhistleton\.6' <<<"$contents" || fail "the package lacks the man page"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "the dependencies were not worked out from the binary"
report=$(lintian --no-tag-display-limit "$deb" 2>&1 | grep -E '^[EW]: ' || true)
[ -z "$report" ] || fail "lintian: $report"
echo "install and package hold the game and its manual"
