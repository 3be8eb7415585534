#!/usr/bin/env bash
# Runs a Windows test on profiles that only the host can make: a symbolic link, a hard link, one of
# mode 600 and a writable one in a folder that takes no new entries (chattr +i). Afterwards it checks
# what only the host sees: the links are still links and 600 is still 600.
# DOVRA_TEST_HOST_FILES names the folder for the test, or DOVRA_TEST_HOST_FILES_SKIPPED says why not.
#   usage: with_host_files.sh COMMAND [ARG...]     (inside scripts/with-wine.sh)
set -uo pipefail

: "${WINEPREFIX:?run inside scripts/with-wine.sh}"
root=$(mktemp -d "${TMPDIR:-/tmp}/dovra-host-files.XXXXXX")
locked="$root/locked"

cleanup() {
  chattr -i "$locked" 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

profile='C:\\old\r\nlist.txt\r\nMemoDB\r\n2\r\n19200\r\n0\r\n1\r\n'
cd "$root" || exit 1
mkdir linked locked
printf "$profile" >linked/target.pxf
ln -s target.pxf linked/link.pxf
printf "$profile" >linked/hard.pxf
ln linked/hard.pxf linked/hard-other.pxf
printf "$profile" >private.pxf
chmod 600 private.pxf
printf "$profile" >locked/profile.pxf
if chattr +i "$locked" 2>"$root/chattr.log"; then
  export DOVRA_TEST_HOST_FILES="Z:${root//\//\\}"
else
  export DOVRA_TEST_HOST_FILES_SKIPPED="chattr +i is refused here ($(head -n 1 "$root/chattr.log"))"
fi

"$@"
status=$?
[ -n "${DOVRA_TEST_HOST_FILES:-}" ] || exit $status

fault() { echo "with_host_files.sh: $*" >&2; status=1; }
[ "$(readlink linked/link.pxf)" = target.pxf ] || fault "linked/link.pxf is no longer a link to target.pxf"
[ linked/hard.pxf -ef linked/hard-other.pxf ] || fault "the hard link was split from its other name"
[ "$(stat -c %a private.pxf)" = 600 ] || fault "private.pxf is now mode $(stat -c %a private.pxf), not 600"
[ "$(ls -A locked)" = profile.pxf ] || fault "the locked folder holds $(ls -A locked | tr '\n' ' ')"
exit $status
