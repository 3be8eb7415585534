# Shared by the scripts that run Wine on a display of their own: quiet Wine, a virtual display, a
# prefix set up for automation, and stopping everything again. Sourced, not run.

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

wine_pids=()

stop_wine_world() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  for p in "${wine_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${wine_pids[@]}"; do wait "$p" 2>/dev/null || true; done
}

# A display of our own: Xvfb picks a free number and tells it on a pipe.
#   usage: start_virtual_display SCREEN LOG      e.g. start_virtual_display 1280x1024x24 xvfb.log
start_virtual_display() {
  local display_fd display_number
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -screen 0 "$1" -nolisten tcp >"$2" 2>&1 &
  wine_pids+=($!)
  read -r -t 30 display_number <&"$display_fd"
  exec {display_fd}>&-
  export DISPLAY=":$display_number"
}

# Makes $WINEPREFIX once, for a display without a window manager, and gives it Wine's own fonts.
#   usage: make_prefix LOG
make_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >"$1" 2>&1
    # No 2-second wait each time a window hides; Wine then draws the frames itself.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
    # A crash must not leave winedbg waiting for a person.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
  fi
  copy_wine_fonts
}

# Wine draws the caption buttons with Marlett (without it they show "0 1 r"), and without Tahoma
# and MS Shell Dlg every dialog font falls back to a face no Windows user has. fonts-wine has them,
# but Wine 8 does not look where that package puts them; in the prefix's own Fonts folder it does.
# Also done for a prefix made before, so that an old build folder gets them too.
wine_fonts=/usr/share/wine/fonts
copy_wine_fonts() {
  wine_fonts_installed || return 1
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp -u "$wine_fonts"/* "$WINEPREFIX/drive_c/windows/Fonts/"
}

wine_fonts_installed() {
  [ -f "$wine_fonts/marlett.ttf" ] && return 0
  echo "fonts-wine is not installed ($wine_fonts); run scripts/install-deps.sh" >&2
  return 1
}

# Into a prefix that is not the tests' own: only the font files it lacks, none of its own replaced,
# and a line saying which.
add_missing_wine_fonts() {
  wine_fonts_installed || return 1
  local folder="$WINEPREFIX/drive_c/windows/Fonts" font missing=()
  for font in "$wine_fonts"/*; do
    [ -e "$folder/${font##*/}" ] || missing+=("$font")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "adding ${#missing[@]} of Wine's fonts (those it draws captions and dialogs with) to $folder," \
       "so that windows look as on Windows"
  mkdir -p "$folder"
  cp -n "${missing[@]}" "$folder/"
}
