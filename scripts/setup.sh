#!/usr/bin/env bash
# One entry point for a newcomer and for CI: install what is missing, build,
# then either start the reader or run every test.
#   scripts/setup.sh run [FILE]   install, build and start the reader
#   scripts/setup.sh test         install, build and run every test
#   scripts/setup.sh build        install and build only
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${QV_BUILD_DIR:-"$here/build"}
jobs=${QV_JOBS:-$(nproc)}

# Every package the build, the program or a test needs; nothing else is
# assumed to be on the machine.
packages=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev libwxgtk-media3.2-dev libexpat1-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth fonts-dejavu-core
  libx11-dev
  poppler-utils libgsf-1-dev
  libglib2.0-dev libx11-dev libxss-dev
  shared-mime-info desktop-file-utils dbus-daemon
  python3-pycryptodome txt2pdbdoc
  clang libclang-rt-dev
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
  cmake -S "$here" -B "$build_dir" -DCMAKE_BUILD_TYPE=${QV_BUILD_TYPE:-RelWithDebInfo} >/dev/null
  cmake --build "$build_dir" -j "$jobs"
}

run_tests() {
  # Window tests need a display; xvfb-run gives each such run its own.
  (cd "$build_dir" && ctest --output-on-failure -j "$jobs" --timeout 300)
  run_thread_checks
  run_fuzz_replay
}

# The engine's tests once more, built with ThreadSanitizer: any data race
# or lock-order fault fails the run.
run_thread_checks() {
  local tsan_dir="${build_dir}-tsan"
  cmake -S "$here" -B "$tsan_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=thread >/dev/null
  cmake --build "$tsan_dir" -j "$jobs" --target flashcore_tests
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$here/tests/support/tsan.supp" \
    "$tsan_dir/flashcore/flashcore_tests" --gtest_brief=1
}

# Every fuzz target, built with clang and its sanitizers in a folder of its
# own, replays its seeds and the inputs of past findings once.
run_fuzz_replay() {
  QV_FUZZ_BUILD_DIR="${build_dir}-fuzz" QV_FUZZ_JOBS="$jobs" bash "$here/scripts/fuzz.sh" build
  QV_FUZZ_BUILD_DIR="${build_dir}-fuzz" bash "$here/scripts/fuzz.sh" replay
}

cmd=${1:-build}
shift || true
install_missing
build
case "$cmd" in
  build) ;;
  test) run_tests ;;
  run)
    if [ -x "$build_dir/app/Quorvel6" ]; then
      exec "$build_dir/app/Quorvel6" "$@"
    else
      echo "The reader program is not built yet; every library and test was built."
    fi
    ;;
  *) echo "usage: $0 run [FILE] | test | build" >&2; exit 2 ;;
esac
