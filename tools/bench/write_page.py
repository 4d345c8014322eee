#!/usr/bin/env python3
"""Writes docs/PERFORMANCE.md from the results of bench.py and the machine it ran on.
usage: write_page.py RESULT.json PAGE.md RUNS MACHINE.txt NOTES.md
"""
import json
import sys

result_path, page_path, runs, machine_path, notes_path = sys.argv[1:6]
r = json.load(open(result_path))
rows = []


def met(ok):
    return "yes" if ok else "no"


def add(measurement, value, anchor, ratio, aim, ok):
    rows.append("| %s | %s | %s | %s | %s | %s |" % (measurement, value, anchor, ratio, aim, ok))


def codes(entry):
    ours = ", ".join(str(c) for c in entry["ours_codes"])
    return "exit %s%s" % (ours, "" if entry["ours_code_ok"] else " (unexpected)")


def pair(key, label, anchor_name, aim, cpu_aim=None, faster_aim=None, show_faster=False):
    e = r.get(key)
    if not e:
        add(label, "not measured", "", "", aim, "—")
        return
    wall_ratio = e["ours_wall_ms"] / e["anchor_wall_ms"]
    cpu_ratio = e["ours_cpu_ms"] / e["anchor_cpu_ms"] if e["anchor_cpu_ms"] else float("inf")
    value = "%.1f ms wall, %.1f ms CPU (%s)" % (e["ours_wall_ms"], e["ours_cpu_ms"], codes(e))
    anchor = "%s %.1f ms wall, %.1f ms CPU" % (anchor_name, e["anchor_wall_ms"], e["anchor_cpu_ms"])
    if faster_aim:
        ratio = "%.1f× faster (CPU %.1f×)" % (1 / wall_ratio, 1 / cpu_ratio)
        ok = met(e["ours_code_ok"] and 1 / wall_ratio >= faster_aim)
    elif cpu_aim:
        ratio = "CPU %.2f× (wall %.2f×)" % (cpu_ratio, wall_ratio)
        ok = met(e["ours_code_ok"] and cpu_ratio <= cpu_aim)
    else:
        if show_faster:
            ratio = "%.1f× faster (CPU %.1f×)" % (1 / wall_ratio, 1 / cpu_ratio)
        else:
            ratio = "%.2f× (CPU %.2f×)" % (wall_ratio, cpu_ratio)
        # Reported rows have no aim; an unexpected exit code is still a failure.
        ok = "—" if e["ours_code_ok"] else "no (exit code)"

    add(label, value, anchor, ratio, aim, ok)


pair("xlsx-300", "xlsx import, 300 rows (accepted)", "openpyxl read-only", "at least 25× faster", faster_aim=25)
pair("xlsx-300-pinned", "xlsx import, 300 rows, one core", "openpyxl read-only", "at least 25× faster",
     faster_aim=25)
pair("calculate", "`keltora-cli calculate` of the worked example, whole process", "bare QCoreApplication",
     "at most 1.5× the CPU time", cpu_aim=1.5)
pair("calculate-pinned", "`keltora-cli calculate`, one core", "bare QCoreApplication", "at most 1.5× the CPU time",
     cpu_aim=1.5)
pair("pdf-300", "PDF import, 300 rows (accepted)", "pdftotext -layout", "at most 1.3× the CPU time", cpu_aim=1.3)
pair("pdf-300-pinned", "PDF import, 300 rows, one core (taskset -c 0)", "pdftotext -layout",
     "at most 1.3× the CPU time", cpu_aim=1.3)
pair("xlsx-5000", "xlsx import, 5000 rows × 20 columns (refused: over 300 rows)", "openpyxl read-only", "reported",
     show_faster=True)
pair("pdf-300-14-pages", "PDF import, 300 rows over 14 pages (accepted)", "pdftotext -layout",
     "at most 1.0× the CPU time", cpu_aim=1.0)
pair("pdf-50-pages", "PDF import, 50 pages (refused: over 300 rows)", "pdftotext -layout", "reported")
pair("report", "`keltora-cli report` of the worked example, whole process", "bare Qt program writing two pages",
     "at most 1.5× the CPU time", cpu_aim=1.5)
pair("report-pinned", "`keltora-cli report`, one core (taskset -c 0)", "bare Qt program writing two pages",
     "at most 1.5× the CPU time", cpu_aim=1.5)

