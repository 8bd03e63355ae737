#!/usr/bin/env bash
# Builds and runs the libFuzzer targets of fuzz/ (clang, AddressSanitizer,
# UndefinedBehaviorSanitizer) in a build folder of their own.
#   scripts/fuzz.sh build                  install clang if missing, build every target
#   scripts/fuzz.sh list                   the targets
#   scripts/fuzz.sh replay [TARGET...]     run every seed and regression input once
#     (CI replays with QV_FUZZ_BUILD_DIR=build-check, whose targets are built
#     with -DQV_FUZZ_REPLAY=ON: the same targets without libFuzzer)
#   scripts/fuzz.sh run [TARGET...]        long runs (every target when none is named)
#   scripts/fuzz.sh stats [TARGET...]      executions and rates of the last long runs
#
# A long run fuzzes large inputs first (up to QV_FUZZ_MAX_LEN bytes,
# -len_control=0), then small ones; any input slower than
# QV_FUZZ_TIMEOUT seconds is a finding, as is a crash, a leak, a sanitizer
# report or a failed content check. The corpus grows in
# <build>/corpus/TARGET (seeded from fuzz/corpus/TARGET); findings land in
# <build>/findings/TARGET. Copy a finding into fuzz/corpus/TARGET once it
# is mended, so that CI replays it.
#   QV_FUZZ_RUNS       executions of the small-input phase (10000000)
#   QV_FUZZ_TIME       the most seconds of the small-input phase (1800)
#   QV_FUZZ_LARGE_TIME seconds of the large-input phase (300)
#   QV_FUZZ_MAX_LEN    the largest input of that phase (1048576)
#   QV_FUZZ_TIMEOUT    seconds one input may take (small 10, large 30)
#   QV_FUZZ_JOBS       build jobs (3)
#   QV_FUZZ_PARALLEL   targets fuzzed at once, one core each (1)
#   QV_FUZZ_KEEP_GOING 1: a finding is saved and the run goes on (libFuzzer's
#                      -fork=1 with -ignore_crashes/-ignore_timeouts), so a
#                      long unattended run covers its whole time
# Each run's output goes to <build>/logs/TARGET.log.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${QV_FUZZ_BUILD_DIR:-"$here/build-fuzz"}
jobs=${QV_FUZZ_JOBS:-3}
corpus_src="$here/fuzz/corpus"

# What the fuzzing build needs beyond the normal build's packages.
fuzz_packages=(clang libclang-rt-dev)

. "$here/scripts/install_missing.sh"

build() {
  install_missing "${fuzz_packages[@]}"
  cmake -S "$here" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DQV_FUZZ=ON >/dev/null
  cmake --build "$build_dir" -j "$jobs" --target fuzz_all
}

targets() {
  local f
  for f in "$here"/fuzz/fuzz_*.cpp; do
    f=${f##*/fuzz_}
    echo "${f%.cpp}"
  done
}

binary() { echo "$build_dir/fuzz/fuzz_$1"; }

# Sanitizer settings of every run: any report ends it with a crash.
export ASAN_OPTIONS=${ASAN_OPTIONS:-"detect_leaks=1:abort_on_error=1:symbolize=1"}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-"print_stacktrace=1:halt_on_error=1"}

