#!/usr/bin/env bash
# Checks that released executables load on a bare Windows 7: 32-bit, the right subsystem at
# version 6.1, stripped, and importing nothing but the system's own DLLs and functions Windows 7 has.
#   usage: check_executables.sh OBJDUMP SYSTEM_DLLS DIR console:NAME.exe|gui:NAME.exe ...
# SYSTEM_DLLS lists the DLLs a program may import, one a line, lines starting with # aside.
set -uo pipefail

objdump=$1 system_dlls=$2 dir=$3; shift 3

allowed_dlls=$(grep -v '^#' "$system_dlls") || { echo "no DLLs listed in $system_dlls"; exit 1; }

# Functions first found in Windows 8 or later; a program that wants one looks it up at run time.
newer_functions="GetDpiForWindow GetDpiForSystem GetSystemDpiForProcess SetProcessDpiAwarenessContext
  SetThreadDpiAwarenessContext GetThreadDpiAwarenessContext GetWindowDpiAwarenessContext
  GetAwarenessFromDpiAwarenessContext GetDpiFromDpiAwarenessContext AreDpiAwarenessContextsEqual
  IsValidDpiAwarenessContext SetThreadDpiHostingBehavior AdjustWindowRectExForDpi
  SystemParametersInfoForDpi GetSystemMetricsForDpi EnableNonClientDpiScaling
  LogicalToPhysicalPointForPerMonitorDPI PhysicalToLogicalPointForPerMonitorDPI
  SetDialogDpiChangeBehavior SetDialogControlDpiChangeBehavior GetDpiForMonitor
  SetProcessDpiAwareness GetProcessDpiAwareness GetScaleFactorForMonitor EnableMouseInPointer
  GetPointerType GetPointerInfo GetSystemTimePreciseAsFileTime CreateFile2 CopyFile2
  GetOverlappedResultEx WaitOnAddress WakeByAddressSingle WakeByAddressAll
  GetCurrentThreadStackLimits SetThreadInformation GetThreadInformation GetProcessMitigationPolicy
  SetProcessMitigationPolicy PrefetchVirtualMemory CreateFileMappingFromApp MapViewOfFileFromApp
  SetDefaultDllDirectories AddDllDirectory RemoveDllDirectory SetThreadDescription
  GetThreadDescription GetCurrentPackageId GetCurrentPackageFullName GetPackageFamilyName"

declare -A allowed=() newer=()
for dll in $allowed_dlls; do allowed[$dll]=1; done
for function in $newer_functions; do newer[$function]=1; done

failures=0
fail() { echo "$1: $2"; failures=$((failures + 1)); }

field() {  # the value after a label of objdump's private headers
  awk -v label="$1" '$1 == label { print $2; exit }' <<<"$2"
}

# Prints "dll function" for every import, in the order the import tables list them.
imports() {
  awk '/^\tDLL Name: / { dll = tolower($3); next }
       dll != "" && /^\t[0-9a-f]+\t/ { print dll, $3; next }
       /^$/ { dll = "" }' <<<"$1"
}

check() {
  local kind=$1 file=$2 name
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

  local list dll function
  list=$(imports "$headers")
  [ -n "$list" ] || fail "$name" "no imports found: the import tables could not be read"
  for dll in $(cut -d' ' -f1 <<<"$list" | sort -u); do
    [ -n "${allowed[$dll]:-}" ] || fail "$name" "imports $dll, which is not one of the system's own DLLs"
  done
  while read -r dll function; do
    [ -n "${newer[$function]:-}" ] && fail "$name" "imports $function from $dll, which Windows 7 lacks"
  done <<<"$list"
}

for entry in "$@"; do
  kind=${entry%%:*} file="$dir/${entry#*:}"
  if [ -f "$file" ]; then check "$kind" "$file"; else fail "$file" "missing"; fi
done
[ "$failures" -eq 0 ] && echo "checked: $*"
exit $((failures > 0))
