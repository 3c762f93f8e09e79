#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the test suite needs and the machine lacks.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  googletest libgtest-dev libgmock-dev
  libvterm-dev
  python3 unicode-data
  tmux procps
  clang libclang-rt-14-dev libc++-14-dev libc++abi-14-dev
  strace
  man-db groff-base dpkg-dev file lintian
  mingw-w64 wine64 wine
  emscripten chromium
  libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libssl-dev postgresql curl
)
# The page's tests run under node, with its packages from npm (npm ci); a node that did
# not come from Debian brings its own npm.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
