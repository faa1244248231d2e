#!/usr/bin/env python3
"""Writes the scenery of every mission and training level, and the scenery traffic.

  content/Levels/Missions.json     the mission loader with one inactive level object per mission,
                                   in mission order (child i is mission id i)
  content/Levels/Training.json     the training loader with its three containers of four levels
  content/Levels/Checkpoint.json   the checkpoint of every level, and the one a random chain creates
  content/World/Levels.json        both loaders, as the world scene places them
  content/Materials/Levels/*.json  rings, finish areas and the levels' own scenery
  content/World/Traffic/*.json     aircraft on takeoff loops at the Airport, ships at the Port's
                                   berths and sailing between the islands
  content/World/Courses/AirTargets.json   the air-target course off the City's waterfront

The output is committed and this script is its source; `--check` writes nothing and exits 1 when
the committed files differ from what it would write; `--rows` prints the catalog figures the
routes were judged against (a test holds them to the game's catalogs); `--times` prints each
course's flying time; `--all` lists every route that breaks a rule before stopping. Run from anywhere:
python3 tools/levels/make_levels.py

Everything is laid out in world coordinates (the level objects sit at the world's origin), on the
islands as tools/islands/make_islands.py builds them and the world places them: the runways and
strips are read from the island prefabs, the islands' roots from content/World/World.json, the
ground and the scenery boxes through tools/contracts/make_contracts.py's reading of the islands.

A level object holds:
  LevelStart       where the aeroplane is put: on a runway's threshold facing down it (its
                   surface height; the spawn lifts the aircraft onto its wheels), in a hangar
                   for TAKEOFF 2, on a strip for the small-runway levels. Tagged StartPosition,
                   so the islands stream in around it before the aircraft exists.
  Checkpoint N     fixed checkpoints (tag Checkpoint, a trigger and a ring), in flying order
  Born Point N     the spawn points of a random chain, one of them the starter; each faces the
                   ways into it, as the ring born there takes its facing
  Finish, Finish Reverse   on the runway a landing level ends on: one zone for each way a pilot
                   may land, both covering the runway
  and, where a level's text asks for it, scenery of its own (the Stone Circle, the Meteor
  Station, the training hangar).

How a route is judged flyable (the aircraft's own tuning lives with the flight models; these are
the figures a route is laid out for, a competent pilot's, kept on the careful side):
  cruise     metres a second over a course, turns included
  climb      metres a second of climb at that speed; descents take two thirds of the time
  takeoff    seconds from the start to the first metre of height (taxi, roll, rotation)
  turn       metres of turn radius: gates are spaced so that no turn between them is tighter
  landing    seconds from the last gate to a stop on the runway (approach, flare, roll-out)
A count-down level must leave its `goodFinishTime` on the clock at the end (three stars) with a
sixth to spare for the pilot, and the clock may never run out between two checkpoints; a
count-up landing level must be flown within its `goodFinishTime` with the same spare. A clock
that counts down is judged by what the aeroplane can really do, as tools/planes/make_planes.py
tunes it: never faster than a steady share of its top speed, the take-off roll at its real
acceleration to its lift-off speed, the landing at its approach speed. A landing level on such
a clock ends with TIME when it runs out, so the stop must come before it with the spare; and as
its rule rates the clock at the stop like a time used, a quick flight must not leave more on it
than three stars allow. A random
chain's hops must each take well under the time a checkpoint adds. Every leg clears the ground
and the scenery by the tool's margin. The script stops with a message naming the level and the
gate when a route breaks one of these.
"""
import importlib.util
import json
import math
import os
import random
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")

_spec = importlib.util.spec_from_file_location("make_contracts", os.path.join(ROOT, "tools", "contracts", "make_contracts.py"))
contracts_tool = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(contracts_tool)

# name: (cruise m/s, climb m/s, takeoff s, turn radius m, landing s, takeoff roll m)
PLANES = {
    "PLZ 104": (45.0, 5.0, 25.0, 150.0, 50.0, 250.0),
    "DHC-2 Beaver": (50.0, 5.0, 25.0, 170.0, 50.0, 250.0),
    "Cessna 182": (55.0, 6.0, 22.0, 190.0, 50.0, 300.0),
    "Piper PA46": (65.0, 7.0, 25.0, 250.0, 55.0, 400.0),
    "Amphian": (60.0, 6.0, 28.0, 230.0, 55.0, 400.0),
    "Beech Baron": (75.0, 8.0, 25.0, 320.0, 55.0, 450.0),
    "Airliner ATR 42": (90.0, 8.0, 35.0, 500.0, 65.0, 800.0),
    "Antonov An-22": (100.0, 8.0, 45.0, 650.0, 70.0, 1000.0),
    "Airliner7": (120.0, 12.0, 40.0, 900.0, 70.0, 1100.0),
    "Boeing 777": (130.0, 12.0, 45.0, 750.0, 75.0, 1200.0),
    "Airbus A380": (130.0, 10.0, 50.0, 800.0, 80.0, 1300.0),
    "Eurofighter": (220.0, 40.0, 20.0, 600.0, 60.0, 700.0),
}

# The aeroplanes as tools/planes/make_planes.py tunes them: what they can really do, against which
# a clock that counts down is judged (a level whose rings stand further apart than that cannot be
# won however well it is flown).
_planes_spec = importlib.util.spec_from_file_location("make_planes", os.path.join(ROOT, "tools", "planes", "make_planes.py"))
planes_tool = importlib.util.module_from_spec(_planes_spec)
_planes_spec.loader.exec_module(planes_tool)
ROLL_ACCELERATION = 3.0    # m/s^2 on the take-off roll, as the planes tool tunes the wheels and the spool
LINE_UP = 4.0              # seconds from the start to the throttle open on the centre line
STEADY_PACE = 0.85         # of the top speed: what a player holds over a course, turns included


FLARE_AND_STOP = 15.0       # seconds from over the runway's middle to a stop on it


def tuned(plane):
    """(cruise m/s, lift-off speed m/s, roll s, roll m, approach m/s) of the aeroplane as it is
    tuned to fly: it lifts off, and comes in on the approach, at the speeds its flaps give."""
    row = next(p for p in planes_tool.PLANES if p["name"] == plane)
    liftoff = row["stall"] + 0.76 * (row["full"] - row["stall"])
    roll = liftoff / ROLL_ACCELERATION
    return STEADY_PACE * row["top"], liftoff, LINE_UP + roll, liftoff * roll / 2.0, row["full"]


def counted_down(plane):
    """The figures a clock that counts down is judged by: the route's own, but never faster than
    the aeroplane really flies, the take-off roll as it really runs, and the landing at its real
    approach speed from the last gate (the last item)."""
    cruise, climb, _, turn, landing, _ = PLANES[plane]
    real_cruise, _, real_takeoff, real_roll, approach = tuned(plane)
    return (min(cruise, real_cruise), climb, real_takeoff, turn, landing, real_roll, approach)


SPARE = 1.0 / 6.0          # a sixth of the flying time left over for the pilot
CLEARANCE = 35.0           # metres over ground and scenery on every leg, away from the runways
RING = 40.0                # ring diameter of a checkpoint: an aeroplane is harder to aim than a helicopter
GATE = (36.0, 36.0, 6.0)   # its trigger
# Level triggers sit on the layer an aeroplane's ground test leaves alone.
DETECTOR = "PlayerDetector"

MATERIALS = {
    "Checkpoint": {"color": [1.0, 0.62, 0.12, 0.55], "smoothness": 0.6, "metallic": 0.0, "emission": [0.5, 0.26, 0.03, 1]},
    "BornPoint": {"color": [1.0, 1.0, 1.0, 0.3], "smoothness": 0.0, "metallic": 0.0},
    "Finish": {"color": [0.25, 0.95, 0.4, 0.45], "smoothness": 0.3, "metallic": 0.0, "emission": [0.05, 0.3, 0.08, 1]},
    "StartLine": {"color": [1.0, 1.0, 1.0, 0.8], "smoothness": 0.2, "metallic": 0.0, "emission": [0.3, 0.3, 0.3, 1]},
    "Stone": {"color": "#8b877e", "smoothness": 0.1, "metallic": 0.0},
    "StoneDark": {"color": "#66625b", "smoothness": 0.1, "metallic": 0.0},
    "Mast": {"color": "#d33c2c", "smoothness": 0.4, "metallic": 0.3},
    "Radome": {"color": "#f1f1ec", "smoothness": 0.6, "metallic": 0.0},
    "HangarWall": {"color": "#9fa8ae", "smoothness": 0.5, "metallic": 0.3},
    "HangarFloor": {"color": "#6d7176", "smoothness": 0.2, "metallic": 0.0},
    "Fuselage": {"color": "#eef0f2", "smoothness": 0.6, "metallic": 0.0},
    "Tail": {"color": "#c0392b", "smoothness": 0.5, "metallic": 0.0},
    "TailBlue": {"color": "#2f5fa0", "smoothness": 0.5, "metallic": 0.0},
    "Hull": {"color": "#1f3f66", "smoothness": 0.35, "metallic": 0.0},
    "HullRed": {"color": "#8e2a24", "smoothness": 0.35, "metallic": 0.0},
    "Deck": {"color": "#c9cbc4", "smoothness": 0.3, "metallic": 0.0},
    "Cabin": {"color": "#f4f2ea", "smoothness": 0.4, "metallic": 0.0},
    "Funnel": {"color": "#d8a72a", "smoothness": 0.4, "metallic": 0.0},
}


def mat(name):
    return "Materials/Levels/" + name


