#!/usr/bin/env python3
"""Keltora's benchmarks, measured as a user meets them: whole processes against an anchor run
side by side (one of each, again and again, so both meet the same load), wall time and CPU time
(user + system of the process and its threads, from wait4), exit codes checked, and the
windowed measurements in the X server this script runs in (tools/bench/run.sh starts Xvfb).

usage: bench.py BUILD_DIR RUNS LOG_DIR RESULT.json [STEP...]
STEP names the measurements to take (imports, commands, report, tanks, trim, startup_and_memory,
screens, frames);
all of them when none is given. A step measures each of its rows with its anchor in the same run.
BUILD_DIR is a Release build with bench/ui_bench, bench/bare_window, bench/bare_core, bench/bare_pdf and
bench/vessel3d built beside it (run.sh does that).
"""
import json
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build, runs, logs, result_path = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
# Optional further arguments name the steps to run (e.g. "imports" or "imports,report"); all by default.
only = {name for argument in sys.argv[5:] for name in argument.split(",") if name}
# The core the pinned rows run on (KELTORA_BENCH_CORE, default 0): choose an idle one.
pin_core = int(os.environ.get("KELTORA_BENCH_CORE", "0"))
source = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
example = os.path.join(source, "examples", "worked-example.klt")
cli = os.path.join(build, "keltora-cli")
keltora = os.path.join(build, "keltora")
bare_window = os.path.join(build, "bench", "bare_window", "bare_window")
bare_pdf = os.path.join(build, "bench", "bare_pdf", "bare_pdf")
bare_core = os.path.join(build, "bench", "bare_core", "bare_core")
ui_bench = os.path.join(build, "bench", "ui_bench", "ui_bench")
vessel3d = os.path.join(build, "bench", "vessel3d", "bench_vessel3d")
work = tempfile.mkdtemp(prefix="keltora-bench-")
results = {}
log = open(os.path.join(logs, "bench.log"), "w")


def note(text):
    print(text, flush=True)
    log.write(text + "\n")
    log.flush()


def fresh_home():
    home = tempfile.mkdtemp(dir=work)
    env = dict(os.environ)
    env.update(HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_DATA_HOME=home + "/.local/share",
               XDG_CACHE_HOME=home + "/.cache")
    return home, env


def run_once(command, pin=None, env=None, stdout=subprocess.DEVNULL):
    """Wall ms, CPU ms (user + system, all threads), exit code and standard output of one run."""
    if pin is not None:
        command = ["taskset", "-c", str(pin)] + command
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=stdout, stderr=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(process.pid, 0)
    wall = (time.perf_counter() - start) * 1000
    out = process.stdout.read().decode() if process.stdout else ""
    code = os.waitstatus_to_exitcode(status)
    process.returncode = code
    return wall, (usage.ru_utime + usage.ru_stime) * 1000, code, out


def side_by_side(name, ours, anchor, expect_ours, expect_anchor=0, pin=None):
    """Alternating runs after one warm-up of each; medians of wall and CPU, and the exit codes."""
    run_once(ours, pin)
    run_once(anchor, pin)
    samples = {"ours": [], "anchor": []}
    codes = {"ours": set(), "anchor": set()}
    for i in range(runs):
        order = [("ours", ours), ("anchor", anchor)] if i % 2 == 0 else [("anchor", anchor), ("ours", ours)]
        for which, command in order:
            wall, cpu, code, _ = run_once(command, pin)
            samples[which].append((wall, cpu))
            codes[which].add(code)
    entry = {}
    for which in ("ours", "anchor"):
        entry[which + "_wall_ms"] = statistics.median(s[0] for s in samples[which])
        entry[which + "_cpu_ms"] = statistics.median(s[1] for s in samples[which])
        entry[which + "_codes"] = sorted(codes[which])
    entry["ours_code_ok"] = codes["ours"] == {expect_ours}
    entry["anchor_code_ok"] = codes["anchor"] == {expect_anchor}
    results[name] = entry
    note("%s: ours %.1f ms (CPU %.1f ms, exit %s), anchor %.1f ms (CPU %.1f ms, exit %s)%s" % (
        name, entry["ours_wall_ms"], entry["ours_cpu_ms"], entry["ours_codes"], entry["anchor_wall_ms"],
        entry["anchor_cpu_ms"], entry["anchor_codes"], "" if pin is None else " pinned to CPU %d" % pin))
    return entry


