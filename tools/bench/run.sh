#!/usr/bin/env bash
# The benchmark suite: builds Keltora in Release, runs every benchmark of tools/bench, prints one
# table and writes it with the machine it ran on into docs/PERFORMANCE.md.
#   tools/bench/run.sh [RUNS]      (RUNS: runs per timing, default 7; the median is reported)
# Every timing runs side by side with its anchor in the same run of this script:
#   - hydro_import_bench.sh  keltora-cli import-hydro against openpyxl (xlsx) and pdftotext -layout (PDF)
#   - report_bench.sh        the worked example's PDF report against an empty two-page document
#   - trim_solve_bench.sh    the planner's solve (keltora-cli trim-bench), no anchor
#   - vessel3d/              OBJ load against tinyobjloader's bare parse; frame time of the built-in model
#   - start-up               keltora with the worked example open against bare_window/, launch to the
#                            first painted frame (KELTORA_EXIT_AFTER_FIRST_FRAME), alternating runs
#   - memory                 VmRSS of keltora idle with the worked example open, 5 s after the start
# The windowed measurements run inside one Xvfb server at 1280 x 720 x 24 (Mesa's software driver).
# Needs: cmake, ninja, xvfb-run, python3-openpyxl, ghostscript, poppler-utils.
set -euo pipefail

runs=${1:-7}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build="$source_dir/build-release"
bench="$source_dir/tools/bench"
example="$source_dir/examples/worked-example.klt"
logs="$build/bench/logs"
jobs=${JOBS:-$(nproc)}

echo "== Building Keltora in Release into $build"
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" -j"$jobs" keltora app keltora-cli keltora_logic keltora_assets
cmake -S "$bench/vessel3d" -B "$build/bench/vessel3d" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build/bench/vessel3d" -j"$jobs"
cmake -S "$bench/bare_window" -B "$build/bench/bare_window" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build/bench/bare_window" -j"$jobs"
mkdir -p "$logs"

# Other work on the machine slows every timing; the load average goes into the report.
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
echo "== Hydrostatic import"
"$bench/hydro_import_bench.sh" "$build" "$runs" | tee "$logs/hydro.txt"
echo "== PDF report"
"$bench/report_bench.sh" "$build" 31 | tee "$logs/report.txt"
echo "== Trimming planner"
"$bench/trim_solve_bench.sh" "$build" 500 | tee "$logs/trim.txt"

# The windowed measurements, all in one X server.
cat >"$build/bench/windowed.sh" <<'SH'
#!/usr/bin/env bash
set -euo pipefail
build=$1 example=$2 runs=$3 logs=$4
echo "-- 3D view"
"$build/bench/vessel3d/bench_vessel3d" | tee "$logs/vessel3d.txt"

