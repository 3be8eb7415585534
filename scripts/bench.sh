#!/usr/bin/env bash
# Measures Dovra against the floors a bare and a themed Win32 window set, under the tests' private
# Wine world, and prints the figures as a table, each with its target: start-up, peak working set,
# transfer latency, the Transfer Log at its bound, copying the whole log, the Backup Folder window
# over 5,000 files, program sizes and a soak of many transfers
# through the real window. Every speed figure is a ratio of programs measured in turn in this one
# run. Each phase's rows come as soon as it has ended, and each phase says on stderr how far it has
# come. At the end the table, with the machine, the date and the load average during the run, is
# written into bench/README.md between its two marker lines, as the bench printed it.
#   usage: scripts/bench.sh [PAIRS [SOAK_TRANSFERS [PHASE]]]
#          (defaults: 20 pairs, 1000 transfers, every phase; PHASE: one of those that
#          `dovra-bench.exe --phases` lists)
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
machine="${cpu:-unknown CPU}, $(nproc) logical CPUs, $memory, $(uname -sr), $(wine --version), Xvfb"
started=$(date -u '+%Y-%m-%d %H:%M UTC')
echo "Machine: $machine; $started"
echo
echo "starting the Wine world" >&2
# The 1-minute load average every 10 seconds while the bench runs, for the line after the table.
loads=$(mktemp)
table="$build/win32/bench/latest-table.md"
rm -f "$table"
(while true; do cut -d' ' -f1 /proc/loadavg >>"$loads"; sleep 10; done) &
sampler=$!
trap 'kill "$sampler" 2>/dev/null || true; rm -f "$loads"' EXIT
status=0
# Wine's drive Z: is the host's root.
"$root/scripts/with-wine.sh" "$build/win32" wine "$build/win32/bench/dovra-bench.exe" --pairs "$pairs" \
    --soak "$soak" --table "Z:${table//\//\\}" "${only[@]}" || status=$?
kill "$sampler"
load=$(sort -n "$loads" | awk '{ load[NR] = $1 } END {
  printf "Load average during the run (1 minute, %d samples 10 s apart): least %s, median %s, most %s; %s logical CPUs.",
         NR, load[1], load[int((NR + 1) / 2)], load[NR], "'"$(nproc)"'" }')
echo "$load"

# The README's table is what this run printed, between the two marker lines, which stay.
readme="$root/bench/README.md"
opening='<!-- scripts/bench.sh writes what follows, up to the closing marker, from its latest run: not by hand. -->'
closing='<!-- scripts/bench.sh wrote what is above, from the opening marker. -->'
if [ -s "$table" ] && grep -qxF "$opening" "$readme" && grep -qxF "$closing" "$readme"; then
  written=$(mktemp)
  {
    echo "$started, \`scripts/bench.sh $pairs $soak${3:+ $3}\`${3:+ (one phase)}, exit status $status; $machine."
    echo
    cat "$table"
    echo
    echo "$load"
  } >"$written"
  awk -v opening="$opening" -v closing="$closing" -v written="$written" '
    $0 == opening { print; print ""; while ((getline line < written) > 0) print line; print ""; skipping = 1; next }
    $0 == closing { skipping = 0 }
    !skipping { print }' "$readme" >"$readme.new"
  mv "$readme.new" "$readme"
  rm -f "$written"
  echo "written into $readme" >&2
else
  echo "no table, or no marker lines in $readme: it is left as it was" >&2
fi
exit "$status"
