#!/usr/bin/env bash
# with_display.sh PROGRAM [ARG...]
# Runs PROGRAM on an X display of its own (Xvfb, 1280x1024x24) with a
# window manager (with_window_manager.sh), then ends both.
#
# The server picks a free display number itself (-displayfd), so any
# number of these can start at once without racing for a number, which
# xvfb-run -a does. The display takes no TCP connections and asks for a
# cookie that only this run's clients know.
#
# Limits scale with QV_TEST_TIME_SCALE (as the tests' own waits do).
# Whatever way this script ends (the program's end, a failure, an
# interrupt or CTest's termination), the program, the window manager and
# the server end with it.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/test_time.sh"

if [ $# -eq 0 ]; then
  echo "usage: $0 PROGRAM [ARG...]" >&2
  exit 2
fi

# A runner ended by SIGKILL (CTest's time limit ends the whole process
# tree that way) leaves its folder behind: the next runner removes the
# folders of runners that are gone. The folder's name holds the runner's
# process id.
for stale in "${TMPDIR:-/tmp}"/qv-display.*.*; do
  [ -d "$stale" ] && [ -O "$stale" ] || continue
  owner=${stale##*/qv-display.}
  owner=${owner%%.*}
  [[ "$owner" =~ ^[0-9]+$ ]] && ! kill -0 "$owner" 2>/dev/null && rm -rf "$stale"
done
work=$(mktemp -d "${TMPDIR:-/tmp}/qv-display.$$.XXXXXX") || exit 1
server=""
child=""

cleanup() {
  stop_process "$child" 6
  stop_process "$server" 2
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# A cookie that matches any display number of this machine: the number is
# known only once the server runs, and the server reads its cookies at
# start. Family 0xffff (any), no address, no display number.
cookie=$(mcookie) || exit 1
: >"$work/Xauthority"
printf 'ffff 0000  0000  0012 %s 0010 %s\n' \
  "$(printf 'MIT-MAGIC-COOKIE-1' | od -An -tx1 | tr -d ' \n')" "$cookie" |
  xauth -q -f "$work/Xauthority" nmerge - || {
  echo "with_display.sh: could not write the display's cookie" >&2
  exit 1
}

# The server writes its display number into the pipe once it takes
# clients; a server that dies first closes the pipe, which ends the read.
# -noreset: by default the server resets when its last client leaves, and
# refuses connections meanwhile; the window manager's first connection
# could come just then, after a probe for it has left.
mkfifo "$work/ready" || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -auth "$work/Xauthority" \
  3>"$work/ready" </dev/null >"$work/Xvfb.log" 2>&1 &
server=$!
limit=$(qv_scaled_seconds 10)
number=""
read -r -t "$limit" number <"$work/ready"
if ! [[ "$number" =~ ^[0-9]+$ ]]; then
  echo "with_display.sh: Xvfb did not come up within ${limit} s; its output:" >&2
  cat "$work/Xvfb.log" >&2
  exit 1
fi

export DISPLAY=":$number" XAUTHORITY="$work/Xauthority"
# In the background so that a signal reaches this script's trap at once
# (a foreground child would hold it back until the child ends).
"$here/with_window_manager.sh" "$@" &
child=$!
wait "$child"
status=$?
child=""
exit "$status"
