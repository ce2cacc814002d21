#!/usr/bin/env bash
# Installs what is missing, builds kelbar-bench (Release) into build/bench and runs it.
# The ratio table after the run is computed from the times just measured.
# Usage: [JOBS=n] scripts/bench.sh [benchmark flags...]
#   default: --benchmark_repetitions=5 --benchmark_display_aggregates_only=true
#            --benchmark_min_warmup_time=0.05 (medians of five runs, each after a warm-up)
#   e.g. scripts/bench.sh --benchmark_filter=1280x720
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh"

dir="$root/build/bench"
mkdir -p "$dir"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DKELBAR_BUILD_BENCH=ON \
  -DKELBAR_BUILD_TESTS=OFF -DKELBAR_BUILD_TOOLS=ON >"$dir.configure.log" 2>&1 ||
  { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" --target kelbar-bench -j "${JOBS:-$(nproc)}"

flags=("$@")
[ ${#flags[@]} -gt 0 ] ||
  flags=(--benchmark_repetitions=5 --benchmark_display_aggregates_only=true --benchmark_min_warmup_time=0.05)
echo "date: $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(lscpu | sed -n 's/^CPU(s): *//p' | head -1) CPUs"
"$dir/bench/kelbar-bench" --benchmark_color=false "${flags[@]}" | tee "$dir/results.txt"
