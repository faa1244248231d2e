#!/usr/bin/env python3
"""Writes the paid jobs and the Free-mode finds of every island, and the pages of contracts.

  content/World/Jobs/<Island>.json     contract points with their contracts, homes, a job point
                                       and the collectible coins and stars, in the island's frame
  content/Materials/Contracts/*.json   gates, ground markers, cargo, coins and stars
  content/UI/Contract*.json, UI/*Home*.json   the contract and home pages of the world UI

The output is committed and this script is its source. It reads the island prefabs
(content/Islands/, written by tools/islands/make_islands.py) to keep markers and cargo off the
buildings and trees, and stands things on the terrain with that tool's copy of the height
function. Run from anywhere: python3 tools/contracts/make_contracts.py

The economy, in one place (every number below follows from it):
  A newcomer has 5,000 coins. The cheapest helicopter worth having costs 10,000, the dearest
  60,000, the first island (the Port) 12,000 coins and 150 stars.
  A job takes about two and a half minutes with the flight to the next contract point, so a
  player flies about 7 jobs in 20 minutes. Most players finish with about half the time used,
  which pays about 55 % of the full reward (the pay never drops below half).
  City jobs: full reward R about 1,600, fee about 200: net 0.55 R - fee = about 680 a job, so
  7 jobs in 20 minutes earn about 4,800: the 10,000-coin helicopter after 15-25 minutes.
  The Port within the first hour: 5,000 + 3 x 4,800 = about 19,000 by then (12,000 needed),
  and stars come at 3-5 a job (the player starts with 1,000 stars; the Port asks 150).
  Later islands pay more (ISLAND_PAY): a Port job nets about 1,100, Airport 1,500, Forest 1,400,
  Rocky 2,000. From the 10,000-coin helicopter on, the dearest (60,000) needs about 50,000 more:
  about 35-45 jobs on the outer islands, a few hours of play.
"""
import importlib.util
import json
import math
import os
import random

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")

_spec = importlib.util.spec_from_file_location("make_islands", os.path.join(ROOT, "tools", "islands", "make_islands.py"))
islands_tool = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(islands_tool)

# What a job on each island pays compared with the City (see the economy above).
ISLAND_PAY = {"City": 1.0, "Port": 1.6, "Airport": 2.1, "Forest": 2.0, "Rocky": 2.8}
CITY_REWARD_PER_GATE = 230     # a 6-gate City course pays about 1,400 + the base
CITY_BASE_REWARD = 200
CITY_FEE_SHARE = 0.13          # the fee is about an eighth of the full reward
MAX_PAID_UNITS = 14.0          # the longest distance paid for, in steps of 110 m
CRUISE = 12.0                  # metres a second a newcomer flies a course at, turns included
CLIMB = 5.0                    # metres a second a newcomer climbs at, and comes down at: a leg
DESCENT = 4.0                  # steeper than it is long takes the time of its height instead
SLACK = 55.0                   # seconds to spin up, lift off, climb out and line up for gates
HOOK_SLACK = 30.0              # more for a transport: hovering over the cargo, setting it down

# Where each island's streets, quays or hills are, in its own frame (the City lies south of its pad).
ISLAND_MIDDLE = {"City": (0.0, -300.0)}

MATERIALS = {
    # Gates: translucent so the course behind shows through; the next one glows warm.
    "Gate": {"color": [0.35, 0.85, 1.0, 0.42], "smoothness": 0.6, "metallic": 0.0, "emission": [0.05, 0.25, 0.32, 1]},
    "GateNext": {"color": [1.0, 0.72, 0.18, 0.7], "smoothness": 0.6, "metallic": 0.0, "emission": [0.55, 0.35, 0.05, 1]},
    "ContractMarker": {"color": [1.0, 0.8, 0.15, 0.85], "smoothness": 0.3, "metallic": 0.0, "emission": [0.35, 0.26, 0.02, 1]},
    "ContractBeacon": {"color": [1.0, 0.82, 0.2, 0.3], "smoothness": 0.0, "metallic": 0.0, "emission": [0.5, 0.4, 0.05, 1]},
    "DeliveryMarker": {"color": [0.25, 0.95, 0.4, 0.8], "smoothness": 0.3, "metallic": 0.0, "emission": [0.05, 0.3, 0.08, 1]},
    "DeliveryBeacon": {"color": [0.3, 1.0, 0.45, 0.3], "smoothness": 0.0, "metallic": 0.0, "emission": [0.08, 0.45, 0.12, 1]},
    "Crate": {"color": "#9a6b3f", "smoothness": 0.2, "metallic": 0.0},
    "CrateBand": {"color": "#3b3f44", "smoothness": 0.4, "metallic": 0.5},
    "Tank": {"color": "#d8dde0", "smoothness": 0.6, "metallic": 0.7},
    "Coin": {"color": "#f2c230", "smoothness": 0.8, "metallic": 0.9, "emission": [0.3, 0.22, 0.02, 1]},
    "Star": {"color": "#fff07a", "smoothness": 0.7, "metallic": 0.2, "emission": [0.5, 0.45, 0.1, 1]},
    "HomeStand": {"color": "#8fa3b8", "smoothness": 0.3, "metallic": 0.0},
    "HomeStandOwned": {"color": "#3fae5a", "smoothness": 0.3, "metallic": 0.0},
    "HomeLight": {"color": [0.6, 0.75, 1.0, 0.5], "smoothness": 0.0, "metallic": 0.0, "emission": [0.2, 0.3, 0.5, 1]},
    "HomeLightOwned": {"color": [0.4, 1.0, 0.5, 0.5], "smoothness": 0.0, "metallic": 0.0, "emission": [0.1, 0.5, 0.15, 1]},
    "HomeIcon": {"color": "#dfe6ee", "smoothness": 0.4, "metallic": 0.0},
    "HomeIconOwned": {"color": "#57d16f", "smoothness": 0.4, "metallic": 0.0, "emission": [0.05, 0.25, 0.08, 1]},
    "JobMarker": {"color": [0.9, 0.4, 0.9, 0.6], "smoothness": 0.2, "metallic": 0.0, "emission": [0.3, 0.1, 0.3, 1]},
    "Arrow": {"color": "#ffb21e", "smoothness": 0.5, "metallic": 0.0, "emission": [0.45, 0.28, 0.02, 1]},
}


