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
}


def r2(v):
    return round(float(v), 2)


def vec(x, y, z):
    return [r2(x), r2(y), r2(z)]


def material(name):
    return "Materials/Islands/" + name


def solid(name, shape, pos, size, mat, rot=None, tag=None, collider=True, children=None):
    """A static piece of scenery: a procedural mesh and, usually, a box around it."""
    obj = {"name": name, "layer": "Ground", "position": vec(*pos)}
    if rot:
        obj["rotation"] = vec(*rot)
    if tag:
        obj["tag"] = tag
    comps = [{"class": "MeshRenderer", "fields": {"shape": shape, "size": vec(*size), "material": material(mat)}}]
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
    "padBlend": 40.0, "padHeight": 1.0,
}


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
    for i in range(n + 1):
        c = -extent / 2 + i * pitch
        objs.append(solid("Street X%d" % i, "Box", (0, y + 0.05, centre_z + c), (extent + street, 0.1, street),
                          "Asphalt", collider=False))
        objs.append(solid("Street Z%d" % i, "Box", (c, y + 0.06, centre_z), (street, 0.1, extent + street), "Asphalt",
                          collider=False))
    objs.append(solid("Promenade", "Box", (0, y + 0.05, -50), (extent + street, 0.1, 80), "Sidewalk", collider=False))
    colours = ["BuildingA", "BuildingB", "BuildingC", "BuildingD", "BuildingE", "BuildingF"]
    # Blocks left open as plazas, for contract points and homes to come.
    open_blocks = {(2, 2), (0, 4), (4, 0), (3, 1)}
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
                    objs.append(solid("Building %d-%d-%d" % (bx, bz, (qx + 1) + (qz + 1) // 2), "Box",
                                      (x, y + h / 2, z), (w, h, d), rng.choice(colours)))
    return {"prefab": {"name": "City Island", "children": objs}}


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
        objs.append(solid("Warehouse %d" % i, "Box", (x, y + 7, z), (w, 14, d), "Warehouse"))
    return {"prefab": {"name": "Port Island", "children": objs}}


def airport():
    t = {"seed": 37, "resolution": 129, "size": 2400.0, "baseHeight": 1.5, "islandRadius": 1080.0,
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
        objs.append(solid(name, "Box", (x, y + 0.1, z), (45, 0.2, length), "Runway", rot=(0, 90 + heading, 0),
                          children=children))
    objs.append(solid("Taxiway", "Box", (0, y + 0.08, 110), (900, 0.16, 22), "Asphalt", collider=False))
    objs.append(solid("Apron", "Box", (200, y + 0.08, 0), (260, 0.16, 160), "Concrete", collider=False))
    objs.append(solid("Tower", "Cylinder", (120, y + 20, -60), (8, 40, 8), "Tower", children=[
        solid("Cab", "Cylinder", (0, 22, 0), (14, 5, 14), "TowerGlass"),
        solid("Roof", "Cone", (0, 26, 0), (16, 3, 16), "Tower", collider=False),
    ]))
    for i in range(5):
        x = 170 + i * 55
        objs.append(solid("Hangar %d" % i, "Box", (x, y + 8, -110), (45, 16, 40), "Hangar", children=[
            solid("Roof", "Cylinder", (0, 8, 0), (16, 45, 40), "Hangar", rot=(0, 0, 90), collider=False),
        ]))
    return {"prefab": {"name": "Airport Island", "children": objs}}


def forest():
    rng = random.Random(404)
    t = {"seed": 53, "resolution": 129, "size": 1600.0, "baseHeight": 3.0, "islandRadius": 700.0,
         "coastWidth": 0.18, "hillHeight": 90.0, "noiseScale": 320.0, "octaves": 5,
         "peakSharpness": 1.3, "padRadius": 40.0, "padBlend": 160.0, "padHeight": 1.0}
    objs = [terrain_object(t)]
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
        if not pad_clear(x, z, 110) or math.hypot(x, z) > 0.8 * t["islandRadius"]:
            continue
        ground = ground_height(t, x, z)
        if ground < 2.5:
            continue
        trunk_h = rng.uniform(3.0, 6.0)
        crown_h = rng.uniform(8.0, 16.0)
        crown_w = crown_h * rng.uniform(0.45, 0.6)
        # Sunk a little so rounding in the copied height function never leaves a tree floating.
        base = ground - 0.5
        objs.append(solid("Tree %d" % placed, "Cylinder", (x, base + trunk_h / 2, z), (0.8, trunk_h, 0.8), "Trunk",
                          children=[solid("Crown", "Cone", (0, trunk_h / 2 + crown_h / 2 - 0.5, 0),
                                          (crown_w, crown_h, crown_w), rng.choice(leaves), collider=False)]))
        placed += 1
    return {"prefab": {"name": "Forest Island", "children": objs}}


def rocky():
    rng = random.Random(505)
    t = {"seed": 71, "resolution": 257, "size": 1500.0, "baseHeight": 8.0, "seaDepth": 25.0, "islandRadius": 620.0,
         "coastWidth": 0.12, "hillHeight": 420.0, "noiseScale": 260.0, "octaves": 5, "persistence": 0.55,
         "cliffSteepness": 0.85, "peakSharpness": 2.2, "ridge": 0.55, "padRadius": 60.0, "padBlend": 180.0,
         "padHeight": 1.0}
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
    return {"prefab": {"name": "Rocky Island", "children": objs}}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1, separators=(",", ": "))
        f.write("\n")


def main():
    for name, (colour, smooth) in MATERIALS.items():
        write(os.path.join(CONTENT, "Materials", "Islands", name + ".json"),
              {"asset": "Material", "fields": {"color": colour, "smoothness": smooth, "metallic": 0.0}})
    for name, build in [("City", city), ("Port", port), ("Airport", airport), ("Forest", forest), ("Rocky", rocky)]:
        write(os.path.join(CONTENT, "Islands", name + ".json"), build())


if __name__ == "__main__":
    main()
