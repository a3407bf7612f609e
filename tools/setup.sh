#!/bin/sh
# Installs the Debian packages MOX builds and tests with, when missing.
# Idempotent; needs root (or sudo) only when something is missing.
set -e
PKGS="build-essential cmake pkg-config liballegro4-dev libpng-dev libgd-dev
libgtest-dev libbenchmark-dev libfftw3-dev python3 python3-numpy python3-scipy libpng-tools xvfb xdotool imagemagick
netpbm x11-utils xauth xfonts-base povray povray-includes clang libclang-rt-14-dev strace
libx11-dev locales openbox"
missing=""
for p in $PKGS; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
        missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends $missing