def mat(name):
    return "Materials/Contracts/" + name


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


# --- reading the islands ----------------------------------------------------------------------

ISLANDS = {}


class Island:
    def __init__(self, name):
        ISLANDS[name] = self
        self.name = name
        with open(os.path.join(CONTENT, "Islands", name + ".json")) as f:
            prefab = json.load(f)["prefab"]
        self.terrain = None
        self.terrain_origin = (0.0, 0.0)
        self.solids = []  # (x, z, half extent) of scenery with colliders
        self.boxes = []   # (centre, half size) of the same, unrotated, for lines of flight
        self.strips = []  # (x, z, heading, half width, half length) of the light aircraft strips
        for child in prefab["children"]:
            comps = {c["class"]: c for c in child.get("components", [])}
            if "ProceduralTerrain" in comps:
                self.terrain = comps["ProceduralTerrain"]["fields"]
                size = self.terrain["size"]
                # The terrain object sits at its corner; the height function is centred on it.
                self.terrain_origin = (child["position"][0] + size / 2, child["position"][2] + size / 2)
            elif "BoxCollider" in comps and child["name"].startswith("Strip "):
                # A long narrow strip is no disc: kept as its own turned rectangle.
                size = comps["BoxCollider"]["fields"]["size"]
                self.strips.append((child["position"][0], child["position"][2], math.radians(child["rotation"][1]),
                                    size[0] / 2, size[2] / 2))
                self.boxes.append(((child["position"][0], child["position"][1], child["position"][2]),
                                   [max(size[0], size[2]) / 2, size[1] / 2, max(size[0], size[2]) / 2]))
            elif "BoxCollider" in comps:
                size = comps["BoxCollider"]["fields"]["size"]
                x, y, z = child["position"]
                self.solids.append((x, z, 0.5 * math.hypot(size[0], size[2])))
                half = [0.5 * v for v in size]
                if child.get("rotation"):
                    # Turned scenery (runways, rocks): the box around it turned about y, grown by
                    # what a tilt can add.
                    tilt_x, yaw, tilt_z = child["rotation"]
                    c, s_ = abs(math.cos(math.radians(yaw))), abs(math.sin(math.radians(yaw)))
                    grow = 0.5 * max(size) * max(abs(math.sin(math.radians(tilt_x))), abs(math.sin(math.radians(tilt_z))))
                    half = [c * half[0] + s_ * half[2] + grow, half[1] + grow, s_ * half[0] + c * half[2] + grow]
                self.boxes.append(((x, y, z), half))

    def ground(self, x, z):
        return islands_tool.ground_height(self.terrain, x - self.terrain_origin[0], z - self.terrain_origin[1])

    def clear(self, x, z, radius):
        for sx, sz, heading, half_w, half_l in self.strips:
            along = (x - sx) * math.sin(heading) + (z - sz) * math.cos(heading)
            across = (x - sx) * math.cos(heading) - (z - sz) * math.sin(heading)
            if abs(along) < half_l + radius and abs(across) < half_w + radius:
                return False
        return all(math.hypot(x - sx, z - sz) > radius + r for sx, sz, r in self.solids)

    def open_line(self, a, b, clearance=3.0):
        """Whether a helicopter can fly straight from a to b: no scenery box or ground in the way."""
        steps = max(2, int(math.dist(a, b) / 2.0))
        for i in range(steps + 1):
            t = i / steps
            p = [a[k] + (b[k] - a[k]) * t for k in range(3)]
            if p[1] < self.ground(p[0], p[2]) + clearance:
                return False
            for (cx, cy, cz), (hx, hy, hz) in self.boxes:
                if abs(p[0] - cx) < hx + clearance and abs(p[1] - cy) < hy + clearance and abs(p[2] - cz) < hz + clearance:
                    return False
        return True

    def flat(self, x, z, radius):
        h = [self.ground(x + dx, z + dz) for dx, dz in ((0, 0), (radius, 0), (-radius, 0), (0, radius), (0, -radius))]
        return max(h) - min(h) < 1.2 and min(h) > 0.8


def find_spot(island, near, radius, rng, taken, tries=4000, spread=250.0):
    """The nearest flat, clear spot to `near` for something `radius` across."""
    best = None
    for i in range(tries):
        if i == 0:
            x, z = near
        else:
            x, z = near[0] + rng.uniform(-spread, spread), near[1] + rng.uniform(-spread, spread)
        if not island.flat(x, z, radius) or not island.clear(x, z, radius):
            continue
        if any(math.hypot(x - tx, z - tz) < radius + tr + 10 for tx, tz, tr in taken):
            continue
        d = math.hypot(x - near[0], z - near[1])
        if best is None or d < best[0]:
            best = (d, x, z)
            if d < 1.0:
                break
    if best is None:
        raise SystemExit("no spot for %.0f m near %s on %s" % (radius, near, island.name))
    taken.append((best[1], best[2], radius))
    return best[1], best[2]


# --- pieces -------------------------------------------------------------------------------------

def ground_marker(name, radius, marker, beacon, beacon_height=40):
    """A disc and a flat ring on the ground with a tall faint column: reads from the air."""
    return [
        {"name": name + " Disc", "position": [0, 0.15, 0], "components": [mesh("Cylinder", (radius * 2, 0.12, radius * 2), marker)]},
        {"name": name + " Ring", "position": [0, 0.3, 0], "rotation": [90, 0, 0],
         "components": [mesh("Torus", (radius * 2.3, radius * 2.3, 0.5), marker)]},
        {"name": name + " Beacon", "position": [0, beacon_height / 2, 0],
         "components": [mesh("Cylinder", (1.6, beacon_height, 1.6), beacon)]},
    ]


def gate(index, pos, yaw, origin):
    return {
        "name": "Gate %d" % (index + 1),
        "tag": "Checkpoint",
        "layer": "Trigger",
        "position": vec(pos[0] - origin[0], pos[1] - origin[1], pos[2] - origin[2]),
        "rotation": vec(0, yaw, 0),
        "components": [trigger((10, 10, 3)), {"class": "Aerolith.Contracts.CheckpointScript"}],
        "children": [{"name": "Ring", "components": [mesh("Torus", (14, 14, 1.4), "Gate")]}],
    }