# ---- Fixtures -----------------------------------------------------------------------------------
def make_tables():
    import openpyxl

    def workbook(rows, extra, path, first_draft=1):
        wb = openpyxl.Workbook(write_only=True)
        ws = wb.create_sheet("Hydrostatics")
        heading = ["Draft (m)", "Displacement (t)", "TPC (t/cm)", "MTC (t\u00b7m/cm)", "LCF from midships, + aft (m)"]
        ws.append(heading + ["Extra %d" % i for i in range(extra)])
        for i in range(rows):
            # A hull of the worked example's size (LBP 180 m, breadth 30 m, block coefficient 0.8), so the
            # window, which checks the table against the survey's particulars, accepts it as keltora-cli does.
            draft = round(0.04 * i + first_draft, 3)
            row = [draft, round(4428.0 * draft, 2), 44.28, 531.36, round(1.5 - 0.004 * i, 3)]
            ws.append(row + [i * 0.5 + k for k in range(extra)])
        wb.save(path)

    def pdf(rows, path, per_page=52):
        ps = ["%!PS-Adobe-3.0", "/Courier findfont 9 scalefont setfont"]
        draft, written, page = 1.0, 0, 0
        while written < rows:
            page += 1
            y = 800
            lines = [["Draft (m)", "Displacement (t)", "TPC (t/cm)", "MTC (t.m/cm)", "LCF from midships"]]
            for _ in range(min(per_page, rows - written)):
                lines.append(["%.2f" % draft, "%.1f" % (1000 + draft * 900), "%.2f" % (10 + draft),
                              "%.1f" % (100 + draft * 5), "%.2f" % (1.5 - draft * 0.01)])
                draft += 0.04
                written += 1
            for cells in lines:
                for x, text in zip((40, 140, 260, 360, 470), cells):
                    ps.append("%d %d moveto (%s) show" % (x, y, text.replace("(", "\\(").replace(")", "\\)")))
                y -= 14
            ps.append("(Page %d) dup 40 %d moveto show pop" % (page, y - 10))
            ps.append("showpage")
        with open(path + ".ps", "w") as f:
            f.write("\n".join(ps) + "\n")
        subprocess.run(["ps2pdf", "-sPAPERSIZE=a4", path + ".ps", path], check=True)

    workbook(300, 0, os.path.join(work, "table_300.xlsx"))
    # The same table 2 cm deeper: the window's import benchmark alternates the two, so each import changes the table.
    workbook(300, 0, os.path.join(work, "table_300_b.xlsx"), first_draft=1.02)
    workbook(4999, 15, os.path.join(work, "table_5000x20.xlsx"))
    pdf(300, os.path.join(work, "table_300.pdf"))
    # The booklet's table: 300 rows over 14 pages, as a stability booklet spreads it.
    pdf(300, os.path.join(work, "table_300_14_pages.pdf"), per_page=22)
    pdf(50 * 52, os.path.join(work, "table_50_pages.pdf"))
    with open(os.path.join(work, "openpyxl_read.py"), "w") as f:
        f.write("import sys\nimport openpyxl\n"
                "wb = openpyxl.load_workbook(sys.argv[1], read_only=True, data_only=True)\n"
                "count = 0\nfor ws in wb.worksheets:\n    for row in ws.iter_rows(values_only=True):\n"
                "        count += 1\nprint(count)\n")