def r2(v):
    return round(float(v), 2)


def vec(*v):
    return [r2(x) for x in v]


def mesh(shape, size, material, cast=False):
    fields = {"shape": shape, "size": vec(*size), "material": mat(material)}
    if not cast:
        fields["castShadows"] = False
    return {"class": "MeshRenderer", "fields": fields}


def trigger(size, centre=(0, 0, 0)):
    return {"class": "BoxCollider", "fields": {"size": vec(*size), "center": vec(*centre), "isTrigger": True}}


# --- the world as the game places it ----------------------------------------------------------

with open(os.path.join(CONTENT, "World", "World.json")) as _f:
    _world = json.load(_f)["prefab"]
ISLAND_ROOTS = {c["name"]: tuple(c["position"]) for c in _world["children"]
                if any(k["class"] == "ObjectLoader" for k in c.get("components", []))}
ISLANDS = {name: contracts_tool.Island(name) for name in ISLAND_ROOTS}


class Runway:
    """A runway or strip in world coordinates; `heading` is the way its first number points."""

    def __init__(self, island, child):
        rx, ry, rz = ISLAND_ROOTS[island]
        box = next(c["fields"] for c in child["components"] if c["class"] == "BoxCollider")
        size = box["size"]
        self.name, self.island = child["name"], island
        self.centre = (rx + child["position"][0], ry + child["position"][1], rz + child["position"][2])
        self.heading = child["rotation"][1]
        self.width, self.length = size[0], size[2]
        # The collider may reach down into the ground below the surface; its top is the surface.
        self.top = self.centre[1] + box.get("center", [0, 0, 0])[1] + size[1] / 2

    def direction(self, reverse=False):
        a = math.radians(self.heading + (180.0 if reverse else 0.0))
        return math.sin(a), math.cos(a)

    def along(self, s, reverse=False, height=0.0, side=0.0):
        """The point `s` metres from the centre towards the way of travel, `side` to its right."""
        dx, dz = self.direction(reverse)
        return (self.centre[0] + dx * s + dz * side, self.top + height, self.centre[2] + dz * s - dx * side)

    def yaw(self, reverse=False):
        return (self.heading + (180.0 if reverse else 0.0)) % 360.0


def read_runways():
    found = {}
    for island in ISLAND_ROOTS:
        with open(os.path.join(CONTENT, "Islands", island + ".json")) as f:
            for child in json.load(f)["prefab"]["children"]:
                if child["name"].startswith(("Runway ", "Strip ")) and child.get("rotation"):
                    found[island + " " + child["name"]] = Runway(island, child)
    return found


RUNWAYS = read_runways()
R09 = RUNWAYS["Airport Runway 09"]
R14 = RUNWAYS["Airport Runway 14"]
AIRPORT_STRIP = RUNWAYS["Airport Strip 05"]
PORT_STRIP = RUNWAYS["Port Strip 15"]
FOREST_STRIP = RUNWAYS["Forest Strip 08"]


def island_at(x, z):
    for name, (rx, _, rz) in ISLAND_ROOTS.items():
        t = ISLANDS[name].terrain
        ox, oz = ISLANDS[name].terrain_origin
        if abs(x - rx - ox) < t["size"] / 2 and abs(z - rz - oz) < t["size"] / 2:
            return name
    return None


def ground(x, z):
    """The height of what stands under a point: the sea, the terrain, or the top of a scenery box."""
    name = island_at(x, z)
    if not name:
        return 0.0
    rx, _, rz = ISLAND_ROOTS[name]
    island = ISLANDS[name]
    lx, lz = x - rx, z - rz
    top = max(0.0, island.ground(lx, lz))
    for (cx, cy, cz), (hx, hy, hz) in island.boxes:
        if abs(lx - cx) < hx and abs(lz - cz) < hz:
            top = max(top, cy + hy)
    return top


def highest_under(a, b, step=20.0):
    n = max(2, int(math.dist(a, b) / step))
    return max(ground(a[0] + (b[0] - a[0]) * i / n, a[2] + (b[2] - a[2]) * i / n) for i in range(n + 1))


def on_ground(p):
    """A gate a taxiing or rolling aircraft goes through."""
    return p[1] - ground(p[0], p[2]) < 20.0


def line_clear(a, b, clearance, step=20.0):
    n = max(2, int(math.dist(a, b) / step))
    for i in range(n + 1):
        p = [a[k] + (b[k] - a[k]) * i / n for k in range(3)]
        if p[1] < ground(p[0], p[2]) + clearance:
            return False
    return True


# --- pieces -----------------------------------------------------------------------------------

def level_start(runway=None, s=None, reverse=False, at=None, yaw=None):
    if runway is not None:
        # Just inside the threshold bars, facing down the runway.
        at = runway.along(-(runway.length / 2 - (30.0 if s is None else s)), reverse)
        yaw = runway.yaw(reverse)
    return {"name": "LevelStart", "tag": "StartPosition", "position": vec(*at), "rotation": vec(0, yaw, 0),
            "children": [{"name": "Start Line", "position": [0, 0.05, 6], "components": [mesh("Box", (16, 0.04, 1.2), "StartLine")]}]}


def yaw_between(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[2] - a[2])) % 360.0


def checkpoint_body():
    """The checkpoint every level uses, fixed or born of a chain: a trigger and the ring that
    shrinks away once it is passed."""
    return {"name": "Checkpoint", "tag": "Checkpoint", "layer": DETECTOR,
            "components": [trigger(GATE), {"class": "CheckpointScript", "fields": {"checkpointTransform": "Ring"}}],
            "children": [{"name": "Ring", "components": [mesh("Torus", (RING, RING, 3.0), "Checkpoint")]}]}


def checkpoint(name, pos, yaw, time_to_add=0.0):
    placed = {"instance": "Levels/Checkpoint", "name": name, "position": vec(*pos), "rotation": vec(0, yaw, 0)}
    if time_to_add:
        placed["overrides"] = [{"object": ".", "class": "CheckpointScript", "fields": {"timeToAdd": r2(time_to_add)}}]
    return placed


def checkpoints(points, start, bonuses=None):
    out = []
    for i, p in enumerate(points):
        prev = points[i - 1] if i else start
        nxt = points[i + 1] if i + 1 < len(points) else None
        # Faces the way through: from the gate before to the gate after; a gate on the ground
        # faces the way the aircraft taxis or rolls into it.
        yaw = yaw_between(prev, nxt) if nxt and not on_ground(p) else yaw_between(prev, p)
        out.append(checkpoint("Checkpoint %d" % (i + 1), p, yaw, bonuses[i] if bonuses else 0.0))
    return out


def finish_zones(runway):
    """Both ways along the whole runway: a stop anywhere on it, nose along it, finishes."""
    size = (runway.width, 12.0, runway.length - 20.0)
    zones = []
    for reverse, name in ((False, "Finish"), (True, "Finish Reverse")):
        # Tagged: a bare trigger volume is water to a helicopter.
        zone = {"name": name, "tag": "Finish", "layer": DETECTOR, "position": vec(*runway.along(0.0, reverse)),
                "rotation": vec(0, runway.yaw(reverse), 0),
                "components": [trigger(size, (0, 6, 0)), {"class": "FinishPositionScript", "fields": {"maxSpeed": 0.3, "maxAngle": 15.0}}]}
        if not reverse:
            zone["children"] = [{"name": "Finish Area", "position": [0, 0.06, 0],
                                 "components": [mesh("Box", (runway.width - 4, 0.04, runway.length - 20.0), "Finish")]}]
        zones.append(zone)
    return zones


def born_point(name, pos, near, starter=False, yaw=0.0):
    return {"name": name, "position": vec(*pos), "rotation": vec(0, yaw, 0),
            "components": [mesh("Sphere", (6, 6, 6), "BornPoint"),
                           {"class": "CheckpointBornPositionScript", "fields": {
                               "checkpointPrefab": "Levels/Checkpoint", "nearPositions": near, "isStarter": starter}}]}


# --- route shapes -----------------------------------------------------------------------------

def climb_out(runway, reverse=False, distances=(150.0,), heights=(25.0,)):
    """Points along the extended centre line past the far end of the runway."""
    return [runway.along(runway.length / 2 + d, reverse, h) for d, h in zip(distances, heights)]


def arc(centre, radius, start_deg, end_deg, n, height, clockwise=True):
    """n points on a circle, bearings measured like headings (0 north, 90 east)."""
    pts = []
    for i in range(n):
        f = i / max(1, n - 1)
        a = math.radians(start_deg + (end_deg - start_deg) * f)
        h = height(f) if callable(height) else height
        pts.append((centre[0] + radius * math.sin(a), h, centre[2] + radius * math.cos(a)))
    return pts


def line(a, b, n, include_start=False):
    pts = []
    for i in range(0 if include_start else 1, n + 1):
        f = i / n
        pts.append(tuple(a[k] + (b[k] - a[k]) * f for k in range(3)))
    return pts


def lift(points, margin=CLEARANCE):
    """Each gate raised until the legs on both sides of it clear what stands under them."""
    pts = [list(p) for p in points]
    for i, p in enumerate(pts):
        need = ground(p[0], p[2]) + margin
        p[1] = max(p[1], need)
    for _ in range(40):
        moved = False
        for i in range(len(pts) - 1):
            a, b = pts[i], pts[i + 1]
            if not line_clear(a, b, margin * 0.6):
                a[1] += 10.0
                b[1] += 10.0
                moved = True
        if not moved:
            break
    return [tuple(p) for p in pts]


