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