def lift_until_open(scenery, points, step=8.0, ceiling=280.0):
    """Raises the two gates of each blocked leg a step at a time until every leg is open air (a
    course over hills and spires keeps its line, only higher where the rock is in the way)."""
    points = [list(p) for p in points]
    for _ in range(60):
        blocked = [i for i, (a, b) in enumerate(zip(points, points[1:])) if not scenery.open_line(a, b)]
        if not blocked:
            break
        for i in blocked:
            for p in (points[i], points[i + 1]):
                p[1] = min(ceiling, p[1] + step)
    return [tuple(p) for p in points]


def course_length(points, start):
    total = math.dist(start, points[0])
    for a, b in zip(points, points[1:]):
        total += math.dist(a, b)
    return total


def flying_time(points, start):
    """Seconds a newcomer takes from `start` through `points`: each leg at the cruise speed, or at
    the climb or descent rate where its height change takes longer than its length (a course
    up a mountain's face is flown as slowly as the helicopter climbs)."""
    total, prev = 0.0, start
    for p in points:
        rise = p[1] - prev[1]
        total += max(math.dist(prev, p) / CRUISE, rise / CLIMB if rise > 0 else -rise / DESCENT)
        prev = p
    return total


def terms(island, length, kind, flying=None):
    """Duration, fee and rewards of a contract `length` metres long that takes `flying` seconds
    (by default the length at the cruise speed; see the economy above)."""
    pay = ISLAND_PAY[island]
    slack = SLACK + (HOOK_SLACK if kind == "Transport" else 0.0)
    if flying is None:
        flying = length / CRUISE
    duration = int(round((flying + slack) / 5.0) * 5)
    # Pay grows with the distance up to about a 1.5 km job: a haul to another island takes longer
    # but is straight flying, and paying it by the metre would make it worth four City jobs a
    # minute, which the economy above does not allow.
    reward = CITY_BASE_REWARD + CITY_REWARD_PER_GATE * min(MAX_PAID_UNITS, max(3.0, length / 110.0))
    if kind == "Transport":
        reward *= 1.15  # the hook takes practice
    reward = int(round(reward * pay / 50.0) * 50)
    fee = int(round(reward * CITY_FEE_SHARE / 25.0) * 25)
    stars = 3 + int(pay * 1.2) + (1 if kind == "Transport" else 0)
    return {"duration": float(duration), "cost": fee, "rewardInCoins": reward, "rewardInStars": stars}


def checkpoint_contract(island, name, points, origin, point_pos, scenery=None):
    if not 5 <= len(points) <= 12:
        raise SystemExit("course %s has %d gates" % (name, len(points)))
    if scenery:
        points = lift_until_open(scenery, points)
        for i, (a, b) in enumerate(zip(points, points[1:])):
            if not scenery.open_line(a, b):
                raise SystemExit("course %s: the way from gate %d to gate %d is blocked" % (name, i + 1, i + 2))
    gates = []
    for i, p in enumerate(points):
        prev = points[i - 1] if i > 0 else point_pos
        nxt = points[i + 1] if i + 1 < len(points) else p
        dx, dz = (nxt[0] - prev[0]), (nxt[2] - prev[2])
        yaw = math.degrees(math.atan2(dx, dz))
        gates.append(gate(i, p, yaw, origin))
    fields = dict(terms(island, course_length(points, point_pos), "Checkpoints", flying_time(points, point_pos)))
    fields.update({"homeIsland": island, "finalIsland": island, "ringMaterial": mat("Gate"), "nextRingMaterial": mat("GateNext")})
    return {"name": name, "active": False, "components": [{"class": "CheckpointContractScript", "fields": fields}], "children": gates}


def cargo_object(kind, pos, origin):
    x, y, z = pos
    if kind == "tank":
        size, mass, look = (2.2, 2.2, 2.2), 260, "Tank"
        body = [mesh("Cylinder", size, look, cast=True)]
    elif kind == "long":
        size, mass, look = (1.6, 1.4, 3.6), 320, "Crate"
        body = [mesh("Box", size, look, cast=True)]
    else:
        size, mass, look = (2.0, 1.8, 2.0), 220, "Crate"
        body = [mesh("Box", size, look, cast=True)]
    obj = {
        "name": "Cargo",
        "tag": "cargo",
        "layer": "Cargo",
        "position": vec(x - origin[0], y + size[1] / 2 + 0.05 - origin[1], z - origin[2]),
        "components": body + [{"class": "BoxCollider", "fields": {"size": vec(*size)}},
                              {"class": "Rigidbody", "fields": {"mass": mass, "drag": 0.1, "angularDrag": 0.5}}],
        "children": [{"name": "Band", "components": [mesh("Box", (size[0] + 0.06, 0.2, size[2] + 0.06), "CrateBand")]}],
    }
    return obj


def transport_contract(island, final, name, cargo_pos, kind, drop_pos, origin, point_pos, path):
    length = math.dist(point_pos, cargo_pos) + math.dist(cargo_pos, drop_pos) * 1.3
    fields = dict(terms(island, length, "Transport"))
    fields.update({"homeIsland": island, "finalIsland": final,
                   "cargoObject": path + "/" + name + "/Cargo", "finishPosition": path + "/" + name + "/Delivery"})
    delivery = {
        "name": "Delivery",
        "tag": "DeliveryPoint",
        "layer": "Trigger",
        "position": vec(drop_pos[0] - origin[0], drop_pos[1] - origin[1], drop_pos[2] - origin[2]),
        "components": [trigger((14, 8, 14), (0, 4, 0)), {"class": "CargoDeliveryPositionScript"}],
        "children": ground_marker("Drop", 7, "DeliveryMarker", "DeliveryBeacon", 30),
    }
    return {"name": name, "active": False, "components": [{"class": "TransportContractScript", "fields": fields}],
            "children": [cargo_object(kind, cargo_pos, origin), delivery]}


def contract_point(island, name, pos, checkpoints, transports, root_path, start_index, scenery=None):
    """checkpoints: [(name, [gate positions])]; transports: [(name, final, cargo pos, kind, drop pos)].
    The point's pad is also a start point of its island (start_index), where a flight can resume."""
    path = name if not root_path else root_path + "/" + name
    children = ground_marker("Pad", 9, "ContractMarker", "ContractBeacon", 60)
    # Facing the island's middle, where its courses and drops are.
    cx, cz = ISLAND_MIDDLE.get(island, (0.0, 0.0))
    facing = math.degrees(math.atan2(cx - pos[0], cz - pos[2])) % 360.0
    children.append({"name": "Start", "position": [0, 1.5, 0], "rotation": vec(0, facing, 0),
                     "components": [{"class": "HelicopterLoadPosition", "fields": {"island": island, "index": start_index}}]})
    for cname, gates in checkpoints:
        children.append(checkpoint_contract(island, cname, gates, pos, pos, scenery or ISLANDS.get(island)))
    for tname, final, cargo_pos, kind, drop in transports:
        children.append(transport_contract(island, final, tname, cargo_pos, kind, drop, pos, pos, path))
    if not checkpoints or not any(t[1] == island for t in transports):
        raise SystemExit("%s needs a checkpoint contract and a transport that stays on %s" % (name, island))
    return {
        "name": name,
        "tag": "ContractPoint",
        "layer": "Trigger",
        "position": vec(*pos),
        "components": [trigger((18, 10, 18), (0, 5, 0)), {"class": "GetContractPositionScript", "fields": {"island": island}}],
        "children": children,
    }


def home(island, name, pos, price, index):
    return {
        "name": name,
        "tag": "HomeRadarMarker",
        "layer": "Trigger",
        "position": vec(*pos),
        "components": [trigger((14, 8, 14), (0, 4, 0)),
                       {"class": "HomePositionScript", "fields": {
                           "price": price, "island": island,
                           "homeMaterial": mat("HomeIcon"), "ownedHomeMaterial": mat("HomeIconOwned"),
                           "lightMaterial": mat("HomeLight"), "ownedLightMaterial": mat("HomeLightOwned"),
                           "standMaterial": mat("HomeStand"), "ownedStandMaterial": mat("HomeStandOwned"),
                           "stand": name + "/Stand", "light": name + "/Light", "icon": name + "/Icon"}}],
        "children": [
            {"name": "Stand", "layer": "Ground", "position": [0, 0.2, 0],
             "components": [mesh("Box", (16, 0.4, 16), "HomeStand", cast=True), {"class": "BoxCollider", "fields": {"size": [16, 0.4, 16]}}]},
            {"name": "Light", "position": [0, 12, 0], "components": [mesh("Cylinder", (1.2, 24, 1.2), "HomeLight")]},
            {"name": "Icon", "position": [0, 26, 0],
             "components": [mesh("Cone", (5, 4, 5), "HomeIcon"), {"class": "SpinAnimation", "fields": {"degreesPerSecond": 60, "axis": [0, 1, 0]}}]},
            {"name": "Start", "position": [0, 1.5, 0],
             "components": [{"class": "HelicopterLoadPosition", "fields": {"island": island, "index": index}}]},
        ],
    }


def collectible(island, index, pos, star, capacity):
    shape = [{"name": "Look", "rotation": [90, 0, 0], "components": [mesh("Cylinder", (3, 0.5, 3), "Coin", cast=True)]}] if not star else [
        {"name": "Upper", "position": [0, 1, 0], "components": [mesh("Cone", (2.6, 2, 2.6), "Star", cast=True)]},
        {"name": "Lower", "position": [0, -1, 0], "rotation": [180, 0, 0], "components": [mesh("Cone", (2.6, 2, 2.6), "Star", cast=True)]},
    ]
    return {
        "name": "%s %d" % ("Star" if star else "Coin", index),
        "tag": "Collectible",
        "layer": "Trigger",
        "position": vec(*pos),
        "components": [{"class": "SphereCollider", "fields": {"radius": 2.5, "isTrigger": True}},
                       {"class": "SpinAnimation", "fields": {"degreesPerSecond": 120, "axis": [0, 1, 0]}},
                       {"class": "CointStarScript", "fields": {"currency": "Star" if star else "Coin", "capacity": capacity, "island": island}}],
        "children": shape,
    }


def job_point(island, name, pos, jobs):
    return {
        "name": name,
        "tag": "JobRadarMarker",
        "layer": "Trigger",
        "position": vec(*pos),
        "components": [trigger((12, 8, 12), (0, 4, 0)), {"class": "JobPositionScript", "fields": {"jobs": jobs}}],
        "children": [{"name": "Marker", "position": [0, 0.2, 0], "components": [mesh("Cylinder", (12, 0.1, 12), "JobMarker")]}],
    }


def on_ground(island, x, z, lift=0.0):
    return (x, island.ground(x, z) + lift, z)


def air(island, x, z, above, floor=0.0):
    return (x, max(island.ground(x, z), floor) + above, z)


def collectibles(island, rng, count, region, height=(6, 20)):
    out = []
    tries = 0
    while len(out) < count and tries < 20000:
        tries += 1
        x, z = rng.uniform(region[0], region[1]), rng.uniform(region[2], region[3])
        g = island.ground(x, z)
        if g < 1.0 or not island.clear(x, z, 4):
            continue
        if any(math.hypot(x - p[0], z - p[2]) < 25 for _, p, _ in out):
            continue
        star = len(out) % 4 == 3
        out.append((star, (x, g + rng.uniform(*height), z), 5 if star else 50 * rng.randint(1, 4)))
    if len(out) < count:
        raise SystemExit("only %d collectibles on %s" % (len(out), island.name))
    return [collectible(island.name, i + 1, p, star, cap) for i, (star, p, cap) in enumerate(out)]


# --- the islands' jobs --------------------------------------------------------------------------

