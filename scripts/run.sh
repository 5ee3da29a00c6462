#!/usr/bin/env bash
# Sets up, builds and starts Zamo on its default database. Builds in build-run/, apart from the
# test build, so that switching between the two commands does not rebuild everything. The build
# also makes the manual's pictures (the target zamo_help_images), which Help shows.
#
#   bash scripts/run.sh [--jobs N] [--no-setup] [PROGRAM ARGUMENTS...]
#
#   --jobs N     at most N parallel build jobs (default: CMAKE_BUILD_PARALLEL_LEVEL when set, else
#                every processor)
#   --no-setup   do not check the installed packages
# The arguments after these go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=()
setup=1
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs)
      [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || { echo "run.sh: --jobs needs a number of jobs" >&2; exit 2; }
      jobs=(-j "$2"); shift 2 ;;
    --no-setup) setup=0; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done

[ "$setup" -eq 1 ] && bash scripts/setup.sh
cmake -S . -B build-run -G Ninja -DZAMO_BUILD_TESTS=OFF -DZAMO_BUILD_BENCHMARKS=OFF
cmake --build build-run "${jobs[@]}" --target all zamo_help_images
exec ./build-run/app/zamo "$@"
