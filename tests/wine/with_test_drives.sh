#!/usr/bin/env bash
# Runs a Windows test with two small drives mapped in the Wine prefix: Q:, a 64 KB tmpfs for a full
# disk, and R:, a read-only tmpfs holding profile.pxf. Both are unmounted on every way out.
# Where mounting is not allowed, the test runs without them and DOVRA_TEST_DRIVES_SKIPPED says why.
#   usage: with_test_drives.sh COMMAND [ARG...]     (inside scripts/with-wine.sh)
set -uo pipefail

: "${WINEPREFIX:?run inside scripts/with-wine.sh}"
root=$(mktemp -d "${TMPDIR:-/tmp}/dovra-drives.XXXXXX")
small="$root/small"
readonly_drive="$root/readonly"

cleanup() {
  for mount_point in "$small" "$readonly_drive"; do
    if mountpoint -q "$mount_point"; then umount "$mount_point" 2>/dev/null || umount -l "$mount_point"; fi
  done
  rm -f "$WINEPREFIX/dosdevices/q:" "$WINEPREFIX/dosdevices/r:"
  rm -rf "$root"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

mkdir -p "$small" "$readonly_drive"
if mount -t tmpfs -o size=64k,mode=0777 dovra-small "$small" 2>"$root/mount.log" &&
   mount -t tmpfs -o size=64k,mode=0777 dovra-readonly "$readonly_drive" 2>>"$root/mount.log"; then
  printf 'C:\\old\r\nlist.txt\r\nMemoDB\r\n2\r\n19200\r\n0\r\n1\r\n' >"$readonly_drive/profile.pxf"
  mount -o remount,ro "$readonly_drive"
  ln -sfn "$small" "$WINEPREFIX/dosdevices/q:"
  ln -sfn "$readonly_drive" "$WINEPREFIX/dosdevices/r:"
  export DOVRA_TEST_SMALL_DRIVE='Q:' DOVRA_TEST_READONLY_DRIVE='R:'
else
  export DOVRA_TEST_DRIVES_SKIPPED="mounting a tmpfs is not allowed here ($(head -n 1 "$root/mount.log"))"
fi

"$@"