# Launch to first frame in milliseconds; each run gets a fresh home, so no store lock, recovery
# offer or preference of an earlier run takes part.
first_frame_ms() {
    local home out start frame
    home=$(mktemp -d)
    start=${EPOCHREALTIME/./}
    out=$(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" KELTORA_EXIT_AFTER_FIRST_FRAME=1 timeout 60 "$@" 2>/dev/null) || true
    rm -rf "$home"
    frame=$(printf '%s\n' "$out" | awk '/^first-frame-epoch-us/ {print $2}')
    if [ -z "$frame" ]; then
        echo "no first frame from $*" >&2
        return 1
    fi
    # keltora's phases (its hook prints a mark after each), in ms: to the application object, the
    # loaded library, the built screens, and from there to the first frame.
    printf '%s\n' "$out" | awk -v s="$start" '/-epoch-us/ {t[$1] = $2}
        END {
            if (t["screens-built-epoch-us"] == "") exit
            printf "%.1f %.1f %.1f %.1f\n", (t["application-created-epoch-us"] - s) / 1000,
                (t["library-loaded-epoch-us"] - t["application-created-epoch-us"]) / 1000,
                (t["screens-built-epoch-us"] - t["library-loaded-epoch-us"]) / 1000,
                (t["first-frame-epoch-us"] - t["screens-built-epoch-us"]) / 1000
        }' >>"$phases"
    awk -v s="$start" -v f="$frame" 'BEGIN {printf "%.1f\n", (f - s) / 1000}'
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

echo "-- Start-up to the first frame"
# One warm-up of each: the page cache holds the libraries, as on any start but the very first.
phases=/dev/null
first_frame_ms "$build/keltora" "$example" >/dev/null
first_frame_ms "$build/bench/bare_window/bare_window" >/dev/null
phases="$logs/startup_phases.txt"
: >"$phases"
: >"$logs/startup_keltora.txt"
: >"$logs/startup_bare.txt"
for i in $(seq "$runs"); do
    # Alternate the order so neither gains from running second.
    if [ $((i % 2)) -eq 1 ]; then
        first_frame_ms "$build/keltora" "$example" >>"$logs/startup_keltora.txt"
        first_frame_ms "$build/bench/bare_window/bare_window" >>"$logs/startup_bare.txt"
    else
        first_frame_ms "$build/bench/bare_window/bare_window" >>"$logs/startup_bare.txt"
        first_frame_ms "$build/keltora" "$example" >>"$logs/startup_keltora.txt"
    fi
done
echo "keltora runs (ms): $(tr '\n' ' ' <"$logs/startup_keltora.txt")"
echo "bare window runs (ms): $(tr '\n' ' ' <"$logs/startup_bare.txt")"
echo "startup-keltora-ms $(median <"$logs/startup_keltora.txt")" >"$logs/startup.txt"
echo "startup-bare-ms $(median <"$logs/startup_bare.txt")" >>"$logs/startup.txt"
for column in 1 2 3 4; do
    echo "startup-phase-$column-ms $(awk -v c="$column" '{print $c}' "$phases" | median)" >>"$logs/startup.txt"
done

echo "-- Resident memory, idle with the worked example open"
: >"$logs/rss_runs.txt"
for i in 1 2 3; do
    home=$(mktemp -d)
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" "$build/keltora" "$example" >/dev/null 2>&1 &
    pid=$!
    sleep 5
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "keltora ended before its memory was read" >&2
        exit 1
    fi
    awk '/^VmRSS:/ {printf "%.1f\n", $2 / 1024}' "/proc/$pid/status" >>"$logs/rss_runs.txt"
    if [ "$i" = 1 ]; then
        # What the resident pages are: anonymous (heap and the like), mapped files, and of those the
        # software OpenGL driver (Mesa's llvmpipe and its LLVM).
        awk '/^RssAnon:/ {a = $2} /^RssFile:/ {f = $2} /^RssShmem:/ {s = $2}
            END {printf "rss-anon-mb %.1f\nrss-file-mb %.1f\nrss-shmem-mb %.1f\n", a / 1024, f / 1024, s / 1024}' \
            "/proc/$pid/status" >"$logs/rss_parts.txt"
        awk '/^[0-9a-f]+-[0-9a-f]+ / {name = $6} /^Rss:/ && (name ~ /libLLVM|_dri\.so|libgallium/) {r += $2}
            END {printf "rss-gl-driver-mb %.1f\n", r / 1024}' "/proc/$pid/smaps" >>"$logs/rss_parts.txt"
    fi
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    rm -rf "$home"
done
echo "VmRSS runs (MB): $(tr '\n' ' ' <"$logs/rss_runs.txt")"
echo "rss-mb $(median <"$logs/rss_runs.txt")" >"$logs/rss.txt"
SH
chmod +x "$build/bench/windowed.sh"
echo "== Windowed measurements (Xvfb)"
xvfb-run -a -s "-screen 0 1280x720x24" "$build/bench/windowed.sh" "$build" "$example" "$runs" "$logs"

# ---- The table ----------------------------------------------------------------------------------
num() { sed -n "$2" "$1" | head -n 1; }
xlsx_ours=$(num "$logs/hydro.txt" 's/^xlsx 5000x20: keltora-cli \([0-9.]*\) s.*/\1/p')
xlsx_theirs=$(num "$logs/hydro.txt" 's/^xlsx 5000x20: .*openpyxl \([0-9.]*\) s.*/\1/p')
pdf_ours=$(num "$logs/hydro.txt" 's/^PDF 50 pages: keltora-cli \([0-9.]*\) s.*/\1/p')
pdf_theirs=$(num "$logs/hydro.txt" 's/^PDF 50 pages: .*pdftotext -layout \([0-9.]*\) s.*/\1/p')
report_ms=$(num "$logs/report.txt" 's/^worked-example report: median \([0-9.]*\) ms.*/\1/p')
empty_ms=$(num "$logs/report.txt" 's/^empty two-page document: median \([0-9.]*\) ms.*/\1/p')
solve_ms=$(num "$logs/trim.txt" 's/.* median \([0-9.]*\) ms.*/\1/p')
obj_bare=$(num "$logs/vessel3d.txt" 's/^tinyobjloader bare parse: \([0-9.]*\) ms.*/\1/p')
obj_ours=$(num "$logs/vessel3d.txt" 's/^our load (parse + meshes): \([0-9.]*\) ms.*/\1/p')
obj_triangles=$(num "$logs/vessel3d.txt" 's/^triangles: \([0-9]*\).*/\1/p')
frame_ms=$(num "$logs/vessel3d.txt" 's/^frame at 1280 x 720, built-in model (.*): \([0-9.]*\) ms.*/\1/p')
frame_triangles=$(num "$logs/vessel3d.txt" 's/^frame at 1280 x 720, built-in model (\([0-9]*\) triangles).*/\1/p')
gl_renderer=$(num "$logs/vessel3d.txt" 's/^GL renderer: //p')
start_ours=$(num "$logs/startup.txt" 's/^startup-keltora-ms //p')
start_bare=$(num "$logs/startup.txt" 's/^startup-bare-ms //p')
rss_mb=$(num "$logs/rss.txt" 's/^rss-mb //p')
rss_anon=$(num "$logs/rss_parts.txt" 's/^rss-anon-mb //p')
rss_file=$(num "$logs/rss_parts.txt" 's/^rss-file-mb //p')
rss_shmem=$(num "$logs/rss_parts.txt" 's/^rss-shmem-mb //p')
rss_gl=$(num "$logs/rss_parts.txt" 's/^rss-gl-driver-mb //p')
phase_app=$(num "$logs/startup.txt" 's/^startup-phase-1-ms //p')
phase_lib=$(num "$logs/startup.txt" 's/^startup-phase-2-ms //p')
phase_screens=$(num "$logs/startup.txt" 's/^startup-phase-3-ms //p')
phase_frame=$(num "$logs/startup.txt" 's/^startup-phase-4-ms //p')

for value in xlsx_ours xlsx_theirs pdf_ours pdf_theirs report_ms empty_ms solve_ms obj_bare obj_ours frame_ms \
    start_ours start_bare rss_mb; do
    if [ -z "${!value}" ]; then
        echo "run.sh: no value for $value; see $logs" >&2
        exit 1
    fi
done

# One row: measurement | value | anchor | ratio | aim | met?
rows=$(awk -v xo="$xlsx_ours" -v xt="$xlsx_theirs" -v po="$pdf_ours" -v pt="$pdf_theirs" \
    -v ro="$report_ms" -v re="$empty_ms" -v so="$solve_ms" -v ob="$obj_bare" -v oo="$obj_ours" \
    -v ot="$obj_triangles" -v fm="$frame_ms" -v ft="$frame_triangles" -v su="$start_ours" -v sb="$start_bare" \
    -v rss="$rss_mb" 'function met(ok) { return ok ? "yes" : "no" }
BEGIN {
    printf "| xlsx import, 5000 rows × 20 columns (keltora-cli import-hydro) | %.3f s | openpyxl read-only %.3f s | %.1f× faster | at least 20× faster | %s |\n", xo, xt, xt / xo, met(xt / xo >= 20)
    printf "| PDF import, 50 pages (keltora-cli import-hydro) | %.3f s | pdftotext -layout %.3f s | %.2f× | at most 1.3× | %s |\n", po, pt, po / pt, met(po / pt <= 1.3)
    printf "| PDF report of the worked example (build) | %.2f ms | empty two-page document %.2f ms | %.1f× | well under 1 s | %s |\n", ro, re, ro / re, met(ro < 1000)
    printf "| Trimming planner, one solve of 30 holds | %.3f ms | — | — | well under 10 ms | %s |\n", so, met(so < 10)
    printf "| OBJ load, %d triangles (parse + meshes) | %.1f ms | tinyobjloader bare parse %.1f ms | %.2f× | at most 1.3× | %s |\n", ot, oo, ob, oo / ob, met(oo / ob <= 1.3)
    printf "| Frame of the built-in model (%d triangles), 1280 × 720, software driver | %.2f ms | — | — | reported | — |\n", ft, fm
    printf "| Start to first frame, keltora with worked-example.klt | %.1f ms | bare Qt Widgets window %.1f ms | %.2f× | at most 1.5× | %s |\n", su, sb, su / sb, met(su / sb <= 1.5)
    printf "| Resident memory, keltora idle with the sample survey (VmRSS after 5 s) | %.1f MB | — | — | under 150 MB | %s |\n", rss, met(rss < 150)
}')
header="| Measurement | Value | Anchor (same run) | Ratio | Aim | Met? |
|---|---|---|---|---|---|"

cpu=$(lscpu | sed -n 's/^Model name: *//p' | head -n 1)
cores=$(nproc)
memory=$(awk '/^MemTotal:/ {printf "%.1f GB", $2 / 1048576}' /proc/meminfo)
os=$(. /etc/os-release && echo "$PRETTY_NAME")
kernel=$(uname -r)
compiler_path=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
compiler=$("${compiler_path:-c++}" --version | head -n 1)
qt=$(sed -n 's/^Qt6Core_DIR:PATH=//p' "$build/CMakeCache.txt")
qt_version=$(pkg-config --modversion Qt6Core 2>/dev/null || echo "6 ($qt)")
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
today=$(date -u '+%Y-%m-%d %H:%M UTC')

echo
echo "$header"
echo "$rows"

mkdir -p "$source_dir/docs"
cat >"$source_dir/docs/PERFORMANCE.md" <<EOF
# Performance

Written by \`tools/bench/run.sh\` (re-run it to refresh this page; \`tools/bench/run.sh 15\` takes
15 runs per timing). It builds Keltora in Release (\`-DCMAKE_BUILD_TYPE=Release\`, in
\`build-release\`), runs every benchmark of \`tools/bench\` and times each measurement side by side
with its anchor in the same run. Timings are medians of $runs runs unless noted below.

## Latest results ($today)

$header
$rows

## Machine

- CPU: $cpu, $cores cores available
- Memory: $memory
- OS: $os (Linux $kernel)
- Compiler: $compiler
- Qt: $qt_version
- Load average (1, 5, 15 min) before the benchmarks: $load_before; after: $load_after
- Display: Xvfb 1280 × 720 × 24; OpenGL: $gl_renderer

## How each value is measured

- **xlsx and PDF import** (\`hydro_import_bench.sh\`): whole-process wall times of
  \`keltora-cli import-hydro\` on a generated 5000-row × 20-column workbook and a generated 50-page
  table, against a Python script reading every row with openpyxl (\`read_only=True, data_only=True\`)
  and against \`pdftotext -layout\` on the same PDF. Ours and the anchor run in turn (one of each,
  again and again), so both meet the same load of the machine; each run is timed with bash's
  \`EPOCHREALTIME\`, which starts no process of its own.
- **PDF report** (\`report_bench.sh\`): \`DraftReportPdf::build\` of the worked example with both
  surveys calculated, against an empty two-page A4 document from the same \`QPdfWriter\`; median of 31
  builds in one process after a warm-up.
- **Trimming planner** (\`trim_solve_bench.sh\`, \`keltora-cli trim-bench\`): the single-hold plan of a
  30-hold planner whose capacities exceed the hydrostatic table, so both searches run; median of 500
  solves.
- **OBJ load and frame** (\`vessel3d/\`): our load of a generated 500 000-triangle OBJ file (parse plus
  the meshes we draw) against tinyobjloader's bare parse, median of 7 alternating runs; the frame time
  is the mean of 20 frames of the built-in model with water at 1280 × 720, each ended by \`glFinish\`.
- **Start-up** (\`bare_window/\` and the \`KELTORA_EXIT_AFTER_FIRST_FRAME\` hook of the host): from the
  moment the script starts the process to the moment its first frame has been painted and flushed,
  for \`keltora examples/worked-example.klt\` and for an empty 1280 × 720 QWidget; runs alternate,
  each with a fresh home folder, after one warm-up of each.
  Where keltora's start-up goes (medians of the same runs, from the marks its hook prints): launch
  to the application object $phase_app ms; loading \`data/app.so\` $phase_lib ms; the application
  building its screens and opening the survey $phase_screens ms; showing the window to its first
  painted frame (polish, layout, paint) $phase_frame ms.
- **Memory**: VmRSS from \`/proc/<pid>/status\` of \`keltora examples/worked-example.klt\` 5 s after its
  start, idle; median of 3 starts. Of the first start's resident memory, $rss_anon MB were anonymous
  pages (heap and the like), $rss_file MB mapped files and $rss_shmem MB shared memory; the software
  OpenGL driver (Mesa's llvmpipe with its LLVM) alone accounted for $rss_gl MB of the mapped files.
EOF
echo
echo "Wrote $source_dir/docs/PERFORMANCE.md"
