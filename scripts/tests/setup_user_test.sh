#!/usr/bin/env bash
# Which user installs the packages, builds and starts the reader when
# scripts/setup.sh runs as a normal user, as root through sudo, and as
# root alone (CI). Fake sudo, apt-get, dpkg-query, id and cmake on the
# PATH note who ran them; a fake reader in a private build folder notes
# who started it.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fakes=$work/bin
mkdir -p "$fakes" "$work/build/app"

# The fakes' user is FAKE_USER with FAKE_UID; alice is 4242.
cat >"$fakes/id" <<'EOF'
#!/bin/sh
case "$*" in
  -u) echo "$FAKE_UID" ;;
  -un) echo "$FAKE_USER" ;;
  "-u root") echo 0 ;;
  -u\ *) echo 4242 ;;
  *) echo "fake id: $*" >&2; exit 2 ;;
esac
EOF
# sudo [-u USER] [-H] [--preserve-env=...] [--] COMMAND...: runs COMMAND
# as USER (root when none), as the real one sets SUDO_USER to the caller.
# Like the real one's env_reset, it passes on only a few variables and
# those named by --preserve-env (and the fakes' own FAKE_* and PATH).
cat >"$fakes/sudo" <<'EOF'
#!/bin/bash
target=root
keep=(PATH HOME TERM SHELL LOGNAME USER)
while [ $# -gt 0 ]; do
  case "$1" in
    -u) target=$2; shift 2 ;;
    -H) shift ;;
    --preserve-env=*) IFS=, read -ra named <<<"${1#--preserve-env=}"; keep+=("${named[@]}"); shift ;;
    --) shift; break ;;
    -*) echo "fake sudo: $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
echo "sudo $FAKE_USER->$target $(basename "$1")" >>"$FAKE_LOG"
uid=4242
[ "$target" = root ] && uid=0
passed=()
for name in "${keep[@]}" $(compgen -e | grep '^FAKE_'); do
  [ -n "${!name+set}" ] && passed+=("$name=${!name}")
done
exec env -i "${passed[@]}" SUDO_USER="$FAKE_USER" FAKE_USER="$target" FAKE_UID="$uid" "$@"
EOF
# Packages count as installed once apt-get installed them.
cat >"$fakes/dpkg-query" <<'EOF'
#!/bin/sh
[ -e "$FAKE_INSTALLED" ] && printf 'install ok installed'
exit 0
EOF
cat >"$fakes/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $1 $FAKE_USER ${DEBIAN_FRONTEND:-may-ask}" >>"$FAKE_LOG"
[ "$FAKE_UID" -eq 0 ] || { echo "fake apt-get: not root" >&2; exit 100; }
[ "$1" = install ] && touch "$FAKE_INSTALLED"
exit 0
EOF
cat >"$fakes/cmake" <<'EOF'
#!/bin/sh
echo "cmake $FAKE_USER" >>"$FAKE_LOG"
EOF
cat >"$work/build/app/Quorvel6" <<'EOF'
#!/bin/sh
echo "reader $FAKE_USER $*" >>"$FAKE_LOG"
EOF
chmod +x "$fakes"/* "$work/build/app/Quorvel6"

# run_setup USER UID SUDO_USER COMMAND...: the steps, one line each,
# repeats folded.
run_setup() {
  local user=$1 uid=$2 sudo_user=$3
  shift 3
  : >"$work/log"
  rm -f "$work/installed"
  local caller=()
  [ -n "$sudo_user" ] && caller=(SUDO_USER="$sudo_user")
  env -u SUDO_USER PATH="$fakes:$PATH" FAKE_USER="$user" FAKE_UID="$uid" FAKE_LOG="$work/log" \
    FAKE_INSTALLED="$work/installed" QV_BUILD_DIR="$work/build" ${caller[@]+"${caller[@]}"} \
    bash "$here/scripts/setup.sh" "$@" >"$work/out" 2>&1 || {
    echo "setup.sh $* failed:" >&2
    cat "$work/out" >&2
    return 1
  }
  uniq "$work/log"
}

failures=0
# check NAME EXPECTED USER UID SUDO_USER COMMAND...
check() {
  local name=$1 expected=$2
  shift 2
  local actual
  actual=$(run_setup "$@") || actual="(failed)"
  if [ "$actual" = "$expected" ]; then
    echo "ok: $name"
  else
    echo "FAILED: $name" >&2
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    failures=$((failures + 1))
  fi
}

check "a normal user asks sudo for the installation alone" \
"sudo alice->root env
apt-get update root noninteractive
sudo alice->root env
apt-get install root noninteractive
cmake alice
reader alice story.txt" \
  alice 4242 "" run story.txt

check "root through sudo installs, then builds and starts as the caller" \
"apt-get update root noninteractive
apt-get install root noninteractive
sudo root->alice test
sudo root->alice bash
cmake alice
reader alice story.txt" \
  root 0 alice run story.txt

check "root alone (CI) does everything as root" \
"apt-get update root noninteractive
apt-get install root noninteractive
cmake root" \
  root 0 "" build

check "root through sudo from root stays root" \
"apt-get update root noninteractive
apt-get install root noninteractive
cmake root
reader root story.txt" \
  root 0 root run story.txt

[ "$failures" -eq 0 ]
