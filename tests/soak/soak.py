#!/usr/bin/env python3
"""Random play for a soak run: writes an automation script of keys, sticks, clicks (take-off,
crashes into the ground and the sea, retries, the menu and back, pause and continue) from a
seed, runs the game on it, and checks the run: exit code 0, no sanitizer report, no NaN or
infinity in any trace record, and resident memory flat once the first minute is over.

    tests/soak/soak.py BINARY SECONDS SEED WORKDIR

SECONDS is game time: the headless game steps 1/45 s a frame as fast as it can, so an hour of
play takes minutes of wall time (about 14 times faster than real time under the sanitizers).
WORKDIR gets the script (soak-SEED.txt), the trace (.jsonl), the game's output (.log) and the
memory samples (soak-SEED-rss.csv: wall seconds, game seconds, resident KiB).
"""
import bisect
import json
import math
import os
import random
import statistics
import subprocess
import sys
import time

KEYS = ["Up", "Down", "Left", "Right", "W", "A", "S", "D", "Space", "Return"]


class Writer:
    def __init__(self, rng):
        self.rng, self.lines, self.t, self.held = rng, [], 0.0, set()

    def wait(self, seconds):
        self.lines.append(f"wait {seconds}")
        self.t += seconds

    def release_all(self):
        for key in sorted(self.held):
            self.lines.append(f"key up {key}")
        self.held.clear()
        self.lines += ["stick cyclic release", "stick throttle release"]

    def flight_input(self):
        rng = self.rng
        roll = rng.random()
        if roll < 0.45:
            key = rng.choice(KEYS)
            if key in self.held:
                self.lines.append(f"key up {key}")
                self.held.discard(key)
            else:
                self.lines.append(f"key down {key}")
                self.held.add(key)
        elif roll < 0.65:
            stick = rng.choice(["cyclic", "throttle"])
            if rng.random() < 0.2:
                self.lines.append(f"stick {stick} release")
            else:
                self.lines.append(f"stick {stick} {rng.uniform(-1, 1):.3f} {rng.uniform(-1, 1):.3f}")
        elif roll < 0.75:
            x, y = rng.uniform(0, 1280), rng.uniform(0, 720)
            to_x = min(max(x + rng.uniform(-200, 200), 0), 1280)
            to_y = min(max(y + rng.uniform(-200, 200), 0), 720)
            self.lines += [f"mouse down {x:.0f} {y:.0f}", f"mouse move {to_x:.0f} {to_y:.0f}", "mouse up"]
        elif roll < 0.85:
            # Pause and carry on, sometimes by the Escape key.
            if rng.random() < 0.5:
                self.lines.append("click World/Canvas/GameUI/Pause")
            else:
                self.lines.append("key down Escape")
                self.lines.append("key up Escape")
            self.wait(rng.choice([0.2, 1.0]))
            if rng.random() < 0.3:
                # A look at the big map, perhaps buying an island mid-flight.
                self.lines.append("click World/Canvas/PausePage/Map")
                self.wait(0.2)
                self.lines.append(f"click World/Canvas/MapPage/Body/Picture/{rng.choice(ISLANDS)}")
                self.wait(0.2)
                self.lines.append("click World/Canvas/MapPage/Body/Info/Locked/Unlock")
                self.wait(0.5)
                self.lines.append("click World/Canvas/MapPage/Back")
                self.wait(0.2)
            self.lines.append("click World/Canvas/PausePage/Continue")
        else:
            # Up hard, then nose down into the ground or the sea, and retry from the death page.
            self.release_all()
            self.lines += ["key down Up"]
            self.wait(rng.uniform(3, 6))
            self.lines += ["key up Up", "key down W", "key down Down"]
            self.wait(rng.uniform(3, 7))
            self.lines += ["key up W", "key up Down"]
            self.wait(2)
            self.lines.append("click World/Canvas/DeathPage/Retry")
            self.wait(5)
        self.wait(rng.choice([0.05, 0.2, 0.5, 1.0]))


ISLANDS = ["City", "Port", "Airport", "Forest", "Rocky"]


