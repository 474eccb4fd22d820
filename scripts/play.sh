#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine if needed, builds the game and starts it. Extra arguments go
# to the game (for example: bash scripts/play.sh --mute).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DHANDHOLD_TESTS=OFF -DHANDHOLD_BENCH=OFF >/dev/null
cmake --build build-release --target handhold
exec ./build-release/handhold "$@"
