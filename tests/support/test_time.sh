# Sourced by the test scripts: their limits scale with QV_TEST_TIME_SCALE
# as the tests' own waits do (TestTime.h); unset or unreadable is 1.

# qv_scaled_seconds BASE: whole seconds, at least 1.
qv_scaled_seconds() {
  local factor=${QV_TEST_TIME_SCALE:-1}
  [[ "$factor" =~ ^[0-9]+([.][0-9]+)?$ ]] || factor=1
  awk -v base="$1" -v factor="$factor" 'BEGIN {
    if (factor < 1 || factor > 1000) factor = 1
    value = int(base * factor + 0.5)
    print (value < 1 ? 1 : value)
  }'
}

# stop_process PID SECONDS: ends a process that this script started,
# politely first, then for sure once the (scaled) seconds have passed.
stop_process() {
  local pid=$1 seconds=$2
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
  local limit=$((50 * $(qv_scaled_seconds "$seconds")))
  for ((i = 0; i < limit; ++i)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.02
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
