#!/usr/bin/env bash
# Builds Dovra for Windows and starts it under Wine. Without a display it starts a virtual one,
# saves a screenshot of the window, says where, and stops everything it started.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${DOVRA_BUILD_DIR:-$root/build}/win32

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain/i686-w64-mingw32.cmake" >/dev/null
cmake --build "$build" -j "$(nproc)" --target Dovra
exe=$build/bin/Dovra.exe

. "$root/scripts/wine-common.sh"

if [ -n "${DISPLAY:-}" ]; then
  # The user's own Wine prefix, where their COM ports are mapped; the command file is written to
  # the current directory.
  exec wine "$exe"
fi

# No display: a virtual one and a prefix of our own, both gone again at the end.
export WINEPREFIX="$build/wineprefix-run"
export WINEARCH=win32
screenshot="$build/screenshot.png"
trap stop_wine_world EXIT
trap 'exit 130' INT TERM

start_virtual_display 1024x768x24 /dev/null
make_prefix /dev/null

wine "$exe" &
wine_pids+=($!)
window=""
for _ in $(seq 300); do
  window=$(xdotool search --name '^Dovra$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "Dovra's window did not appear" >&2
  exit 1
fi
sleep 1  # let it finish drawing
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$screenshot"
echo "screenshot of the Dovra window: $screenshot"
