#!/usr/bin/env bash
# Installs the Debian packages quor needs, when they are missing.
#   scripts/setup.sh           what building and testing need
#   scripts/setup.sh --bench   also the benchmark peers
#   scripts/setup.sh --fuzz    also clang and libFuzzer
# Idempotent and non-interactive; runs apt-get update only when something must be installed,
# and prints nothing when there is nothing to do.
set -euo pipefail

# The package lists, one place for all of them.
PACKAGES=(
  g++ cmake make pkg-config     # toolchain
  libgtest-dev libgmock-dev     # tests
  libcli11-dev                  # command-line parsing of the quor tool
  libpng-dev libfreetype-dev libfontconfig-dev  # graphics: PNG files, font rendering and lookup
  fonts-dejavu-core             # a known font family, so text looks the same everywhere
  libsqlite3-dev                # the registry store
  libgtk-3-dev                  # the desktop save dialog (a plugin; the library never links it)
  xvfb xdotool x11-apps netpbm  # its end-to-end test: virtual display, typing, screenshot to PNG
  locales                       # a German locale (made below): number conversions must ignore it
)
BENCH_PACKAGES=(
  libbenchmark-dev              # Google Benchmark
  zlib1g-dev libssl-dev         # peers: zlib crc32, OpenSSL SHA-1
  libpcre2-dev coreutils        # peers: PCRE2, base64
  libcairo2-dev                 # peer: Cairo drawing
)
FUZZ_PACKAGES=(
  clang libclang-rt-14-dev      # libFuzzer and the sanitizer runtimes
  zlib1g-dev libssl-dev         # references of the checksum target: zlib crc32, OpenSSL SHA-1
)

wanted=("${PACKAGES[@]}")
for arg in "$@"; do
  case "$arg" in
    --bench) wanted+=("${BENCH_PACKAGES[@]}") ;;
    --fuzz) wanted+=("${FUZZ_PACKAGES[@]}") ;;
    *) echo "setup: unknown option $arg" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The locale with a decimal comma that the number tests switch to.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "setup: generating the de_DE.UTF-8 locale"
  $SUDO localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi
