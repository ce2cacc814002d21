#!/usr/bin/env bash
# Installs what is missing, then prints the three benchmark tables as markdown:
#   x86-64: kelbar-bench (Google Benchmark, Release, built into build/bench) times
#           every worker against memcpy, its peers and its scalar form; the ratio
#           table after the run is computed from the times just measured.
#   ARM:    scripts/arm-counts.sh, instructions per call on aarch64 and armv7
#           under qemu-user, on the same frames and rows.
#   scan:   scripts/arm-scan-counts.sh, the whole scan of a frame on aarch64 and
#           armv7 against ZBar's, in instructions under qemu-user.
# Usage: [JOBS=n] bash scripts/bench.sh                    all three tables
#        [JOBS=n] bash scripts/bench.sh x86 [flags...]     the x86-64 table only
#        [JOBS=n] bash scripts/bench.sh arm [args...]      the ARM table only
#        [JOBS=n] bash scripts/bench.sh scan [args...]     the whole-scan table only
#        [JOBS=n] bash scripts/bench.sh --benchmark_...    the x86-64 table with those flags
#   x86 flags are Google Benchmark's; default: --benchmark_repetitions=5
#     --benchmark_display_aggregates_only=true --benchmark_min_warmup_time=0.05
#     (medians of five runs, each after a warm-up), e.g. --benchmark_filter=1280x720
#   arm arguments are those of scripts/arm-counts.sh, e.g. a name filter: 1280x720;
#   scan arguments those of scripts/arm-scan-counts.sh, e.g. --photos DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh" bench

tables=(x86 arm scan)
case "${1:-}" in
  x86 | arm | scan) tables=("$1"); shift ;;
  --*) tables=(x86) ;;
esac

# Where and on what a table was made.
describe() {
  local commit
  commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo "?")
  [ -z "$(git -C "$root" status --porcelain --untracked-files=no 2>/dev/null)" ] ||
    commit="$commit (with uncommitted changes)"
  echo "date: $(date -u '+%Y-%m-%d %H:%M UTC'), commit $commit"
  echo "machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1)," \
    "$(lscpu | sed -n 's/^CPU(s): *//p' | head -1) CPUs"
}

x86_table() {
  local dir="$root/build/bench"
  mkdir -p "$dir"
  # The 1D path is timed on the scanner's engine, which every build has; no tools.
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DKELBAR_BUILD_BENCH=ON \
    -DKELBAR_BUILD_TESTS=OFF -DKELBAR_BUILD_TOOLS=OFF >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; exit 1; }
  cmake --build "$dir" --target kelbar-bench -j "${JOBS:-$(nproc)}" >"$dir.build.log" 2>&1 ||
    { cat "$dir.build.log"; exit 1; }
  local flags=("$@")
  [ ${#flags[@]} -gt 0 ] || flags=(--benchmark_repetitions=5
    --benchmark_display_aggregates_only=true --benchmark_min_warmup_time=0.05)
  echo "## x86-64: times, and ratios of times in the same run"
  describe
  echo "command: kelbar-bench ${flags[*]}"
  "$dir/bench/kelbar-bench" --benchmark_color=false "${flags[@]}" | tee "$dir/results.txt"
}

arm_table() {
  echo "## aarch64 and armv7: instructions per call under $(qemu-aarch64 --version | head -1)"
  describe
  echo "command: bash scripts/arm-counts.sh $*"
  echo
  bash "$root/scripts/arm-counts.sh" "$@"
}

for table in "${tables[@]}"; do
  case "$table" in
    x86) x86_table "$@" ;;
    arm) arm_table "$@" ;;
    scan) bash "$root/scripts/arm-scan-counts.sh" "$@" ;;
  esac
  echo
done
