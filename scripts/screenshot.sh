#!/usr/bin/env bash
# Inside a Wine world of scripts/with-wine.sh: starts a Windows program, waits for its window of the
# given title and saves a picture of that window. The world's end stops the program again.
#   usage: scripts/with-wine.sh BUILD_DIR scripts/screenshot.sh EXE TITLE PNG
set -euo pipefail
exe=$1 title=$2 png=$3

wine "$exe" &
window=""
for _ in $(seq 300); do
  window=$(xdotool search --name "^$title\$" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "the window \"$title\" did not appear" >&2
  exit 1
fi
sleep 1  # let it finish drawing
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$png"
