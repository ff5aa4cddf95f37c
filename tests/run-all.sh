#!/bin/sh
# The whole test suite: the tests, the Debian packages, the MPC build, the
# tests under ASan and UBSan, valgrind on the tests and the tool, a bounded
# fuzz run, the benchmark built, and the 32-bit Windows build with its
# tests and its release zip under wine. Run from the source directory; ZOLM_FUZZ_SECONDS sets
# the settings fuzz run, ZOLM_FUZZ_GIOP_SECONDS the GIOP one,
# ZOLM_ACE_MINGW_PREFIX where ACE for Windows is kept.
set -eu
jobs=$(nproc)
fuzz_seconds=${ZOLM_FUZZ_SECONDS:-120}
giop_fuzz_seconds=${ZOLM_FUZZ_GIOP_SECONDS:-60}
steps=0
step_start=
# Each step ends with its wall time, which shows where the suite's time goes.
step_done () {
  if [ -n "$step_start" ]; then
    printf '=== %s: %d s\n' "$step_name" "$(( $(date +%s) - step_start ))"
  fi
}
step () {
  step_done
  steps=$((steps + 1)) step_name=$* step_start=$(date +%s)
  printf '\n=== %s\n' "$*"
}

step "build and test"
cmake -S . -B build -DBUILD_TESTING=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

step "Debian packages: dpkg-buildpackage, lintian, installed with apt, consumers, purged"
ZOLM_JOBS=$jobs sh tests/debian_packages.sh build-deb

step "ACE's project generator: workspace, consumer project, Visual Studio projects"
ZOLM_JOBS=$jobs sh tests/mpc_build.sh build-mpc build/tools/zolm-tao-args

step "AddressSanitizer and UBSan"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLM_SANITIZE=ON
cmake --build build-asan -j"$jobs"
ZOLM_TEST_SLOWDOWN=10 ctest --test-dir build-asan --output-on-failure -j"$jobs"

step "valgrind: test suite"
# The timing budgets of the hostile input tests scale with the slowdown.
vg="valgrind -q --leak-check=full --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect"
ZOLM_TEST_SLOWDOWN=100 $vg --error-exitcode=1 build/tests/zolm_tests --gtest_brief=1
set -- fuzz/seeds/*
if ls tests/fuzz-regressions/* >/dev/null 2>&1; then set -- "$@" tests/fuzz-regressions/*; fi
$vg --error-exitcode=1 build/tests/zolm_fuzz_replay "$@"
$vg --error-exitcode=1 build/tests/zolm_fuzz_giop_replay fuzz/giop-seeds/*

step "valgrind: zolm-tao-args on the examples and hostile files"
sh tests/valgrind_tool.sh build/tools/zolm-tao-args examples

# fuzz TARGET SECONDS SEEDS REGRESSIONS: a bounded libFuzzer run from the
# seeds and the inputs it once failed on. Any crash, leak, timeout or
# sanitizer report ends the run with an error; the input is saved in
# build-fuzz/artifacts, to be kept in REGRESSIONS with its fix.
fuzz () {
  corpus=$(mktemp -d)
  cp "$3"/* "$corpus"/
  if ls "$4"/* >/dev/null 2>&1; then cp "$4"/* "$corpus"/; fi
  status=0
  mkdir -p build-fuzz/artifacts
  build-fuzz/fuzz/"$1" -max_total_time="$2" -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$PWD/build-fuzz/artifacts/" "$corpus" \
    > build-fuzz/"$1".log 2>&1 || status=$?
  rm -rf "$corpus"
  tail -n 8 build-fuzz/"$1".log
  if [ "$status" -ne 0 ]; then
    grep -E 'ERROR|SUMMARY|Test unit written|Base64' build-fuzz/"$1".log || true
    exit 1
  fi
}

step "fuzz for ${fuzz_seconds}s"
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZOLM_BUILD_FUZZ=ON -DBUILD_TESTING=OFF -DZOLM_BUILD_TOOLS=OFF
cmake --build build-fuzz -j"$jobs"
fuzz zolm_fuzz "$fuzz_seconds" fuzz/seeds tests/fuzz-regressions

step "fuzz the probe's GIOP reading for ${giop_fuzz_seconds}s"
fuzz zolm_fuzz_giop "$giop_fuzz_seconds" fuzz/giop-seeds tests/fuzz-giop-regressions

step "benchmark builds and runs one pass"
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZOLM_BUILD_BENCHMARK=ON -DBUILD_TESTING=OFF
cmake --build build-bench -j"$jobs"
build-bench/bench/zolm_bench --benchmark_repetitions=1 --benchmark_min_time=0.01 \
  --benchmark_filter='Warm|First' >/dev/null

step "Windows, 32-bit: ACE cross-built, the DLLs, the tool, the tests and the release zip under wine"
# The ACE prefix is kept between runs; an existing complete one is reused.
ace_prefix=${ZOLM_ACE_MINGW_PREFIX:-$PWD/build-ace-mingw}
sh cmake/build-ace-mingw.sh "$ace_prefix"
cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_PREFIX_PATH="$ace_prefix" -DBUILD_TESTING=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build-win32 -j"$jobs"
ctest --test-dir build-win32 --output-on-failure -j"$jobs"
sh tests/package/check_windows_zip.sh build-win32 tests/package build-win32/wine32

# Any failing step has ended the script already (set -e).
step_done
printf '\n=== all passed\nsteps: %d passed, 0 failed\n' "$((steps))"
