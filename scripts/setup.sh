#!/usr/bin/env bash
# Installs the Debian packages quor needs to build, test and benchmark, when they are missing.
# Idempotent and non-interactive; runs apt-get update only when something must be installed,
# and prints nothing when there is nothing to do.
set -euo pipefail

# The one list of packages the project needs.
PACKAGES=(
  g++ cmake make pkg-config     # toolchain
  libgtest-dev libgmock-dev     # tests
  libbenchmark-dev              # benchmarks
  libcli11-dev                  # command-line parsing of the quor tool
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
