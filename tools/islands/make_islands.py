#!/usr/bin/env python3
"""Writes the island prefabs content/Islands/<Name>.json and their materials.

The repetitive parts (building grids, tree scatter, container stacks, runway markings) are
generated here so that the prefabs stay consistent and small; the output is committed and this
script is its source. Run from anywhere: python3 tools/islands/make_islands.py

Terrain heights are not written: each prefab carries a ProceduralTerrain whose values the game
expands on load. Objects standing on hills are placed with a copy of that height function, so
the two must change together (a test checks the trees stand on the ground).
"""
import json
import math
import os
import random

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")
MASK = 0xFFFFFFFF

MATERIALS = {
    "Asphalt": ("#3a3c40", 0.15), "Concrete": ("#a9a79f", 0.2), "Sidewalk": ("#c8c3b8", 0.2),
    "BuildingA": ("#d9cfc1", 0.3), "BuildingB": ("#9aa6b2", 0.5), "BuildingC": ("#c98f6b", 0.25),
    "BuildingD": ("#6f8faf", 0.6), "BuildingE": ("#e8e4d8", 0.35), "BuildingF": ("#8c7f73", 0.25),
    "Quay": ("#8a8478", 0.15), "Crane": ("#e0b323", 0.4), "CraneDark": ("#4a4d52", 0.4),
    "ContainerRed": ("#b23a2e", 0.3), "ContainerBlue": ("#2e5fa8", 0.3), "ContainerGreen": ("#3f8a4a", 0.3),
    "ContainerOrange": ("#d9772b", 0.3), "ContainerWhite": ("#e6e6e0", 0.3), "ContainerGrey": ("#7c8288", 0.3),
    "Warehouse": ("#b7b2a6", 0.3), "Runway": ("#2f3134", 0.1), "RunwayMark": ("#f2f2ee", 0.2),
    "Tower": ("#d8d8d2", 0.4), "TowerGlass": ("#3d6f8f", 0.9), "Hangar": ("#9fa8ae", 0.55),
    "Trunk": ("#5b4330", 0.1), "LeavesA": ("#2f6b34", 0.1), "LeavesB": ("#3d7d3a", 0.1),
    "LeavesC": ("#24552c", 0.1), "RockA": ("#6d6a66", 0.15), "RockB": ("#57524d", 0.15),
    "Surf": ("#d4ebe8", 0.2), "Shallows": ("#3f9cad", 0.7), "Pavement": ("#b9b4aa", 0.2),
    "LaneMark": ("#e8e6dc", 0.2), "TaxiMark": ("#e2b53a", 0.2), "Grass": ("#4f8a3c", 0.1),
    "Pond": ("#2f6f86", 0.8), "RoofPlant": ("#7d8186", 0.3), "Helipad": ("#3b3f45", 0.2),
    "Bollard": ("#2c2e31", 0.4), "HullRed": ("#8e2a24", 0.35), "HullBlue": ("#26456e", 0.35),
    "HullBlack": ("#25282c", 0.35), "Deck": ("#b9bcb6", 0.3), "Funnel": ("#d8a72a", 0.4),
    "Fuselage": ("#eef0f2", 0.6), "Tail": ("#2f5fa0", 0.5), "LeavesBroad": ("#4e8a36", 0.1),
    "LeavesBirch": ("#8db24a", 0.1), "BirchBark": ("#dcd8cc", 0.2), "Timber": ("#7a5434", 0.15),
    "RoofRed": ("#8f3b2b", 0.2), "Gravel": ("#8d8474", 0.1), "Lake": ("#2c5f78", 0.8),
    "LighthouseWhite": ("#f1efe8", 0.4), "LighthouseRed": ("#b3302a", 0.4), "Lantern": ("#f6e7a8", 0.9),
    "FarLand": ("#6f9a4f", 0.1), "FarSand": ("#d2c294", 0.1), "FarRock": ("#7d766c", 0.1),
    "FarCity": ("#a3a7ad", 0.3), "FarSnow": ("#e9edf1", 0.2), "LampPost": ("#3d4044", 0.45),
    "LampHead": ("#d8d5c8", 0.5),
}

# Materials the shader paints a pattern on: building walls in windows, the surf as foam.
PATTERNS = {"BuildingA": "Facade", "BuildingB": "Facade", "BuildingC": "Facade", "BuildingD": "Facade",
            "BuildingE": "Facade", "BuildingF": "Facade", "Surf": "Foam", "Shallows": "Shallows"}

# Night lights: sRGB colour and size in metres of each kind of lamp.
LAMPS = {"street": ("#ffc47a", 3.2), "quay": ("#ffd9a0", 3.4), "runway edge": ("#fff2c8", 2.8),
         "threshold": ("#62ff8e", 3.0), "taxiway": ("#5a86ff", 2.0), "lantern": ("#fff3b8", 9.0),
         "far": ("#e0a860", 8.0)}


def r2(v):
    return round(float(v), 2)


def vec(x, y, z):
    return [r2(x), r2(y), r2(z)]


def material(name):
    return "Materials/Islands/" + name


def solid(name, shape, pos, size, mat, rot=None, tag=None, collider=True, children=None, shadow=True):
    """A static piece of scenery: a procedural mesh and, usually, a box around it."""
    obj = {"name": name, "layer": "Ground", "position": vec(*pos)}
    if rot:
        obj["rotation"] = vec(*rot)
    if tag:
        obj["tag"] = tag
    comps = [{"class": "MeshRenderer", "fields": {"shape": shape, "size": vec(*size), "material": material(mat)}}]
    if not shadow:
        comps[0]["fields"]["castShadows"] = False
    if collider:
        comps.append({"class": "BoxCollider", "fields": {"size": vec(*size)}})
    obj["components"] = comps
    if children:
        obj["children"] = children
    return obj


# --- a copy of ProceduralTerrain's height function -----------------------------------------

def _hash(x, z, seed):
    h = (seed * 0x9E3779B9) & MASK
    h ^= (x * 0x85EBCA6B) & MASK
    h = ((h << 13) | (h >> 19)) & MASK
    h ^= (z * 0xC2B2AE35) & MASK
    h ^= h >> 16
    h = (h * 0x7FEB352D) & MASK
    h ^= h >> 15
    h = (h * 0x846CA68B) & MASK
    h ^= h >> 16
    return h


def _lattice(x, z, seed):
    return (_hash(x & MASK, z & MASK, seed) >> 8) / 16777216.0


def _smooth(t):
    return t * t * (3.0 - 2.0 * t)


def value_noise(x, z, seed):
    fx, fz = math.floor(x), math.floor(z)
    ix, iz = int(fx), int(fz)
    tx, tz = _smooth(x - fx), _smooth(z - fz)
    a, b = _lattice(ix, iz, seed), _lattice(ix + 1, iz, seed)
    c, d = _lattice(ix, iz + 1, seed), _lattice(ix + 1, iz + 1, seed)
    top, bottom = a + (b - a) * tx, c + (d - c) * tx
    return top + (bottom - top) * tz