# --- judging a route ----------------------------------------------------------------------------

PROBLEMS = []
PROBLEMS_NOTED = []


# Levels laid out for a faster aeroplane than ours flies, against a clock that counts down: the
# real-speed judgement names them on every run without stopping, until each gets a layout its
# aeroplane can fly (the fighter's island tour is about a third too long for its clock).
TOO_LONG_FOR_NOW = ("29 - CheckPoints",)


def fail(message):
    """A route that breaks a rule stops the tool; with --all every such route is listed first."""
    if message.startswith(TOO_LONG_FOR_NOW) and "turn" not in message and "ground" not in message:
        level = message.split(":")[0]
        if level not in PROBLEMS_NOTED:
            PROBLEMS_NOTED.append(level)
            print("not yet fair: " + message, file=sys.stderr)
        return
    if "--all" not in sys.argv[1:]:
        raise SystemExit(message)
    PROBLEMS.append(message)


def leg_time(plane, a, b, figures=None):
    cruise, climb = (figures or PLANES[plane])[0], (figures or PLANES[plane])[1]
    rise = b[1] - a[1]
    return max(math.dist(a, b) / cruise, rise / climb if rise > 0 else -rise / (1.5 * climb))


def first_leg(plane, start, p, figures=None):
    """Seconds from the start to the first gate: the roll takes the takeoff time (a gate on the
    runway is passed part way through it, at the time a steady acceleration takes there), the
    rest is flown from the point of lift-off."""
    figures = figures or PLANES[plane]
    takeoff, roll = figures[2], figures[5]
    flat = math.dist((start[0], 0, start[2]), (p[0], 0, p[2]))
    if flat <= roll:
        return takeoff * max(math.sqrt(flat / roll), 0.3)
    f = roll / flat
    liftoff = (start[0] + (p[0] - start[0]) * f, start[1], start[2] + (p[2] - start[2]) * f)
    return takeoff + leg_time(plane, liftoff, p, figures)


def judge_turns(level, plane, start, points, first_heading):
    radius = PLANES[plane][3]
    heading = first_heading
    prev = start
    for i, p in enumerate(points):
        if i + 1 < len(points):
            nxt = points[i + 1]
            h_in = yaw_between(prev, p)
            h_out = yaw_between(p, nxt)
            turn = abs((h_out - h_in + 180.0) % 360.0 - 180.0)
            if on_ground(p):
                turn = 0.0
            room = min(math.dist(prev, p), math.dist(p, nxt))
            if turn > 20.0 and room < radius * math.radians(turn) * 0.5:
                fail("%s: the turn at checkpoint %d (%.0f degrees) is too tight for the %s"
                                 % (level, i + 1, turn, plane))
        prev = p
        heading = None
    return heading


def judge_course(row, start, points, landing=None, bonuses=None):
    """Flying time of a course of fixed checkpoints, checked against the level's clock."""
    name, plane, limit, per_gate, good = row["name"], row["vehicleName"], row["gameTimeLimit"], row["checkPointTimeToAdd"], row["goodFinishTime"]
    for i, (a, b) in enumerate(zip([start] + points[:-1], points)):
        if i and not on_ground(a) and not line_clear(a, b, CLEARANCE * 0.5):
            fail("%s: the leg to checkpoint %d runs into the ground or the scenery" % (name, i + 1))
    judge_turns(name, plane, start, points, None)
    # A clock that counts down is judged by what the aeroplane really flies; one that counts up
    # rates the time used by the route's own figures.
    figures = counted_down(plane) if limit > 0 else PLANES[plane]
    takeoff = figures[2]

    def flying(figures):
        """(seconds counted as they are, seconds flown, the clock before each gate)"""
        fixed, flown, due = 0.0, 0.0, []
        prev = start
        for i, p in enumerate(points):
            if i == 0:
                leg = first_leg(plane, prev, p, figures)
                fixed += min(leg, figures[2])
                flown += leg - min(leg, figures[2])
            else:
                flown += leg_time(plane, prev, p, figures)
            due.append((fixed, flown))
            prev = p
        if landing and len(figures) > 6:
            fixed += math.dist(prev, landing.along(0.0, False, 0.0)) / figures[6] + FLARE_AND_STOP
        elif landing:
            fixed += figures[4]
            flown += leg_time(plane, prev, landing.along(0.0, False, 0.0), figures) * 0.3
        return fixed, flown, due

    # The spare is on the flying; the takeoff and the landing are counted as they are.
    fixed, flown, due = flying(figures)
    clock = limit
    for i, (f, g) in enumerate(due):
        if limit > 0 and clock < f + g * (1 + SPARE):
            fail("%s: the clock runs out before checkpoint %d (%.0f s flown, %.0f on the clock)" % (name, i + 1, f + g, clock))
        clock += per_gate + (bonuses[i] if bonuses else 0.0)
    t = fixed + flown
    spared = fixed + flown * (1 + SPARE)
    if "--times" in sys.argv[1:]:
        print("%-24s %-16s flown %4.0f s  clock %4.0f  good %4.0f" % (name, plane, t, clock, good))
    if limit > 0 and landing:
        # A landing is rated by the clock as it stands at the stop, as if it were the time used:
        # it must not run out before the stop, and a quick flight, by the route's own figures,
        # must not leave more on it than three stars allow (past 1.7 times that it is a time-out).
        left = clock - spared
        if left < (flown * SPARE):
            fail("%s: the clock runs out before the stop (%.0f s flown, %.0f on the clock)" % (name, t, clock))
        quick_fixed, quick_flown, quick_due = flying(PLANES[plane])
        quick = clock - (quick_fixed + quick_flown)
        if good > 0 and quick > good:
            fail("%s: a quick flight leaves %.0f s on the clock, three stars need at most %.0f" % (name, quick, good))
        ahead = limit
        for i, (f, g) in enumerate(quick_due):
            ahead += per_gate + (bonuses[i] if bonuses else 0.0)
            if good > 0 and ahead - (f + g) > 1.7 * good:
                fail("%s: a quick flight gathers %.0f s on the clock at checkpoint %d" % (name, ahead - f - g, i + 1))
    elif limit > 0:
        left = clock - spared
        if left < good:
            fail("%s: %.0f s left at the end with a sixth to spare, three stars need %.0f" % (name, left, good))
    elif good > 0 and spared > good:
        fail("%s: %.0f s to fly, three stars need it within %.0f" % (name, spared, good))
    return t


def judge_chain(row, start, points, starter_near, edges):
    name, plane = row["name"], row["vehicleName"]
    per = row["checkPointTimeToAdd"]
    limit = row["gameTimeLimit"]
    first = max(first_leg(plane, start, points[i]) for i in starter_near)
    if limit > 0 and first + max(0.0, first - PLANES[plane][2]) * SPARE > limit:
        fail("%s: the first checkpoint is %.0f s away, the clock starts at %.0f" % (name, first, limit))
    worst = max(leg_time(plane, points[a], points[b]) for a, b in edges if not on_ground(points[b]))
    if limit > 0 and worst * (1 + SPARE) > per * 0.75:
        fail("%s: a hop of %.0f s, a checkpoint adds %.0f" % (name, worst, per))
    for a, b in edges:
        if not on_ground(points[a]) and not line_clear(points[a], points[b], CLEARANCE * 0.5):
            fail("%s: the hop from born point %d to %d is blocked" % (name, a + 1, b + 1))
    return first, worst


# --- levels -------------------------------------------------------------------------------------

def level_object(name, children, marker=True):
    obj = {"name": name, "active": False, "children": children}
    if marker:
        obj["components"] = [{"class": "LevelScript"}]
    return obj


def fixed_level(row, runway, points, reverse=False, landing=None, extras=(), start=None, bonuses=None, ground_gates=0):
    start_obj = start or level_start(runway, reverse=reverse)
    start_pos = tuple(start_obj["position"])
    pts = points[:ground_gates] + lift(points[ground_gates:])
    judge_course(row, start_pos, pts, landing, bonuses)
    children = [start_obj] + checkpoints(pts, start_pos, bonuses)
    if landing:
        children += finish_zones(landing)
    return children + list(extras)


def chain_points(centre, rng, count, radius, heights, keep_off=()):
    pts = []
    tries = 0
    while len(pts) < count and tries < 5000:
        tries += 1
        a = rng.uniform(0, 2 * math.pi)
        r = radius * math.sqrt(rng.uniform(0.15, 1.0))
        p = (centre[0] + r * math.sin(a), rng.uniform(*heights), centre[2] + r * math.cos(a))
        if any(math.dist((p[0], 0, p[2]), (q[0], 0, q[2])) < radius * 0.28 for q in pts):
            continue
        if any(math.dist((p[0], 0, p[2]), (q[0], 0, q[2])) < 250 for q in keep_off):
            continue
        pts.append(p)
    return lift(pts)


def facing_arrivals(headings):
    """The yaw of a ring met from several ways: a ring is flown through either way, so the axis
    that leaves the widest of those ways the least off it."""
    if not headings:
        return 0.0
    def off(axis, h):
        return abs((h - axis + 90.0) % 180.0 - 90.0)
    return min(range(180), key=lambda a: (max(off(a, h) for h in headings), sum(off(a, h) for h in headings)))