def city():
    isl = Island("City")
    rng = random.Random(11)
    taken = []
    # Contract points on the open waterfront and on the central plaza the city grid leaves free.
    harbour = on_ground(isl, -150, -40)
    central = on_ground(isl, 0, -300)
    # Courses follow the streets (x and z of -200, -120, ... 200) or clear the roofs, so that the
    # straight line from each gate to the next is open air.
    promenade = [(-150, 12, -70), (-60, 14, -60), (40, 16, -60), (130, 18, -60), (200, 22, -90), (200, 28, -180),
                 (200, 32, -260)]
    skyline = [(-120, 30, -100), (-120, 45, -180), (-120, 60, -260), (-120, 65, -340), (-40, 70, -340), (40, 60, -340),
               (40, 55, -420), (120, 45, -420)]
    slalom = [(-200, 22, -175), (-120, 22, -185), (-40, 22, -175), (40, 22, -185), (120, 22, -175), (200, 24, -180),
              (200, 28, -340), (200, 30, -500)]
    rooftops = [(40, 70, -340), (120, 80, -260), (40, 90, -180), (-40, 95, -260), (-120, 80, -340), (-40, 70, -420)]
    points = [
        contract_point("City", "Harbour Front Jobs", harbour,
                       [("Promenade Loop", promenade), ("Skyline Climb", skyline)],
                       [("Crates for the Central Plaza", "City", on_ground(isl, -110, -70), "crate", on_ground(isl, 80, -380)),
                        ("Water Tank for the Central Plaza", "City", on_ground(isl, -146.5, -43.5), "tank", on_ground(isl, 10, -318)),
                        ("Spare Parts for the Port", "Port", on_ground(isl, -90, -20), "long", (3500 + 150, 1.0, 2000 + 60))], "", 1),
        contract_point("City", "Central Plaza Jobs", central,
                       [("Downtown Slalom", slalom), ("Rooftop Circuit", rooftops)],
                       [("Scaffolding to the Waterfront", "City", on_ground(isl, 15, -285), "long", on_ground(isl, 60, -40)),
                        ("Generator for the Old Square", "City", on_ground(isl, -15, -320), "crate", on_ground(isl, -160, -140))], "", 2),
    ]
    homes = [home("City", "Harbour Loft", on_ground(isl, 110, -35), 8000, 10),
             home("City", "Plaza Penthouse", on_ground(isl, 80, -380), 15000, 11)]
    jobs = [job_point("City", "City Courier Desk", on_ground(isl, -200, -20),
                      [{"title": "Courier run", "price": 300, "destination": "Harbour Front Jobs"}])]
    return points + homes + jobs + collectibles(isl, rng, 24, (-230, 230, -530, -30), (8, 30))


def port():
    isl = Island("Port")
    rng = random.Random(23)
    quay_office = on_ground(isl, 150, -30)
    warehouse = on_ground(isl, -100, 20)
    cranes = [(300, 30, -150), (380, 35, -135), (430, 40, -20), (380, 30, 90), (300, 25, 100), (240, 20, -30)]
    basins = [(280, 8, -150), (400, 8, -150), (490, 10, -90), (400, 8, -30), (290, 8, -30), (290, 8, 90), (400, 8, 90),
              (490, 12, 150)]
    yards = [(-20, 20, -240), (40, 22, -180), (-60, 18, -120), (-20, 25, 60), (40, 22, 170), (-100, 28, 200),
             (-200, 30, 40)]
    warehouses = [(-160, 26, -90), (-210, 30, -150), (-160, 28, 180), (-60, 26, 260), (40, 20, 230)]
    points = [
        contract_point("Port", "Quay Office Jobs", quay_office,
                       [("Crane Weave", cranes), ("Basin Skim", basins)],
                       [("Container Spares to Quay 0", "Port", on_ground(isl, 120, -60), "crate", (380, 2.0, -210)),
                        ("Fuel Tank to Quay 3", "Port", on_ground(isl, 170, 10), "tank", (400, 2.0, 150)),
                        ("Machine Parts for the City", "City", on_ground(isl, 130, 20), "long", (-3500 + 60, 1.0, -2000 - 60))], "", 1),
        contract_point("Port", "Warehouse Yard Jobs", warehouse,
                       [("Stacks and Sheds", yards), ("Warehouse Round", warehouses)],
                       [("Pallets to the Far Shed", "Port", on_ground(isl, -80, 40), "crate", on_ground(isl, -60, 190)),
                        ("Timber to the Quay Front", "Port", on_ground(isl, -120, 0), "long", (230, 2.0, 100))], "", 2),
    ]
    homes = [home("Port", "Harbour Master's House", on_ground(isl, -230, -40), 18000, 10)]
    jobs = [job_point("Port", "Port Dispatch", on_ground(isl, 60, -20), [{"title": "Dock run", "price": 500, "destination": "Quay Office Jobs"}])]
    return points + homes + jobs + collectibles(isl, rng, 24, (-330, 330, -330, 330), (6, 24))


def airport():
    isl = Island("Airport")
    rng = random.Random(37)
    apron = on_ground(isl, 200, 30)
    hangars = on_ground(isl, 330, -60)
    runway = [(-600, 10, 250), (-380, 10, 250), (-160, 10, 250), (60, 10, 250), (280, 10, 250), (500, 12, 250),
              (640, 25, 150)]
    tower = [(160, 30, -60), (120, 50, -20), (80, 30, -60), (120, 20, -100), (200, 25, -160), (300, 30, -160),
             (400, 25, -100)]
    crosswind = [(-350, 15, -420), (-250, 15, -330), (-150, 15, -250), (-50, 15, -170), (50, 18, -90), (120, 22, 20)]
    hangar_row = [(150, 25, -140), (230, 25, -140), (310, 25, -140), (390, 25, -140), (450, 30, -60)]
    points = [
        contract_point("Airport", "Apron Jobs", apron,
                       [("Runway Low Pass", runway), ("Tower Orbit", tower)],
                       [("Baggage to Runway 09", "Airport", on_ground(isl, 240, 60), "crate", on_ground(isl, -500, 290)),
                        ("De-icing Tank to the Far Threshold", "Airport", on_ground(isl, 170, 60), "tank", on_ground(isl, 700, 200))], "", 1),
        contract_point("Airport", "Hangar Row Jobs", hangars,
                       [("Crosswind Runway", crosswind), ("Hangar Roofs", hangar_row)],
                       [("Engine Stand to the Tower", "Airport", on_ground(isl, 360, -40), "long", on_ground(isl, 140, -20)),
                        ("Air Freight for the City", "City", on_ground(isl, 300, -40), "crate", (4000 - 100, 1.0, -2500 + 0))], "", 2),
    ]
    homes = [home("Airport", "Pilot's Bungalow", on_ground(isl, 60, 60), 24000, 10)]
    jobs = [job_point("Airport", "Airport Ops", on_ground(isl, 250, -20), [{"title": "Ferry flight", "price": 700, "destination": "Apron Jobs"}])]
    return points + homes + jobs + collectibles(isl, rng, 24, (-800, 800, -600, 600), (6, 25))


