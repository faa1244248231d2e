#!/usr/bin/env bash
# Runs every fuzz target of build-fuzz/ for SECONDS each, all at once, on the kept corpus (and the
# shipped content for the content target); new inputs go to build-fuzz/corpus/, crashes to
# build-fuzz/artifacts/. Prints each target's executions and coverage; fails if any target failed.
#   tools/fuzz.sh [SECONDS]
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${BUILD_FUZZ:-build-fuzz}
declare -A seeds=(
  [fuzz_content]="content"
  [fuzz_script]="fuzz/corpus/script tests/scenarios scripts"
  [fuzz_command_line]="fuzz/corpus/command_line"
  [fuzz_prefs]="fuzz/corpus/prefs"
)
declare -A dicts=(
  [fuzz_content]="fuzz/content.dict"
  [fuzz_script]="fuzz/script.dict"
  [fuzz_command_line]="fuzz/command_line.dict"
  [fuzz_prefs]=""
)
pids=()
for target in fuzz_content fuzz_script fuzz_command_line fuzz_prefs; do
  work="$build/corpus/$target"
  artifacts="$build/artifacts/$target/"
  mkdir -p "$work" "$artifacts"
  dict=()
  [ -n "${dicts[$target]}" ] && dict=(-dict="${dicts[$target]}")
  # The kept corpus of crashes found before runs first, so a regression fails at once.
  regressions=()
  [ -d "fuzz/regressions/$target" ] && regressions=("fuzz/regressions/$target")
  # Deep nesting and long texts are the point; the prefs target writes a file per input.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/$target" "${dict[@]}" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$artifacts" "$work" ${seeds[$target]} "${regressions[@]}" \
    > "$build/$target.log" 2>&1 &
  pids+=($!)
done
status=0
i=0
for target in fuzz_content fuzz_script fuzz_command_line fuzz_prefs; do
  if ! wait "${pids[$i]}"; then
    status=1
    echo "== $target FAILED (see $build/$target.log and $build/artifacts/$target/)"
  fi
  i=$((i + 1))
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$target.log" | grep -o '[0-9]*$')
  cov=$(grep -o 'cov: [0-9]*' "$build/$target.log" | tail -1)
  ft=$(grep -o 'ft: [0-9]*' "$build/$target.log" | tail -1)
  echo "== $target: ${execs:-?} executions, $cov, $ft"
done
exit $status