TERRAIN_DEFAULTS = {
    "seed": 1, "resolution": 129, "size": 1200.0, "baseHeight": 3.0, "seaDepth": 12.0, "islandRadius": 500.0,
    "coastWidth": 0.15, "hillHeight": 30.0, "noiseScale": 250.0, "octaves": 4, "persistence": 0.5,
    "cliffSteepness": 0.0, "peakSharpness": 1.0, "ridge": 0.0, "padCenter": [0, 0, 0], "padRadius": 40.0,
    "padBlend": 40.0, "padHeight": 1.0, "valleyHeading": 0.0, "valleyWidth": 0.0, "valleyBlend": 60.0,
}


def valley_at(p, x, z):
    """1 on the floor of the valley from the pad to the sea, 0 outside it (ProceduralTerrain)."""
    if p["valleyWidth"] <= 0.0:
        return 0.0
    heading = math.radians(p["valleyHeading"])
    dx, dz = math.sin(heading), math.cos(heading)
    px, pz = x - p["padCenter"][0], z - p["padCenter"][2]
    along = max(px * dx + pz * dz, 0.0)
    across = math.hypot(px - along * dx, pz - along * dz)
    half = 0.5 * p["valleyWidth"] * (1.0 + along / max(p["islandRadius"], 1.0))
    if across <= half:
        return 1.0
    if p["valleyBlend"] <= 0.0 or across >= half + p["valleyBlend"]:
        return 0.0
    return 1.0 - _smooth((across - half) / p["valleyBlend"])


def terrain_height(t, x, z):
    p = dict(TERRAIN_DEFAULTS, **t)
    radius = max(p["islandRadius"], 1.0)
    r = math.hypot(x, z) / radius
    coast = max(p["coastWidth"], 0.01)
    land = min(max((1.0 - r) / coast, 0.0), 1.0)
    land = land ** (1.0 - 0.9 * min(max(p["cliffSteepness"], 0.0), 1.0))
    land = _smooth(land)
    scale = max(p["noiseScale"], 1.0)
    total = weight = 0.0
    s = 0.0
    weight = 1.0
    freq = 1.0
    for i in range(min(max(p["octaves"], 1), 8)):
        n = value_noise(x / scale * freq, z / scale * freq, (p["seed"] + i * 7919) & MASK)
        folded = 1.0 - abs(2.0 * n - 1.0)
        n += (folded - n) * min(max(p["ridge"], 0.0), 1.0)
        s += n * weight
        total += weight
        weight *= p["persistence"]
        freq *= 2.0
    n = s / total
    if p["peakSharpness"] > 0.0:
        n = n ** p["peakSharpness"]
    inland = min(max(1.0 - r, 0.0), 1.0)
    ground = p["baseHeight"] + p["hillHeight"] * n * math.sqrt(inland)
    ground += (p["padHeight"] + 1.0 - ground) * 0.985 * valley_at(p, x, z)
    h = -p["seaDepth"] + (ground + p["seaDepth"]) * land
    cell = p["size"] / ((257 if p["resolution"] > 193 else 129) - 1)
    level = p["padRadius"] + 1.41421356 * cell
    dx, dz = x - p["padCenter"][0], z - p["padCenter"][2]
    dp = math.hypot(dx, dz)
    if dp <= level:
        return p["padHeight"]
    if p["padBlend"] > 0.0 and dp < level + p["padBlend"]:
        k = _smooth((dp - level) / p["padBlend"])
        h = p["padHeight"] + (h - p["padHeight"]) * k
    return h


def ground_height(t, x, z):
    """The height the game's collider reports: the function sampled on the grid, then
    interpolated across the cell's two triangles the way the collider does."""
    p = dict(TERRAIN_DEFAULTS, **t)
    n = 257 if p["resolution"] > 193 else 129
    size = p["size"]
    last = n - 1
    gx = min(max((x + size / 2) / size * last, 0.0), last)
    gz = min(max((z + size / 2) / size * last, 0.0), last)
    ix, iz = min(int(gx), n - 2), min(int(gz), n - 2)
    fx, fz = gx - ix, gz - iz
    step = size / last

    def at(i, k):
        return terrain_height(t, i * step - size / 2, k * step - size / 2)

    h00, h10, h01, h11 = at(ix, iz), at(ix + 1, iz), at(ix, iz + 1), at(ix + 1, iz + 1)
    if fx + fz <= 1.0:
        return h00 + fx * (h10 - h00) + fz * (h01 - h00)
    return h11 + (1.0 - fx) * (h01 - h11) + (1.0 - fz) * (h10 - h11)


def terrain_object(t):
    size = t["size"]
    return {
        "name": "Terrain",
        "layer": "Ground",
        "position": vec(-size / 2, 0, -size / 2),
        "components": [
            {"class": "ProceduralTerrain", "fields": t},
            {"class": "HeightfieldCollider", "fields": {"resolution": t["resolution"], "size": [size, 0, size]}},
        ],
    }


def pad_clear(x, z, margin=70.0):
    """The start pad sits at the island root; keep scenery off it and its approach."""
    return math.hypot(x, z) > margin


def waterline(t, level=0.0, rays=48):
    """The nearest and farthest distance from the island centre at which the ground the game
    draws falls below `level`, over `rays` directions."""
    p = dict(TERRAIN_DEFAULTS, **t)
    radius = p["islandRadius"]
    found = []
    for k in range(rays):
        a = 2.0 * math.pi * k / rays
        c, s = math.cos(a), math.sin(a)
        r = radius * (1.0 - max(p["coastWidth"], 0.01)) * 0.5
        while r < radius and ground_height(t, r * c, r * s) > level:
            r += 1.0
        found.append(r)
    return min(found), max(found)


def shore(t, centre=(0.0, 0.0)):
    """A surf line and a lighter band of shallows just off the beach: flat rings lying on the
    sea, wide enough inward that their inner edge stays under the beach. The shallows are solid
    near the beach and fade evenly into the open sea over their outer metres; the surf's foam is
    dense at the beach and thins out in streaks (the shader's patterns). The shallows come first,
    so the surf is drawn over them."""
    _, far = waterline(t, 0.15)
    cx, cz = centre
    rings = []
    for name, reach, y, mat in (("Shallows", 24.0, 0.08, "Shallows"), ("Surf", 10.0, 0.14, "Surf")):
        d = 2.0 * (far + reach)
        rings.append(solid(name, "Torus", (cx, y, cz), (d, d, 0.12), mat, rot=(90, 0, 0), collider=False))
    return rings


def night_lights(name, points, kind, pos=(0.0, 0.0, 0.0)):
    """Lamps that glow at night, `points` in the object's frame: one draw for all of them."""
    colour, size = LAMPS[kind]
    return {"name": name, "layer": "Ground", "position": vec(*pos),
            "components": [{"class": "NightLights",
                            "fields": {"points": [vec(*p) for p in points], "color": colour, "size": size}}]}


def lamp_posts(name, points, ground, head=True, pos=(0.0, 0.0, 0.0)):
    """A thin post under every lamp from `ground` up to it, with a lamp head on top where `head`;
    boxes without colliders, which the game merges into a few draws."""
    posts = []
    for k, (x, y, z) in enumerate(points):
        h = y - ground
        if h <= 0.05:
            continue
        width = 0.22 if h > 2.0 else 0.3
        children = [solid("Head", "Box", (0, h / 2 + 0.12, 0), (0.75, 0.24, 0.45), "LampHead", collider=False)] if head else None
        posts.append(solid("%s %d" % (name, k), "Box", (x, ground + h / 2 - 0.1, z), (width, h, width), "LampPost",
                           collider=False, children=children, shadow=head))
    if pos != (0.0, 0.0, 0.0):
        for post in posts:
            post["position"] = vec(post["position"][0] + pos[0], post["position"][1] + pos[1], post["position"][2] + pos[2])
    return posts