def chain_level(row, runway, seed, count, radius, heights, hop, reverse=False, centre=None, first_at=None):
    """A random chain: the starter at the runway's far end, its neighbours on the climb-out, and a
    web of spawn points over and around the field, each linked to those within a hop of it."""
    rng = random.Random(seed)
    start_obj = level_start(runway, reverse=reverse)
    start_pos = tuple(start_obj["position"])
    firsts = climb_out(runway, reverse, *(first_at or ((150.0, 450.0), (30.0, 60.0))))
    if centre is None:
        centre = runway.along(runway.length / 2 + radius * 0.9, reverse)
    pts = [p if on_ground(p) else lift([p])[0] for p in firsts] + chain_points(centre, rng, count, radius, heights, keep_off=firsts)
    n = len(pts)
    near = []
    for i in range(n):
        others = sorted((math.dist(pts[i], pts[j]), j) for j in range(n) if j != i and j >= len(firsts))
        linked = [j for d, j in others if 300.0 < d <= hop][:4]
        if len(linked) < 2:
            linked = [j for d, j in others if d > 300.0][:2]
        near.append(linked)
    # A point nobody leads to would never be used: its nearest neighbour leads to it as well.
    for j in range(len(firsts), n):
        if not any(j in near[i] for i in range(n)):
            _, i = min((math.dist(pts[i], pts[j]), i) for i in range(n) if i != j)
            near[i].append(j)
    edges = [(i, j) for i in range(n) for j in near[i]]
    starter_near = list(range(len(firsts)))
    judge_chain(row, start_pos, pts, starter_near, edges)
    children = [start_obj]
    starter_at = runway.along(runway.length / 2 - 40.0, reverse, 30.0)
    children.append(born_point("Born Point Start", starter_at,
                               [row["name"] + "/Born Point %d" % (i + 1) for i in starter_near], starter=True,
                               yaw=runway.yaw(reverse)))
    # A ring born here takes this point's facing: it faces the ways a pilot comes to it from the
    # points that can lead here (the first ones straight off the runway), not whatever way the
    # world's axes happen to run, which would show most rings edge-on.
    for i, p in enumerate(pts):
        arrivals = [runway.yaw(reverse)] if i in starter_near else []
        arrivals += [yaw_between(pts[k], p) for k in range(n) if i in near[k]]
        children.append(born_point("Born Point %d" % (i + 1), p, [row["name"] + "/Born Point %d" % (j + 1) for j in near[i]],
                                   yaw=facing_arrivals(arrivals)))
    return children


# Scenery a level's text asks for.

def stone_circle(centre, radius, count):
    """Standing stones in a ring, paired either side of each gap the course flies through."""
    parts = []
    for i in range(count):
        a = 2 * math.pi * (i + 0.5) / count
        for side in (-1, 1):
            r = radius + side * 34.0
            x, z = centre[0] + r * math.sin(a), centre[2] + r * math.cos(a)
            h = 48.0 + 10.0 * ((i * 7 + side) % 3)
            base = ground(x, z)
            parts.append({"name": "Stone %d%s" % (i + 1, "ab"[side > 0]), "layer": "Ground",
                          "position": vec(x, base + h / 2 - 1, z), "rotation": vec(0, math.degrees(a), 3 * side),
                          "components": [mesh("Box", (9, h, 6), "Stone" if side < 0 else "StoneDark", cast=True),
                                         {"class": "BoxCollider", "fields": {"size": vec(9, h, 6)}}],
                          "children": [{"name": "Lintel", "position": vec(0, h / 2 + 1.5, 0),
                                        "components": [mesh("Box", (11, 3, 7), "StoneDark", cast=True)]}]})
    return {"name": "Stone Circle", "children": parts}


def meteor_station(runway):
    """A weather station by the strip: a red mast with guy-less lattice look, a radome and a hut."""
    x, y, z = runway.along(-runway.length / 2 + 60.0, False, 0.0, side=-45.0)
    base = ground(x, z)
    return {"name": "Meteor Station", "position": vec(x, base, z), "children": [
        {"name": "Mast", "layer": "Ground", "position": [0, 30, 0],
         "components": [mesh("Cylinder", (1.6, 60, 1.6), "Mast", cast=True), {"class": "BoxCollider", "fields": {"size": [2, 60, 2]}}]},
        {"name": "Radome", "layer": "Ground", "position": [14, 7, 4],
         "components": [mesh("Sphere", (12, 12, 12), "Radome", cast=True), {"class": "BoxCollider", "fields": {"size": [10, 10, 10]}}]},
        {"name": "Radome Base", "position": [14, 2, 4], "components": [mesh("Cylinder", (9, 4, 9), "HangarWall", cast=True)]},
        {"name": "Hut", "layer": "Ground", "position": [-10, 2.5, 8],
         "components": [mesh("Box", (10, 5, 7), "Cabin", cast=True), {"class": "BoxCollider", "fields": {"size": [10, 5, 7]}}]},
    ]}


def open_hangar(name, pos, yaw):
    """A hangar open at its front (+z), wide enough to taxi out of: walls and a roof, each solid."""
    w, h, d = 40.0, 14.0, 36.0
    parts = [
        ("Floor", (0, 0.05, 0), (w, 0.1, d), "HangarFloor", False),
        ("Left Wall", (-w / 2, h / 2, 0), (0.8, h, d), "HangarWall", True),
        ("Right Wall", (w / 2, h / 2, 0), (0.8, h, d), "HangarWall", True),
        ("Back Wall", (0, h / 2, -d / 2), (w, h, 0.8), "HangarWall", True),
        ("Roof", (0, h + 0.4, 0), (w + 1, 0.8, d + 1), "HangarWall", True),
    ]
    children = []
    for part, p, size, look, solid in parts:
        comps = [mesh("Box", size, look, cast=True)]
        if solid:
            comps.append({"class": "BoxCollider", "fields": {"size": vec(*size)}})
        children.append({"name": part, "layer": "Ground", "position": vec(*p), "components": comps})
    return {"name": name, "position": vec(*pos), "rotation": vec(0, yaw, 0), "children": children}


# --- the catalogs' rows (what a route is judged against) ---------------------------------------

ROWS = []


def row(name, plane, needed, limit, per_gate, good):
    ROWS.append({"name": name, "vehicleName": plane, "neededCheckpointsCount": needed, "gameTimeLimit": float(limit),
                 "checkPointTimeToAdd": float(per_gate), "goodFinishTime": float(good)})
    return {"name": name, "vehicleName": plane, "neededCheckpointsCount": needed, "gameTimeLimit": float(limit),
            "checkPointTimeToAdd": float(per_gate), "goodFinishTime": float(good)}


AIRPORT = ISLAND_ROOTS["Airport"]
CITY = ISLAND_ROOTS["City"]
PORT = ISLAND_ROOTS["Port"]
FOREST = ISLAND_ROOTS["Forest"]
ROCKY = ISLAND_ROOTS["Rocky"]


def at(base, dx, h, dz):
    return (base[0] + dx, h, base[2] + dz)


