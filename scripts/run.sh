#!/usr/bin/env bash
# Sets up, builds and starts Zamo on its default database. Builds in build-run/, apart from the
# test build, so that switching between the two commands does not rebuild everything.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-run -G Ninja -DZAMO_BUILD_TESTS=OFF -DZAMO_BUILD_BENCHMARKS=OFF
cmake --build build-run
exec ./build-run/app/zamo "$@"
