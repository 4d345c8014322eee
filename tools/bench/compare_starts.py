#!/usr/bin/env python3
"""Start to the first frame of several keltora builds and the bare window, interleaved in one run:
each round starts every program once, in turn (the order reversed every other round), so all of them
meet the same load. Prints the medians of the wall time to the first frame and of the CPU time.

usage: compare_starts.py RUNS NAME=PROGRAM... [bare=BARE_WINDOW]
  PROGRAM is a keltora host (data/app.so beside it), started on the worked example; the program
  named "bare" is tools/bench/bare_window, started with --label. CORE=N pins every start to core N.
Run it inside an X server: xvfb-run -a -s "-screen 0 1280x720x24" compare_starts.py 25 ...
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

source = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
example = os.path.join(source, "examples", "worked-example.klt")
runs = int(sys.argv[1])
programs = {}
for argument in sys.argv[2:]:
    name, path = argument.split("=", 1)
    programs[name] = [path, "--label"] if name == "bare" else [path, example]
core = os.environ.get("CORE")


def first_frame(command):
    """Milliseconds from starting the process to its first frame, and its CPU milliseconds."""
    home = tempfile.mkdtemp(prefix="keltora-start-")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_DATA_HOME=home + "/.local/share",
               XDG_CACHE_HOME=home + "/.cache", KELTORA_EXIT_AFTER_FIRST_FRAME="1")
    if core is not None:
        command = ["taskset", "-c", core] + command
    start_us = time.time_ns() // 1000
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(process.pid, 0)
    out = process.stdout.read().decode()
    match = re.search(r"^first-frame-epoch-us (\d+)", out, re.M)
    if os.waitstatus_to_exitcode(status) != 0 or not match:
        raise RuntimeError("no first frame from %s" % command)
    return (int(match.group(1)) - start_us) / 1000, (usage.ru_utime + usage.ru_stime) * 1000


names = list(programs)
samples = {name: [] for name in names}
for name in names:
    first_frame(programs[name])  # one warm-up start each
for i in range(runs):
    for name in names if i % 2 == 0 else names[::-1]:
        samples[name].append(first_frame(programs[name]))
medians = {name: (statistics.median(s[0] for s in samples[name]), statistics.median(s[1] for s in samples[name]))
           for name in names}
for name in names:
    wall, cpu = medians[name]
    line = "%-10s first frame %6.1f ms, CPU %6.1f ms" % (name, wall, cpu)
    if "bare" in medians and name != "bare":
        line += "  (%.2f× the bare window; CPU %.2f×)" % (wall / medians["bare"][0], cpu / medians["bare"][1])
    print(line)