def forest():
    isl = Island("Forest")
    rng = random.Random(53)
    taken = [(0.0, 0.0, 60.0)]
    ranger = find_spot(isl, (140, 60), 12, rng, taken)
    lake = find_spot(isl, (-260, -180), 12, rng, taken)
    ranger = on_ground(isl, *ranger)
    lake = on_ground(isl, *lake)

    def ridge(points, above):
        return [air(isl, x, z, above) for x, z in points]

    valley = ridge([(200, 120), (300, 220), (380, 120), (350, -40), (250, -120), (130, -60)], 18)
    treetops = ridge([(-100, 100), (-200, 200), (-320, 120), (-380, 0), (-300, -120), (-160, -60), (-60, 20)], 30)
    hills = ridge([(-300, -300), (-150, -380), (0, -330), (120, -250), (100, -120), (-40, -160)], 25)
    canopy = ridge([(-200, -100), (-100, -220), (50, -200), (180, -260), (300, -200)], 35)
    drop_a = find_spot(isl, (320, -160), 9, rng, taken)
    drop_b = find_spot(isl, (-120, 260), 9, rng, taken)
    drop_c = find_spot(isl, (-360, -60), 9, rng, taken)
    drop_d = find_spot(isl, (60, -300), 9, rng, taken)
    cargo_1 = find_spot(isl, (ranger[0] + 25, ranger[2] + 10), 3, rng, taken, spread=40)
    cargo_2 = find_spot(isl, (ranger[0] - 25, ranger[2] + 10), 3, rng, taken, spread=40)
    cargo_3 = find_spot(isl, (lake[0] + 25, lake[2]), 3, rng, taken, spread=40)
    cargo_4 = find_spot(isl, (lake[0] - 25, lake[2]), 3, rng, taken, spread=40)
    cargo_5 = find_spot(isl, (ranger[0], ranger[2] - 30), 3, rng, taken, spread=40)
    points = [
        contract_point("Forest", "Ranger Station Jobs", ranger,
                       [("Valley Run", valley), ("Treetop Trail", treetops)],
                       [("Supplies for the Lookout", "Forest", on_ground(isl, *cargo_1), "crate", on_ground(isl, *drop_a)),
                        ("Water Tank for the Camp", "Forest", on_ground(isl, *cargo_2), "tank", on_ground(isl, *drop_b)),
                        ("Timber for the City", "City", on_ground(isl, *cargo_5), "long", (-2500 + 60, 1.0, 3500 - 40))], "", 1),
        contract_point("Forest", "Lakeside Camp Jobs", lake,
                       [("Hill Hopper", hills), ("Canopy Sprint", canopy)],
                       [("Firewood to the West Clearing", "Forest", on_ground(isl, *cargo_3), "long", on_ground(isl, *drop_c)),
                        ("First-aid Kit for the Ridge", "Forest", on_ground(isl, *cargo_4), "crate", on_ground(isl, *drop_d))], "", 2),
    ]
    home_spot = find_spot(isl, (-60, 160), 10, rng, taken)
    homes = [home("Forest", "Forest Cabin", on_ground(isl, *home_spot), 22000, 10)]
    job_spot = find_spot(isl, (80, -90), 8, rng, taken)
    jobs = [job_point("Forest", "Ranger Radio", on_ground(isl, *job_spot), [{"title": "Patrol", "price": 600, "destination": "Ranger Station Jobs"}])]
    return points + homes + jobs + collectibles(isl, rng, 24, (-480, 480, -480, 480), (10, 30))


def rocky():
    isl = Island("Rocky")
    rng = random.Random(71)
    # The start pad is the one wide flat on the rock: the camps stand at its edges.
    taken = [(0.0, 0.0, 25.0)]
    base = on_ground(isl, *find_spot(isl, (50, 25), 12, rng, taken, spread=150))
    camp = on_ground(isl, *find_spot(isl, (-45, -40), 12, rng, taken, spread=150))

    def over(points, above):
        # Over the rock, never into it: the height of the highest ground near each gate.
        out = []
        for x, z in points:
            h = max(isl.ground(x + dx, z + dz) for dx in (-15, 0, 15) for dz in (-15, 0, 15))
            out.append((x, max(h, 0.0) + above, z))
        return out

    spires = over([(150, 150), (250, 50), (200, -100), (60, -200), (-80, -150), (-60, 40), (40, 120)], 25)
    gorge = over([(-200, -200), (-300, -80), (-250, 80), (-120, 180), (0, 250), (120, 260)], 22)
    summit = over([(-100, 300), (-260, 260), (-380, 120), (-400, -60), (-300, -260), (-120, -340)], 30)
    coast = over([(400, 0), (350, 250), (150, 420), (-100, 450), (-350, 350), (-480, 120)], 20)
    drop_a = find_spot(isl, (220, -40), 9, rng, taken, spread=200)
    drop_b = find_spot(isl, (-60, 180), 9, rng, taken, spread=200)
    drop_c = find_spot(isl, (-300, -40), 9, rng, taken, spread=200)
    drop_d = find_spot(isl, (60, -220), 9, rng, taken, spread=200)
    c1 = find_spot(isl, (base[0] + 22, base[2] + 10), 3, rng, taken, spread=40)
    c2 = find_spot(isl, (base[0] - 22, base[2] + 10), 3, rng, taken, spread=40)
    c3 = find_spot(isl, (camp[0] + 22, camp[2]), 3, rng, taken, spread=40)
    c4 = find_spot(isl, (camp[0] - 22, camp[2]), 3, rng, taken, spread=40)
    points = [
        contract_point("Rocky", "Base Camp Jobs", base,
                       [("Spire Slalom", spires), ("Gorge Run", gorge)],
                       [("Climbing Gear to the East Ledge", "Rocky", on_ground(isl, *c1), "crate", on_ground(isl, *drop_a)),
                        ("Radio Mast to the North Shelf", "Rocky", on_ground(isl, *c2), "long", on_ground(isl, *drop_b))], "", 1),
        contract_point("Rocky", "Quarry Camp Jobs", camp,
                       [("Summit Circuit", summit), ("Coast Cliffs", coast)],
                       [("Water for the West Shelter", "Rocky", on_ground(isl, *c3), "tank", on_ground(isl, *drop_c)),
                        ("Rock Samples to the Lab", "Rocky", on_ground(isl, *c4), "crate", on_ground(isl, *drop_d))], "", 2),
    ]
    home_spot = find_spot(isl, (40, 100), 10, rng, taken, spread=200)
    homes = [home("Rocky", "Cliff Refuge", on_ground(isl, *home_spot), 30000, 10)]
    job_spot = find_spot(isl, (-60, 60), 8, rng, taken, spread=200)
    jobs = [job_point("Rocky", "Mountain Rescue", on_ground(isl, *job_spot), [{"title": "Rescue", "price": 900, "destination": "Base Camp Jobs"}])]
    return points + homes + jobs + collectibles(isl, rng, 24, (-450, 450, -450, 450), (10, 30))