def per_tank(key, label):
    """The CPU time 400 tanks add to `keltora-cli calculate`, a tank: the aim is linear, 10 µs."""
    e = r.get(key)
    aim = "at most 10 µs a tank"
    if not e:
        add(label, "not measured", "", "", aim, "—")
        return
    micro = (e["ours_cpu_ms"] - e["anchor_cpu_ms"]) * 1000 / 400
    add(label, "%.1f ms wall, %.1f ms CPU (%s)" % (e["ours_wall_ms"], e["ours_cpu_ms"], codes(e)),
        "0 tanks %.1f ms wall, %.1f ms CPU" % (e["anchor_wall_ms"], e["anchor_cpu_ms"]),
        "%.1f µs CPU a tank" % micro, aim, met(e["ours_code_ok"] and micro <= 10))


per_tank("calculate-400-tanks", "`keltora-cli calculate` with 400 tanks, whole process")
per_tank("calculate-400-tanks-pinned", "`keltora-cli calculate` with 400 tanks, one core")
per_tank("calculate-400-tanks-table", "`keltora-cli calculate` with 400 tanks, the table without the uncertainty")
per_tank("calculate-400-tanks-table-pinned", "the same table, one core")

for mode, label in (("warm", "warm caches"), ("cold", "cold caches"), ("pinned", "warm, one core (taskset -c 0)")):
    e = r.get("startup-" + mode)
    if not e:
        add("Start to the first frame showing the survey, " + label, "not measured", "", "", "at most 2.5×", "—")
        continue
    ratio = e["ours_ms"] / e["bare_ms"]
    add("Start to the first frame showing the survey, " + label,
        "%.1f ms (CPU %.1f ms)" % (e["ours_ms"], e["ours_cpu_ms"]),
        "bare Qt window with one label %.1f ms (CPU %.1f ms)" % (e["bare_ms"], e["bare_cpu_ms"]), "%.2f×" % ratio,
        "at most 2.5×", met(ratio <= 2.5))

m, b = r.get("memory-ours"), r.get("memory-bare")
if m and b:
    add("Idle resident memory with the survey open (VmRSS after 5 s)",
        "%.1f MB (%.1f anonymous, %.1f files; %d threads)" % (m["rss"], m["anon"], m["file"], m["threads"]),
        "bare Qt window %.1f MB (%d threads)" % (b["rss"], b["threads"]), "%.2f×" % (m["rss"] / b["rss"]),
        "under 100 MB", met(m["rss"] < 100))
k = r.get("keystroke")
if k:
    add("Keystroke to repaint in a draught reading of the real form (%d keys)" % k["keys"],
        "median %.2f ms, 90 %% %.2f ms, max %.2f ms (CPU median %.2f ms)" % (k["median"], k["p90"], k["max"],
                                                                         k["cpu_median"]),
        "—", "—", "under 8 ms median", met(k["median"] < 8))
else:
    add("Keystroke to repaint in the form", "not measured", "", "", "under 8 ms median", "—")
for tab, aim in (("3D Vessel", "under 300 ms"), ("Report", "reported"), ("Final Trimming", "reported"),
                 ("Information", "reported")):
    e = r.get("switch-" + tab)
    if e:
        ok = met(e["ms"] < 300) if tab == "3D Vessel" else "—"
        add("First switch to the %s tab, to its first painted frame" % tab,
            "%.1f ms (CPU %.1f ms)" % (e["ms"], e["cpu_ms"]), "—", "—", aim, ok)
if r.get("trim"):
    add("Trimming planner, one solve of 30 holds", "%.3f ms" % r["trim"]["ms"], "—", "—", "well under 10 ms",
        met(r["trim"]["ms"] < 10))
if r.get("frame"):
    add("Frame of the built-in model (%d triangles), 1280 × 720, software driver" % r["frame"]["triangles"],
        "%.2f ms" % r["frame"]["ms"], "—", "—", "reported", "—")

phases = ""
e = r.get("startup-warm", {})
if e.get("phases_ms"):
    p = e["phases_ms"]
    phases = ("Where keltora's warm start-up goes (medians, from the marks its hook prints): launch to the "
              "application object %.1f ms; loading `data/app.so` %.1f ms; building the screens %.1f ms; reading "
              "and applying the survey named on the command line %.1f ms; from there to the first painted frame "
              "(polish, layout, paint, flush) %.1f ms." % tuple(p))

