#!/usr/bin/env bash
# Speed of the hydrostatic import, as whole processes, side by side in one run:
#   xlsx: keltora-cli import-hydro on a 5000-row x 20-column workbook against openpyxl
#         (load_workbook(read_only=True, data_only=True), iterating every row); the goal is at least 20x.
#   PDF:  keltora-cli import-hydro on a 50-page table against pdftotext -layout; the goal is at most 1.3x.
# usage: tools/bench/hydro_import_bench.sh BUILD_DIR [RUNS]
# Needs python3-openpyxl, ghostscript (ps2pdf) and poppler-utils (pdftotext).
set -euo pipefail

build=${1:?usage: hydro_import_bench.sh BUILD_DIR [RUNS]}
runs=${2:-5}
cli="$build/keltora-cli"
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$python" - "$work" <<'PY'
import os, subprocess, sys
import openpyxl

out = sys.argv[1]
wb = openpyxl.Workbook(write_only=True)
ws = wb.create_sheet("Hydrostatics")
heading = ["Draft (m)", "Displacement (t)", "TPC (t/cm)", "MTC (t\u00b7m/cm)", "LCF from midships, + aft (m)"]
heading += ["Extra %d" % i for i in range(15)]
ws.append(heading)
for i in range(4999):
    row = [0.01 * i + 1, 1000 + 12.5 * i, 10 + 0.001 * i, 100 + 0.02 * i, 1.5 - 0.0001 * i]
    row += [i * 0.5 + k for k in range(15)]
    ws.append(row)
wb.save(os.path.join(out, "table_5000x20.xlsx"))

ps = ["%!PS-Adobe-3.0", "/Courier findfont 9 scalefont setfont"]
draft = 1.0
for page in range(50):
    y = 800
    lines = [["Draft (m)", "Displacement (t)", "TPC (t/cm)", "MTC (t.m/cm)", "LCF from midships"]]
    for _ in range(52):
        lines.append(["%.2f" % draft, "%.1f" % (1000 + draft * 900), "%.2f" % (10 + draft), "%.1f" % (100 + draft * 5),
                      "%.2f" % (1.5 - draft * 0.01)])
        draft += 0.01
    for cells in lines:
        for x, text in zip((40, 140, 260, 360, 470), cells):
            ps.append("%d %d moveto (%s) show" % (x, y, text.replace("(", "\\(").replace(")", "\\)")))
        y -= 14
    ps.append("(Page %d) dup 40 %d moveto show pop" % (page + 1, y - 10))
    ps.append("showpage")
with open(os.path.join(out, "table.ps"), "w") as f:
    f.write("\n".join(ps) + "\n")
subprocess.run(["ps2pdf", "-sPAPERSIZE=a4", os.path.join(out, "table.ps"), os.path.join(out, "table_50_pages.pdf")],
               check=True)
PY

cat > "$work/openpyxl_read.py" <<'PY'
import sys
import openpyxl
wb = openpyxl.load_workbook(sys.argv[1], read_only=True, data_only=True)
count = 0
for ws in wb.worksheets:
    for row in ws.iter_rows(values_only=True):
        count += 1
print(count)
PY

# Wall time of one run of a command in microseconds. The clock is bash's own EPOCHREALTIME,
# read without starting a process, so the time is the command's alone.
time_once() {
    local start end
    start=${EPOCHREALTIME/[.,]/}
    "$@" >/dev/null 2>&1 || true
    end=${EPOCHREALTIME/[.,]/}
    echo $((end - start))
}

median_seconds() {
    printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {printf "%.4f", a[int((NR+1)/2)]/1e6}'
}

# Runs ours and the anchor in turn, so that both meet the same load of the machine; sets
# ours_median and theirs_median. usage: side_by_side OUR_COMMAND... -- ANCHOR_COMMAND...
side_by_side() {
    local ours=() theirs=() mine=() anchor=()
    while [ "$1" != "--" ]; do mine+=("$1"); shift; done
    shift
    anchor=("$@")
    for _ in $(seq "$runs"); do
        ours+=("$(time_once "${mine[@]}")")
        theirs+=("$(time_once "${anchor[@]}")")
    done
    ours_median=$(median_seconds "${ours[@]}")
    theirs_median=$(median_seconds "${theirs[@]}")
}

xlsx="$work/table_5000x20.xlsx"
pdf="$work/table_50_pages.pdf"
echo "keltora-cli on the workbook: $("$cli" import-hydro "$xlsx" --json | head -c 200)"
echo "keltora-cli on the PDF: $("$cli" import-hydro "$pdf" | tail -n 3 | tr '\n' ' ')"

side_by_side "$cli" import-hydro "$xlsx" --json -- "$python" "$work/openpyxl_read.py" "$xlsx"
ours_xlsx=$ours_median
theirs_xlsx=$theirs_median
side_by_side "$cli" import-hydro "$pdf" --json -- pdftotext -layout "$pdf" "$work/out.txt"
ours_pdf=$ours_median
theirs_pdf=$theirs_median

awk -v o="$ours_xlsx" -v t="$theirs_xlsx" 'BEGIN {printf "xlsx 5000x20: keltora-cli %.3f s, openpyxl %.3f s, openpyxl/keltora = %.1fx (goal >= 20)\n", o, t, t/o}'
awk -v o="$ours_pdf" -v t="$theirs_pdf" 'BEGIN {printf "PDF 50 pages: keltora-cli %.3f s, pdftotext -layout %.3f s, keltora/pdftotext = %.2fx (goal <= 1.3)\n", o, t, o/t}'
