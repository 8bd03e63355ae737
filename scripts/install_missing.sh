# Sourced by setup.sh and fuzz.sh.
# install_missing PACKAGE...: installs those not yet installed. This step
# alone needs root: a normal user is asked for it through sudo.
install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Missing packages: ${missing[*]} (install them as root, or install sudo)" >&2
      exit 1
    fi
    echo "Installing the missing packages through sudo: ${missing[*]}" >&2
    as_root=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
