#!/usr/bin/env bash
# Builds the benchmarks without sanitizers and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DHANDHOLD_TESTS=OFF >/dev/null
cmake --build build-bench
for b in build-bench/bench_*; do
  echo "== $b"
  "$b" "$@"
done
