#!/usr/bin/env bash
# Draws the program's icon file from its pictures: each of 16, 32 and 48 pixels from its own SVG,
# drawn for that size, and Explorer's 256 from the 48's. The icon file is checked in, so that a
# build needs neither tool: run this after changing a picture, and commit both.
set -euo pipefail
icon=$(cd "$(dirname "$0")/../frontend/win32/icon" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for size in 16 32 48; do
  rsvg-convert -w "$size" -h "$size" "$icon/dovra-$size.svg" -o "$work/$size.png"
done
rsvg-convert -w 256 -h 256 "$icon/dovra-48.svg" -o "$work/256.png"
convert "$work/16.png" "$work/32.png" "$work/48.png" "$work/256.png" "$icon/dovra.ico"
echo "wrote $icon/dovra.ico"
