#!/usr/bin/env python3
"""Memory of the real game in a window, with its sound on.

Starts its own Xvfb at 1280x720, then the game binary in "World New" in free flight (a fresh
preferences file, so the default Medium preset and the adaptive quality as a player gets them),
with OpenAL Soft's null output standing in for a sound card unless --output says otherwise. An
automation script climbs off the pad, flies forward, pauses (the pause music plays), continues and
flies on. /proc/PID/smaps_rollup is read every quarter second; the figures printed are the
resident memory (rss_mb) and anonymous memory, heap included (anon_mb): their medians over the
last 10 s of the flight, and their peaks over the whole run. A run whose helicopter is not in the air
at its end fails.

    bench/game_memory.py build/aerolith                  # null output (a machine without sound)
    bench/game_memory.py build/aerolith --output none    # no sound device at all
    bench/game_memory.py build/aerolith --runs 3         # several runs, each row its own

The goals are rss_mb <= 150 and anon_mb <= 64 at Medium.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SCRIPT = """\
wait 3
key down Up
wait 12
key up Up
key down W
wait 5
key up W
wait 3
click World/Canvas/GameUI/Pause
wait 5
click World/Canvas/PausePage/Continue
wait 2
key down Right
wait 4
key up Right
wait 10
quit
"""
# The last stretch of the script, over which the steady figures are taken.
STEADY_SECONDS = 10.0


def rollup(pid):
    values = {}
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                parts = line.split()
                if len(parts) >= 2 and parts[0] in ("Rss:", "Anonymous:"):
                    values[parts[0]] = int(parts[1]) / 1024.0
    except OSError:
        return None
    return values if len(values) == 2 else None


def free_display():
    for n in range(140, 400):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    raise RuntimeError("no free X display number")


def one_run(binary, output, work, smaps=None):
    script = os.path.join(work, "flight.txt")
    with open(script, "w") as f:
        f.write(SCRIPT)
    prefs = os.path.join(work, "prefs.sqlite3")
    if os.path.exists(prefs):
        os.remove(prefs)
    display = free_display()
    xvfb = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{display}"):
                break
            time.sleep(0.05)
        env = dict(os.environ, DISPLAY=f":{display}")
        if output == "null":
            env["ALSOFT_DRIVERS"] = "null"
        elif output == "none":
            env["ALSOFT_DRIVERS"] = "no-such-driver"
        trace = os.path.join(work, "trace.jsonl")
        game = subprocess.Popen([binary, "--scene", "World New", "--mode", "Free", "--seed", "7", "--prefs", prefs,
                                 "--script", script, "--clock", "2026-06-01T11:30:00", "--trace", trace],
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        samples = []
        start = time.monotonic()
        while game.poll() is None:
            value = rollup(game.pid)
            if value:
                samples.append((time.monotonic() - start, value["Rss:"], value["Anonymous:"]))
                if smaps and samples[-1][0] > 30.0:
                    try:
                        shutil.copyfile(f"/proc/{game.pid}/smaps", smaps)
                    except OSError:
                        pass
                    smaps = None
            time.sleep(0.25)
        errors = game.stderr.read()
        if game.returncode != 0:
            raise RuntimeError(f"the game exited with {game.returncode}: {errors[-2000:]}")
    finally:
        xvfb.terminate()
        xvfb.wait()
    if not samples:
        raise RuntimeError("no memory samples")
    # The last position sample tells whether this was a flight at all.
    last = ""
    with open(trace) as f:
        for line in f:
            if '"type":"sample"' in line:
                last = line
    if '"state":"InAir"' not in last:
        raise RuntimeError("the helicopter was not in the air at the end of the run")
    end = samples[-1][0]
    steady = [s for s in samples if s[0] >= end - STEADY_SECONDS - 0.5 and s[0] <= end - 0.5] or samples[-4:]
    return {
        "rss_mb": statistics.median(s[1] for s in steady),
        "anon_mb": statistics.median(s[2] for s in steady),
        "rss_peak_mb": max(s[1] for s in samples),
        "anon_peak_mb": max(s[2] for s in samples),
        "seconds": end,
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("--output", choices=["null", "default", "none"], default="null",
                        help="null: OpenAL Soft's null output (default); default: the machine's own; none: no device")
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--smaps", help="copy /proc/PID/smaps here 30 s into the run, to see where the memory is")
    args = parser.parse_args()
    if not shutil.which("Xvfb"):
        sys.exit("game_memory: needs Xvfb")
    work = tempfile.mkdtemp(prefix="aerolith-memory-")
    try:
        print(f"{'run':>4} {'rss_mb':>8} {'anon_mb':>8} {'rss_peak_mb':>12} {'anon_peak_mb':>13} {'seconds':>8}")
        for run in range(args.runs):
            r = one_run(os.path.abspath(args.binary), args.output, work, args.smaps)
            print(f"{run:>4} {r['rss_mb']:8.1f} {r['anon_mb']:8.1f} {r['rss_peak_mb']:12.1f} {r['anon_peak_mb']:13.1f} "
                  f"{r['seconds']:8.1f}", flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