machine = open(machine_path).read().strip()
notes = open(notes_path).read().strip()
failures = "".join("\n- %s" % f for f in r.get("failures", []))
page = """# Performance

Written by `tools/bench/run.sh` (re-run it to refresh this page; `tools/bench/run.sh 15` takes 15 runs
per timing). It builds Keltora in Release (`build-release`), runs `tools/bench/bench.py` inside one
Xvfb server (1280 × 720 × 24) and writes this page with `tools/bench/write_page.py`. Every timing is
the median of {runs} runs taken side by side with its anchor (one of each in turn, after a warm-up
of each), unless noted. Wall time and CPU time (user + system of the whole process and all its
threads, as the kernel counts them at exit) are both given; exit codes are checked.

## Latest results

| Measurement | Value | Anchor (same run) | Ratio | Aim | Met? |
|---|---|---|---|---|---|
{rows}
{failures}
## Machine

{machine}

## How each value is measured

- **Imports** (`bench.py`, `imports`): `keltora-cli import-hydro FILE --json` as a whole process on
  generated tables: a 300-row workbook and a 300-row PDF of six pages (both accepted: exit code 0),
  and the large 5000-row × 20-column workbook and 50-page PDF, which hold more rows than the table's
  300 and are refused (exit code 1, checked as such). The anchors are a Python script that reads
  every row with openpyxl (`read_only=True, data_only=True`) and `pdftotext -layout` on the same
  PDF. The 300-row pairs run again pinned to one core (`taskset -c 0`, both programs alike), the
  machine a surveyor may have.
- **Commands** (`commands`): `keltora-cli calculate examples/worked-example.klt --json` as a whole
  process against `bare_core/`, a QCoreApplication made and left; also on one core. The aim is on
  the CPU time (user + system), which the load of other processes changes less than the wall time.
- **Report** (`report`): `keltora-cli report examples/worked-example.klt -o report.pdf` as a whole
  process (start, reading the survey, both calculations, the fonts, the PDF of two pages, exit)
  against `bare_pdf/`, the least a Qt program does to write a two-page A4 PDF with text.
- **Tanks** (`tanks`): `keltora-cli calculate FILE --json` as a whole process on the tank example
  survey with its twelve tanks copied to 400, each with a worksheet line in both surveys, against
  the same survey without tanks; the value is the CPU time the tanks add, divided by 400. Also on
  one core, and for the plain table (`calculate FILE` without `--json`: both surveys and their
  worksheets, without the cargo's uncertainty, whose trials run through the whole calculation
  when a survey has tank lines).
- **Start-up** (`startup_and_memory`): from starting the process to the end of its first painted
  frame, as the `KELTORA_EXIT_AFTER_FIRST_FRAME` hook of the host prints it, for `keltora
  examples/worked-example.klt` and for `bare_window/ --label` (a 1280 × 720 Qt Widgets window with
  one label that prints the same mark). The host shows its window only once the survey named on the command line
  has been read and applied, so keltora's first frame is the one that shows the opened survey (the
  host's test checks the order of the marks and the title of that frame). Each run has a fresh home
  folder. *Warm*: the page cache holds the files from the run before. *Cold*: before every run the
  page cache is emptied of every file the program maps or reads (its libraries, Qt, Mesa, fonts,
  `data/`), found from `/proc/PID/maps` of earlier runs and dropped with
  `posix_fadvise(POSIX_FADV_DONTNEED)`: the closest to a first start after boot that a process
  without the right to drop all caches can make. *One core*: warm, both pinned with `taskset -c 0`.
  {phases}
- **Memory**: VmRSS, RssAnon and RssFile from `/proc/PID/status` 5 s after the start, idle; keltora
  with the worked example against `bare_window --stay`; median of 3 starts each.
- **Keystroke to repaint** (`ui_bench/`): the real application library (`data/app.so` of the
  Release build) is loaded into a 1280 × 720 window as the host loads it, with the worked example
  open; 200 keys are sent to the draught reading "Initial Survey FWD Port (m)" as the window system
  delivers them (a digit, then Backspace, so the text stays 6.30), 40 ms apart. A key's time runs
  from sending it to the end of the event-loop pass in which the field was repainted (the backing
  store is flushed to the X server in that pass); everything the key sets off on the way (bindings,
  offset warnings, plan preview, signatures) is inside it. The CPU time is the process's, all
  threads, over the same span.
- **First switch to a tab** (`ui_bench/`): after the typing, each tab is selected once, timed to the
  end of the pass in which its first frame was painted.
- **Trimming planner** (`keltora-cli trim-bench`) and **frame of the built-in model**
  (`vessel3d/`): as before, in one process (median of 500 solves; mean of 20 frames ended by
  `glFinish`).

## Notes on this run

{notes}
""".format(runs=runs, rows="\n".join(rows), machine=machine, phases=phases, notes=notes,
           failures=("\nMeasurements that failed in this run:" + failures + "\n") if failures else "")
open(page_path, "w").write(page)
