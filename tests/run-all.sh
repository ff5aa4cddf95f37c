#!/bin/sh
# The whole test suite: the tests, the Debian packages, the MPC build, the
# tests under ASan and UBSan, valgrind on the tests and the tool, bounded
# fuzz runs, the benchmark built, and the 32-bit Windows build with its
# tests and its release zip under wine. Run from the source directory.
#
# The first step builds and tests build/, alone, as the later ones use it.
# The others are independent of each other and run side by side, at most
# ZOLM_STEPS_AT_ONCE at a time, each with its output in build-logs/, shown
# when it ends. Every step prints its wall and processor seconds.
#
# ZOLM_FUZZ_SECONDS sets the settings fuzz run, ZOLM_FUZZ_GIOP_SECONDS the
# GIOP one, ZOLM_ACE_MINGW_PREFIX where ACE for Windows is kept (default: a
# directory under /var/cache/zolm-ace-mingw named after what it is built
# from, made when missing).
set -eu
jobs=$(nproc)
fuzz_seconds=${ZOLM_FUZZ_SECONDS:-60}
giop_fuzz_seconds=${ZOLM_FUZZ_GIOP_SECONDS:-30}
# The steps' builds take every core each; a few at once fill the gaps of
# their serial parts without swamping a small machine or its memory.
at_once=${ZOLM_STEPS_AT_ONCE:-$(( jobs < 8 ? 3 : 6 ))}
# Compilers yield to the timed tests of the steps beside them, and to
# valgrind, whose runs have wall-clock limits of their own.
build="nice -n 19"
logs=$PWD/build-logs
vg="valgrind -q --leak-check=full --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect"

own_network () {
  if command -v ip >/dev/null 2>&1 && unshare -n true 2>/dev/null; then
    unshare -n sh -c 'ip link set lo up && exec "$@"' sh "$@"
  else
    "$@"
  fi
}

build_and_test () {
  cmake -S . -B build -DBUILD_TESTING=ON
  cmake --build build -j"$jobs"
  ctest --test-dir build --output-on-failure -j"$jobs"
}

debian_packages () {
  ZOLM_JOBS=$jobs $build sh tests/debian_packages.sh build-deb
}

mpc () {
  ZOLM_JOBS=$jobs $build sh tests/mpc_build.sh build-mpc build/tools/zolm-tao-args
}

asan () {
  # -O1, as the sanitizers' own advice has it: the fastest build that keeps
  # their reports exact.
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLM_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG"
  $build cmake --build build-asan -j"$jobs"
  # Beside the other steps' tests: a network of its own where root can
  # make one, so that the tests' fixed loopback ports meet no other run's.
  # The roll-out play drives the tool as a program: the first build's
  # tests play it.
  own_network env ZOLM_TEST_SLOWDOWN=10 ctest --test-dir build-asan --output-on-failure \
    -j"$jobs" -E '^ansible_rollout$'
}