def imports():
    reader = [sys.executable, os.path.join(work, "openpyxl_read.py")]
    out = os.path.join(work, "out.txt")
    for pin in (None, pin_core):
        suffix = "" if pin is None else "-pinned"
        t = os.path.join(work, "table_300.xlsx")
        side_by_side("xlsx-300" + suffix, [cli, "import-hydro", t, "--json"], reader + [t], 0, pin=pin)
        t = os.path.join(work, "table_300.pdf")
        side_by_side("pdf-300" + suffix, [cli, "import-hydro", t, "--json"], ["pdftotext", "-layout", t, out], 0,
                     pin=pin)
    t = os.path.join(work, "table_300_14_pages.pdf")
    side_by_side("pdf-300-14-pages", [cli, "import-hydro", t, "--json"], ["pdftotext", "-layout", t, out], 0)
    # The large tables run to draughts beyond 40 m (0.04 m a row): the import refuses them (exit 1).
    t = os.path.join(work, "table_5000x20.xlsx")
    side_by_side("xlsx-5000", [cli, "import-hydro", t, "--json"], reader + [t], 1)
    t = os.path.join(work, "table_50_pages.pdf")
    side_by_side("pdf-50-pages", [cli, "import-hydro", t, "--json"], ["pdftotext", "-layout", t, out], 1)
    accepted = subprocess.run([cli, "import-hydro", os.path.join(work, "table_300.xlsx"), "--json"],
                              capture_output=True, text=True)
    note("xlsx-300 answer: " + accepted.stdout[:160].replace("\n", " "))


def commands():
    """`keltora-cli calculate` of the worked example against a bare QCoreApplication: the fixed cost
    of a command (loading, binding, reading the survey, both calculations, the answer)."""
    for pin in (None, pin_core):
        side_by_side("calculate" + ("" if pin is None else "-pinned"), [cli, "calculate", example, "--json"],
                     [bare_core], 0, pin=pin)


def report():
    ours_pdf = os.path.join(work, "report.pdf")
    anchor = os.path.join(work, "bare.pdf")
    for pin in (None, 0):
        side_by_side("report" + ("" if pin is None else "-pinned"), [cli, "report", example, "-o", ours_pdf],
                     [bare_pdf, anchor], 0, pin=pin)
    pages = subprocess.run(["pdfinfo", ours_pdf], capture_output=True, text=True).stdout
    match = re.search(r"Pages:\s+(\d+)", pages)
    results["report"]["pages"] = int(match.group(1)) if match else 0


# ---- Windowed -----------------------------------------------------------------------------------
def first_frame(command, env):
    """Milliseconds from starting the process to its first painted frame, and its output."""
    env = dict(env, KELTORA_EXIT_AFTER_FIRST_FRAME="1")
    start_us = time.time_ns() // 1000
    wall, cpu, code, out = run_once(command, env=env, stdout=subprocess.PIPE)
    match = re.search(r"^first-frame-epoch-us (\d+)", out, re.M)
    if code != 0 or not match:
        raise RuntimeError("no first frame from %s (exit %d)" % (command, code))
    marks = {m.group(1): int(m.group(2)) for m in re.finditer(r"^(\S+)-epoch-us (\d+)", out, re.M)}
    return (int(match.group(1)) - start_us) / 1000, cpu, marks, start_us


def mapped_files(pid):
    files = set()
    with open("/proc/%d/maps" % pid) as maps:
        for line in maps:
            parts = line.split(None, 5)
            if len(parts) == 6 and parts[5].startswith("/") and os.path.isfile(parts[5].strip()):
                files.add(parts[5].strip())
    return files


def evict(files):
    """Drops the files' pages from the page cache (posix_fadvise DONTNEED), so the next start
    reads them from the disk again: a cold start without the rights to drop every cache."""
    for path in files:
        try:
            fd = os.open(path, os.O_RDONLY)
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
            os.close(fd)
        except OSError:
            pass