def script(seed, seconds):
    rng = random.Random(seed)
    w = Writer(rng)
    w.lines.append(f"# soak, seed {seed}")
    while w.t < seconds:
        # Browse the fleet and come back to the helicopter we own, the one that can fly.
        steps = rng.randint(0, 4)
        for click in ["Canvas/HomePage/Next"] * steps + ["Canvas/HomePage/Buy"] + ["Canvas/HomePage/Previous"] * steps:
            w.lines.append(f"click {click}")
            w.wait(rng.choice([0.1, 0.5]))
        if rng.random() < 0.3:
            w.lines.append("click Canvas/HomePage/Customize")
            w.wait(0.5)
            w.lines.append("click Canvas/CustomizePage/Back")
            w.wait(0.5)
        if rng.random() < 0.3:
            w.lines.append("click Canvas/HomePage/Map")
            w.wait(0.3)
            w.lines.append(f"click Canvas/MapPage/Body/Picture/{rng.choice(ISLANDS)}")
            w.wait(0.2)
            w.lines.append("click Canvas/MapPage/Body/Info/Locked/Unlock")
            w.wait(0.3)
            w.lines.append("click Canvas/MapPage/Back")
            w.wait(0.3)
        w.lines.append(f"click Canvas/HomePage/Flight/{rng.choice(['FreeMode', 'Play'])}")
        w.wait(6)
        end = w.t + rng.uniform(15, 40)
        while w.t < end:
            w.flight_input()
        w.release_all()
        # Back to the menu from whichever page is up.
        w.lines.append("click World/Canvas/GameUI/Pause")
        w.wait(0.5)
        w.lines.append("click World/Canvas/PausePage/Menu")
        w.lines.append("click World/Canvas/DeathPage/Menu")
        w.wait(4)
    w.lines.append("quit")
    return "\n".join(w.lines) + "\n"


def non_finite(value):
    if isinstance(value, float):
        return not math.isfinite(value)
    if isinstance(value, dict):
        return any(non_finite(v) for v in value.values())
    if isinstance(value, list):
        return any(non_finite(v) for v in value)
    return False


# The game's resident memory is read this often (wall seconds): a few seconds of game time at soak
# speed. Loading, caches and the allocator's pools fill during the warm-up (game seconds); after
# it, the medians of the first and the last window of the rest are compared.
SAMPLE_EVERY = 0.1
WARM_UP = 60.0
WINDOW = 60.0
SHORTEST_JUDGED = 30.0
# Allowed growth between those windows: the sanitizers' quarantine is kept small (below) so that
# it is full within the warm-up; what remains is the allocator's fragmentation and the sanitizer's
# store of allocation stacks, which grows a little each time play takes a path it had not taken.
GROWTH_FLOOR_KIB = 8 * 1024
GROWTH_SHARE = 0.05
QUARANTINE_MB = 16


def resident_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None  # gone, or a zombie that no longer has a resident set


def trace_clock(trace):
    """The end offset and the game time of every record of the trace, in file order."""
    offsets, times, pos = [], [], 0
    with open(trace, "rb") as f:
        for line in f:
            pos += len(line)
            try:
                t = float(json.loads(line)["t"])
            except (ValueError, KeyError, TypeError):
                continue
            offsets.append(pos)
            times.append(t)
    return offsets, times


def game_times(samples, offsets, times, end_wall):
    """Game seconds at each (wall, KiB, trace bytes) sample. The trace reaches the disk a whole
    buffer at a time, while the game writes the record that overflows it: a sample that first sees
    the file at a new size was taken about when the game wrote the record holding that byte. Between
    those moments the game clock is interpolated by wall time."""
    if not times:
        return [None] * len(samples)
    anchors, seen = [(0.0, 0.0)], 0
    for wall, _, size in samples:
        if size > seen:
            seen = size
            i = min(bisect.bisect_left(offsets, size), len(times) - 1)
            anchors.append((wall, max(times[i], anchors[-1][1])))
    anchors.append((max(end_wall, anchors[-1][0]), max(times[-1], anchors[-1][1])))
    walls = [a[0] for a in anchors]
    result = []
    for wall, _, _ in samples:
        j = min(max(bisect.bisect_right(walls, wall), 1), len(anchors) - 1)
        (w0, g0), (w1, g1) = anchors[j - 1], anchors[j]
        result.append(g0 if w1 <= w0 else g0 + (g1 - g0) * min(max((wall - w0) / (w1 - w0), 0.0), 1.0))
    return result


def memory_verdict(points):
    """Judges (game seconds, KiB) samples: a problem or None, a summary line, and whether the run
    was long enough to be judged."""
    if not points:
        return None, "memory: no samples", False
    after = [(g, kib) for g, kib in points if g >= WARM_UP]
    first = points[0][1]
    summary = f"memory: start {first / 1024:.0f} MiB"
    if not after or after[-1][0] - after[0][0] < SHORTEST_JUDGED:
        return None, summary + f", end {points[-1][1] / 1024:.0f} MiB (too short after the warm-up to judge)", False
    span = after[-1][0] - after[0][0]
    window = min(WINDOW, span / 3)
    early = statistics.median(kib for g, kib in after if g <= after[0][0] + window)
    late = statistics.median(kib for g, kib in after if g >= after[-1][0] - window)
    mean_g = statistics.fmean(g for g, _ in after)
    mean_k = statistics.fmean(kib for _, kib in after)
    spread = sum((g - mean_g) ** 2 for g, _ in after)
    slope = sum((g - mean_g) * (kib - mean_k) for g, kib in after) / spread if spread > 0 else 0.0
    summary += (f", {after[0][1] / 1024:.0f} MiB at {after[0][0]:.0f} s, end {points[-1][1] / 1024:.0f} MiB"
                f" at {points[-1][0]:.0f} s; median {early / 1024:.1f} MiB over the first {window:.0f} s after"
                f" the warm-up, {late / 1024:.1f} MiB over the last")
    # Over a few minutes the slope is mostly noise, and an hour's worth of it would alarm.
    if span >= 600:
        summary += f"; slope {slope * 3600 / 1024:.1f} MiB per game hour"
    allowed = max(GROWTH_FLOOR_KIB, GROWTH_SHARE * early)
    if late - early > allowed:
        return (f"resident memory grew {(late - early) / 1024:.1f} MiB after the warm-up"
                f" (at most {allowed / 1024:.1f} MiB allowed)"), summary, True
    return None, summary, True


