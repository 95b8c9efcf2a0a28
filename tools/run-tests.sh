#!/usr/bin/env bash
# Installs, builds and runs the whole test suite: a normal build, then one under
# AddressSanitizer + UndefinedBehaviorSanitizer with two minutes of soak, then every fuzz harness
# for 30 s (clang).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOSTERLAKE_SANITIZE=ON -DOSTERLAKE_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 600
# Random touches, drags, kills and restarts over the game under the sanitizers, fixed seed.
tools/soak --headless build-asan/osterlake-headless --resources build-asan/resources --seconds 120 --seed 21 \
  --out build-asan/soak-run

# Every reader of shipped or stored files under libFuzzer, all harnesses at once, fixed seed.
if command -v clang++ >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTERLAKE_FUZZ=ON \
    -DOSTERLAKE_FUZZ_PACK="$PWD/build/resources" -DOSTERLAKE_WINDOW=OFF -DOSTERLAKE_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j"$jobs" --target fuzzers
  tests/fuzz/run.sh build-fuzz 30
else
  echo "clang++ missing: fuzzing skipped"
fi