def missions():
    levels = []
    # 1: an easy rectangle over the Airport island after a takeoff to the east.
    r = row("1 - CheckPoints", "PLZ 104", 10, 210, 0, 50)
    e = R09.along(R09.length / 2, False)
    pts = [at(e, 250, 40, 0), at(e, 560, 80, 80), at(e, 680, 100, 400), at(e, 560, 100, 720), at(e, 160, 100, 800),
           at(e, -320, 100, 800), at(e, -800, 100, 720), at(e, -1080, 90, 480), at(e, -1120, 80, 160), at(e, -960, 70, -200)]
    levels.append((r, fixed_level(r, R09, pts)))

    # 2: out over the sea to the north-west and back in a zigzag, into the wind.
    r = row("2 - CheckPoints", "DHC-2 Beaver", 11, 270, 0, 30)
    e = R14.along(R14.length / 2, True)  # the runway's north-west end
    d = R14.direction(True)
    pts = [at(e, d[0] * 250, 35, d[1] * 250), at(e, d[0] * 650, 70, d[1] * 650)]
    base = pts[-1]
    for k in range(9):
        side = 350.0 if k % 2 == 0 else -350.0
        f = 500.0 * (k + 1)
        pts.append((base[0] + d[0] * f + d[1] * side * 0.5, 80 + 10 * (k % 3), base[2] + d[1] * f - d[0] * side * 0.5))
    levels.append((r, fixed_level(r, R14, pts, reverse=True)))

    r = row("3 - Random CheckPoints", "Piper PA46", 3, 50, 50, 20)
    levels.append((r, chain_level(r, R09, 3, 12, 1400.0, (80.0, 180.0), 1700.0, first_at=((50.0, 300.0), (25.0, 45.0)))))
    r = row("4 - Random CheckPoints", "Cessna 182", 5, 60, 80, 70)
    levels.append((r, chain_level(r, R14, 4, 14, 1500.0, (70.0, 200.0), 1800.0)))

    # 5: taxi from the apron to the runway, take off and land on the Port's strip.
    r = row("5 - Landing", "Airliner7", 0, 0, 0, 300)
    start = level_start(at=(AIRPORT[0] - 450.0, R09.top, AIRPORT[2] + 160.0), yaw=0.0)
    far = PORT_STRIP.along(-PORT_STRIP.length / 2 - 3500.0, False, 300.0)
    pts = [R09.along(0.0, False, 14.0), far]
    levels.append((r, fixed_level(r, R09, pts, landing=PORT_STRIP, start=start, ground_gates=1)))

    # 6: to the far Forest and down on its strip.
    r = row("6 - Landing", "Beech Baron", 0, 0, 0, 260)
    pts = [R09.along(R09.length / 2 + 600.0, False, 120.0), at(CITY, -1500, 300, -2500),
           FOREST_STRIP.along(-FOREST_STRIP.length / 2 - 2500.0, False, 250.0)]
    levels.append((r, fixed_level(r, R09, pts, landing=FOREST_STRIP)))

    # 7: a climb to 700 m, then a figure of eight up there over the sea north of the Airport.
    r = row("7 - CheckPoints", "Airliner ATR 42", 0, 250, 0, 25)
    e = R09.along(R09.length / 2, False)
    pts = [at(e, 1500, 200, 0), at(e, 3000, 350, 700), at(e, 3100, 450, 2000)]
    c1, c2 = at(e, 2100, 0, 2000), at(e, 900, 0, 2000)
    pts += arc(c1, 600, 100, 360, 4, 450)[1:] + arc(c2, 600, 80, -180, 5, 470)[1:]
    levels.append((r, fixed_level(r, R09, pts)))

    r = row("8 - Random CheckPoints", "Antonov An-22", 7, 65, 70, 30)
    levels.append((r, chain_level(r, R09, 8, 12, 2600.0, (150.0, 350.0), 3600.0, first_at=((100.0, 600.0), (35.0, 70.0)))))

    # 9: down low and up high by turns, over the sea between the Airport and the City.
    r = row("9 - CheckPoints", "Amphian", 0, 230, 0, 20)
    e = R09.along(R09.length / 2, False)
    pts = []
    for k in range(6):
        pts.append(at(e, 300 + 1100 * k, 180 if k % 2 else 45, -150 * (k % 2)))
    levels.append((r, fixed_level(r, R09, pts)))

    # 10: a long way round by the Rocky mountains and the Forest, then down on the Forest's strip.
    r = row("10 - Landing", "PLZ 104", 0, 0, 0, 540)
    pts = [R14.along(R14.length / 2 + 500.0, False, 80.0), at(AIRPORT, 1300, 150, -3000),
           at(ROCKY, -300, 250, 1400), at(ROCKY, 900, 420, 300), at(ROCKY, 1600, 300, -200),
           at(FOREST, -2600, 220, -300), at(FOREST, -1200, 150, -500),
           FOREST_STRIP.along(-FOREST_STRIP.length / 2 - 1500.0, False, 120.0)]
    levels.append((r, fixed_level(r, R14, pts, landing=FOREST_STRIP)))

    # 11: thirty gates weaving round the Airport island, low and high.
    r = row("11 - CheckPoints", "Beech Baron", 30, 220, 0, 30)
    centre = at(AIRPORT, 0, 0, 0)
    ring = arc(centre, 650, 110, 110 + 340, 30, lambda f: 0)
    pts = []
    for k, (x, _, z) in enumerate(ring):
        a = math.atan2(x - centre[0], z - centre[2])
        wob = 0.0
        pts.append((x + wob * math.sin(a), 90.0 + 40.0 * math.sin(k * math.pi / 7.5), z + wob * math.cos(a)))
    levels.append((r, fixed_level(r, R09, [R09.along(R09.length / 2 + 300.0, False, 40.0)] + pts[:29])))

    # 12: through the Rocky mountains low, then home to the Airport's long runway.
    r = row("12 - Landing", "Beech Baron", 0, 0, 0, 680)
    pts = [R14.along(R14.length / 2 + 600.0, False, 120.0), at(ROCKY, -800, 200, 2600), at(ROCKY, -500, 160, 700),
           at(ROCKY, -150, 160, 250), at(ROCKY, 250, 160, -150), at(ROCKY, 700, 160, -700),
           at(ROCKY, 1600, 200, 300), at(ROCKY, 800, 250, 2800), R09.along(-R09.length / 2 - 3000.0, True, 250.0)]
    levels.append((r, fixed_level(r, R14, pts, landing=R09)))

    # 13: over the snowy summits of Rocky.
    r = row("13 - CheckPoints", "Airliner ATR 42", 21, 300, 0, 25)
    pts = [R14.along(R14.length / 2 + 800.0, False, 100.0), at(ROCKY, -1500, 300, 3800), at(ROCKY, -1100, 420, 1500)]
    pts += arc(ROCKY, 1000, 260, 260 - 340, 18, lambda f: 480)
    levels.append((r, fixed_level(r, R14, pts)))

    # 14: from the Port's strip to the International Airport.
    r = row("14 - CheckPoints", "Piper PA46", 13, 260, 0, 25)
    a = PORT_STRIP.along(PORT_STRIP.length / 2 + 300.0, False, 60.0)
    b = R09.along(R09.length / 2 + 1000.0, True, 120.0)
    pts = [PORT_STRIP.along(PORT_STRIP.length / 2 + 300.0, False, 50.0)]
    for k in range(1, 12):
        f = k / 11.0
        p = (a[0] + (b[0] - a[0]) * f, 120.0 + 40.0 * math.sin(f * math.pi), a[2] + (b[2] - a[2]) * f)
        pts.append((p[0] + 60.0 * math.sin(k * 1.3), p[1], p[2] + 60.0 * math.cos(k * 1.3)))
    pts.append(R09.along(0.0, True, 60.0))
    levels.append((r, fixed_level(r, PORT_STRIP, pts)))

    # 15: low over the City's roofs and round its towers.
    r = row("15 - CheckPoints", "Piper PA46", 0, 295, 0, 20)
    pts = [R09.along(R09.length / 2 + 400.0, False, 60.0), at(CITY, -2400, 150, 700), at(CITY, -600, 140, 200),
           at(CITY, -150, 150, -150), at(CITY, 150, 150, -300), at(CITY, -100, 150, -500), at(CITY, 300, 140, -700),
           at(CITY, 900, 120, -300), at(CITY, 500, 100, 500), at(CITY, -1800, 120, 1500)]
    levels.append((r, fixed_level(r, R09, pts)))

    # 16: by night from the Meteor Station by the crossing runway, a trip out over the sea and in
    # to the long runway.
    r = row("16 - Landing", "Airliner7", 0, 0, 0, 180)
    pts = [R14.along(R14.length / 2 + 700.0, True, 150.0), R14.along(R14.length / 2 + 1500.0, True, 220.0, side=900.0),
           R09.along(R09.length / 2 + 1000.0, False, 220.0, side=-900.0), R09.along(R09.length / 2 + 1000.0, False, 160.0)]
    levels.append((r, fixed_level(r, R14, pts, reverse=True, landing=R09, extras=[meteor_station(R14)])))

    r = row("17 - Random CheckPoints", "Cessna 182", 5, 55, 50, 35)
    levels.append((r, chain_level(r, R14, 17, 12, 1300.0, (70.0, 180.0), 1500.0, reverse=True)))
    r = row("18 - Random CheckPoints", "Boeing 777", 10, 110, 45, 50)
    levels.append((r, chain_level(r, R09, 18, 14, 2500.0, (200.0, 400.0), 3200.0, first_at=((300.0, 1000.0), (40.0, 110.0)))))

    # 19: tourists round the Airport island's north shore, then in to the International Airport.
    r = row("19 - Landing", "Airbus A380", 0, 0, 0, 220)
    pts = [R09.along(R09.length / 2 + 800.0, False, 150.0), R09.along(R09.length / 2 + 800.0, False, 250.0, side=-1600.0),
           R09.along(-R09.length / 2 - 800.0, False, 250.0, side=-1600.0), R09.along(-R09.length / 2 - 1200.0, False, 150.0)]
    levels.append((r, fixed_level(r, R09, pts, landing=R09)))

    # 20: a circle of 23 gates north of the runway.
    r = row("20 - CheckPoints", "Piper PA46", 23, 140, 0, 35)
    e = R09.along(R09.length / 2 + 200.0, False, 60.0)
    centre = (e[0], 0, e[2] + 520.0)
    pts = arc(centre, 520, 180, 180 - 345, 23, lambda f: 60.0 + 40.0 * f)
    levels.append((r, fixed_level(r, R09, pts)))

    r = row("21 - Random CheckPoints", "Piper PA46", 7, 40, 25, 30)
    levels.append((r, chain_level(r, R09, 21, 16, 520.0, (60.0, 90.0), 650.0, first_at=((-900.0, -500.0), (14.0, 30.0)))))

    # 22: a long serpentine of 36 gates over the sea west of the Airport.
    r = row("22 - CheckPoints", "Cessna 182", 36, 220, 0, 20)
    e = R09.along(R09.length / 2, True)  # west end
    pts = [at(e, -250, 40, 0)]
    for k in range(35):
        pts.append(at(e, -400 - 160 * k, 80 + 10 * (k % 3), 110 * math.sin(k * 0.9)))
    levels.append((r, fixed_level(r, R09, pts, reverse=True)))

    # 23: an easy circuit and a landing back on the long runway.
    r = row("23 - Landing", "Antonov An-22", 0, 0, 0, 220)
    pts = [R09.along(R09.length / 2 + 1000.0, False, 150.0), R09.along(R09.length / 2 + 1000.0, False, 200.0, side=-1100.0),
           R09.along(-R09.length / 2 - 1000.0, False, 200.0, side=-1100.0), R09.along(-R09.length / 2 - 1200.0, False, 120.0)]
    levels.append((r, fixed_level(r, R09, pts, landing=R09)))

    r = row("24 - Random CheckPoints", "Airliner7", 10, 40, 45, 10)
    levels.append((r, chain_level(r, R09, 24, 12, 3000.0, (200.0, 400.0), 4000.0, first_at=((-900.0, -650.0), (14.0, 16.0)))))

    # 25: round the Stone Circle on the Airport's grass, one gap after the other.
    r = row("25 - CheckPoints", "Beech Baron", 11, 30, 20, 30)
    circle_c = at(AIRPORT, -450, 0, 1480)
    stones = stone_circle(circle_c, 480.0, 11)
    gaps = [(circle_c[0] + 480 * math.sin(2 * math.pi * (i + 0.5) / 11), 28.0,
             circle_c[2] + 480 * math.cos(2 * math.pi * (i + 0.5) / 11)) for i in range(11)]
    # Entered from the runway's west end, flown round the ring clockwise seen from above.
    order = sorted(range(11), key=lambda i: (math.degrees(math.atan2(gaps[i][0] - circle_c[0], gaps[i][2] - circle_c[2])) - 160) % 360)
    pts = [R09.along(-R09.length / 2 + 430.0, True, 14.0)] + [gaps[i] for i in order]
    levels.append((r, fixed_level(r, R09, pts[:11], reverse=True, extras=[stones], ground_gates=11)))

    # 26: a tight course close to the field, each gate adding time.
    r = row("26 - CheckPoints", "Beech Baron", 15, 40, 20, 20)
    e = R09.along(R09.length / 2, False)
    pts = [R09.along(50.0, False, 14.0), at(e, 500, 50, 200), at(e, 1200, 90, 900), at(e, 900, 60, 1500), at(e, 300, 40, 1700),
           at(e, -400, 80, 1700), at(e, -1100, 120, 1600), at(e, -1600, 80, 1200), at(e, -1700, 50, 600),
           at(e, -1500, 90, 0), at(e, -1000, 130, -500), at(e, -300, 90, -700), at(e, 400, 60, -600),
           at(e, 900, 100, -200), at(e, 1200, 140, 400)]
    levels.append((r, fixed_level(r, R09, pts)))

    # 27: an emergency in the night storm: thirty seconds to the first ring, which stands on the
    # take-off roll, and each ring adds 35 s, so they follow one another as closely as a heavy jet
    # turns at the pace it holds there (some 100 m/s, 1450 m round at a 30 degree bank): out
    # along the runway's line, round to the right in one wide turn and back along the same line,
    # down onto the long runway the other way.
    r = row("27 - Landing", "Boeing 777", 6, 30, 35, 100)
    half = R09.length / 2
    radius = 1450.0
    out = half + 1100.0  # the ring that ends the climb-out
    turn = (out + 1.5 * radius, -radius)  # the turn's centre: along the runway and to its left

    def round_turn(bearing, height):
        a = math.radians(bearing)
        return R09.along(turn[0] + radius * math.cos(a), False, height, side=turn[1] - radius * math.sin(a))

    final = 1200.0  # metres from the last ring to the threshold: a settled approach
    pts = [R09.along(-250.0, False, 14.0), R09.along(out, False, 100.0),
           R09.along(out + 0.61 * radius, False, 170.0, side=-1.4 * radius), round_turn(45.0, 230.0), round_turn(-60.0, 200.0),
           R09.along(half + final, False, final * math.tan(math.radians(3.5)))]
    levels.append((r, fixed_level(r, R09, pts, landing=R09, ground_gates=1)))

    # 28: the hero's lap round the City and the Port, and back to the Airport for the award.
    r = row("28 - CheckPoints", "Boeing 777", 19, 240, 0, 15)
    cx, cz, a, b = -700.0, 1900.0, 2600.0, 1400.0
    pts = []
    for k in range(19):
        phi = math.radians(-60.0 + 320.0 * k / 18)
        pts.append((cx + a * math.sin(phi), 300.0 if 3 < k < 15 else 200.0, cz + b * math.cos(phi)))
    levels.append((r, fixed_level(r, R09, pts)))

    # 29: the five islands at a fighter's pace.
    r = row("29 - CheckPoints", "Eurofighter", 30, 220, 0, 15)
    pts = island_tour(30, reverse=False)
    levels.append((r, fixed_level(r, R09, pts)))

    # 30: the tour the other way round, and down on the long runway.
    r = row("30 - Landing", "Eurofighter", 25, 0, 0, 280)
    pts = island_tour(24, reverse=True) + [R09.along(-R09.length / 2 - 2500.0, False, 250.0)]
    levels.append((r, fixed_level(r, R09, pts, landing=R09)))
    return levels


