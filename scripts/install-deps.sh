#!/usr/bin/env bash
# Installs what building and testing Dovra needs on Debian or Ubuntu, and nothing that is already there.
set -euo pipefail

packages=(cmake g++ googletest g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32:i386 xvfb socat xdotool clang libclang-rt-dev imagemagick fonts-wine locales)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "installing: ${missing[*]}" >&2
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