# --- the pages ------------------------------------------------------------------------------------

def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 40), pivot=None):
    f = {"anchorMin": list(anchor), "anchorMax": list(anchor), "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        f["pivot"] = list(pivot)
    return {"class": "RectTransform", "fields": f}


def ui(name, components, children=None, active=None):
    o = {"name": name, "layer": "UI", "components": components}
    if children:
        o["children"] = children
    if active is not None:
        o["active"] = active
    return o


def text(name, pos, size, value, font=22, color=None, align=None):
    f = {"text": value, "fontSize": font}
    if color:
        f["color"] = color
    if align:
        f["alignment"] = align
    return ui(name, [rect(pos=pos, size=size), {"class": "Text", "fields": f}])


def button(name, pos, size, label, color):
    return ui(name, [rect(pos=pos, size=size), {"class": "Button"},
                     {"class": "UIImage", "fields": {"color": color, "rounding": 16, "outline": [1, 1, 1, 0.22]}},
                     {"class": "Text", "fields": {"text": label, "fontSize": 22}}])


def panel(size, pos=(0, 0)):
    return ui("Panel", [rect(pos=pos, size=size),
                        {"class": "UIImage", "fields": {"color": [0.07, 0.1, 0.17, 0.94], "rounding": 18, "outline": [1, 1, 1, 0.18]}}])


def balances(y):
    return [
        ui("CoinIcon", [rect(pos=(-150, y), size=(30, 30)), {"class": "UIImage", "fields": {"sprite": "UI/Sprites/Coin", "shape": "Circle"}}]),
        text("Coins", (-80, y), (110, 34), "0", 24, align="Left"),
        ui("StarIcon", [rect(pos=(40, y), size=(30, 30)), {"class": "UIImage", "fields": {"color": [1.0, 0.87, 0.22, 1], "shape": "Star"}}]),
        text("Stars", (110, y), (110, 34), "0", 24, align="Left"),
    ]


def cover(name, script, fields, children):
    return {"prefab": ui(name, [rect(anchor=(0, 0), size=(0, 0)) | {"fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                                 {"class": "UIImage", "fields": {"color": [0.02, 0.03, 0.06, 0.55]}},
                                 {"class": script, "fields": fields}], children, active=False)}


def offer_column(prefix, x, title, colour, button_name):
    return [
        ui(prefix + "Card", [rect(pos=(x, -10), size=(250, 250)),
                             {"class": "UIImage", "fields": {"color": [0.11, 0.15, 0.24, 1], "rounding": 14, "outline": colour[:3] + [0.6]}}]),
        text(prefix + "Title", (x, 90), (240, 34), title, 24, colour),
        text(prefix + "RewardLabel", (x - 60, 50), (110, 28), "Reward", 18, [0.7, 0.8, 0.92, 1], "Left"),
        text(prefix + "Money", (x + 60, 50), (110, 28), "0", 20, align="Right"),
        text(prefix + "StarsLabel", (x - 60, 18), (110, 28), "Stars", 18, [0.7, 0.8, 0.92, 1], "Left"),
        text(prefix + "Stars", (x + 60, 18), (110, 28), "0", 20, align="Right"),
        text(prefix + "TimeLabel", (x - 60, -14), (110, 28), "Time", 18, [0.7, 0.8, 0.92, 1], "Left"),
        text(prefix + "Duration", (x + 60, -14), (110, 28), "00:00", 20, align="Right"),
        text(prefix + "FeeLabel", (x - 60, -46), (110, 28), "Fee", 18, [0.7, 0.8, 0.92, 1], "Left"),
        text(prefix + "Price", (x + 60, -46), (110, 28), "0", 20, align="Right"),
        button(button_name, (x, -100), (200, 50), "TAKE", [0.2, 0.66, 0.32, 1]),
    ]


def no_money(name):
    return ui(name, [rect(anchor=(0.5, 0.5), size=(1280, 720)), {"class": "UIImage", "fields": {"color": [0, 0, 0, 0.45]}},
                     {"class": "NoMoneyScript"}],
              [ui("Box", [rect(size=(380, 200)), {"class": "UIImage", "fields": {"color": [0.16, 0.08, 0.08, 0.97], "rounding": 16, "outline": [1, 0.5, 0.4, 0.6]}}]),
               text("Message", (0, 40), (360, 60), "Not enough coins", 28, [1.0, 0.55, 0.45, 1]),
               button("Close", (0, -45), (180, 50), "OK", [0.22, 0.27, 0.36, 1])], active=False)


def contracts_page():
    children = [panel((640, 470)), text("Title", (0, 195), (600, 44), "CONTRACTS", 34, [1.0, 0.8, 0.2, 1])]
    children += balances(150)
    children += offer_column("Checkpoint", -150, "Checkpoint run", [0.4, 0.85, 1.0, 1], "TakeCheckpoints")
    children += offer_column("Transport", 150, "Cargo transport", [0.35, 1.0, 0.5, 1], "TakeTransport")
    children += [button("Back", (0, -190), (200, 48), "BACK", [0.22, 0.27, 0.36, 1]), no_money("NoMoney")]
    fields = {
        "noMoneyPage": "NoMoney", "coinsText": "Coins", "starsText": "Stars",
        "checkpointRewardInStarsText": "CheckpointStars", "checkpointRewardInMoneyText": "CheckpointMoney",
        "checkpointDurationText": "CheckpointDuration", "checkpointPriceText": "CheckpointPrice",
        "transportationRewardInStarsText": "TransportStars", "transportationRewardInMoneyText": "TransportMoney",
        "transportationDurationText": "TransportDuration", "transportationPriceText": "TransportPrice",
        "checkpointsButton": "TakeCheckpoints", "transportButton": "TakeTransport",
    }
    return cover("ContractsPage", "ContractsPageScript", fields, children)


def result_page(name, script, title, colour, buttons):
    children = [panel((480, 430)), text("Title", (0, 170), (440, 48), title, 36, colour)]
    children += balances(120)
    children += [
        ui("TypeImage", [rect(pos=(-150, 60), size=(40, 40)), {"class": "UIImage", "fields": {"shape": "Circle", "color": [1, 1, 1, 1]}}]),
        text("Type", (20, 60), (280, 36), "", 26, align="Left"),
        text("RewardLabel", (-110, 10), (160, 30), "Coins", 20, [0.7, 0.8, 0.92, 1], "Left"),
        text("Reward", (80, 10), (200, 30), "0 / 0", 22, align="Right"),
        text("StarsLabel", (-110, -26), (160, 30), "Stars", 20, [0.7, 0.8, 0.92, 1], "Left"),
        text("RewardStars", (80, -26), (200, 30), "0 / 0", 22, align="Right"),
        text("TimeLabel", (-110, -62), (160, 30), "Time", 20, [0.7, 0.8, 0.92, 1], "Left"),
        text("Time", (80, -62), (200, 30), "00:00 / 00:00", 22, align="Right"),
    ] + buttons
    fields = {"coinsText": "Coins", "starsText": "Stars", "contractTypeText": "Type", "rewardInCoinsText": "Reward",
              "rewardInStarsText": "RewardStars", "spentTimeText": "Time", "contractTypeImage": "TypeImage",
              "checkpointsTypeSprite": "UI/Sprites/CheckpointsContract", "transportTypeSprite": "UI/Sprites/TransportContract"}
    return cover(name, script, fields, children)


def home_pages():
    buy = cover("BuyHomePage", "BuyHomeUIScript",
                {"titleText": "Name", "priceText": "Price", "coinsText": "Coins", "noMoneyPage": "NoMoney"},
                [panel((460, 360)), text("Title", (0, 140), (420, 44), "BUY THIS HOME?", 32, [0.5, 0.9, 1.0, 1]),
                 text("Name", (0, 92), (420, 34), "", 24),
                 text("PriceLabel", (-80, 40), (160, 30), "Price", 20, [0.7, 0.8, 0.92, 1], "Left"),
                 text("Price", (80, 40), (160, 30), "0", 22, align="Right"),
                 text("CoinsLabel", (-80, 4), (160, 30), "Your coins", 20, [0.7, 0.8, 0.92, 1], "Left"),
                 text("Coins", (80, 4), (160, 30), "0", 22, align="Right"),
                 button("Buy", (0, -60), (220, 52), "BUY", [0.2, 0.66, 0.32, 1]),
                 button("Back", (0, -125), (220, 48), "NOT NOW", [0.22, 0.27, 0.36, 1]), no_money("NoMoney")])
    save = cover("SaveHomePage", "SaveHomeUIScript", {"titleText": "Name"},
                 [panel((460, 300)), text("Title", (0, 110), (420, 44), "YOUR HOME", 32, [0.45, 1.0, 0.55, 1]),
                  text("Name", (0, 62), (420, 34), "", 24),
                  text("Hint", (0, 20), (420, 30), "Save here: your next flight starts on this pad", 17, [0.7, 0.8, 0.92, 1]),
                  button("Save", (0, -40), (220, 52), "SAVE FLIGHT", [0.2, 0.66, 0.32, 1]),
                  button("Back", (0, -105), (220, 48), "BACK", [0.22, 0.27, 0.36, 1])])
    return buy, save


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1, separators=(",", ": "))
        f.write("\n")


def main():
    for name, fields in MATERIALS.items():
        write(os.path.join(CONTENT, "Materials", "Contracts", name + ".json"), {"asset": "Material", "fields": fields})
    for name, build in [("City", city), ("Port", port), ("Airport", airport), ("Forest", forest), ("Rocky", rocky)]:
        write(os.path.join(CONTENT, "World", "Jobs", name + ".json"), {"prefab": {"name": name + " Jobs", "children": build()}})
    write(os.path.join(CONTENT, "UI", "Sprites", "CheckpointsContract.json"), {"asset": "Sprite", "fields": {"tint": [0.4, 0.85, 1.0, 1]}})
    write(os.path.join(CONTENT, "UI", "Sprites", "TransportContract.json"), {"asset": "Sprite", "fields": {"tint": [0.35, 1.0, 0.5, 1]}})
    write(os.path.join(CONTENT, "UI", "ContractsPage.json"), contracts_page())
    write(os.path.join(CONTENT, "UI", "ContractFinishedPage.json"),
          result_page("ContractFinishedPage", "ContractFinishedPageScript", "CONTRACT DONE", [0.45, 1.0, 0.55, 1],
                      [button("Continue", (0, -130), (220, 52), "CONTINUE", [0.2, 0.66, 0.32, 1])]))
    write(os.path.join(CONTENT, "UI", "ContractFailedPage.json"),
          result_page("ContractFailedPage", "ContractFailedPageScript", "CONTRACT FAILED", [1.0, 0.42, 0.32, 1],
                      [button("Back", (0, -130), (220, 52), "BACK", [0.22, 0.27, 0.36, 1])]))
    buy, save = home_pages()
    write(os.path.join(CONTENT, "UI", "BuyHomePage.json"), buy)
    write(os.path.join(CONTENT, "UI", "SaveHomePage.json"), save)


if __name__ == "__main__":
    main()