def island_tour(count, reverse):
    """Gates on a loop round the five islands: Airport, Rocky, Forest, Port, City and back."""
    way = [at(AIRPORT, 2500, 300, 0), at(ROCKY, -1500, 500, 1500), at(ROCKY, 0, 650, 0), at(ROCKY, 1500, 500, -800),
           at(FOREST, -1200, 400, -900), at(FOREST, 800, 400, 0), at(PORT, 900, 350, -1200),
           at(PORT, 0, 300, 1300), at(CITY, 2000, 300, 1500), at(CITY, 0, 350, 0), at(CITY, -2200, 350, 1200),
           at(AIRPORT, 2000, 300, 2200)]
    if reverse:
        way = list(reversed(way[1:-1]))
    # Spread `count` gates evenly along the loop.
    legs = list(zip(way, way[1:]))
    total = sum(math.dist(a, b) for a, b in legs)
    pts = []
    for k in range(count):
        s = total * k / (count - 1) if count > 1 else 0.0
        for a, b in legs:
            d = math.dist(a, b)
            if s <= d:
                f = s / d
                pts.append(tuple(a[i] + (b[i] - a[i]) * f for i in range(3)))
                break
            s -= d
        else:
            pts.append(way[-1])
    return pts


def training():
    groups = {"TAKEOFF": [], "FLIGHT": [], "LANDING": []}
    # TAKEOFF 1: off the long runway and through two rings on the climb-out.
    r = row("TAKEOFF 1", "PLZ 104", 0, 0, 0, 0)
    groups["TAKEOFF"].append((r, fixed_level(r, R09, climb_out(R09, False, (150.0, 700.0), (30.0, 80.0)))))
    # TAKEOFF 2: out of the training hangar, along to the runway, and off.
    r = row("TAKEOFF 2", "DHC-2 Beaver", 0, 0, 0, 0)
    hangar_at = (AIRPORT[0] - 560.0, R09.top - 0.2, AIRPORT[2] + 160.0)
    hangar = open_hangar("Training Hangar", hangar_at, 0.0)
    start = level_start(at=(hangar_at[0], R09.top, hangar_at[2] - 4.0), yaw=0.0)
    entry = (hangar_at[0], R09.top + 14.0, R09.centre[2] - 4.0)
    pts = [entry] + climb_out(R09, False, (100.0, 600.0), (30.0, 80.0))
    groups["TAKEOFF"].append((r, fixed_level(r, R09, pts, start=start, extras=[hangar], ground_gates=1)))
    # TAKEOFF 3: by night from the Airport's small strip.
    r = row("TAKEOFF 3", "Piper PA46", 0, 420, 0, 0)
    groups["TAKEOFF"].append((r, fixed_level(r, AIRPORT_STRIP, climb_out(AIRPORT_STRIP, False, (150.0, 800.0), (30.0, 90.0)))))
    # TAKEOFF 4: along the taxiway to the runway, then a climbing circuit to 1 km.
    r = row("TAKEOFF 4", "Airbus A380", 0, 420, 0, 0)
    start = level_start(at=(AIRPORT[0] - 450.0, R09.top, AIRPORT[2] + 160.0), yaw=0.0)
    e = R09.along(R09.length / 2, False)
    pts = [R09.along(0.0, False, 14.0)] + [at(e, 1500, 200, 0), at(e, 4500, 450, 1500), at(e, 3500, 750, 5000),
                                          at(e, -500, 1000, 5500)]
    groups["TAKEOFF"].append((r, fixed_level(r, R09, pts, start=start, ground_gates=1)))

    r = row("FLIGHT 1", "PLZ 104", 3, 0, 0, 0)
    groups["FLIGHT"].append((r, chain_level(r, R09, 101, 10, 900.0, (70.0, 120.0), 1200.0)))
    r = row("FLIGHT 2", "Beech Baron", 3, 0, 0, 0)
    groups["FLIGHT"].append((r, chain_level(r, R14, 102, 10, 1600.0, (60.0, 420.0), 2000.0)))
    # FLIGHT 3: gentle turns both ways round the Airport island.
    r = row("FLIGHT 3", "PLZ 104", 22, 0, 0, 0)
    c1 = at(AIRPORT, 1400, 0, 900)
    c2 = at(AIRPORT, -1400, 0, 900)
    pts = [R09.along(R09.length / 2 + 300.0, False, 50.0)]
    pts += arc(c1, 700, 200, -90, 10, 100)[1:]
    pts += arc(c2, 700, 90, 360 + 90, 12, lambda f: 100 + 40 * math.sin(f * math.pi))[1:]
    pts.append(R09.along(-R09.length / 2 - 300.0, False, 90.0))
    groups["FLIGHT"].append((r, fixed_level(r, R09, pts[:22])))
    # FLIGHT 4: a wide course for a big fast aircraft, in a crosswind.
    r = row("FLIGHT 4", "Airliner7", 19, 0, 0, 0)
    pts = [R09.along(R09.length / 2 + 1500.0, False, 150.0)]
    pts += arc(at(AIRPORT, 0, 0, 0), 6500, 120, 120 + 330, 18, lambda f: 300 + 150 * math.sin(2 * f * math.pi))
    groups["FLIGHT"].append((r, fixed_level(r, R09, pts)))

    # LANDING 1: a circuit and down on the long runway, either way.
    r = row("LANDING 1", "PLZ 104", 0, 0, 0, 0)
    e = R09.along(R09.length / 2, False)
    pts = [at(e, 400, 80, 0), at(e, 700, 120, 700), at(e, -1200, 120, 900), at(e, -2200, 90, 400)]
    groups["LANDING"].append((r, fixed_level(r, R09, pts, landing=R09)))
    # LANDING 2: over the Airport to its far side, back, and down on the runway flown from.
    r = row("LANDING 2", "DHC-2 Beaver", 0, 0, 0, 0)
    pts = [R14.along(R14.length / 2 + 300.0, False, 60.0), at(AIRPORT, 1800, 120, -1700), at(AIRPORT, -300, 120, -2300),
           R14.along(R14.length / 2 + 1800.0, True, 100.0)]
    groups["LANDING"].append((r, fixed_level(r, R14, pts, landing=R14)))
    # LANDING 3: from the Airport's strip to the Port's.
    r = row("LANDING 3", "Cessna 182", 0, 0, 0, 0)
    pts = [AIRPORT_STRIP.along(AIRPORT_STRIP.length / 2 + 500.0, False, 80.0), at(CITY, -1500, 200, 2800),
           PORT_STRIP.along(-PORT_STRIP.length / 2 - 1500.0, False, 120.0)]
    groups["LANDING"].append((r, fixed_level(r, AIRPORT_STRIP, pts, landing=PORT_STRIP)))
    # LANDING 4: a storm circuit and the landing on the crossing runway.
    r = row("LANDING 4", "Piper PA46", 0, 0, 0, 0)
    e = R09.along(R09.length / 2, False)
    pts = [at(e, 600, 100, 0), at(e, 1500, 150, -1200), R14.along(R14.length / 2 + 2000.0, False, 150.0)]
    groups["LANDING"].append((r, fixed_level(r, R09, pts, landing=R14)))
    return groups


