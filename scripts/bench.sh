#!/usr/bin/env bash
# Measures Dovra against the floors a bare and a themed Win32 window set, under the tests' private
# Wine world, and prints the figures as a table, each with its target: start-up, peak working set,
# transfer latency, the Transfer Log at its bound, copying the whole log, the Backup Folder window
# over 5,000 files, program sizes and a soak of many transfers
# through the real window. Every speed figure is a ratio of programs measured in turn in this one
# run, and the machine's load average during the run follows the table. Each phase says on stderr
# how far it has come.
#   usage: scripts/bench.sh [PAIRS [SOAK_TRANSFERS [PHASE]]]
#          (defaults: 20 pairs, 1000 transfers, every phase; PHASE: startup, latency, log, copy, folder,
#          sizes, soak, console, progress,
#          choosing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${DOVRA_BUILD_DIR:-$root/build}
pairs=${1:-20}
soak=${2:-1000}
only=()
[ -n "${3:-}" ] && only=(--only "$3")

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build/win32" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain/i686-w64-mingw32.cmake" >/dev/null
echo "building: $build/win32" >&2
cmake --build "$build/win32" -j "$(nproc)" --target dovra_bench_programs >/dev/null

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
memory=$(awk '/MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo)
echo "Machine: ${cpu:-unknown CPU}, $(nproc) logical CPUs, $memory, $(uname -sr), $(wine --version), Xvfb; $(date -u +%Y-%m-%d)"
echo
echo "starting the Wine world" >&2
# The 1-minute load average every 10 seconds while the bench runs, for the line after the table.
loads=$(mktemp)
(while true; do cut -d' ' -f1 /proc/loadavg >>"$loads"; sleep 10; done) &
sampler=$!
trap 'kill "$sampler" 2>/dev/null || true; rm -f "$loads"' EXIT
"$root/scripts/with-wine.sh" "$build/win32" wine "$build/win32/bench/dovra-bench.exe" --pairs "$pairs" --soak "$soak" "${only[@]}"
kill "$sampler"
sort -n "$loads" | awk '{ load[NR] = $1 } END {
  printf "Load average during the run (1 minute, %d samples 10 s apart): least %s, median %s, most %s; %s logical CPUs.\n",
         NR, load[1], load[int((NR + 1) / 2)], load[NR], "'"$(nproc)"'" }'