def along(x0, z0, x1, z1, spacing, y):
    """Points every `spacing` metres on the line from (x0, z0) to (x1, z1), both ends included."""
    steps = max(1, int(round(math.hypot(x1 - x0, z1 - z0) / spacing)))
    return [(x0 + (x1 - x0) * i / steps, y, z0 + (z1 - z0) * i / steps) for i in range(steps + 1)]


def skyline(prefab, cell=110.0, most=10):
    """Tall boxes of the full scenery merged per cell of a coarse grid: one box each, as wide
    as what stands in it and as high as its average, the biggest first."""
    cells = {}
    for child in prefab["prefab"]["children"]:
        comps = {c["class"]: c["fields"] for c in child.get("components", [])}
        mesh = comps.get("MeshRenderer")
        if (not mesh or mesh["shape"] != "Box" or "BoxCollider" not in comps or mesh["size"][1] < 8.0
                or child.get("rotation")):
            continue
        (x, y, z), (w, h, d) = child["position"], mesh["size"]
        key = (math.floor(x / cell), math.floor(z / cell))
        cells.setdefault(key, []).append((x - w / 2, x + w / 2, z - d / 2, z + d / 2, y + h / 2, w * d))
    boxes = []
    for key, items in sorted(cells.items()):
        x0, x1 = min(i[0] for i in items), max(i[1] for i in items)
        z0, z1 = min(i[2] for i in items), max(i[3] for i in items)
        area = sum(i[5] for i in items)
        top = sum(i[4] * i[5] for i in items) / area
        boxes.append((area, key, (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0, top))
    boxes.sort(key=lambda b: (-b[0], b[1]))
    return [solid("Far Block %d" % i, "Box", (x, top / 2, z), (0.8 * w, top, 0.8 * d), "FarCity", collider=False,
                  shadow=False)
            for i, (_, _, x, z, w, d, top) in enumerate(boxes[:most])]


def ground_cover(name, t, mat, beach):
    """A flat island's level ground dressed as what it is (a paved yard, an airfield's grass),
    leaving a band of beach `beach` metres wide at the water."""
    near, _ = waterline(t, 0.0)
    d = 2.0 * (near - beach)
    # Its top a hand's breadth over the level ground, so the two do not flicker at a distance.
    return solid(name, "Cylinder", (0, t["padHeight"], 0), (d, 0.24, d), mat, collider=False)


def far_view(name, t, centre, extras):
    """The island as seen from the horizon while its scenery is not loaded: its land as a low
    disc and its highest ground as a few cones, all from the same height function, plus
    `extras` (the skyline of a city, a crane) in the island's frame. A handful of draws."""
    cx, cz = centre
    p = dict(TERRAIN_DEFAULTS, **t)
    _, far = waterline(t, 0.0)
    # Kept below the real ground, so the moment both show (as the scenery comes in) looks the same.
    parts = [solid("Far Beach", "Cylinder", (cx, 0.25, cz), (2 * far, 0.5, 2 * far), "FarSand", collider=False, shadow=False),
             solid("Far Land", "Cylinder", (cx, 0.45, cz), (2 * far * 0.93, 0.9, 2 * far * 0.93), "FarLand",
                   collider=False, shadow=False)]
    # The highest sample of each cell of a coarse grid becomes a cone, if it stands out.
    cells, radius = 5, p["islandRadius"]
    peaks = []
    for i in range(cells):
        for k in range(cells):
            best = None
            for a in range(6):
                for b in range(6):
                    x = -radius + (i + (a + 0.5) / 6) * 2 * radius / cells
                    z = -radius + (k + (b + 0.5) / 6) * 2 * radius / cells
                    h = terrain_height(t, x, z)
                    if best is None or h > best[0]:
                        best = (h, x, z)
            if best[0] > 12.0:
                peaks.append(best)
    peaks.sort(reverse=True)
    top = peaks[0][0] if peaks else 0.0
    for n, (h, x, z) in enumerate(peaks[:8]):
        w = 2 * radius / cells * 1.3
        snowy = top > 150.0 and h > 0.75 * top
        parts.append(solid("Far Hill %d" % n, "Cone", (cx + x, h / 2, cz + z), (w, h, w),
                           "FarSnow" if snowy else ("FarRock" if top > 150.0 else "FarLand"), collider=False,
                           shadow=False))
    parts += extras
    # At night the silhouettes sink into the dark: a ring of shore lamps and a lamp on every
    # block of a skyline show where the island lies.
    lamps = [(cx + 0.9 * far * math.cos(2 * math.pi * k / 16), 3.0, cz + 0.9 * far * math.sin(2 * math.pi * k / 16))
             for k in range(16)]
    for extra in extras:
        (x, y, z), size = extra["position"], extra["components"][0]["fields"]["size"]
        lamps.append((x, y + size[1] / 2, z))
    parts.append(night_lights("Far Lights", lamps, "far"))
    return {"prefab": {"name": name + " Far", "components": [{"class": "FarScenery", "fields": {"prefabName": name}}],
                       "children": parts}}


# --- the islands ----------------------------------------------------------------------------

def city():
    rng = random.Random(101)
    # A flat plateau with a quay edge: the start pad stands on the waterfront at the island root
    # and the city spreads south of it, so a flight north leaves over open water at once.
    centre_z = -300.0
    t = {"seed": 11, "resolution": 129, "size": 900.0, "baseHeight": 2.0, "islandRadius": 340.0,
         "coastWidth": 0.12, "hillHeight": 6.0, "noiseScale": 200.0, "octaves": 3,
         "padRadius": 320.0, "padBlend": 40.0, "padHeight": 1.0}
    terrain = terrain_object(t)
    terrain["position"][2] = r2(terrain["position"][2] + centre_z)
    objs = [terrain]
    block, street, n = 60.0, 20.0, 5
    pitch = block + street
    extent = n * pitch
    y = t["padHeight"]
    objs += shore(t, (0.0, centre_z))
    # Pavement under the whole grid, so the blocks between buildings read as town, not sand.
    objs.append(solid("Pavement", "Box", (0, y, centre_z), (extent + street + 8, 0.14, extent + street + 8),
                      "Pavement", collider=False))
    for i in range(n + 1):
        c = -extent / 2 + i * pitch
        objs.append(solid("Street X%d" % i, "Box", (0, y + 0.05, centre_z + c), (extent + street, 0.1, street),
                          "Asphalt", collider=False, children=[
                              solid("Lane Mark", "Box", (0, 0.06, 0), (extent + street - 4, 0.02, 0.35), "LaneMark",
                                    collider=False)]))
        objs.append(solid("Street Z%d" % i, "Box", (c, y + 0.06, centre_z), (street, 0.1, extent + street), "Asphalt",
                          collider=False, children=[
                              solid("Lane Mark", "Box", (0, 0.07, 0), (0.35, 0.02, extent + street - 4), "LaneMark",
                                    collider=False)]))
    objs.append(solid("Promenade", "Box", (0, y + 0.05, -50), (extent + street, 0.1, 80), "Sidewalk", collider=False))
    colours = ["BuildingA", "BuildingB", "BuildingC", "BuildingD", "BuildingE", "BuildingF"]
    # Blocks left open as plazas, for contract points and homes to come.
    open_blocks = {(2, 2), (0, 4), (4, 0), (3, 1)}
    park_block = (1, 3)
    buildings, names = [], []
    roofs = random.Random(102)
    for bx in range(n):
        for bz in range(n):
            cx = -extent / 2 + bx * pitch + pitch / 2
            cz = centre_z - extent / 2 + bz * pitch + pitch / 2
            if (bx, bz) in open_blocks:
                objs.append(solid("Plaza %d-%d" % (bx, bz), "Box", (cx, y + 0.1, cz), (block, 0.2, block),
                                  "Sidewalk", collider=False))
                continue
            centre_dist = math.hypot(cx, cz - centre_z) / (extent / 2)
            for qx in (-1, 1):
                for qz in (-1, 1):
                    w = rng.uniform(18, 26)
                    d = rng.uniform(18, 26)
                    tall = 1.0 + 3.0 * max(0.0, 1.0 - centre_dist)
                    h = rng.uniform(8, 28) * tall
                    x = cx + qx * block / 4
                    z = cz + qz * block / 4
                    colour = rng.choice(colours)
                    if (bx, bz) == park_block:
                        continue
                    details = []
                    # Flat roofs carry their plant: a lift housing or a cooling block, set off the middle.
                    # Their own random numbers, so the buildings keep the sizes the flight paths know.
                    if roofs.random() < 0.55:
                        pw, pd, ph = roofs.uniform(4, 8), roofs.uniform(4, 8), roofs.uniform(2.0, 3.5)
                        details.append(solid("Roof Plant", "Box", (roofs.uniform(-0.25, 0.25) * (w - pw),
                                                                 h / 2 + ph / 2,
                                                                 roofs.uniform(-0.25, 0.25) * (d - pd)),
                                             (pw, ph, pd), "RoofPlant", collider=False))
                    buildings.append((h, (bx, bz), [x, y + h / 2, z], [w, h, d], colour, details))
                    names.append("Building %d-%d-%d" % (bx, bz, (qx + 1) + (qz + 1) // 2))
    # The tallest roofs of a few blocks apart from each other take a helipad instead of plant.
    pads = []
    for h, blk, pos, size, colour, details in sorted(buildings, key=lambda b: -b[0]):
        if len(pads) < 3 and min(size[0], size[2]) > 20 and all(abs(blk[0] - o[0]) + abs(blk[1] - o[1]) > 1
                                                              for o in pads):
            pads.append(blk)
            details[:] = helipad(h / 2, min(size[0], size[2]) - 3)
    for i, (h, blk, pos, size, colour, details) in enumerate(buildings):
        objs.append(solid(names[i], "Box", pos, size, colour, children=details or None))
    objs += park(-80.0, centre_z + 80.0, block, y)
    objs += city_lights(extent, street, pitch, centre_z, y)
    return {"prefab": {"name": "City Island", "children": objs}}


def city_lights(extent, street, pitch, centre_z, y):
    """Street lamps on both kerbs of every street, skipping the crossings, and two rows along
    the promenade."""
    lamps = []
    half = (extent + street) / 2
    crossings = [-extent / 2 + i * pitch for i in range(int(round(extent / pitch)) + 1)]
    for c in crossings:
        for side in (-1, 1):
            kerb = c + side * (street / 2 + 0.6)
            for x, h, z in along(-half, 0.0, half, 0.0, 28.0, y + 6.5):
                if all(abs(x - o) > street / 2 + 3 for o in crossings):
                    lamps.append((x, h, centre_z + kerb))
                    lamps.append((kerb, h, centre_z + x))
    for z in (-14.0, -86.0):
        lamps += along(-half, z, half, z, 22.0, y + 5.0)
    # None on the start pad at the island root, where a post would stand in the helicopter's way.
    lamps = [p for p in lamps if math.hypot(p[0], p[2]) > 24.0]
    return [night_lights("Street Lights", lamps, "street")] + lamp_posts("Lamp Post", lamps, y)


def helipad(top, across):
    """A rooftop pad: a dark disc with a white H, lying on the roof at `top`."""
    k = across / 10.0
    return [solid("Helipad", "Cylinder", (0, top + 0.08, 0), (across, 0.16, across), "Helipad", collider=False),
            solid("Helipad H", "Box", (0, top + 0.18, 0), (2.6 * k, 0.04, 0.7 * k), "LaneMark", collider=False,
                  children=[solid("Leg", "Box", (sx * 1.3 * k, 0, 0), (0.7 * k, 0.04, 4.0 * k), "LaneMark",
                                  collider=False) for sx in (-1, 1)])]


def park(cx, cz, block, y):
    """A block of lawn with a pond and round trees."""
    rng = random.Random(303)
    parts = [solid("Park", "Box", (cx, y + 0.12, cz), (block, 0.16, block), "Grass", collider=False),
             solid("Park Pond", "Cylinder", (cx + 8, y + 0.2, cz - 6), (22, 0.04, 14), "Pond", collider=False)]
    for i in range(6):
        a = 2 * math.pi * i / 6 + rng.uniform(-0.3, 0.3)
        x, z = cx + math.cos(a) * 22, cz + math.sin(a) * 22
        trunk, crown = rng.uniform(2.5, 3.5), rng.uniform(6, 9)
        parts.append(solid("Park Tree %d" % i, "Cylinder", (x, y + trunk / 2, z), (0.7, trunk, 0.7), "Trunk",
                           children=[solid("Crown", "Sphere", (0, trunk / 2 + crown * 0.4, 0), (crown, crown * 0.9, crown),
                                           "LeavesBroad", collider=False)]))
    return parts


def port():
    rng = random.Random(202)
    t = {"seed": 23, "resolution": 129, "size": 1200.0, "baseHeight": 1.5, "islandRadius": 420.0,
         "coastWidth": 0.1, "hillHeight": 14.0, "noiseScale": 220.0, "octaves": 3,
         "padRadius": 370.0, "padBlend": 30.0, "padHeight": 1.0}
    objs = [terrain_object(t)]
    y = t["padHeight"]
    # Piers run east into the sea; the water between them forms the basins.
    quay_len, quay_w = 260.0, 30.0
    quay_x0 = 250.0
    pier_z = [-210.0, -90.0, 30.0, 150.0]
    for i, z in enumerate(pier_z):
        objs.append(solid("Quay %d" % i, "Box", (quay_x0 + quay_len / 2, y - 1.5, z), (quay_len, 5.0, quay_w), "Quay"))
    objs.append(solid("Quay Front", "Box", (quay_x0 - 20, y - 1.5, -30), (40, 5.0, 420), "Quay"))
    # Cranes stand at the quay edges facing the basins.
    for i, (x, z) in enumerate([(330, -195), (430, -75), (330, 45), (430, 165), (300, -105)]):
        tower = solid("Crane %d" % i, "Box", (x, y + 22, z), (6, 44, 6), "Crane", children=[
            solid("Jib", "Box", (0, 22, 12), (3, 3, 40), "Crane", collider=False),
            solid("Counterweight", "Box", (0, 21, -10), (5, 4, 6), "CraneDark", collider=False),
            solid("Cab", "Box", (0, 17, 4), (4, 3, 4), "CraneDark", collider=False),
        ])
        objs.append(tower)
    colours = ["ContainerRed", "ContainerBlue", "ContainerGreen", "ContainerOrange", "ContainerWhite", "ContainerGrey"]
    count = 0
    # Two yards of stacks packed in rows with driving lanes between, as a terminal stores them.
    for yard_x, yard_z in [(-20.0, -200.0), (-20.0, 110.0)]:
        for row in range(5):
            for col in range(4):
                x = yard_x + col * 16.0
                z = yard_z + row * 11.0
                for stack in range(3):
                    height = rng.randint(1, 4)
                    for level in range(height):
                        objs.append(solid("Container %d" % count, "Box",
                                          (x, y + 1.3 + level * 2.6, z + stack * 2.6 - 2.6),
                                          (12.2, 2.6, 2.45), rng.choice(colours)))
                        count += 1
    for i, (x, z, w, d) in enumerate([(-160, -150, 60, 40), (-160, 120, 70, 45), (-60, 220, 50, 35)]):
        # A shallow barrel roof over each shed, as dockside warehouses have.
        objs.append(solid("Warehouse %d" % i, "Box", (x, y + 7, z), (w, 14, d), "Warehouse", children=[
            solid("Roof", "Cylinder", (0, 7, 0), (8, w, d), "Hangar", rot=(0, 0, 90), collider=False)]))
    objs += shore(t)
    objs.append(ground_cover("Port Yard", t, "Concrete", 34.0))
    # Mooring bollards along both edges of every pier.
    for i, z in enumerate(pier_z):
        for side in (-1, 1):
            for k in range(5):
                objs.append(solid("Bollard %d-%d-%d" % (i, (side + 1) // 2, k), "Cylinder",
                                  (quay_x0 + 25 + k * 55, y + 0.45, z + side * (quay_w / 2 - 1.2)), (0.9, 0.9, 0.9),
                                  "Bollard", collider=False))
    # Lamps down the middle of every pier and along the quay front.
    quay_lamps = [p for z in pier_z for p in along(quay_x0 + 10, z, quay_x0 + quay_len - 10, z, 40.0, y + 9.0)]
    quay_lamps += along(quay_x0 - 20, -230, quay_x0 - 20, 170, 40.0, y + 9.0)
    objs.append(night_lights("Quay Lights", quay_lamps, "quay"))
    # The piers' and the quay front's decks stand a metre over the yard.
    objs += lamp_posts("Quay Lamp Post", quay_lamps, y + 1.0)
    # Ships at berth against the north side of each basin, clear of the cranes' jibs.
    ships = [("Ship 0", -115.0, "HullBlue", 96.0, "containers"), ("Ship 1", 5.0, "HullRed", 80.0, "ferry"),
             ("Ship 2", 125.0, "HullBlack", 104.0, "tanker")]
    for name, z, hull, length, kind in ships:
        objs.append(ship(name, (458.0, -1.0, z), length, hull, kind, rng, colours))
    return {"prefab": {"name": "Port Island", "children": objs}}


def ship(name, pos, length, hull, kind, rng, colours):
    """A moored ship along x: the hull, a deck, a bridge at the stern and a funnel, and by kind
    a deck load of containers, passenger decks or a tanker's pipe run."""
    beam = 16.0
    details = [solid("Deck", "Box", (0, 4.05, 0), (length - 2, 0.1, beam - 1.5), "Deck", collider=False),
               solid("Bow", "Cylinder", (length / 2, 0, 0), (beam, 8.0, beam * 0.9), hull, collider=False),
               solid("Bridge", "Box", (-length / 2 + 9, 8.5, 0), (10, 9, beam - 3), "ContainerWhite", collider=False),
               solid("Funnel", "Cylinder", (-length / 2 + 4, 12.5, 0), (3.4, 7, 3.4), "Funnel", collider=False)]
    if kind == "containers":
        for k in range(4):
            details.append(solid("Deck Load %d" % k, "Box", (-length / 2 + 24 + k * 15.5, 6.4, 0),
                                 (12.2, rng.choice([2.6, 5.2]), beam - 3), rng.choice(colours), collider=False))
    elif kind == "ferry":
        details.append(solid("Upper Decks", "Box", (6, 7.5, 0), (length * 0.6, 7, beam - 2), "ContainerWhite",
                             collider=False))
    else:
        details.append(solid("Pipe Run", "Box", (6, 4.8, 0), (length * 0.7, 1.4, 2.0), "CraneDark", collider=False))
    return solid(name, "Box", pos, (length, 8.0, beam), hull, children=details)


def airport():
    t = {"seed": 37, "resolution": 257, "size": 2400.0, "baseHeight": 1.5, "islandRadius": 1080.0,
         "coastWidth": 0.1, "hillHeight": 20.0, "noiseScale": 350.0, "octaves": 3,
         "padRadius": 920.0, "padBlend": 80.0, "padHeight": 1.0}
    objs = [terrain_object(t)]
    y = t["padHeight"]
    runways = [("Runway 09", (0, 0, 250), 0.0, 1500.0), ("Runway 14", (-150, 0, -250), 40.0, 1200.0)]
    for name, (x, _, z), heading, length in runways:
        children = []
        # Markers along the centre line and at both thresholds, in the runway's own frame.
        for k in range(-7, 8):
            children.append(solid("Centre Mark %d" % (k + 7), "Box", (0, 0.12, k * length / 16), (1.0, 0.05, 30),
                                  "RunwayMark", tag="RunwayMarker", collider=False))
        for end in (-1, 1):
            for s in range(-3, 4):
                if s == 0:
                    continue
                children.append(solid("Threshold %s%d" % ("A" if end < 0 else "B", s + 3), "Box",
                                      (s * 5.0, 0.12, end * (length / 2 - 25)), (2.0, 0.05, 30), "RunwayMark",
                                      tag="RunwayMarker", collider=False))
        children += runway_lights(length)
        # The runway's numbers past each threshold, upright for a pilot on approach.
        first = name.split()[1]
        second = "%02d" % ((int(first) + 18 - 1) % 36 + 1)
        for end, number in ((-1, first), (1, second)):
            children += runway_number(number, end * (length / 2 - 80), -end, "%s" % ("A" if end < 0 else "B"))
        objs.append(solid(name, "Box", (x, y + 0.1, z), (45, 0.2, length), "Runway", rot=(0, 90 + heading, 0),
                          children=children))
    objs.append(solid("Taxiway", "Box", (0, y + 0.1, 110), (900, 0.2, 22), "Asphalt", collider=False, children=[
        solid("Taxi Line", "Box", (0, 0.11, 0), (896, 0.02, 0.5), "TaxiMark", collider=False),
        night_lights("Taxiway Lights", [p for side in (-1, 1) for p in along(-445, side * 11.5, 445, side * 11.5, 45.0, 0.4)],
                     "taxiway")]))
    objs.append(solid("Taxiway Link", "Box", (200, y + 0.09, 95), (22, 0.18, 30), "Asphalt", collider=False))
    objs.append(solid("Apron", "Box", (200, y + 0.1, 0), (260, 0.2, 160), "Concrete", collider=False))
    objs.append(solid("Tower", "Cylinder", (120, y + 20, -60), (8, 40, 8), "Tower", children=[
        solid("Cab", "Cylinder", (0, 22, 0), (14, 5, 14), "TowerGlass"),
        solid("Roof", "Cone", (0, 26, 0), (16, 3, 16), "Tower", collider=False),
    ]))
    for i in range(5):
        x = 170 + i * 55
        objs.append(solid("Hangar %d" % i, "Box", (x, y + 8, -110), (45, 16, 40), "Hangar", children=[
            solid("Roof", "Cylinder", (0, 8, 0), (16, 45, 40), "Hangar", rot=(0, 0, 90), collider=False),
        ]))
    # Airliners parked nose-in on the apron, in front of the hangars.
    for i in range(4):
        objs.append(aircraft("Aircraft %d" % i, (130 + i * 55, y, 35)))
    objs += shore(t)
    objs.append(ground_cover("Airfield", t, "Grass", 90.0))
    on_runway_layer(objs)
    return {"prefab": {"name": "Airport Island", "children": objs}}


def on_runway_layer(objs):
    """Puts the runways' own surfaces on the layer "Runway": an aeroplane touching down tells a
    runway from the rest of the ground by it. Their markings stay ground scenery. The collider
    reaches 2 m down into the ground under the slab, so that a wheel coming down hard meets the
    runway a whole step before the ground beneath it."""
    for o in objs:
        if o["name"].startswith("Runway "):
            o["layer"] = "Runway"
            for c in o["components"]:
                if c["class"] == "BoxCollider":
                    size = c["fields"]["size"]
                    c["fields"]["size"] = vec(size[0], 2.0 + size[1], size[2])
                    c["fields"]["center"] = vec(0, -1.0, 0)


# Seven-segment digits: which of the strokes top, top right, bottom right, bottom, bottom left,
# top left and middle each numeral lights.
DIGITS = {"0": "abcdef", "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg", "5": "acdfg", "6": "acdefg",
          "7": "abc", "8": "abcdefg", "9": "abcdfg"}


def runway_lights(length, width=45.0, light=0.4, ground=-0.1):
    """Edge lights down both sides of a runway and a bar of threshold lights across each end,
    in the runway's own frame (x across, z along), `light` high; the edge lights stand on short
    stubs from `ground`, the threshold bar lies flush."""
    edges = [p for side in (-1, 1) for p in along(side * (width / 2 + 1), -length / 2, side * (width / 2 + 1), length / 2,
                                                   60.0, light)]
    ends = [p for end in (-1, 1) for p in along(-width / 2 - 1, end * (length / 2 + 1), width / 2 + 1,
                                                end * (length / 2 + 1), 3.0, light)]
    return ([night_lights("Edge Lights", edges, "runway edge"), night_lights("Threshold Lights", ends, "threshold")] +
            lamp_posts("Edge Light Stub", edges, ground, head=False))


def runway_number(number, at, facing, tag):
    """Painted numerals centred at `at` along the runway, read from the end `facing` points away
    from (-1: approached from -z). Each stroke is a flat box in the runway's frame."""
    h, w, stroke = 18.0, 8.0, 1.4
    segments = {"a": (0, h / 2, w, stroke), "d": (0, -h / 2, w, stroke), "g": (0, 0, w, stroke),
                "b": (w / 2, h / 4, stroke, h / 2), "c": (w / 2, -h / 4, stroke, h / 2),
                "f": (-w / 2, h / 4, stroke, h / 2), "e": (-w / 2, -h / 4, stroke, h / 2)}
    parts = []
    for k, digit in enumerate(number):
        u0 = (k - (len(number) - 1) / 2) * (w + 5.0)
        for seg in DIGITS[digit]:
            u, v, su, sv = segments[seg]
            # Seen from the approach, the digit's right is +x and its top +z; from the far end both turn.
            x, z = (u0 + u) * facing, at + v * facing
            parts.append(solid("Number %s%d%s" % (tag, k, seg), "Box", (x, 0.12, z), (su, 0.05, sv), "RunwayMark",
                               collider=False))
    return parts


def aircraft(name, pos):
    """A twin-jet airliner standing on its wheels, nose towards +z."""
    x, y, z = pos
    return solid(name, "Capsule", (x, y + 3.0, z), (3.8, 3.8, 32), "Fuselage", children=[
        solid("Wing", "Box", (0, -0.9, 1.5), (30, 0.5, 5.5), "Fuselage", collider=False),
        solid("Engines", "Box", (0, -1.9, 2.5), (11, 1.6, 3.5), "CraneDark", collider=False),
        solid("Tailplane", "Box", (0, 0.6, -14), (11, 0.4, 3), "Fuselage", collider=False),
        solid("Fin", "Box", (0, 3.6, -14), (0.5, 6, 4.5), "Tail", collider=False),
    ])


def flattest(t, candidates, radius):
    """The candidate spot whose ground varies least over a disc of `radius`, with that variation
    and the lowest ground under it."""
    best = None
    for x, z in candidates:
        h = [ground_height(t, x + radius * math.cos(a * math.pi / 4), z + radius * math.sin(a * math.pi / 4))
             for a in range(8)] + [ground_height(t, x, z)]
        spread = max(h) - min(h)
        if best is None or spread < best[0]:
            best = (spread, x, z, min(h))
    return best


def gabled(name, pos, size, walls, roof, yaw, rng):
    """A small house: walls, and a roof of a box turned 45 degrees along its ridge."""
    w, h, d = size
    side = d / math.sqrt(2) * 1.08
    return solid(name, "Box", (pos[0], pos[1] + h / 2, pos[2]), size, walls, rot=(0, yaw, 0), children=[
        solid("Roof", "Box", (0, h / 2, 0), (w + 0.8, side, side), roof, rot=(45, 0, 0), collider=False),
        solid("Chimney", "Box", (w * 0.3, h / 2 + d * 0.35, d * 0.15), (0.8, 2.2, 0.8), "RockB", collider=False)])


def footing(t, x, z, w, d):
    """The lowest ground under a footprint, a little lower: a house on a slope is dug in, never floats."""
    return min(ground_height(t, x + sx * w / 2, z + sz * d / 2) for sx in (-1, 0, 1) for sz in (-1, 0, 1)) - 0.3


# Headings from the Forest's and Rocky's pads to the City (their roots in content/World/World.json:
# the Forest at (2500, -3500), Rocky at (-3000, -4000), the City at the origin), down which each
# pad's valley opens, so the City's silhouette stands at its end.
FOREST_VALLEY = round(math.degrees(math.atan2(-2500.0, 3500.0)) % 360.0, 1)
ROCKY_VALLEY = round(math.degrees(math.atan2(3000.0, 4000.0)) % 360.0, 1)


def forest():
    rng = random.Random(404)
    t = {"seed": 53, "resolution": 129, "size": 1600.0, "baseHeight": 3.0, "islandRadius": 700.0,
         "coastWidth": 0.18, "hillHeight": 90.0, "noiseScale": 320.0, "octaves": 5,
         "peakSharpness": 1.3, "padRadius": 40.0, "padBlend": 160.0, "padHeight": 1.0,
         # The pad lies among the hills: a valley opens from it to the sea towards the City.
         "valleyHeading": FOREST_VALLEY, "valleyWidth": 120.0, "valleyBlend": 100.0}
    objs = [terrain_object(t)]
    objs += shore(t)
    # A lake in the flattest hollow some way inland, two cabins on its shore.
    lake_r = 42.0
    spots = [(r * math.cos(a * math.pi / 12), r * math.sin(a * math.pi / 12)) for r in (220, 300, 380) for a in range(24)]
    _, lx, lz, low = flattest(t, spots, lake_r)
    objs.append(solid("Lake", "Cylinder", (lx, low + 0.2, lz), (2 * lake_r, 2.4, 2 * lake_r * 0.8), "Lake",
                      collider=False))
    lake_dir = math.atan2(lz, lx)
    cabins = []
    for k, off in enumerate((-0.5, 0.45)):
        a = lake_dir + math.pi + off
        cx, cz = lx + math.cos(a) * (lake_r + 16), lz + math.sin(a) * (lake_r + 16) * 0.8
        base = footing(t, cx, cz, 8, 6)
        objs.append(gabled("Cabin %d" % k, (cx, base, cz), (8, 4.2, 6), "Timber", "RoofRed",
                           math.degrees(-a) + 90, rng))
        cabins.append((cx, cz))
    # A gravel road winding from the pad's edge to the lake, each stretch lying on the ground.
    road = []
    sx, sz = 70 * math.cos(lake_dir), 70 * math.sin(lake_dir)
    ex, ez = lx - math.cos(lake_dir) * (lake_r + 6), lz - math.sin(lake_dir) * (lake_r + 6)
    length = math.hypot(ex - sx, ez - sz)
    steps = max(4, int(length / 22))
    nx, nz = -math.sin(lake_dir), math.cos(lake_dir)
    for i in range(steps + 1):
        f = i / steps
        bend = 28.0 * math.sin(f * math.pi * 2.5) * math.sin(f * math.pi)
        road.append((sx + (ex - sx) * f + nx * bend, sz + (ez - sz) * f + nz * bend))
    for i, ((ax, az), (bx, bz)) in enumerate(zip(road, road[1:])):
        ha, hb = ground_height(t, ax, az), ground_height(t, bx, bz)
        run = math.hypot(bx - ax, bz - az)
        mid = ground_height(t, (ax + bx) / 2, (az + bz) / 2)
        yaw = math.degrees(math.atan2(bx - ax, bz - az))
        pitch = -math.degrees(math.atan2(hb - ha, run))
        objs.append(solid("Road %d" % i, "Box", ((ax + bx) / 2, max(mid, (ha + hb) / 2) + 0.05, (az + bz) / 2),
                          (5.0, 0.6, run + 2.5), "Gravel", rot=(pitch, yaw, 0), collider=False))

    def open_ground(x, z):
        if math.hypot(x - lx, z - lz) < lake_r + 10 or any(math.hypot(x - a, z - b) < 10 for a, b in cabins):
            return False
        return all(math.hypot(x - a, z - b) > 7 for a, b in road)

    leaves = ["LeavesA", "LeavesB", "LeavesC"]
    placed = 0
    tries = 0
    # Clumps of trees rather than an even spread, so clearings are left for later landing spots.
    clumps = [(rng.uniform(-450, 450), rng.uniform(-450, 450)) for _ in range(14)]
    while placed < 170 and tries < 5000:
        tries += 1
        cx, cz = rng.choice(clumps)
        x = cx + rng.gauss(0, 55)
        z = cz + rng.gauss(0, 55)
        if not pad_clear(x, z, 110) or math.hypot(x, z) > 0.8 * t["islandRadius"] or not open_ground(x, z):
            continue
        ground = ground_height(t, x, z)
        if ground < 2.5:
            continue
        # Sunk a little so rounding in the copied height function never leaves a tree floating.
        base = ground - 0.5
        kind = rng.random()
        if kind < 0.5:
            # A spruce: a tall narrow cone on a short trunk.
            trunk_h, crown_h = rng.uniform(3.0, 6.0), rng.uniform(8.0, 16.0)
            crown_w = crown_h * rng.uniform(0.45, 0.6)
            trunk, bark = 0.8, "Trunk"
            crown = solid("Crown", "Cone", (0, trunk_h / 2 + crown_h / 2 - 0.5, 0), (crown_w, crown_h, crown_w),
                          rng.choice(leaves), collider=False)
        elif kind < 0.85:
            # A broadleaf: a round crown, wider than high.
            trunk_h, crown_h = rng.uniform(3.5, 5.5), rng.uniform(7.0, 11.0)
            crown_w = crown_h * rng.uniform(1.05, 1.3)
            trunk, bark = 1.0, "Trunk"
            crown = solid("Crown", "Sphere", (0, trunk_h / 2 + crown_h * 0.35, 0), (crown_w, crown_h, crown_w),
                          rng.choice(["LeavesBroad", "LeavesB"]), collider=False)
        else:
            # A birch: a pale slender trunk and a small light crown.
            trunk_h, crown_h = rng.uniform(5.0, 8.0), rng.uniform(5.0, 7.5)
            crown_w = crown_h * rng.uniform(0.6, 0.75)
            trunk, bark = 0.5, "BirchBark"
            crown = solid("Crown", "Sphere", (0, trunk_h / 2 + crown_h * 0.3, 0), (crown_w, crown_h, crown_w),
                          "LeavesBirch", collider=False)
        objs.append(solid("Tree %d" % placed, "Cylinder", (x, base + trunk_h / 2, z), (trunk, trunk_h, trunk), bark,
                          children=[crown]))
        placed += 1
    return {"prefab": {"name": "Forest Island", "children": objs}}


def rocky():
    rng = random.Random(505)
    t = {"seed": 71, "resolution": 257, "size": 1500.0, "baseHeight": 8.0, "seaDepth": 25.0, "islandRadius": 620.0,
         "coastWidth": 0.12, "hillHeight": 420.0, "noiseScale": 260.0, "octaves": 5, "persistence": 0.55,
         "cliffSteepness": 0.85, "peakSharpness": 2.2, "ridge": 0.55, "padRadius": 60.0, "padBlend": 180.0,
         "padHeight": 1.0,
         # The pad lies in a bowl of cliffs: a gorge opens from it to the sea towards the City.
         "valleyHeading": ROCKY_VALLEY, "valleyWidth": 140.0, "valleyBlend": 120.0}
    objs = [terrain_object(t)]
    placed = 0
    tries = 0
    while placed < 40 and tries < 3000:
        tries += 1
        x, z = rng.uniform(-560, 560), rng.uniform(-560, 560)
        if not pad_clear(x, z, 110):
            continue
        ground = ground_height(t, x, z)
        if ground < 4.0:
            continue
        if placed < 14:
            h = rng.uniform(40, 110)
            w = h * rng.uniform(0.25, 0.4)
            objs.append(solid("Spire %d" % placed, "Cone", (x, ground - 2 + h / 2, z), (w, h, w),
                              rng.choice(["RockA", "RockB"]), rot=(rng.uniform(-6, 6), rng.uniform(0, 360), 0)))
        else:
            s = rng.uniform(4, 14)
            objs.append(solid("Boulder %d" % placed, "Box", (x, ground + s * 0.3, z), (s, s * 0.8, s * 1.1),
                              rng.choice(["RockA", "RockB"]),
                              rot=(rng.uniform(0, 30), rng.uniform(0, 360), rng.uniform(0, 30))))
        placed += 1
    objs += shore(t)
    # A lighthouse on the cliff top nearest the open sea to the south, on the flattest ground there.
    ring = [(r * math.cos(a), r * math.sin(a)) for r in (540, 560, 575) for a in
            (math.radians(d) for d in range(60, 121, 6))]
    _, hx, hz, low = flattest(t, [(x, z) for x, z in ring if ground_height(t, x, z) > 6.0] or ring, 4.0)
    objs.append(lighthouse((hx, low - 0.3, hz)))
    # Mountain huts on the gentler shoulders of the hills.
    spots = [(r * math.cos(math.radians(a)), r * math.sin(math.radians(a))) for r in (200, 280, 360) for a in range(0, 360, 15)]
    spots = [(x, z) for x, z in spots if pad_clear(x, z, 120) and 25.0 < ground_height(t, x, z) < 160.0]
    huts = []
    for k in range(3):
        left = [(x, z) for x, z in spots if all(math.hypot(x - a, z - b) > 180 for a, b in huts)]
        if not left:
            break
        _, ux, uz, _ = flattest(t, left, 5.0)
        huts.append((ux, uz))
        objs.append(gabled("Hut %d" % k, (ux, footing(t, ux, uz, 7, 5), uz), (7, 3.6, 5), "RockA", "Timber",
                           rng.uniform(0, 360), rng))
    return {"prefab": {"name": "Rocky Island", "children": objs}}


def lighthouse(pos):
    """A white tower with red bands, a glazed lantern and a red cap."""
    x, y, z = pos
    h = 20.0
    return solid("Lighthouse", "Cylinder", (x, y + h / 2, z), (5.0, h, 5.0), "LighthouseWhite", children=[
        solid("Band", "Cylinder", (0, 2.5, 0), (5.1, 3.0, 5.1), "LighthouseRed", collider=False),
        solid("Band", "Cylinder", (0, -5.0, 0), (5.1, 3.0, 5.1), "LighthouseRed", collider=False),
        solid("Gallery", "Cylinder", (0, h / 2 + 0.2, 0), (6.6, 0.4, 6.6), "CraneDark", collider=False),
        solid("Lantern", "Cylinder", (0, h / 2 + 1.8, 0), (3.6, 2.8, 3.6), "Lantern", collider=False),
        night_lights("Lantern Light", [(0, h / 2 + 1.8, 0)], "lantern"),
        solid("Cap", "Cone", (0, h / 2 + 4.0, 0), (4.4, 1.8, 4.4), "LighthouseRed", collider=False)])


# Short strips for light aircraft on the islands beside the Airport, so that a flight can end on
# another island. Each lies where its island's ground is open and clear of the scenery and the
# jobs; on uneven ground it stands on a levelled bank as high as the highest ground under it.
SMALL_RUNWAYS = {
    "Airport": [("Strip 05", (675.0, -500.0), 45.0, 500.0)],
    "Port": [("Strip 15", (-140.0, -60.0), 150.0, 600.0)],
    "Forest": [("Strip 08", (80.0, -460.0), 80.0, 600.0)],
}


def small_runways(island, terrain):
    """The island's strips: an asphalt deck on the layer the flight model lands on, with centre
    dashes, threshold bars and the heading numbers at both ends, in the strip's own frame."""
    t = terrain["components"][0]["fields"]
    cx, cz = terrain["position"][0] + t["size"] / 2, terrain["position"][2] + t["size"] / 2
    with open(os.path.join(CONTENT, "Settings", "TagsAndLayers.json")) as f:
        layers = json.load(f)["layers"]
    layer = "Runway" if "Runway" in layers else "Ground"
    strips = []
    width = 25.0
    for name, (x, z), heading, length in SMALL_RUNWAYS.get(island, []):
        dx, dz = math.sin(math.radians(heading)), math.cos(math.radians(heading))
        under = [ground_height(t, x + dx * s + dz * w - cx, z + dz * s - dx * w - cz)
                 for s in range(-int(length / 2), int(length / 2) + 1, 10) for w in (-width / 2, 0, width / 2)]
        top = max(max(under), t.get("padHeight", 1.0)) + 0.2
        bottom = min(under) - 1.0
        depth = top - bottom
        half = depth / 2
        children = []
        for k in range(-6, 7):
            children.append(solid("Centre Mark %d" % (k + 6), "Box", (0, half + 0.02, k * length / 14), (0.8, 0.05, 18),
                                  "RunwayMark", tag="RunwayMarker", collider=False))
        for end in (-1, 1):
            for sdx in (-2, -1, 1, 2):
                children.append(solid("Threshold %s%d" % ("A" if end < 0 else "B", sdx + 2), "Box",
                                      (sdx * 4.0, half + 0.02, end * (length / 2 - 15)), (1.6, 0.05, 20), "RunwayMark",
                                      tag="RunwayMarker", collider=False))
        first = "%02d" % (round(heading / 10.0) % 36 or 36)
        second = "%02d" % ((int(first) + 18 - 1) % 36 + 1)
        for end, number in ((-1, first), (1, second)):
            for part in runway_number(number, end * (length / 2 - 55), -end, "A" if end < 0 else "B"):
                part["position"][1] = r2(half + 0.02)
                part["components"][0]["fields"]["size"] = vec(0.8 * part["components"][0]["fields"]["size"][0], 0.05,
                                                               0.8 * part["components"][0]["fields"]["size"][2])
                children.append(part)
        # Edge and threshold lights as on the Airport's runways, standing on the deck.
        # The stubs reach down to the bank's foot, where the ground beside it may lie.
        children += runway_lights(length, width, half + 0.3, -half)
        strip = solid(name, "Box", (x, (top + bottom) / 2, z), (width, depth, length), "Runway", rot=(0, heading, 0),
                      children=children)
        strip["layer"] = layer
        strips.append(strip)
    return strips


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1, separators=(",", ": "))
        f.write("\n")


def main():
    for name, (colour, smooth) in MATERIALS.items():
        write(os.path.join(CONTENT, "Materials", "Islands", name + ".json"),
              {"asset": "Material", "fields": dict({"color": colour, "smoothness": smooth, "metallic": 0.0},
                                                   **({"pattern": PATTERNS[name]} if name in PATTERNS else {}))})
    for name, build in [("City", city), ("Port", port), ("Airport", airport), ("Forest", forest), ("Rocky", rocky)]:
        prefab = build()
        # The island's plain scenery is merged into a few draws when the island is placed.
        prefab["prefab"]["components"] = [{"class": "SceneryBatch", "fields": {"cellSize": 120.0}}]
        terrain = prefab["prefab"]["children"][0]
        prefab["prefab"]["children"] += small_runways(name, terrain)
        write(os.path.join(CONTENT, "Islands", name + ".json"), prefab)
        terrain = prefab["prefab"]["children"][0]
        t = terrain["components"][0]["fields"]
        centre = (terrain["position"][0] + t["size"] / 2, terrain["position"][2] + t["size"] / 2)
        write(os.path.join(CONTENT, "World", "Horizon", name + ".json"), far_view(name, t, centre, skyline(prefab)))


if __name__ == "__main__":
    main()