def resident(command, env, seconds=5):
    """VmRSS in MB after `seconds` idle, and the files the process has mapped."""
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    time.sleep(seconds)
    if process.poll() is not None:
        raise RuntimeError("%s ended before its memory was read" % command)
    with open("/proc/%d/status" % process.pid) as status:
        fields = dict(line.split(":", 1) for line in status if ":" in line)
    files = mapped_files(process.pid)
    process.terminate()
    process.wait()
    mb = lambda key: int(fields[key].split()[0]) / 1024
    return {"rss": mb("VmRSS"), "anon": mb("RssAnon"), "file": mb("RssFile"), "threads": int(fields["Threads"])}, files


def startup_and_memory():
    ours = [keltora, example]
    bare = [bare_window, "--label"]
    memory = {"ours": [], "bare": []}
    files = {"ours": set(), "bare": set()}
    for _ in range(3):
        _, env = fresh_home()
        m, f = resident(ours, env)
        memory["ours"].append(m)
        files["ours"] |= f
        _, env = fresh_home()
        m, f = resident([bare_window, "--stay"], env)
        memory["bare"].append(m)
        files["bare"] |= f
    for which in ("ours", "bare"):
        results["memory-" + which] = {k: statistics.median(m[k] for m in memory[which]) for k in memory[which][0]}
    note("memory: keltora %s, bare window %s" % (results["memory-ours"], results["memory-bare"]))
    # The assets keltora reads at start are not mapped; they go with the libraries.
    for root, _, names in os.walk(os.path.join(build, "data")):
        files["ours"] |= {os.path.join(root, n) for n in names}

    for mode in ("warm", "cold", "pinned"):
        samples = {"ours": [], "bare": []}
        phases = []
        _, env = fresh_home()
        first_frame(ours, env)
        first_frame(bare, env)
        for i in range(runs):
            order = [("ours", ours), ("bare", bare)] if i % 2 == 0 else [("bare", bare), ("ours", ours)]
            for which, command in order:
                if mode == "cold":
                    evict(files[which])
                if mode == "pinned":
                    command = ["taskset", "-c", "0"] + command
                _, env = fresh_home()
                ms, cpu, marks, start = first_frame(command, env)
                samples[which].append((ms, cpu))
                if which == "ours" and "screens-built" in marks:
                    phases.append([
                        (marks.get("application-created", start) - start) / 1000,
                        (marks.get("library-loaded", 0) - marks.get("application-created", 0)) / 1000,
                        (marks["screens-built"] - marks.get("library-loaded", 0)) / 1000,
                        (marks.get("survey-opened", marks["screens-built"]) - marks["screens-built"]) / 1000,
                        (marks["first-frame"] - max(marks["screens-built"], marks.get("survey-opened", 0))) / 1000,
                    ])
        entry = {
            "ours_ms": statistics.median(s[0] for s in samples["ours"]),
            "bare_ms": statistics.median(s[0] for s in samples["bare"]),
            "ours_cpu_ms": statistics.median(s[1] for s in samples["ours"]),
            "bare_cpu_ms": statistics.median(s[1] for s in samples["bare"]),
            "ours_runs": [round(s[0], 1) for s in samples["ours"]],
            "bare_runs": [round(s[0], 1) for s in samples["bare"]],
        }
        if phases:
            entry["phases_ms"] = [statistics.median(p[i] for p in phases) for i in range(5)]
        results["startup-" + mode] = entry
        note("start-up %s: keltora %s ms, bare window %s ms" % (mode, entry["ours_runs"], entry["bare_runs"]))


