#!/usr/bin/env bash
# The benchmark suite: builds Keltora in Release, runs every benchmark of tools/bench inside one
# Xvfb server and writes the results with the machine they ran on into docs/PERFORMANCE.md.
#   tools/bench/run.sh [RUNS]      (RUNS: runs per timing, default 7; the median is reported)
# KELTORA_BENCH_BUILD names another Release build tree to measure (default build-release); JOBS the
# build's parallel jobs (default: every core).
# What is measured and how: tools/bench/bench.py (imports, report, start-up, memory, the real
# form through ui_bench/) and docs/PERFORMANCE.md. Hand-written notes on the last run live in
# tools/bench/notes.md and go into the page as they are.
# Needs: cmake, ninja, xvfb-run, python3-openpyxl, ghostscript, poppler-utils, util-linux (taskset);
# linux-perf to profile (perf record -g, perf report), not needed for the figures.
set -euo pipefail

runs=${1:-7}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build="${KELTORA_BENCH_BUILD:-$source_dir/build-release}"
bench="$source_dir/tools/bench"
logs="$build/bench/logs"
jobs=${JOBS:-$(nproc)}

echo "== Building Keltora in Release into $build"
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" -j"$jobs" keltora app keltora-cli keltora_assets
for program in bare_window bare_core bare_pdf ui_bench vessel3d; do
    cmake -S "$bench/$program" -B "$build/bench/$program" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    # A benchmark program that does not build leaves its rows "not measured"; the others still run.
    ninja -C "$build/bench/$program" -j"$jobs" || echo "run.sh: $program did not build; its rows stay empty" >&2
done
mkdir -p "$logs"

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
xvfb-run -a -s "-screen 0 1280x720x24" /usr/bin/python3 "$bench/bench.py" "$build" "$runs" "$logs" "$logs/results.json"
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

gl_renderer=$(/usr/bin/python3 -c "import json,sys; print(json.load(open(sys.argv[1])).get('gl_renderer', 'unknown'))" \
    "$logs/results.json")
compiler_path=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
cat >"$logs/machine.txt" <<MACHINE
- Run: $(date -u '+%Y-%m-%d %H:%M UTC'), from commit $(git -C "$source_dir" rev-parse --short HEAD)
- CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -n 1), $(nproc) cores available
- Memory: $(awk '/^MemTotal:/ {printf "%.1f GB", $2 / 1048576}' /proc/meminfo)
- OS: $(. /etc/os-release && echo "$PRETTY_NAME") (Linux $(uname -r))
- Compiler: $("${compiler_path:-c++}" --version | head -n 1)
- Qt: $(pkg-config --modversion Qt6Core 2>/dev/null || echo 6)
- Load average (1, 5, 15 min) before the benchmarks: $load_before; after: $load_after
- Display: Xvfb 1280 × 720 × 24; OpenGL: $gl_renderer
MACHINE

/usr/bin/python3 "$bench/write_page.py" "$logs/results.json" "$source_dir/docs/PERFORMANCE.md" "$runs" "$logs/machine.txt" \
    "$bench/notes.md"
echo "Wrote $source_dir/docs/PERFORMANCE.md (raw results: $logs/results.json, log: $logs/bench.log)"
