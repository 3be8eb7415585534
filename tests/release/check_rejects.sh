#!/usr/bin/env bash
# Runs the executable check on a program made to break its rules and makes sure it fails and
# names every broken rule, so that a check which passes everything cannot go unnoticed.
#   usage: check_rejects.sh OBJDUMP CHECK_IMPORTS DIR KIND:NAME.exe EXPECTED-TEXT...
set -uo pipefail
objdump=$1 check_imports=$2 dir=$3 entry=$4; shift 4

out=$(bash "$(dirname "$0")/check_executables.sh" "$objdump" "$check_imports" "$dir" "$entry")
status=$?
echo "$out"
if [ "$status" -eq 0 ]; then
  echo "the check passed a program that breaks its rules"
  exit 1
fi
missing=0
for text in "$@"; do
  grep -qF -- "$text" <<<"$out" || { echo "not reported: $text"; missing=1; }
done
exit $missing
