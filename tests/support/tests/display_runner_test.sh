#!/usr/bin/env bash
# The window tests' runner (with_display.sh, with_window_manager.sh): a
# display of its own with a private cookie and a window manager, the
# program's status passed on, everything ended on a signal, and a clear
# failure when the window manager does not come up.
set -uo pipefail

support=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$support/test_time.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# wait_until LIMIT_SECONDS COMMAND...: polls until the command succeeds.
wait_until() {
  local deadline=$((SECONDS + $(qv_scaled_seconds "$1")))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# A display with a window manager and a cookie of its own; the program's
# status comes back.
cat >"$work/probe.sh" <<'PROBE'
#!/usr/bin/env bash
out=$1
[[ "$DISPLAY" =~ ^:[0-9]+$ ]] || exit 11
xdpyinfo >/dev/null 2>&1 || exit 12
# Without the cookie the server turns a client away.
XAUTHORITY=/dev/null xdpyinfo >/dev/null 2>&1 && exit 13
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || exit 14
echo "$DISPLAY" >"$out"
exit 7
PROBE
chmod +x "$work/probe.sh"

# Several at once: each gets a display of its own, and each works.
pids=()
for i in 1 2 3 4; do
  "$support/with_display.sh" "$work/probe.sh" "$work/display.$i" 2>"$work/stderr.$i" &
  pids+=($!)
done
for i in 1 2 3 4; do
  wait "${pids[$((i - 1))]}"
  status=$?
  [ "$status" -eq 7 ] || fail "run $i ended with $status, not the program's 7: $(cat "$work/stderr.$i")"
done
displays=$(cat "$work"/display.* 2>/dev/null | sort -u | wc -l)
[ "$displays" -eq 4 ] || fail "four runs at once had $displays distinct displays"

# A termination (CTest's time limit) ends the program, the window manager
# and the server, and removes the runner's files.
cat >"$work/hang.sh" <<'HANG'
#!/usr/bin/env bash
echo "${DISPLAY#:} $XAUTHORITY $$" >"$1.tmp" && mv "$1.tmp" "$1"
exec sleep 1000
HANG
chmod +x "$work/hang.sh"
"$support/with_display.sh" "$work/hang.sh" "$work/hang.info" 2>/dev/null &
runner=$!
if wait_until 30 test -s "$work/hang.info"; then
  read -r number auth program <"$work/hang.info"
  server=$(cat "/tmp/.X$number-lock" 2>/dev/null | tr -d ' ')
  kill -TERM "$runner"
  wait "$runner"
  status=$?
  [ "$status" -ne 0 ] || fail "a terminated runner ended with status 0"
  kill -0 "$program" 2>/dev/null && fail "the program outlived its terminated runner"
  [ -n "$server" ] && kill -0 "$server" 2>/dev/null && fail "Xvfb :$number outlived its terminated runner"
  [ -e "$auth" ] && fail "the runner's cookie file $auth is left behind"
  [ -e "/tmp/.X$number-lock" ] && fail "the display :$number is left locked"
else
  fail "the program did not start on a display: $(cat "$work/hang.info" 2>&1)"
  kill -TERM "$runner" 2>/dev/null
  wait "$runner"
fi

# No window manager: no test runs, and the message says why.
mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/openbox"
chmod +x "$work/bin/openbox"
PATH="$work/bin:$PATH" "$support/with_display.sh" touch "$work/ran" 2>"$work/stderr.nowm"
status=$?
[ "$status" -ne 0 ] || fail "a run without a window manager ended with status 0"
[ -e "$work/ran" ] && fail "the program ran without a window manager"
grep -q "window manager (openbox)" "$work/stderr.nowm" || fail "no message about the window manager: $(cat "$work/stderr.nowm")"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "display runner: all checks passed"