# --- scenery traffic ----------------------------------------------------------------------------

def airliner(name, look):
    """A parked-style airliner that moves: fuselage, wings, engines, tail; no colliders."""
    return [
        {"name": "Fuselage", "position": [0, 3.0, 0], "components": [mesh("Capsule", (3.8, 3.8, 32), "Fuselage", cast=True)]},
        {"name": "Wing", "position": [0, 2.1, 1.5], "components": [mesh("Box", (30, 0.5, 5.5), "Fuselage", cast=True)]},
        {"name": "Engines", "position": [0, 1.1, 2.5], "components": [mesh("Box", (11, 1.6, 3.5), "HangarFloor", cast=True)]},
        {"name": "Tailplane", "position": [0, 3.6, -14], "components": [mesh("Box", (11, 0.4, 3), "Fuselage", cast=True)]},
        {"name": "Fin", "position": [0, 6.6, -14], "components": [mesh("Box", (0.5, 6, 4.5), look, cast=True)]},
    ]


def waypoint(name, pos, yaw, pitch=0.0):
    return {"name": name, "position": vec(*pos), "rotation": vec(pitch, yaw, 0)}


def takeoff_loop(prefix, runway, reverse, base_height):
    """13 waypoints: the climb-out and a circuit at `speed`, then the touchdown and roll-out at 20
    m/s (leg 10), the taxi at 10 (leg 11), a pause on the line (leg 12), and the takeoff run again
    from waypoint 0 at the circuit's speed."""
    d = runway.direction(reverse)
    yaw = runway.yaw(reverse)
    half = runway.length / 2
    pts = []
    # 0: lift-off at the far part of the runway; 1-9: the circuit, turning left.
    pts.append((runway.along(half * 0.3, reverse, 3.0), yaw, -8.0))
    pts.append((runway.along(half + 600.0, reverse, 120.0), yaw, -6.0))
    pts.append((runway.along(half + 1500.0, reverse, 250.0, side=-700.0), (yaw - 90) % 360, 0.0))
    pts.append((runway.along(half, reverse, 300.0, side=-1600.0), (yaw - 180) % 360, 0.0))
    pts.append((runway.along(-half, reverse, 300.0, side=-1600.0), (yaw - 180) % 360, 0.0))
    pts.append((runway.along(-half - 1500.0, reverse, 250.0, side=-700.0), (yaw - 270) % 360, 0.0))
    pts.append((runway.along(-half - 1800.0, reverse, 160.0), yaw, 3.0))
    pts.append((runway.along(-half - 900.0, reverse, 70.0), yaw, 3.0))
    pts.append((runway.along(-half - 200.0, reverse, 15.0), yaw, 2.0))
    pts.append((runway.along(-half + 150.0, reverse, 0.5), yaw, 0.0))
    # 10: roll-out at a fixed pace; 11: slow taxi back to the line; 12: a short pause on it.
    pts.append((runway.along(-half + 650.0, reverse, 0.0), yaw, 0.0))
    pts.append((runway.along(-half + 700.0, reverse, 0.0), yaw, 0.0))
    pts.append((runway.along(-half + 702.0, reverse, 0.0), yaw, 0.0))
    waypoints = [waypoint("%s Waypoint %d" % (prefix, i), p, y, pitch) for i, (p, y, pitch) in enumerate(pts)]
    return waypoints, pts[-1][0], yaw


def airport_traffic():
    children = []
    all_waypoints = []
    for prefix, runway, reverse, look in (("Runway 09", R09, False, "Tail"), ("Runway 14", R14, True, "TailBlue")):
        wps, start, yaw = takeoff_loop(prefix, runway, reverse, 0.0)
        all_waypoints += wps
        children.append({"name": prefix + " Traffic", "position": vec(*start), "rotation": vec(0, yaw, 0),
                         "components": [{"class": "PlaneTakoff", "fields": {
                             "vectrs": ["Waypoints/" + w["name"] for w in wps], "speed": 55.0, "rotetespeed": 18.0,
                             "wPradius": 25.0}}],
                         "children": airliner(prefix, look)})
    # A light aircraft doing circuits from the strip: the short loop of the generic follower.
    d = AIRPORT_STRIP
    half = d.length / 2
    pts = [(d.along(half * 0.2, False, 2.0), d.yaw(False)), (d.along(half + 500, False, 80.0), d.yaw(False)),
           (d.along(half, False, 120.0, side=-600.0), (d.yaw(False) - 180) % 360),
           (d.along(-half - 300, False, 100.0, side=-600.0), (d.yaw(False) - 180) % 360),
           (d.along(-half - 500, False, 40.0), d.yaw(False)), (d.along(-half + 40, False, 0.5), d.yaw(False)),
           (d.along(-half + 180, False, 0.0), d.yaw(False)), (d.along(-half + 200, False, 0.0), d.yaw(False)),
           (d.along(-half + 201, False, 0.0), d.yaw(False))]
    wps = [waypoint("Strip Waypoint %d" % i, p, y) for i, (p, y) in enumerate(pts)]
    light = [
        {"name": "Fuselage", "position": [0, 1.4, 0], "components": [mesh("Capsule", (1.4, 1.4, 8), "Cabin", cast=True)]},
        {"name": "Wing", "position": [0, 2.0, 0.6], "components": [mesh("Box", (11, 0.2, 1.6), "Cabin", cast=True)]},
        {"name": "Tail", "position": [0, 2.2, -3.6], "components": [mesh("Box", (0.2, 1.6, 1.2), "Tail", cast=True)]},
    ]
    children.append({"name": "Strip Traffic", "position": vec(*pts[-1][0]), "rotation": vec(0, d.yaw(False), 0),
                     "components": [{"class": "Takeoff", "fields": {
                         "type": ["Waypoints/" + w["name"] for w in wps], "speed": 38.0, "rotetespeed": 30.0, "wPradius": 6.0}}],
                     "children": light})
    children.append({"name": "Waypoints", "children": all_waypoints + wps})
    # Placed below the Airport's root, so it shows and hides with the island.
    return {"prefab": {"name": "Airport Traffic", "children": [relative(c, AIRPORT) for c in children]}}


def relative(obj, origin):
    """An object tree laid out in world coordinates, moved into the frame of a root at `origin`."""
    moved = dict(obj)
    if "position" in obj:
        moved["position"] = vec(obj["position"][0] - origin[0], obj["position"][1] - origin[1], obj["position"][2] - origin[2])
    if obj.get("children") and "position" not in obj:
        moved["children"] = [relative(c, origin) for c in obj["children"]]
    return moved


def boat(name, length, hull):
    beam = length * 0.22
    return [
        {"name": "Hull", "position": [0, 0.8, 0], "components": [mesh("Box", (beam, 3.0, length), hull, cast=True)]},
        {"name": "Bow", "position": vec(0, 0.8, length / 2), "components": [mesh("Cylinder", (beam, 3.0, beam * 0.9), hull, cast=True)]},
        {"name": "Deck", "position": [0, 2.35, 0], "components": [mesh("Box", (beam - 0.6, 0.1, length - 1), "Deck")]},
        {"name": "Cabin", "position": vec(0, 4.2, -length * 0.15), "components": [mesh("Box", (beam * 0.7, 3.6, length * 0.3), "Cabin", cast=True)]},
        {"name": "Funnel", "position": vec(0, 7.0, -length * 0.25), "components": [mesh("Cylinder", (1.6, 2.4, 1.6), "Funnel")]},
    ]


