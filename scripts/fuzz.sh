#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) in build-fuzz and runs
# the save-file reader's target for $1 seconds (default 60) from the seed corpus in fuzz/corpus,
# which holds files written by our own writer. The seeds are copied, so the run never changes
# the committed corpus. Exits non-zero on a crash, leak or timeout.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build=build-fuzz
# -fsanitize=fuzzer-no-link gives every library the coverage that guides the fuzzer.
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHANDHOLD_FUZZ=ON -DHANDHOLD_SANITIZE=ON -DHANDHOLD_TESTS=OFF -DHANDHOLD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$build" --target fuzz_nrbf_reader
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts"
cp fuzz/corpus/* "$work/corpus/"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
echo "fuzz: nrbf_reader for ${seconds}s"
"$build/fuzz_nrbf_reader" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$work/corpus" 2>"$work/log" || {
  tail -n 60 "$work/log"
  for a in "$work"/artifacts/*; do [ -e "$a" ] && cp "$a" "$build/" && echo "fuzz: crash input kept as $build/$(basename "$a")"; done
  exit 1
}
grep -E "^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb)" "$work/log" || true
echo "fuzz: no crash, leak or timeout"
