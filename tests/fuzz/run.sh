#!/usr/bin/env bash
# Runs every harness of a fuzz build tree at once, each for SECONDS on a fixed seed, and fails
# when one reports a finding (its reproducer stays in BUILD/fuzz-runs/<harness>/, or under
# $FUZZ_OUT when set).
#   tests/fuzz/run.sh BUILD SECONDS [libFuzzer flags...]
set -uo pipefail
build=$(cd "$1" && pwd) || exit 2
seconds=$2
shift 2
bins=$build/tests/fuzz
src=$(cd "$(dirname "$0")" && pwd)  # optional <harness>.dict files beside the sources
out=${FUZZ_OUT:-$build/fuzz-runs}
rm -rf "$out"
mkdir -p "$out"
names=()
pids=()
for bin in "$bins"/fuzz_*; do
  [ -f "$bin" ] && [ -x "$bin" ] || continue
  name=$(basename "$bin")
  mkdir -p "$out/$name/corpus"
  dict=()
  [ -f "$src/$name.dict" ] && dict=(-dict="$src/$name.dict")
  (cd "$out/$name" && exec "$bin" "${dict[@]}" -seed=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/$name/" "$@" corpus "$bins/seeds/$name" >log 2>&1) &
  names+=("$name")
  pids+=($!)
done
passed=0
failed=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then result=clean; passed=$((passed + 1)); else result=FINDING; failed=$((failed + 1)); fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$name/log")
  printf '%-16s %-8s %s executions\n' "$name" "$result" "${execs:-?}"
  if [ "$result" = FINDING ]; then
    tail -n 40 "$out/$name/log"
    ls "$out/$name" | grep -E '^(crash|leak|timeout|oom|slow-unit)-' || true
  fi
done
if [ ${#names[@]} -eq 0 ]; then
  echo "no fuzz harness in $bins"
  exit 2
fi
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
