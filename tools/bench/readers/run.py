#!/usr/bin/env python3
"""Measures each hostile input of make_inputs.py with one build of Keltora: wall time, peak
resident memory and the outcome's first words. Usage: run.py BUILD_DIR INPUTS_DIR [TIMEOUT_S [ROW_WORDS]]
(only the rows whose title holds ROW_WORDS). Reading /dev/zero with a build that does not refuse it
fills the memory of the machine: give such a build a ROW_WORDS that leaves those rows out."""
import os
import signal
import subprocess
import sys

ROWS = [
    ("object of 300,000 members", "survey", "members_300k.klt"),
    ("300,000 empty objects", "survey", "empty_objects_300k.klt"),
    ("30,000 tanks, one line each", "survey", "tanks_30k.klt"),
    ("63 MB of empty strings", "survey", "empty_strings_63mb.klt"),
    ("63 MB of empty strings in lists of 100,000", "survey", "empty_strings_63mb_lists.klt"),
    ("100 sheets naming one 5,000 x 256 part", "hydro", "one_part_100_sheets.xlsx"),
    ("15 million nested elements in workbook.xml", "hydro", "nested_workbook.xlsx"),
    ("15 million nested elements in its relationships", "hydro", "nested_rels.xlsx"),
    ("100,000 sheets (tank import)", "tanks", "sheets_100k.xlsx"),
    ("at the bound: 4,000,000 cells in 4 sheets (hydrostatic import)", "hydro", "cells_4m.xlsx"),
    ("at the bound: 4,000,000 cells in 4 sheets (tank import)", "tanks", "cells_4m.xlsx"),
    ("at the bound: 1,000,000 texts of 58 characters", "survey", "texts_1m.klt"),
    ("at the bound: 8,000,000 numbers", "survey", "numbers_8m.klt"),
    (".xlsx link to /dev/zero", "hydro", "zero.xlsx"),
    (".xlsx FIFO", "hydro", "fifo.xlsx"),
    (".xlsx of 1.5 GB", "hydro", "huge.xlsx"),
    (".pdf link to /dev/zero", "hydro", "zero.pdf"),
    (".pdf FIFO", "hydro", "fifo.pdf"),
    (".pdf of 1.5 GB", "hydro", "huge.pdf"),
    ("PDF page tree 1,100 levels deep", "hydro", "page_tree_1100.pdf"),
    ("PDF of forms drawing each other ten times, ten deep", "hydro", "forms_10x10.pdf"),
    ("PDF flate bomb, 1 MB to 1 GB", "hydro", "flate_1gb.pdf"),
    ("PDF flate bomb, 4 MB to 4 GB", "hydro", "flate_4gb.pdf"),
    ("PDF of 4,000,000 one-letter runs on one page", "hydro", "runs_4m.pdf"),
    ("OBJ face of 999,000 corners", "obj", "face_999k.obj"),
    ("OBJ with 16 material files of 1 MB", "obj", "mtl16/model.obj"),
    ("store link to /dev/zero", "store", "store_zero"),
    ("store FIFO", "store", "store_fifo"),
    ("105 MB store of valid frames", "store", "store_105mb"),
]


def command(build, reader, path):
    cli = os.path.join(build, "keltora-cli")
    bench = os.path.join(build, "tools/bench/readers/bench_readers")
    if reader == "hydro":
        return [cli, "import-hydro", path]
    if reader == "tanks":
        return [cli, "import-tanks", path]
    return [bench, reader, path]


def main():
    build, inputs = sys.argv[1], sys.argv[2]
    timeout = float(sys.argv[3]) if len(sys.argv) > 3 else 120
    only = sys.argv[4] if len(sys.argv) > 4 else ""
    for title, reader, name in ROWS:
        if only not in title:
            continue
        cmd = ["/usr/bin/time", "-f", "@@ %e %M"] + command(build, reader, os.path.join(inputs, name))
        # A session of its own, so that a run past the timeout is ended with all it started.
        child = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, errors="replace",
                                 start_new_session=True)
        try:
            out, err = child.communicate(timeout=timeout)
            done = subprocess.CompletedProcess(cmd, child.returncode, out, err)
            stats = [l for l in done.stderr.splitlines() if l.startswith("@@ ")]
            seconds, kb = stats[-1].split()[1:3] if stats else ("?", "0")
            said = (done.stdout.strip() + " " + "\n".join(l for l in done.stderr.splitlines() if not l.startswith("@@ "))).strip()
            memory = "%.0f MB" % (int(kb) / 1024)
            print("| %s | %s s | %s | %s |" % (title, seconds, memory, said.replace("\n", " ")[:110]), flush=True)
        except subprocess.TimeoutExpired:
            os.killpg(child.pid, signal.SIGKILL)
            child.communicate()
            print("| %s | over %d s | — | stopped |" % (title, timeout), flush=True)


if __name__ == "__main__":
    main()
