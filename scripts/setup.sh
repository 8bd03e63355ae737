#!/usr/bin/env bash
# One entry point for a newcomer and for CI: install what is missing, build,
# then either start the reader or run every test.
#   scripts/setup.sh run [FILE]   install, build and start the reader (on
#                                 the tutorial course when no FILE)
#   scripts/setup.sh test         install, build and run every test
#   scripts/setup.sh build        install and build only
#   scripts/setup.sh fixtures     install the fixture tools, remake the
#                                 committed import fixtures
#
# Only the package installation needs root. Run by a normal user, the
# script asks sudo for that step alone; run as root through sudo, it
# installs and then builds and starts the reader as the user who called
# sudo. Run as root without sudo (CI), everything runs as root.
#
# The test command builds everything once with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-check/) and runs every test there;
# the test programs that start threads are built once more with
# ThreadSanitizer (build-tsan/, while the first tests run) and run again.
# Any sanitizer report fails the run.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${QV_BUILD_DIR:-"$here/build"}
check_dir=${QV_CHECK_BUILD_DIR:-"$here/build-check"}
tsan_dir=${QV_TSAN_BUILD_DIR:-"$here/build-tsan"}
jobs=${QV_JOBS:-$(nproc)}

# Every package the build, the program or a test needs; nothing else is
# assumed to be on the machine.
packages=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev libwxgtk-media3.2-dev libexpat1-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth fonts-dejavu-core fonts-urw-base35 openbox x11-utils
  poppler-utils libpoppler-cpp-dev libfribidi-dev libgsf-1-dev
  libglib2.0-dev libx11-dev libxss-dev procps
  shared-mime-info desktop-file-utils dbus-daemon
  python3-pycryptodome txt2pdbdoc
  clang libclang-rt-dev
)

# Tools that remake the committed PDF and Word fixtures of the import
# tests; neither the build nor the tests need them.
fixture_packages=(groff libreoffice-writer-nogui)

# The test programs that start threads of their own.
thread_test_programs=(
  support/velmodata/velmodata_tests
  model/docmodel/docmodel_tests
  flashcore/flashcore_tests
  extlib/serializer/serializer_tests
  docmodel_serializer/docmodel_serializer_tests
)

. "$here/scripts/install_missing.sh"

# Further cache settings for the next configure_and_build.
extra_options=()

