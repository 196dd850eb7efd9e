#!/usr/bin/env bash
# Installs what is missing, builds Tarvisk and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
tarvisk_install "${TARVISK_RUNTIME_PACKAGES[@]}"
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DTARVISK_TESTS=OFF -DTARVISK_BENCH=OFF >/dev/null
cmake --build build-run -j"$(nproc)" --target ombrel
exec ./build-run/app/ombrel