def screens():
    _, env = fresh_home()
    command = [ui_bench, os.path.join(build, "data", "app.so"), example, "200"]
    tables = [os.path.join(work, "table_300.xlsx"), os.path.join(work, "table_300_b.xlsx")]
    if all(os.path.exists(t) for t in tables):
        command += tables + ["21"]
    out = subprocess.run(command, capture_output=True, text=True, env=env, timeout=600)
    note(out.stdout.strip())
    if out.returncode != 0:
        note("ui_bench failed: " + out.stderr[-500:])
        return
    m = re.search(r"keystroke-ms median ([\d.]+) p90 ([\d.]+) max ([\d.]+) cpu-median ([\d.]+) keys (\d+)", out.stdout)
    results["keystroke"] = {"median": float(m.group(1)), "p90": float(m.group(2)), "max": float(m.group(3)),
                            "cpu_median": float(m.group(4)), "keys": int(m.group(5))}
    m = re.search(r"import-ms median ([\d.]+) cpu-median ([\d.]+) applied-median ([\d.]+) after-dialog-median ([\d.]+) "
                  r"after-dialog-cpu-median ([\d.]+)", out.stdout)
    if m:
        results["window-import-300"] = {"ms": float(m.group(1)), "cpu_ms": float(m.group(2)),
                                        "applied_ms": float(m.group(3)), "after_dialog_ms": float(m.group(4)),
                                        "after_dialog_cpu_ms": float(m.group(5))}
    for m in re.finditer(r"first-switch-ms (.+) ([\d.]+) cpu ([\d.]+)", out.stdout):
        results["switch-" + m.group(1)] = {"ms": float(m.group(2)), "cpu_ms": float(m.group(3))}


def frames():
    if not os.path.exists(vessel3d):
        return
    out = subprocess.run([vessel3d], capture_output=True, text=True, timeout=600)
    note(out.stdout.strip())
    m = re.search(r"frame at 1280 x 720, built-in model \((\d+) triangles\): ([\d.]+) ms", out.stdout)
    if m:
        results["frame"] = {"triangles": int(m.group(1)), "ms": float(m.group(2))}
    m = re.search(r"GL renderer: (.*)", out.stdout)
    results["gl_renderer"] = m.group(1).strip() if m else "unknown"


def tank_surveys():
    """The tank example survey with its twelve tanks copied to 400 (each copy with a name and a
    worksheet line of its own in both surveys), and the same survey without tanks."""
    source_survey = json.load(open(os.path.join(source, "examples", "tank-survey.klt")))
    paths = {}
    for count in (0, 400):
        survey = dict(source_survey)
        tanks, lines = [], {"initial": [], "final": []}
        for i in range(count):
            tank = dict(source_survey["tanks"][i % len(source_survey["tanks"])])
            original = tank["name"]
            tank["name"] = "%s no. %d" % (original, i // len(source_survey["tanks"]))
            tanks.append(tank)
            for which in ("initial", "final"):
                line = dict(next(l for l in source_survey["tankLines"][which] if l["tank"] == original))
                line["tank"] = tank["name"]
                lines[which].append(line)
        survey["tanks"], survey["tankLines"] = tanks, lines
        paths[count] = os.path.join(work, "tanks_%d.klt" % count)
        with open(paths[count], "w") as f:
            json.dump(survey, f)
    return paths


def tanks():
    paths = tank_surveys()
    for pin in (None, pin_core):
        suffix = "" if pin is None else "-pinned"
        side_by_side("calculate-400-tanks" + suffix, [cli, "calculate", paths[400], "--json"],
                     [cli, "calculate", paths[0], "--json"], 0, pin=pin)
        # The table without --json: both surveys and their worksheets, without the cargo's uncertainty.
        side_by_side("calculate-400-tanks-table" + suffix, [cli, "calculate", paths[400]],
                     [cli, "calculate", paths[0]], 0, pin=pin)


def trim():
    out = subprocess.run([cli, "trim-bench", "--runs", "500"], capture_output=True, text=True)
    m = re.search(r"median ([\d.]+) ms", out.stdout)
    if m:
        results["trim"] = {"ms": float(m.group(1))}
    note(out.stdout.strip())


try:
    steps = [s for s in (imports, commands, report, tanks, trim, startup_and_memory, screens, frames)
             if not only or s.__name__ in only]
    if imports in steps or screens in steps:
        make_tables()
    for step in steps:
        try:
            step()
        except Exception as error:  # one failing measurement is reported, the others still run
            note("%s failed: %s" % (step.__name__, error))
            results.setdefault("failures", []).append("%s: %s" % (step.__name__, error))
finally:
    shutil.rmtree(work, ignore_errors=True)
with open(result_path, "w") as f:
    json.dump(results, f, indent=1)
