#!/usr/bin/env python3
"""Random play for a soak run: writes an automation script of keys, sticks, clicks (take-off,
crashes into the ground and the sea, retries, the menu and back, pause and continue) from a
seed, runs the game on it, and checks the run: exit code 0, no sanitizer report, and no NaN or
infinity in any trace record.

    tests/soak/soak.py BINARY SECONDS SEED WORKDIR
"""
import json
import math
import os
import random
import subprocess
import sys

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


def main():
    binary, seconds, seed, work = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    os.makedirs(work, exist_ok=True)
    path = os.path.join(work, f"soak-{seed}.txt")
    trace = os.path.join(work, f"soak-{seed}.jsonl")
    prefs = os.path.join(work, f"soak-{seed}.sqlite3")
    with open(path, "w") as f:
        f.write(script(seed, seconds))
    env = dict(os.environ, ALSOFT_DRIVERS="null")
    run = subprocess.run([binary, "--headless", "--scene", "OrlenMenu", "--seed", str(seed), "--clock",
                          "2026-06-01T10:30:00", "--prefs", prefs, "--script", path, "--trace", trace,
                          "--max-seconds", str(seconds + 60)], capture_output=True, text=True, env=env)
    problems = []
    if run.returncode != 0:
        problems.append(f"exit code {run.returncode}")
    for marker in ("runtime error:", "AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer"):
        if marker in run.stderr:
            problems.append(f"sanitizer report ({marker})")
    samples = 0
    if not os.path.exists(trace):
        sys.stderr.write(run.stderr[-4000:])
        print(f"soak seed {seed}: FAILED: no trace (exit code {run.returncode})")
        return 1
    with open(trace) as f:
        for number, line in enumerate(f, 1):
            # Python reads NaN and Infinity as numbers; the trace must hold none.
            try:
                record = json.loads(line)
            except ValueError:
                problems.append(f"{trace}:{number}: not a JSON line: {line.strip()[:200]}")
                continue
            if record.get("type") == "sample":
                samples += 1
            if non_finite(record):
                problems.append(f"{trace}:{number}: a value that is not finite: {line.strip()[:200]}")
    if samples == 0:
        problems.append("no trace samples")
    if problems:
        sys.stderr.write(run.stderr[-4000:])
        print(f"soak seed {seed}: FAILED: " + "; ".join(problems[:10]))
        print(f"script: {path}")
        return 1
    print(f"soak seed {seed}: {seconds:.0f} s of random play, {samples} samples, no sanitizer report, all finite")
    return 0


if __name__ == "__main__":
    sys.exit(main())
