#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine if needed, builds everything with AddressSanitizer and UBSan,
# and runs every test (unit, scene, interop, real-window, the fuzz run, and the browser build in
# headless Chromium). Benchmarks are built here but timed separately (scripts/bench.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHANDHOLD_SANITIZE=ON >/dev/null
cmake --build build-test
export SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
# setup.sh has just installed the test peers (mono, Xvfb, xdotool): here their tests run, never skip.
unset HANDHOLD_SKIP_PEERS
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The save-file reader's fuzz run (clang, libFuzzer) first, so the test summary closes the output.
bash scripts/fuzz.sh "${HANDHOLD_FUZZ_SECONDS:-60}"
ctest --test-dir build-test -j "$(nproc)" --output-on-failure --timeout 600
# The Debian packages, built twice from the committed tree in a temporary folder: lintian, the two
# builds' bytes, an install into a throwaway root and a headless run from there.
bash tests/packaging/deb_test.sh
# The browser build (Emscripten; web.sh installs its own packages, builds its libraries once into
# a cache outside the tree and leaves the sanitizer settings above to the native binaries), then
# its test in headless Chromium, which compares the page with the native game built above.
bash scripts/web.sh build
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
HANDHOLD_NATIVE_BINARY=build-test/handhold node --test tests/web/web_test.mjs