replay() {
  local failed=0 passed=0 t n
  for t in "$@"; do
    [ -x "$(binary "$t")" ] || { echo "fuzz_$t is not built" >&2; failed=$((failed + 1)); continue; }
    n=$( (find "$corpus_src/$t" -type f 2>/dev/null || true) | wc -l)
    if [ "$n" -eq 0 ]; then
      echo "fuzz_$t: no seeds in fuzz/corpus/$t" >&2
      failed=$((failed + 1))
      continue
    fi
    # Each input once; a slow one is a finding here too.
    mkdir -p "$build_dir/findings/$t"
    if "$(binary "$t")" -runs=0 -timeout="${QV_FUZZ_TIMEOUT:-30}" -artifact_prefix="$build_dir/findings/$t/" \
      "$corpus_src/$t" >"$build_dir/replay-$t.log" 2>&1; then
      echo "fuzz_$t: $n inputs replayed"
      passed=$((passed + 1))
    else
      echo "fuzz_$t: FAILED on its corpus (log: $build_dir/replay-$t.log)" >&2
      tail -30 "$build_dir/replay-$t.log" >&2
      failed=$((failed + 1))
    fi
  done
  echo "fuzz: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

run_one() {
  local t=$1 bin work findings keep=()
  bin=$(binary "$t")
  [ -x "$bin" ] || { echo "fuzz_$t is not built" >&2; return 1; }
  work="$build_dir/corpus/$t"
  findings="$build_dir/findings/$t"
  mkdir -p "$work" "$findings"
  if [ "${QV_FUZZ_KEEP_GOING:-0}" = 1 ]; then
    keep=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  fi
  echo "== fuzz_$t: large inputs" >&2
  "$bin" "${keep[@]}" -max_len="${QV_FUZZ_MAX_LEN:-1048576}" -len_control=0 \
    -max_total_time="${QV_FUZZ_LARGE_TIME:-300}" -timeout="${QV_FUZZ_TIMEOUT:-30}" \
    -artifact_prefix="$findings/" -print_final_stats=1 "$work" "$corpus_src/$t" || return 1
  echo "== fuzz_$t: small inputs" >&2
  "$bin" "${keep[@]}" -runs="${QV_FUZZ_RUNS:-10000000}" -max_total_time="${QV_FUZZ_TIME:-1800}" \
    -timeout="${QV_FUZZ_TIMEOUT:-10}" -artifact_prefix="$findings/" -print_final_stats=1 \
    "$work" "$corpus_src/$t" || return 1
}

# Several targets at once, each in one process, each logged on its own.
run_all() {
  local parallel=${QV_FUZZ_PARALLEL:-1} failed=0 t
  mkdir -p "$build_dir/logs"
  for t in "$@"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || failed=$((failed + 1)); done
    echo "fuzz_$t: started $(date +%H:%M:%S), log $build_dir/logs/$t.log"
    run_one "$t" >"$build_dir/logs/$t.log" 2>&1 &
  done
  while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || failed=$((failed + 1)); done
  echo "fuzz: runs done $(date +%H:%M:%S), $failed stopped on a finding; see $build_dir/findings"
  [ "$failed" -eq 0 ]
}

# From each run's log: executions, seconds and executions per second of
# both phases, and the findings the run left.
stats() {
  local t log
  printf '%-18s %12s %8s %8s %12s %8s %8s %9s\n' target large_execs secs exec/s small_execs secs exec/s findings
  for t in "$@"; do
    log="$build_dir/logs/$t.log"
    [ -f "$log" ] || continue
    awk -v phase=0 -v t="$t" -v f="$(find "$build_dir/findings/$t" -type f 2>/dev/null | wc -l)" '
      /^== .*small inputs/ { phase = 1 }
      # -fork: "#N: cov: ... time: Ts"; one process: "Done N runs in T second(s)"
      /^#[0-9]+: cov:/ { n[phase] = substr($1, 2) + 0; for (i = 1; i <= NF; i++) if ($i == "time:") s[phase] = $(i + 1) + 0 }
      /^Done [0-9]+ runs in/ { n[phase] = $2; s[phase] = $5 }
      END {
        printf "%-18s %12d %8d %8d %12d %8d %8d %9d\n", t, n[0], s[0], s[0] ? n[0] / s[0] : 0,
          n[1], s[1], s[1] ? n[1] / s[1] : 0, f
      }' "$log"
  done
}

main() {
  local cmd=${1:-}
  shift || true
  case "$cmd" in
    build) build ;;
    list) targets ;;
    replay)
      [ $# -gt 0 ] || set -- $(targets)
      replay "$@"
      ;;
    run)
      [ $# -gt 0 ] || set -- $(targets)
      run_all "$@"
      ;;
    stats)
      [ $# -gt 0 ] || set -- $(targets)
      stats "$@"
      ;;
    *) echo "usage: $0 build | list | replay [TARGET...] | run [TARGET...] | stats [TARGET...]" >&2; return 2 ;;
  esac
}

# On one line, read whole before it runs: the script may be edited while a
# long run is going.
main "$@"; exit $?
