#!/usr/bin/env bash
# Runs a command inside a private Wine world for the tests, the benchmark and run.sh's screenshot:
# its own Xvfb display, the one prefix in the build folder, a test serial port on COM3, and one
# persistent wineserver. Everything it starts is stopped again on every way out.
#   usage: scripts/with-wine.sh BUILD_DIR COMMAND [ARG...]
set -euo pipefail

build=$(cd "$1" && pwd); shift
state="$build/wine-world"
mkdir -p "$state"

. "$(dirname "$0")/wine-common.sh"
export WINEPREFIX="$build/wineprefix"
export WINEARCH=win32
# Where the tests find the test serial port's far end, and how to make it busy.
export DOVRA_TEST_SERIAL_PEER="$state/com3-peer"
export DOVRA_TEST_SERIAL_DEVICE="$state/com3"

trap stop_wine_world EXIT
trap 'exit 130' INT TERM

start_virtual_display 1280x1024x24 "$state/xvfb.log"

# The test serial ports: a pty pair each, one end for the port, the other for the tests. COM3 is
# the tests' own; COM7 and COM12 stand for an adapter's ports above COM4.
test_ports=(com3 com7 com12)
for port in "${test_ports[@]}"; do
  rm -f "$state/$port" "$state/$port-peer"
  socat pty,raw,echo=0,link="$state/$port" pty,raw,echo=0,link="$state/$port-peer" >"$state/socat-$port.log" 2>&1 &
  wine_pids+=($!)
done
for port in "${test_ports[@]}"; do
  for _ in $(seq 100); do [ -e "$state/$port" ] && [ -e "$state/$port-peer" ] && break; sleep 0.05; done
done

[ -f "$WINEPREFIX/system.reg" ] || echo "making the Wine prefix $WINEPREFIX (once, 10 to 20 seconds)" >&2
make_prefix "$state/wineboot.log"
for port in "${test_ports[@]}"; do
  wine reg add 'HKLM\Software\Wine\Ports' /v "${port^^}" /d "$state/$port" /f >/dev/null
done
wine reg add 'HKLM\Software\Wine\Ports' /v COM4 /d "$state/no-such-device" /f >/dev/null
wineserver -k; wineserver -w

# Without CAP_SYS_ADMIN the wineserver honours another process's TIOCEXCL on a tty, the one way
# to make a port observably busy under Wine.
if command -v setpriv >/dev/null && setpriv --bounding-set -sys_admin -- true 2>/dev/null; then
  setpriv --bounding-set -sys_admin -- wineserver -p
else
  wineserver -p
fi
wine cmd /c exit >/dev/null 2>&1 || true

"$@"
