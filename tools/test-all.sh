#!/usr/bin/env bash
# Installs what the tests need, then builds and runs every suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-test-deps.sh

echo "== Unit and screen tests (warnings are errors)"
cmake --workflow --preset ci

echo "== The same suite under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --workflow --preset sanitize

echo "== The fuzz target (clang, libFuzzer): the corpus, then about a minute of fuzzing"
cmake --workflow --preset fuzz
fuzz_work=$(mktemp -d)
trap 'rm -rf "$fuzz_work"' EXIT
cp tests/fuzz/corpus/* "$fuzz_work/"
(cd "$fuzz_work" && "$OLDPWD/build/fuzz/tests/fuzz/fuzz_game" -max_total_time=60 -timeout=20 -max_len=4096 \
    -print_final_stats=1 "$fuzz_work" 2>&1 | tail -3)
