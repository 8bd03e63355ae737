#!/usr/bin/env bash
# with_window_manager.sh PROGRAM [ARG...]
# Runs PROGRAM on the X display of $DISPLAY with a window manager
# (openbox) running, as a user's desktop has one: full screen, focus
# changes and the stacking of dialogs are the window manager's work, and
# without one a frame can land at a negative position with its edges cut.
# When the window manager does not come up (within a limit that scales
# with QV_TEST_TIME_SCALE), the program does not run and this fails:
# tests of windows mean nothing without it.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/test_time.sh"

if [ $# -eq 0 ]; then
  echo "usage: $0 PROGRAM [ARG...]" >&2
  exit 2
fi

config=$(mktemp --suffix=.xml) || exit 1
log=$(mktemp --suffix=.log) || exit 1
wm=""
child=""

cleanup() {
  stop_process "$child" 3
  stop_process "$wm" 2
  rm -f "$config" "$log"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# openbox's own configuration without its key bindings: they take keys
# that the program binds itself (Ctrl+Alt+arrows switch desktops there),
# and the tests press the program's keys.
sed '/<keyboard>/,/<\/keyboard>/c\<keyboard/>' /etc/xdg/openbox/rc.xml >"$config"
openbox --sm-disable --config-file "$config" </dev/null >"$log" 2>&1 &
wm=$!

# The window manager announces itself on the root window; wait for that
# so the program's first window is already managed.
limit=$(qv_scaled_seconds 10)
deadline=$((SECONDS + limit))
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
  if ! kill -0 "$wm" 2>/dev/null; then
    echo "with_window_manager.sh: the window manager (openbox) ended before it came up on $DISPLAY; its output:" >&2
    cat "$log" >&2
    exit 1
  fi
  if [ "$SECONDS" -ge "$deadline" ]; then
    echo "with_window_manager.sh: the window manager (openbox) did not come up on $DISPLAY within ${limit} s; its output:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.05
done

# In the background so that a signal reaches this script's trap at once.
"$@" &
child=$!
wait "$child"
status=$?
child=""
exit "$status"
