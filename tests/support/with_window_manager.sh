#!/usr/bin/env bash
# with_window_manager.sh PROGRAM [ARG...]
# Runs PROGRAM on the X display of $DISPLAY with a window manager
# (openbox) running, as a user's desktop has one: full screen, focus
# changes and the stacking of dialogs are the window manager's work, and
# without one a frame can land at a negative position with its edges cut.
set -uo pipefail

# openbox's own configuration without its key bindings: they take keys
# that the program binds itself (Ctrl+Alt+arrows switch desktops there),
# and the tests press the program's keys.
config=$(mktemp --suffix=.xml)
trap 'rm -f "$config"' EXIT
sed '/<keyboard>/,/<\/keyboard>/c\<keyboard/>' /etc/xdg/openbox/rc.xml >"$config"
openbox --sm-disable --config-file "$config" >/dev/null 2>&1 &
wm=$!
# The window manager announces itself on the root window; wait for that
# (at most 10 s) so the program's first window is already managed.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  kill -0 "$wm" 2>/dev/null || break
  sleep 0.1
done

"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit "$status"