def main():
    binary, seconds, seed, work = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    os.makedirs(work, exist_ok=True)
    path = os.path.join(work, f"soak-{seed}.txt")
    trace = os.path.join(work, f"soak-{seed}.jsonl")
    prefs = os.path.join(work, f"soak-{seed}.sqlite3")
    log = os.path.join(work, f"soak-{seed}.log")
    memory = os.path.join(work, f"soak-{seed}-rss.csv")
    with open(path, "w") as f:
        f.write(script(seed, seconds))
    for old in (trace, memory):
        if os.path.exists(old):
            os.remove(old)
    env = dict(os.environ, ALSOFT_DRIVERS="null")
    # The address sanitizer holds freed memory back (256 MiB by default) to catch late uses; a small
    # quarantine still catches them and is full long before the warm-up ends.
    asan = env.get("ASAN_OPTIONS", "")
    if "quarantine_size_mb" not in asan:
        env["ASAN_OPTIONS"] = (asan + ":" if asan else "") + f"quarantine_size_mb={QUARANTINE_MB}"
    samples = []
    with open(log, "w") as out:
        game = subprocess.Popen([binary, "--headless", "--scene", "OrlenMenu", "--seed", str(seed), "--clock",
                                 "2026-06-01T10:30:00", "--prefs", prefs, "--script", path, "--trace", trace,
                                 "--max-seconds", str(seconds + 60)], stdout=out, stderr=subprocess.STDOUT, env=env)
        started = time.monotonic()
        while True:
            try:
                game.wait(timeout=SAMPLE_EVERY)
                break
            except subprocess.TimeoutExpired:
                pass
            # The trace's size first: a buffer written between the two reads then counts as later.
            size = os.path.getsize(trace) if os.path.exists(trace) else 0
            kib = resident_kib(game.pid)
            if kib is not None:
                samples.append((time.monotonic() - started, kib, size))
        ended = time.monotonic() - started
    output = open(log, errors="replace").read()
    problems = []
    if game.returncode != 0:
        problems.append(f"exit code {game.returncode}")
    for marker in ("runtime error:", "AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer"):
        if marker in output:
            problems.append(f"sanitizer report ({marker})")
    if not os.path.exists(trace):
        sys.stderr.write(output[-4000:])
        print(f"soak seed {seed}: FAILED: no trace (exit code {game.returncode})")
        return 1
    count = 0
    with open(trace) as f:
        for number, line in enumerate(f, 1):
            # Python reads NaN and Infinity as numbers; the trace must hold none.
            try:
                record = json.loads(line)
            except ValueError:
                problems.append(f"{trace}:{number}: not a JSON line: {line.strip()[:200]}")
                continue
            if record.get("type") == "sample":
                count += 1
            if non_finite(record):
                problems.append(f"{trace}:{number}: a value that is not finite: {line.strip()[:200]}")
    if count == 0:
        problems.append("no trace samples")
    offsets, times = trace_clock(trace)
    clock = game_times(samples, offsets, times, ended)
    with open(memory, "w") as f:
        f.write("wall_s,game_s,rss_kib\n")
        for (wall, kib, _), g in zip(samples, clock):
            f.write(f"{wall:.2f},{'' if g is None else f'{g:.1f}'},{kib}\n")
    problem, summary, judged = memory_verdict([(g, kib) for (_, kib, _), g in zip(samples, clock) if g is not None])
    if problem:
        problems.append(problem)
    print(summary + f" ({memory})")
    if problems:
        sys.stderr.write(output[-4000:])
        print(f"soak seed {seed}: FAILED: " + "; ".join(problems[:10]))
        print(f"script: {path}")
        return 1
    played = times[-1] if times else 0.0
    print(f"soak seed {seed}: {played:.0f} s of random play in {ended:.0f} s, {count} samples, no sanitizer report,"
          f" all finite{', memory flat' if judged else ''}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
