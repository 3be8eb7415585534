#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, address and undefined-behaviour sanitizers), checks
# the command-file checker and the code-page model, then fuzzes each target for a bounded time,
# seeded from the fixture profiles (the header reader from the fixture databases). A fault leaves
# its input in <build>/fuzz/artifacts and fails the run.
#   usage: scripts/fuzz.sh [SECONDS_PER_TARGET]     (default 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${DOVRA_BUILD_DIR:-$root/build}/fuzz
seconds=${1:-5}
targets=(profile_reader_fuzz command_line_fuzz chosen_names_fuzz console_output_fuzz console_report_fuzz drop_block_fuzz database_header_fuzz code_page_fuzz)

"$root/scripts/install-deps.sh"
cmake -S "$root/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$(nproc)"
"$build/command_file_checker_test" --gtest_brief=1
"$build/code_page_model_test" --gtest_brief=1

status=0
mkdir -p "$build/artifacts"
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  log="$build/$target.log"
  seeds="$root/tests/fixtures/profiles"
  [[ $target == database_header_fuzz ]] && seeds="$root/tests/fixtures/databases"
  if "$build/$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
       "$corpus" "$seeds" >"$log" 2>&1; then
    echo "$target: $(grep -m1 '^Done' "$log")"
  else
    echo "$target: FAULT (log: $log)"
    grep -E 'fuzz fault|ERROR|SUMMARY|Test unit written' "$log" || tail -20 "$log"
    status=1
  fi
done
exit $status
