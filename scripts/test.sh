#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite in build-test/.
#
# Options (CI uses them; none are needed by hand):
#   --build DIR        build folder (default build-test)
#   --werror           fail the build on any compiler warning
#   --sanitize KIND    address (AddressSanitizer with UndefinedBehaviorSanitizer) or thread
#   --tests REGEX      run only the tests whose names match (ctest -R)
#   --target NAME      build only this target (with --tests for the tests it holds)
#   --jobs N           parallel build and test jobs (default: the number of processors)
#   --test-jobs N      parallel test jobs, if not the same as --jobs (many tests spend most of their
#                      time waiting on event loops, timers and other processes)
#   --cxx-flags FLAGS  optimization and debug flags in place of the build type's -O2 -g (CI builds
#                      with -g1: line tables are all backtraces and sanitizer reports need); kept in
#                      the build folder's cache like --linker, so a later run without it keeps them
#   --test-cxx-flags FLAGS  compile options of the tests' own sources, after the build's (CI's
#                      sanitizer build compiles them at -O0: the code under test keeps the build's flags)
#   --linker NAME      link with this linker (-fuse-ld=NAME: gold links in half the time of ld, mold in a third)
#   --whole-binaries   one ctest entry (and one process) for each test binary, and for each font set
#                      and screen size it runs under, in place of one for each test (ZAMO_TEST_WHOLE_BINARIES:
#                      CI's AddressSanitizer build, where a process's start and leak scan cost most);
#                      kept in the build folder's cache, like --cxx-flags
#   --no-benchmarks    do not build the benchmarks
#   --no-tests         build the program, its tools and the benchmarks only, and run no test
#   --no-run           build the tests too, but run none (CI runs them itself, beside other work)
#   --no-setup         do not check the installed packages
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-test
jobs=$(nproc)
test_jobs=
cmake_args=(-DZAMO_BUILD_TESTS=ON)
ctest_args=()
build_args=()
setup=1
run_tests=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --werror) cmake_args+=(-DZAMO_WARNINGS_AS_ERRORS=ON); shift ;;
    --sanitize) cmake_args+=(-DZAMO_SANITIZE="$2"); shift 2 ;;
    --tests) ctest_args+=(-R "$2"); shift 2 ;;
    --target) build_args+=(--target "$2"); shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --test-jobs) test_jobs=$2; shift 2 ;;
    --cxx-flags) cmake_args+=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$2 -DNDEBUG"); shift 2 ;;
    --test-cxx-flags) cmake_args+=("-DZAMO_TEST_CXX_FLAGS=$2"); shift 2 ;;
    --linker) cmake_args+=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld="$2" -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld="$2"); shift 2 ;;
    --whole-binaries) cmake_args+=(-DZAMO_TEST_WHOLE_BINARIES=ON); shift ;;
    --no-benchmarks) cmake_args+=(-DZAMO_BUILD_BENCHMARKS=OFF); shift ;;
    --no-tests) cmake_args+=(-DZAMO_BUILD_TESTS=OFF); run_tests=0; shift ;;
    --no-run) run_tests=0; shift ;;
    --no-setup) setup=0; shift ;;
    *) echo "test.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

[ "$setup" -eq 1 ] && bash scripts/setup.sh
cmake -S . -B "$build" -G Ninja "${cmake_args[@]}"
cmake --build "$build" -j "$jobs" "${build_args[@]}"
[ "$run_tests" -eq 1 ] || exit 0
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "${test_jobs:-$jobs}" "${ctest_args[@]}"
