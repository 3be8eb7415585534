#!/usr/bin/env bash
# Builds Dovra for Windows and starts it under Wine. Without a display it starts the tests' Wine
# world, saves a screenshot of the window, says where, and stops everything it started.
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
  export WINEPREFIX=${WINEPREFIX:-$HOME/.wine}
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "making the Wine prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1
  fi
  add_missing_wine_fonts ||
    echo "Wine's fonts (the package fonts-wine) are not installed: the window is drawn in a fallback font" >&2
  exec wine "$exe"
fi

# No display: the tests' Wine world, with its virtual display and the one prefix in the build
# folder, for a screenshot of the window; everything it started is stopped again at the end.
screenshot="$build/screenshot.png"
"$root/scripts/with-wine.sh" "$build" "$root/scripts/screenshot.sh" "$exe" Dovra "$screenshot"
echo "screenshot of the Dovra window: $screenshot"
