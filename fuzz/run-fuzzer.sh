#!/usr/bin/env bash
# Runs one fuzz target from its committed seeds. New inputs it finds go to
# WORK_DIR/corpus (the committed seeds are never written), a crashing input to
# WORK_DIR/crash-*; the last line tells how many inputs were executed.
# Usage: run-fuzzer.sh TARGET SEED_DIR WORK_DIR [libFuzzer options...]
set -euo pipefail
target=$1
seeds=$2
work=$3
shift 3
mkdir -p "$work/corpus"
set +e
"$target" -max_len=4096 -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/" "$@" "$work/corpus" "$seeds" >"$work/log.txt" 2>&1
status=$?
set -e
# 72: interrupted by the user, which ends an open-ended run.
if [ "$status" -ne 0 ] && [ "$status" -ne 72 ]; then
  tail -n 60 "$work/log.txt"
  echo "$(basename "$target"): FAILED (exit $status); inputs in $work" >&2
  exit "$status"
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt" | tail -n 1)
cov=$(grep -o 'cov: [0-9]*' "$work/log.txt" | tail -n 1)
echo "$(basename "$target"): ${runs:-?} executions, no finding ($cov)"