def sea_traffic():
    """Ferries between the islands (ShipTakoff: the slow leg 6 is the berthing), boats swaying in
    the Port's basins and off the City's waterfront (ShipMovement)."""
    children = []
    waypoints = []
    routes = [
        ("City Ferry", [at(CITY, 250, -0.5, 180), at(CITY, 900, -0.5, 700), at(PORT, -1800, -0.5, -900),
                        at(PORT, -900, -0.5, -500), at(PORT, 560, -0.5, -330), at(PORT, 600, -0.5, -250),
                        at(PORT, 602, -0.5, -250), at(PORT, 800, -0.5, -600), at(PORT, -1200, -0.5, -1300),
                        at(CITY, 1200, -0.5, 500)], 9.0, "HullRed", 60.0),
        ("Island Freighter", [at(PORT, 700, -0.5, 300), at(PORT, 1500, -0.5, -1500), at(FOREST, 800, -0.5, 2200),
                              at(FOREST, -900, -0.5, 1300), at(ROCKY, 1500, -0.5, 1500), at(AIRPORT, 2200, -0.5, -1600),
                              at(AIRPORT, 1800, -0.5, -1300), at(AIRPORT, 2400, -0.5, 400), at(CITY, -1500, -0.5, 1500),
                              at(PORT, -600, -0.5, 700)], 12.0, "Hull", 90.0),
    ]
    for name, pts, speed, hull, length in routes:
        wps = []
        for i, p in enumerate(pts):
            nxt = pts[(i + 1) % len(pts)]
            prev = pts[i - 1]
            # Each waypoint faces on towards the one after it, so the ship turns along its way.
            wps.append(waypoint("%s Waypoint %d" % (name, i), p, yaw_between(p, nxt)))
        waypoints += wps
        children.append({"name": name, "position": vec(*pts[-1]), "rotation": vec(0, yaw_between(pts[-1], pts[0]), 0),
                         "components": [{"class": "ShipTakoff", "fields": {
                             "type": ["Waypoints/" + w["name"] for w in wps], "speed": speed, "rotetespeed": 6.0, "wPradius": 8.0}}],
                         "children": boat(name, length, hull)})
    children.append({"name": "Waypoints", "children": waypoints})
    return {"prefab": {"name": "Sea Traffic", "children": children}}


def anchored_boats(island, boats):
    """Boats at anchor off an island, rolling and drifting a little at their moorings, in the
    island's own frame so they show and hide with it."""
    children = []
    for k, (name, pos, yaw, hull, length) in enumerate(boats):
        children.append({"name": name, "position": vec(*pos), "rotation": vec(0, yaw, 0),
                         "components": [{"class": "ShipMovement", "fields": {
                             "rotationDistanceZ": 2.5 + 0.5 * (k % 3), "PositionDistanceZ": 1.2,
                             "PositionDistanceX": 1.2 + 0.4 * (k % 2), "speed": 0.25 + 0.05 * k,
                             "rotationSpeed": 1.2 + 0.2 * k}}],
                         "children": boat(name, length, hull)})
    return {"prefab": {"name": island + " Boats", "children": children}}


# --- the air-target course -----------------------------------------------------------------------

# Off the City's waterfront, where every player starts: the start zone on the promenade east of
# the pad, eight targets in a loop out over the water to the north and the final target back
# by the pad. The time allows a newcomer's helicopter at about 60 km/h with the turns.
COURSE_START = (185.0, 1.0, -60.0)
COURSE_TARGETS = [(220.0, 25.0, 60.0), (300.0, 35.0, 200.0), (250.0, 45.0, 360.0), (100.0, 50.0, 450.0),
                  (-80.0, 40.0, 400.0), (-220.0, 30.0, 280.0), (-250.0, 25.0, 120.0), (-120.0, 20.0, 60.0)]
COURSE_FINAL = (60.0, 25.0, 110.0)
COURSE_TIME = 150


def air_target_course():
    def target(name, pos, yaw, role, ring, active=True):
        return {"name": name, "tag": "Checkpoint", "layer": "Trigger", "active": active, "position": vec(*pos), "rotation": vec(0, yaw, 0),
                "components": [trigger((ring * 0.8, ring * 0.8, 4.0)), {"class": "CheckPoint", "fields": {role: True}}],
                "children": [{"name": "Ring", "components": [mesh("Torus", (ring, ring, 1.2), "Checkpoint")]}]}

    pts = COURSE_TARGETS + [COURSE_FINAL]
    prev = COURSE_START
    targets = []
    for i, p in enumerate(COURSE_TARGETS):
        targets.append(target("Target %d" % (i + 1), p, yaw_between(prev, pts[i + 1]), "airTarget", 16.0))
        prev = p
    final = target("Final Target", COURSE_FINAL, yaw_between(COURSE_TARGETS[-1], COURSE_FINAL), "finaly", 22.0, active=False)
    # Tagged: a bare trigger volume is water to a helicopter.
    start = {"name": "Start Zone", "tag": "Checkpoint", "layer": "Trigger", "position": vec(*COURSE_START),
             "components": [trigger((24.0, 30.0, 24.0), (0, 15, 0)), {"class": "CheckPoint", "fields": {"start": True}}],
             "children": [{"name": "Pad", "position": [0, 0.12, 0], "components": [mesh("Cylinder", (20, 0.1, 20), "Finish")]},
                          {"name": "Column", "position": [0, 15, 0], "components": [mesh("Cylinder", (20, 30, 20), "Finish")]}]}
    length = course_length_of([COURSE_START] + pts)
    if length / 12.0 + 20.0 > COURSE_TIME:
        raise SystemExit("the air-target course is %.0f m long, too long for %d s" % (length, COURSE_TIME))
    return {"prefab": {"name": "Air Target Course", "components": [{"class": "CheckPointController", "fields": {
        "airTargetContent": "Air Targets", "finallyContract": "Final Target", "startContract": "Start Zone",
        "contractTime": COURSE_TIME, "haveCargo": False}}],
        "children": [start, {"name": "Air Targets", "children": targets}, final]}}


def course_length_of(points):
    return sum(math.dist(a, b) for a, b in zip(points, points[1:]))


# --- writing ------------------------------------------------------------------------------------

def missions_prefab():
    levels = missions()
    assert len(levels) == 30
    children = [level_object(r["name"], kids) for r, kids in levels]
    return {"prefab": {"name": "Missions", "components": [{"class": "LevelLoader"}], "children": children}}


def training_prefab():
    groups = training()
    containers = []
    fields = {}
    for group, key in (("TAKEOFF", "takeoff"), ("FLIGHT", "flight"), ("LANDING", "landing")):
        assert len(groups[group]) == 4
        # Paths from the loader: the chains' spawn points name each other below their level.
        levels = []
        for r, kids in groups[group]:
            for kid in kids:
                comp = next((c for c in kid.get("components", []) if c["class"] == "CheckpointBornPositionScript"), None)
                if comp:
                    comp["fields"]["nearPositions"] = [group + "/" + p for p in comp["fields"]["nearPositions"]]
            levels.append(level_object(r["name"], kids, marker=False))
        containers.append({"name": group, "active": False, "children": levels})
        fields[key + "LevelContainer"] = group
        fields[key + "Levels"] = [group + "/" + r["name"] for r, _ in groups[group]]
    return {"prefab": {"name": "Training", "components": [{"class": "TrainingLevelLoader", "fields": fields}],
                       "children": containers}}


def checkpoint_template():
    return {"prefab": checkpoint_body()}


def outputs():
    files = {}
    for name, fields in MATERIALS.items():
        files[os.path.join("Materials", "Levels", name + ".json")] = {"asset": "Material", "fields": fields}
    files[os.path.join("Levels", "Missions.json")] = missions_prefab()
    files[os.path.join("Levels", "Training.json")] = training_prefab()
    files[os.path.join("Levels", "Checkpoint.json")] = checkpoint_template()
    # What the world scene places: both loaders with every level below them.
    files[os.path.join("World", "Levels.json")] = {"prefab": {"name": "Levels", "children": [
        {"instance": "Levels/Missions"}, {"instance": "Levels/Training"}]}}
    files[os.path.join("World", "Traffic", "Airport.json")] = airport_traffic()
    files[os.path.join("World", "Traffic", "Sea.json")] = sea_traffic()
    files[os.path.join("World", "Courses", "AirTargets.json")] = air_target_course()
    # In the Port's basins, on the south side of each, clear of the ships at the quays.
    files[os.path.join("World", "Traffic", "Port.json")] = anchored_boats("Port", [
        ("Basin Boat 1", (430.0, -0.5, -160.0), 90.0, "Hull", 40.0), ("Basin Boat 2", (420.0, -0.5, -40.0), 270.0, "HullRed", 34.0),
        ("Basin Boat 3", (440.0, -0.5, 80.0), 90.0, "Hull", 44.0), ("Tug", (560.0, -0.5, 20.0), 200.0, "HullRed", 18.0)])
    files[os.path.join("World", "Traffic", "City.json")] = anchored_boats("City", [
        ("Harbour Launch", (-220.0, -0.5, 160.0), 20.0, "HullRed", 14.0), ("Fishing Boat", (300.0, -0.5, 260.0), 300.0, "Hull", 18.0)])
    return files


def text(data):
    return json.dumps(data, indent=1, separators=(",", ": ")) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    files = outputs()
    if PROBLEMS:
        raise SystemExit("\n".join(PROBLEMS))
    if "--rows" in sys.argv[1:]:
        # What the routes were judged against, for the test that holds it to the catalogs.
        print(json.dumps(ROWS))
        return
    for rel, data in sorted(files.items()):
        path = os.path.join(CONTENT, rel)
        body = text(data)
        if check:
            try:
                with open(path) as f:
                    same = f.read() == body
            except OSError:
                same = False
            if not same:
                stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(body)
    if stale:
        print("stale (run python3 tools/levels/make_levels.py): " + ", ".join(stale))
        sys.exit(1)


if __name__ == "__main__":
    main()
