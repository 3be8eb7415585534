#!/usr/bin/env bash
# Installs what building and testing Dovra needs on Debian or Ubuntu, and nothing that is already there.
set -euo pipefail

packages=(cmake g++ googletest g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32:i386 xvfb socat xdotool clang libclang-rt-dev python3 imagemagick librsvg2-bin fonts-wine locales)

# Wine takes a program's code pages from the host locale it starts under, and names host files in
# it: users in these languages, and the tests, need them compiled on the host.
locales=(en_US de_DE ru_RU ja_JP zh_CN)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}" >&2
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
  fi
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

for l in "${locales[@]}"; do
  locale -a 2>/dev/null | grep -qix "$l.utf-\?8" && continue
  echo "compiling the locale $l.UTF-8" >&2
  # localedef ends with status 1 on mere warnings; the locale list tells whether it worked.
  $sudo localedef -c -i "$l" -f UTF-8 "$l.UTF-8" >/dev/null 2>&1 || true
  locale -a 2>/dev/null | grep -qix "$l.utf-\?8" || { echo "could not compile the locale $l.UTF-8" >&2; exit 1; }
done
