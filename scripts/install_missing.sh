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
  # Passed on through env: sudo's env_reset drops exported variables, and
  # a package's question would stop the installation.
  local apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
  "${as_root[@]}" "${apt[@]}" update -qq
  "${as_root[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}
