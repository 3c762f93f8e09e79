#!/usr/bin/env bash
# Installs what the tests need, then builds and runs every suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-test-deps.sh

echo "== Unit and screen tests (warnings are errors)"
cmake --workflow --preset ci

echo "== The same suite under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --workflow --preset sanitize
