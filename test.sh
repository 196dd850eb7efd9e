#!/usr/bin/env bash
# Installs what is missing, builds Tarvisk with warnings as errors, and runs
# every test: once in a plain build and once under AddressSanitizer and
# UndefinedBehaviorSanitizer; then the wave input service's tests, the one
# place with a second thread, under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
tarvisk_install "${TARVISK_RUNTIME_PACKAGES[@]}" "${TARVISK_TEST_PACKAGES[@]}"
tarvisk_comma_locale

jobs="$(nproc)"
# A compiler cache shared by the three builds and by checkouts side by side
# (paths are taken relative to the folder above the checkout).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}" CCACHE_NOHASHDIR=1
cache=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

echo "== format and shell scripts"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
shellcheck -x scripts/*.sh tests/*.sh tests/app/*.sh tests/packaging/*.sh run.sh test.sh .ci/run

echo "== build (warnings as errors)"
cmake -S . -B build "${cache[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVISK_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
echo "== tests"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== build (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S . -B build-asan "${cache[@]}" -DCMAKE_BUILD_TYPE=Debug -DTARVISK_WERROR=ON -DTARVISK_SANITIZE=ON \
  -DTARVISK_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
echo "== tests under sanitizers"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== the thread boundary under ThreadSanitizer"
cmake -S . -B build-tsan "${cache[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVISK_WERROR=ON -DTARVISK_TSAN=ON \
  -DTARVISK_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$jobs" --target platform_wavein_queue_test platform_wavein_pulse_test
TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp" \
  ctest --test-dir build-tsan -R '^platform_wavein_(queue|pulse)_test$' --output-on-failure