# configure_and_build DIR SANITIZERS [TARGET...]
# A checking build is optimised less (-O1, line tables only): it compiles
# in half the time, and the sanitizers' reports still name every line.
configure_and_build() {
  local dir=$1 sanitize=$2
  shift 2
  if [ -e "$dir" ] && [ ! -w "$dir" ]; then
    echo "$dir belongs to another user (an earlier run as root?); remove it: sudo rm -rf '$dir'" >&2
    exit 1
  fi
  local flags=()
  [ -n "$sanitize" ] && flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG")
  cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=${QV_BUILD_TYPE:-RelWithDebInfo} -DQV_SANITIZE="$sanitize" \
    "${flags[@]}" ${extra_options[@]+"${extra_options[@]}"} >/dev/null
  if [ $# -eq 0 ]; then
    cmake --build "$dir" -j "$jobs"
  else
    cmake --build "$dir" -j "$jobs" --target "$@"
  fi
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$here/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$here/tests/support/tsan.supp"

run_tests() {
  # One CTest test per test program here: a process start under the
  # sanitizers costs the better part of a second.
  extra_options=(-DQV_TEST_PER_PROGRAM=ON -DQV_FUZZ_REPLAY=ON)
  configure_and_build "$check_dir" "address,undefined"
  extra_options=()
  # The thread-checking build runs beside the tests at a lower priority:
  # it takes the processors that the tests leave idle while they wait for
  # windows, other processes and time limits.
  mkdir -p "$tsan_dir"
  build_thread_checks >"$tsan_dir/build.log" 2>&1 &
  local tsan_build=$! status=0
  # Every wait of a test and CTest's limit per test scale with one factor:
  # the sanitizers make everything about three times slower (a caller on a
  # busy machine may ask for more). Each window suite runs on a display of
  # its own (tests/support/with_display.sh).
  export QV_TEST_TIME_SCALE=${QV_TEST_TIME_SCALE:-3}
  local timeout
  timeout=$(awk -v factor="$QV_TEST_TIME_SCALE" 'BEGIN { if (factor + 0 < 1) factor = 1; printf "%d", 100 * factor }')
  (cd "$check_dir" && ctest --output-on-failure -j "$jobs" --timeout "$timeout") || status=$?
  # The tests are done: what is left of the build may take the whole
  # machine (on one busy with other work it would hardly move at the lower
  # priority). Only root may lift it; anyone else waits as before.
  lift_priority "$tsan_build"
  if ! wait "$tsan_build"; then
    cat "$tsan_dir/build.log" >&2
    exit 1
  fi
  [ "$status" -eq 0 ] || exit "$status"
  run_thread_checks
  run_fuzz_replay
}

# lift_priority PID: PID and every process below it back to the normal
# priority; make hands it on to the compilers it starts later.
lift_priority() {
  renice -n 0 -p "$1" >/dev/null 2>&1 || return 0
  local child
  for child in $(pgrep -P "$1"); do
    lift_priority "$child"
  done
}

build_thread_checks() {
  renice -n 10 -p "$BASHPID" >/dev/null
  local targets=()
  for program in "${thread_test_programs[@]}"; do
    targets+=("$(basename "$program")")
  done
  configure_and_build "$tsan_dir" "thread" "${targets[@]}"
}

run_thread_checks() {
  for program in "${thread_test_programs[@]}"; do
    echo "ThreadSanitizer: $program"
    (cd "$here/$(dirname "$program")" && "$tsan_dir/$program" --gtest_brief=1)
  done
}

# Every fuzz target, built in the test build as a program that replays its
# corpus, runs its seeds and the inputs of past findings once under the
# test build's sanitizers (fuzzing itself: scripts/fuzz.sh).
run_fuzz_replay() {
  QV_FUZZ_BUILD_DIR="$check_dir" bash "$here/scripts/fuzz.sh" replay
}

# Run as root through sudo: goes on as the user who called sudo, so that
# the build and the reader's settings belong to that user, not to root.
# The display, the job settings and the user's session folder go along.
# A tree that user may not write (one cloned in a root shell) stays root's.
continue_as_calling_user() {
  [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ] || return 0
  if ! sudo -u "$SUDO_USER" -- test -w "$here"; then
    echo "$SUDO_USER may not write $here: building and running as root" >&2
    return 0
  fi
  local session=()
  local runtime_dir="/run/user/$(id -u "$SUDO_USER")"
  [ -d "$runtime_dir" ] && session=(env XDG_RUNTIME_DIR="$runtime_dir")
  exec sudo -u "$SUDO_USER" -H \
    --preserve-env=DISPLAY,XAUTHORITY,WAYLAND_DISPLAY,QV_JOBS,QV_BUILD_TYPE,QV_BUILD_DIR,QV_CHECK_BUILD_DIR,QV_TSAN_BUILD_DIR,QV_TEST_TIME_SCALE \
    -- ${session[@]+"${session[@]}"} bash "$here/scripts/setup.sh" "$@"
}

cmd=${1:-build}
shift || true
install_missing "${packages[@]}"
[ "$cmd" = fixtures ] && install_missing "${fixture_packages[@]}"
continue_as_calling_user "$cmd" "$@"
case "$cmd" in
  build) configure_and_build "$build_dir" "" ;;
  test) run_tests ;;
  run)
    # The program and what it starts (the PDF tool); no tests.
    configure_and_build "$build_dir" "" Quorvel6
    # With no file named, the reader opens its tutorial course.
    [ $# -eq 0 ] && set -- "$here/resources/obl_files/QV_Tutorial.obl"
    exec "$build_dir/app/Quorvel6" "$@"
    ;;
  fixtures)
    bash "$here/docmodel_serializer/tests/fixtures/make_fixtures.sh"
    ;;
  *) echo "usage: $0 run [FILE] | test | build | fixtures" >&2; exit 2 ;;
esac
