#!/usr/bin/env bash
# Checks that released executables load on a bare Windows 7: 32-bit, the right subsystem at
# version 6.1, stripped, importing nothing but the system's own DLLs and functions Windows 7 has,
# and naming no variable of the tests (builds for the tests have their switches compiled in).
#   usage: check_executables.sh OBJDUMP CHECK_IMPORTS DIR KIND:NAME.exe[:DLL,...] ...
# KIND is console or gui. The DLLs after a second colon are all that the executable may import, the
# ones it loads at start; it loads any other itself when it needs it. CHECK_IMPORTS is the build's
# check-imports.exe, run under Wine: the one check of the imports, which the benchmark makes too.
set -uo pipefail

objdump=$1 check_imports=$2 dir=$3; shift 3

failures=0
fail() { echo "$1: $2"; failures=$((failures + 1)); }

field() {  # the value after a label of objdump's private headers
  awk -v label="$1" '$1 == label { print $2; exit }' <<<"$2"
}

# Each DLL named in the headers' import tables that is not in the comma-separated list.
check_loaded_at_start() {
  local name=$1 headers=$2 allowed=",${3,,},"
  local dll base
  while read -r dll; do
    base=${dll,,}
    [[ $allowed == *",${base%.dll},"* ]] || fail "$name" "imports $dll, loaded at start beyond ${3//,/ }"
  done < <(awk '$1 == "DLL" && $2 == "Name:" { print $3 }' <<<"$headers")
}

check() {
  local kind=$1 file=$2 at_start=$3 name
  name=$(basename "$file")
  local headers
  if ! headers=$("$objdump" -p "$file" 2>&1); then
    fail "$name" "cannot be read: $headers"
    return
  fi

  grep -q 'file format pei-i386' <<<"$headers" || fail "$name" "not a 32-bit (i386) Windows executable"
  [ "$(field Magic "$headers")" = 010b ] || fail "$name" "not PE32"
  local want_subsystem
  case $kind in
    console) want_subsystem=00000003 ;;
    gui) want_subsystem=00000002 ;;
    *) fail "$name" "unknown kind '$kind'"; return ;;
  esac
  local subsystem
  subsystem=$(field Subsystem "$headers")
  [ "$subsystem" = "$want_subsystem" ] || fail "$name" "subsystem $subsystem, not the $kind subsystem $want_subsystem"
  local version
  version="$(field MajorSubsystemVersion "$headers").$(field MinorSubsystemVersion "$headers")"
  [ "$version" = 6.1 ] || fail "$name" "subsystem version $version, not 6.1"

  "$objdump" -t "$file" | grep -q '^no symbols' || fail "$name" "has a symbol table (not stripped)"
  ! "$objdump" -h "$file" | grep -q ' \.debug' || fail "$name" "has debug sections (not stripped)"

  # In the ANSI and in the UTF-16 strings of the file.
  if { strings -a "$file"; strings -a -el "$file"; } | grep -q 'DOVRA_TEST'; then
    fail "$name" "names a variable of the tests (DOVRA_TEST_...)"
  fi

  grep -q $'^\tDLL Name: ' <<<"$headers" || fail "$name" "no imports found: the import tables could not be read"
  [ -n "$at_start" ] && check_loaded_at_start "$name" "$headers" "$at_start"
  local faults fault
  faults=$(wine "$check_imports" "$(winepath -w "$file")" 2>&1)
  case $? in
    0) ;;
    1) while IFS= read -r fault; do fail "$name" "${fault#"$name": }"; done <<<"$faults" ;;
    *) fail "$name" "the import check failed: $faults" ;;
  esac
}

for entry in "$@"; do
  IFS=: read -r kind exe at_start <<<"$entry"
  file="$dir/$exe"
  if [ -f "$file" ]; then check "$kind" "$file" "$at_start"; else fail "$file" "missing"; fi
done
[ "$failures" -eq 0 ] && echo "checked: $*"
exit $((failures > 0))
