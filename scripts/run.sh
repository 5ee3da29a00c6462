#!/usr/bin/env bash
# Sets up, builds and starts Zamo on its default database.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DZAMO_BUILD_TESTS=OFF -DZAMO_BUILD_BENCHMARKS=OFF
cmake --build build
exec ./build/app/zamo "$@"