# The GoogleTest suite in shards side by side (each pays valgrind's start,
# about a second and a half: a few are enough); the timing budgets of the
# hostile input tests scale with the slowdown.
valgrind_tests () {
  shards=$(( jobs < 4 ? jobs : 4 ))
  mkdir -p build/valgrind
  seq 0 $(( shards - 1 )) | xargs -P "$shards" -I '{}' sh -c '
    log=build/valgrind/shard-$1.log
    GTEST_TOTAL_SHARDS=$2 GTEST_SHARD_INDEX=$1 ZOLM_TEST_SLOWDOWN=100 \
      $3 --error-exitcode=1 build/tests/zolm_tests --gtest_brief=1 > "$log" 2>&1 ||
      { echo "shard $1 of $2 failed:"; cat "$log"; exit 1; }
    echo "shard $1 of $2: $(grep "tests from .* ran" "$log")"' sh '{}' "$shards" "$vg"
  set -- fuzz/seeds/*
  if ls tests/fuzz-regressions/* >/dev/null 2>&1; then set -- "$@" tests/fuzz-regressions/*; fi
  $vg --error-exitcode=1 build/tests/zolm_fuzz_replay "$@"
  $vg --error-exitcode=1 build/tests/zolm_fuzz_giop_replay fuzz/giop-seeds/*
}

valgrind_tool () {
  sh tests/valgrind_tool.sh build/tools/zolm-tao-args examples
}

fuzz_build () {
  CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZOLM_BUILD_FUZZ=ON -DBUILD_TESTING=OFF -DZOLM_BUILD_TOOLS=OFF
  $build cmake --build build-fuzz -j"$jobs"
}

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
fuzz_settings () { fuzz zolm_fuzz "$fuzz_seconds" fuzz/seeds tests/fuzz-regressions; }
fuzz_giop () { fuzz zolm_fuzz_giop "$giop_fuzz_seconds" fuzz/giop-seeds tests/fuzz-giop-regressions; }

benchmark () {
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZOLM_BUILD_BENCHMARK=ON -DBUILD_TESTING=OFF
  $build cmake --build build-bench -j"$jobs"
  build-bench/bench/zolm_bench --benchmark_repetitions=1 --benchmark_min_time=0.01 \
    --benchmark_filter='Warm|First' >/dev/null
}

# Where ACE for Windows is kept: named after the sources, the compiler and
# the script it is built with, so that a change of any builds it anew.
ace_prefix () {
  if [ -n "${ZOLM_ACE_MINGW_PREFIX:-}" ]; then echo "$ZOLM_ACE_MINGW_PREFIX"; return; fi
  version () { dpkg-query -W -f "\${$1}" "$2" 2>/dev/null || echo none; }
  key=ace-$(version source:Version libace-dev)_openssl-$(version source:Version libssl-dev)
  key=${key}_mingw-$(version Version g++-mingw-w64-i686-posix)
  key=${key}_$(sha256sum cmake/build-ace-mingw.sh | cut -c1-12)
  if mkdir -p /var/cache/zolm-ace-mingw 2>/dev/null && [ -w /var/cache/zolm-ace-mingw ]; then
    echo "/var/cache/zolm-ace-mingw/$key"
  else
    echo "$PWD/build-ace-mingw/$key"
  fi
}

windows () {
  ace=$(ace_prefix)
  mkdir -p "$(dirname "$ace")"
  # One build at a time into a prefix, however many runs want it.
  flock "$ace.lock" $build sh cmake/build-ace-mingw.sh "$ace"
  cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
    -DCMAKE_PREFIX_PATH="$ace" -DBUILD_TESTING=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
  $build cmake --build build-win32 -j"$jobs"
  ctest --test-dir build-win32 --output-on-failure -j"$jobs"
  sh tests/package/check_windows_zip.sh build-win32 tests/package build-win32/wine32
}

# Seconds of processor time of a shell's finished children, from what its
# times printed into FILE (in that shell: a command substitution is another).
cpu_seconds () {
  awk 'NR == 2 { s = 0; for (i = 1; i <= NF; i++) { split($i, t, "m"); s += t[1] * 60 + t[2] }
                 printf "%d", s }' "$1"
}

# The steps started in the background ignore an interrupt: they and what
# they started end with the script.
end_tree () {
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do end_tree "$child"; done
  kill "$1" 2>/dev/null || true
}
interrupted () {
  trap - INT TERM
  for i in $running; do eval "end_tree \$pid_$i"; done
  exit 130
}
trap interrupted INT TERM
passed=0 failed=0 failures=
rm -rf "$logs"
mkdir -p "$logs"

ended () { # NAME STATUS SECONDS CPU [LOG]: LOG is shown, whole if it failed
  if [ "$2" -eq 0 ]; then
    passed=$((passed + 1))
    printf '\n=== %s: passed in %d s (%d s of processor time)\n' "$1" "$3" "$4"
    if [ -z "${5:-}" ]; then :; elif [ "$(wc -l < "$5")" -le 30 ]; then cat "$5"; else
      printf '[...]\n'; tail -n 15 "$5"; printf '(whole output: %s)\n' "$5"; fi
  else
    failed=$((failed + 1)) failures="$failures
  $1"
    printf '\n=== %s: FAILED (exit %d) after %d s (%d s of processor time)\n' "$1" "$2" "$3" "$4"
    if [ -n "${5:-}" ]; then
      cat "$5"
      printf '=== %s: FAILED, its output above and in %s\n' "$1" "$5"
    fi
  fi
}

# The first step alone, its output as it comes.
printf '\n=== build and test\n'
start=$(date +%s)
set +e
(set -e; build_and_test)
status=$?
set -e
times > "$logs/times"
ended "build and test" "$status" "$(( $(date +%s) - start ))" "$(cpu_seconds "$logs/times")"
if [ "$status" -ne 0 ]; then
  printf '\nsteps: %d passed, %d failed\n' "$passed" "$failed"
  exit 1
fi

# The other steps: NAME FUNCTION [PREREQUISITE], in the order they start;
# the long ones first. A step whose prerequisite failed fails unrun.
n=0 queue= running=
add () {
  n=$((n + 1))
  eval "name_$n=\$1 fn_$n=\$2 after_$n=\${3:-} state_$2=queued"
  queue="$queue $n"
}
add "AddressSanitizer and UBSan" asan
add "fuzz build" fuzz_build
add "Windows, 32-bit: ACE cross-built, the DLLs, the tool, the tests and the release zip under wine" windows
add "Debian packages: dpkg-buildpackage, lintian, installed with apt, consumers, purged" debian_packages
add "fuzz for ${fuzz_seconds}s" fuzz_settings fuzz_build
add "fuzz the probe's GIOP reading for ${giop_fuzz_seconds}s" fuzz_giop fuzz_build
add "valgrind: zolm-tao-args on the examples and hostile files" valgrind_tool
add "valgrind: test suite" valgrind_tests
add "ACE's project generator: workspace, consumer project, Visual Studio projects" mpc
add "benchmark builds and runs one pass" benchmark

launch () { # step number
  eval "fn=\$fn_$1 name=\$name_$1"
  printf '\n=== %s: started\n' "$name"
  (
    set +e
    begun=$(date +%s)
    (set -e; "$fn") > "$logs/$fn.log" 2>&1
    status=$?
    times > "$logs/$fn.times"
    cpu=$(cpu_seconds "$logs/$fn.times")
    echo "$status $(( $(date +%s) - begun )) $cpu" > "$logs/$fn.end.new"
    mv "$logs/$fn.end.new" "$logs/$fn.end"
  ) &
  eval "pid_$1=\$! state_$fn=running"
  running="$running $1"
}

while [ -n "$queue$running" ]; do
  still=
  for i in $running; do
    eval "fn=\$fn_$i name=\$name_$i pid=\$pid_$i"
    if [ -f "$logs/$fn.end" ]; then
      wait "$pid" || true
      read -r status seconds cpu < "$logs/$fn.end"
      ended "$name" "$status" "$seconds" "$cpu" "$logs/$fn.log"
      if [ "$status" -eq 0 ]; then eval "state_$fn=passed"; else eval "state_$fn=failed"; fi
    else
      still="$still $i"
    fi
  done
  running=$still
  waiting=
  for i in $queue; do
    eval "fn=\$fn_$i name=\$name_$i after=\$after_$i"
    ready=passed
    if [ -n "$after" ]; then eval "ready=\$state_$after"; fi
    count=$(echo $running | wc -w)
    if [ "$ready" = failed ]; then
      echo "not run: $after failed" > "$logs/$fn.log"
      ended "$name" 1 0 0 "$logs/$fn.log"
      eval "state_$fn=failed"
    elif [ "$ready" = passed ] && [ "$count" -lt "$at_once" ]; then
      launch "$i"
    else
      waiting="$waiting $i"
    fi
  done
  queue=$waiting
  if [ -n "$queue$running" ]; then sleep 1; fi
done

if [ "$failed" -ne 0 ]; then
  printf '\n=== failed:%s\n' "$failures"
else
  printf '\n=== all passed\n'
fi
printf 'steps: %d passed, %d failed\n' "$passed" "$failed"
[ "$failed" -eq 0 ]
