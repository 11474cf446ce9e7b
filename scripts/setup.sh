#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian 12 machine.
# Idempotent: when every package is present it only checks and returns.
# Sourced (scripts/build.sh does), it only defines the check, missing_packages.
setup_packages=(
  cmake make g++ clang libclang-rt-14-dev googletest
  g++-mingw-w64-i686 mingw-w64-i686-dev binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
  wine wine64 wine32:i386
  wixl msitools osslsigncode openssl
  # The compiler cache the builds share between trees and clones (scripts/build.sh).
  ccache
  xvfb imagemagick
  # UI programs in Go on the kit's C interface, cross-compiled for Windows.
  golang-go
  # The pictures: Wine's own fonts draw the caption buttons of a virtual
  # desktop's title bars (without them they show as letters), and a CJK font
  # draws the odd package's Chinese and Japanese titles instead of boxes.
  fonts-wine fonts-wqy-microhei
)

# Prints the packages of the list that are not installed, one a line (all of
# them until the i386 architecture is added), from one query of dpkg.
missing_packages() {
  if ! dpkg --print-foreign-architectures 2>/dev/null | grep -x i386 >/dev/null; then
    printf '%s\n' "${setup_packages[@]}"
    return
  fi
  local installed package
  installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}:${Architecture}\n' "${setup_packages[@]}" 2>/dev/null |
              sed -n 's/^ii  *//p') || true
  for package in "${setup_packages[@]}"; do
    # A name alone matches any architecture; wine32:i386 only its own.
    case $'\n'$installed$'\n' in
      *$'\n'"$package"$'\n'* | *$'\n'"$package":*) ;;
      *) echo "$package" ;;
    esac
  done
}
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

set -euo pipefail
mapfile -t missing < <(missing_packages)
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages (${missing[*]}); run this script as root" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
dpkg --add-architecture i386
apt-get update -q
apt-get install -y -q --no-install-recommends "${setup_packages[@]}"
