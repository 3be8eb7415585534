#!/usr/bin/env bash
# Builds and runs every test: the portable units natively with sanitizers, then everything for
# Windows under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${DOVRA_BUILD_DIR:-$root/build}
jobs=$(nproc)

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=Debug -DDOVRA_SANITIZE=ON >/dev/null
cmake --build "$build/native" -j "$jobs"
cmake -S "$root" -B "$build/win32" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain/i686-w64-mingw32.cmake" >/dev/null
cmake --build "$build/win32" -j "$jobs"

status=0
results=$(mktemp)
trap 'rm -f "$results"' EXIT
echo "== native tests"
ctest --test-dir "$build/native" --output-on-failure -j "$jobs" | tee -a "$results" || status=1
echo "== Windows tests under Wine"
"$root/scripts/with-wine.sh" "$build/win32" \
  ctest --test-dir "$build/win32" --output-on-failure -j "$jobs" --timeout 300 | tee -a "$results" || status=1
echo "== fuzzing, a few seconds a target"
DOVRA_BUILD_DIR="$build" "$root/scripts/fuzz.sh" 5 || status=1

# One closing line for both ctest runs together.
read -r total failed < <(grep -Eo '[0-9]+ tests failed out of [0-9]+' "$results" |
  awk '{failed += $1; total += $6} END {print total + 0, failed + 0}')
[ "$total" -gt 0 ] || { echo "no test ran"; status=1; }
echo "all: $((total - failed)) passed, $failed failed"
exit $status
