#!/usr/bin/env python3
"""Writes the aeroplane prefabs content/Planes/<name>.json, their paint materials and the two
destroy effects (content/Other/PlaneSplash.json, content/Other/PlaneCrash.json); with --out DIR,
the same files under DIR.

Every aeroplane the levels name is a row of PLANES; its shape, its undercarriage and its tuning
all follow from the row, so the output is committed and this script is its source (a test fails
when content drifts from it). Run from anywhere: python3 tools/planes/make_planes.py

Conventions of a prefab: nose towards +z, right wing towards +x, y up; the origin is on the
ground under the aeroplane when it stands on its wheels. The moving parts are child objects
named "AileronLeft", "AileronRight", "Elevator", "Rudder", "FlapLeft", "FlapRight", "Propeller"
(or "PropellerLeft"/"PropellerRight", and "...Outer" on four engines), "Jet", "Gear" (a
retractable gear's root), "CabinStick"; their components come from parts.components_for.

How the numbers are found (the flight model's formulas are in src/plane/PlaneScript.cpp):

  mass m                      the aircraft's own order of magnitude, so that the hull's inertia
                              and every force scale together; the model is written per unit of
                              mass throughout, so m itself changes nothing of the handling.
  maxThrust (kN)              T = thrust * m, thrust the row's full-throttle acceleration
                              (m/s^2): 20, 30 for the fighter. The engines spool up slowly (a
                              rise rate of 0.035/s: a sixth of T after 5 s at full throttle, a
                              third after 12 s), so T is large and the take-off roll runs on the
                              wheels first, then on a part of T: about 3 m/s^2 throughout.
  baseDragMultiplier          top speed: T = 0.2 * base * m * (1.15 * top)^2 at full spool, so
                              base = thrust / (0.2 * (1.15 * top)^2); maxVelocity = top, past
                              which the thrust fades with the cube of the speed ratio, so the
                              aeroplane settles a little past top.
  velocityRangeForLift (x, y) lift starts at the stall speed x and is full at y. With the flaps
                              out and the throttle past half, lift is 1.32 x weight at y, so it
                              carries the aeroplane from x + 0.76 (y - x): the lift-off and
                              touch-down speed. Without flaps full lift is 0.99 x weight: clean
                              flight needs y and a little nose-up thrust.
  landing gear / flaps drag   the gear x 1.2 and the ground x 1.2 (rolling) on the backward drag;
                              the flaps so that with gear and flaps out at throttle 0.55 (lift
                              needs more than half) the speed settles at 1.05 x full-lift
                              speed, below maxRunwaySpeed: flaps = 0.55 (1.15 top /
                              (1.05 full))^2 / 1.2, about 2 to 3. The drag follows its
                              coefficient over some 20 s (a rise rate of 0.05/s), so on the
                              take-off roll, early in the flight, the flaps cost little.
  wheelTorqueThrust           below the stall speed the wheels drive: every wheel gets
                              wtt * m * throttle of torque, so the roll accelerates at
                              n * wtt * throttle / r; wtt = roll * r / n for a roll of 3 m/s^2.
  brakeForce                  700 (the default): the brakes then stop the wheels at the grip,
                              about 1 g, and the aeroplane stops in about v / 9 seconds.
  suspension                  each wheel carries its share of the weight (by the lever arms to
                              the centre of mass) sagging 5 cm: spring = share * m * g / 0.05;
                              the damper is 0.6 of critical. The flight model sets the travel
                              to 0.1 m, so the hub sits radius + 0.05 m above the ground.
  control sensitivities       the body's angular drag ad damps the turn rates, so a torque tau
                              settles at w = tau / (I * ad). With I the hull's inertia about each
                              axis (computed below as the engine does: boxes sharing the mass by
                              volume, parallel axes to the centre of mass) and the row's wanted
                              rates at 50 m/s and up (roll, pitch) and 30 m/s and up (yaw):
                                rollSensitivity  = roll  * I_z * ad / (42 * 1000)
                                pitchSensitivity = pitch * I_x * ad / (41 * 1000)
                                rudderSensitivity = yaw * I_y * ad / (20 * 1000)
                              rollToRudderConvention: a bank b yaws at sin(b) * yaw * convention,
                              set so a 30 degree bank turns at g tan(30) / cruise (a turn
                              without slip).
  speed limits                touching a runway faster than maxRunwaySpeed or with more than
                              maxFallVerticalSpeed of vertical speed is a crash: 1.25 x the
                              touch-down speed and 6 m/s (4 for the heavies); terrain 0.85 of
                              that; a hull hit from 40 m/s.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import parts  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")
G = 9.81

# look: silhouette; L length, S span, D fuselage width (m); m mass (kg); stall/full lift and
# top speed (m/s); thrust: full-throttle acceleration (m/s^2); rates (rad/s at speed): roll,
# pitch, yaw; gear: "tail" (tail wheel) or "nose"; retract: the gear folds away; r wheel radius;
# paint: body, trim, accent colours.
PLANES = [
    dict(name="PLZ 104", look="lowwing_ag", L=9.0, S=12.0, D=1.3, m=1400, stall=18, full=34, top=62, thrust=20.0,
         rates=(1.6, 0.7, 0.5), gear="tail", retract=False, r=0.33, engines="prop1",
         paint=("#e6c229", "#2f6b34", "#1d1f22")),
    dict(name="DHC-2 Beaver", look="highwing", L=9.2, S=14.6, D=1.5, m=2300, stall=18, full=33, top=62, thrust=20.0,
         rates=(1.3, 0.6, 0.45), gear="tail", retract=False, r=0.36, engines="prop1",
         paint=("#d8392b", "#f2efe6", "#22262b")),
    dict(name="Piper PA46", look="lowwing", L=8.8, S=13.1, D=1.4, m=1900, stall=22, full=38, top=80, thrust=20.0,
         rates=(1.5, 0.65, 0.5), gear="nose", retract=True, r=0.3, engines="prop1",
         paint=("#f4f4f0", "#1f4e8c", "#c9a23a")),
    dict(name="Cessna 182", look="highwing", L=8.8, S=11.0, D=1.3, m=1200, stall=18, full=34, top=66, thrust=20.0,
         rates=(1.5, 0.65, 0.5), gear="nose", retract=False, r=0.3, engines="prop1",
         paint=("#f4f4f0", "#b3262e", "#3a3d42")),
    dict(name="Airliner7", look="airliner", L=34.0, S=34.0, D=3.8, m=60000, stall=34, full=58, top=120, thrust=20.0,
         rates=(0.7, 0.3, 0.22), gear="nose", retract=True, r=0.55, engines="jet2wing",
         paint=("#f2f4f6", "#2d63b5", "#e2a02c")),
    dict(name="Beech Baron", look="lowwing", L=9.1, S=11.5, D=1.4, m=2300, stall=24, full=40, top=88, thrust=20.0,
         rates=(1.4, 0.6, 0.45), gear="nose", retract=True, r=0.3, engines="prop2",
         paint=("#f4f4f0", "#6b1f2a", "#b8b8b0")),
    dict(name="Airliner ATR 42", look="highwing_liner", L=22.7, S=24.6, D=2.9, m=16000, stall=28, full=48, top=100,
         thrust=20.0, rates=(0.9, 0.4, 0.3), gear="nose", retract=True, r=0.45, engines="prop2",
         paint=("#f4f5f7", "#1c8a6e", "#2c3340")),
    dict(name="Antonov An-22", look="highwing_liner", L=57.9, S=64.4, D=5.6, m=150000, stall=34, full=56, top=110,
         thrust=20.0, rates=(0.55, 0.25, 0.18), gear="nose", retract=True, r=0.7, engines="prop4",
         paint=("#c9ced3", "#3a67b0", "#d23a2a"), twin_tail=True),
    dict(name="Amphian", look="amphibian", L=11.5, S=15.0, D=1.8, m=3500, stall=20, full=36, top=72, thrust=20.0,
         rates=(1.2, 0.55, 0.42), gear="nose", retract=True, r=0.35, engines="prop2high",
         paint=("#f3d23c", "#1f3f7a", "#f4f4f0")),
    dict(name="Boeing 777", look="widebody", L=63.7, S=60.9, D=6.2, m=200000, stall=36, full=60, top=125, thrust=20.0,
         rates=(0.55, 0.25, 0.18), gear="nose", retract=True, r=0.7, engines="jet2wing",
         paint=("#f4f5f7", "#24407a", "#9aa3ad")),
    dict(name="Airbus A380", look="jumbo", L=72.7, S=79.8, D=7.2, m=400000, stall=38, full=62, top=125, thrust=20.0,
         rates=(0.45, 0.22, 0.15), gear="nose", retract=True, r=0.8, engines="jet4",
         paint=("#f4f5f7", "#1e3c78", "#c23b3b")),
    dict(name="Eurofighter", look="delta", L=15.9, S=11.0, D=1.7, m=15000, stall=40, full=64, top=150, thrust=30.0,
         rates=(2.5, 0.9, 0.6), gear="nose", retract=True, r=0.4, engines="jetfighter",
         paint=("#8c969f", "#5d666e", "#2a2f35")),
]

HEAVY = ("airliner", "widebody", "jumbo", "highwing_liner")


def r3(v):
    return round(float(v), 3)


def vec(*v):
    return [r3(x) for x in v]


def paint_path(plane, slot):
    return "Materials/Planes/%s/%s" % (plane["name"], slot)


def obj(name, pos=(0, 0, 0), rot=None, components=None, children=None, tag="Player", layer="Player", active=None):
    o = {"name": name, "tag": tag, "layer": layer, "position": vec(*pos)}
    if rot:
        o["rotation"] = vec(*rot)
    if active is not None:
        o["active"] = active
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(shape, size, material, shadows=True):
    f = {"shape": shape, "size": vec(*size), "material": material}
    if not shadows:
        f["castShadows"] = False
    return {"class": "MeshRenderer", "fields": f}


def part(name, pos, shape, size, material, rot=None, children=None, shadows=True):
    return obj(name, pos, rot, [mesh(shape, size, material, shadows)], children)


def moving(name, plane, pos, meshes, rot=None):
    """A named moving part: its pivot at pos, its meshes as children, its components from parts.py."""
    comps = parts.components_for(name, plane)
    return obj(name, pos, rot, comps or None, meshes)


# --- geometry ------------------------------------------------------------------------------

def layout(p):
    """Where the main things go, from the row."""
    L, S, D = p["L"], p["S"], p["D"]
    heavy = p["look"] in HEAVY
    clearance = {"airliner": 1.1, "widebody": 1.6, "jumbo": 1.8, "highwing_liner": 0.9, "delta": 1.2,
                 "amphibian": 1.3}.get(p["look"], 0.55)
    yc = clearance + D / 2  # fuselage centre line height
    high = p["look"] in ("highwing", "highwing_liner", "amphibian")
    wing_y = yc + (0.42 * D if high else -0.32 * D)
    wing_z = {"delta": -0.12 * L}.get(p["look"], 0.06 * L if not heavy else 0.04 * L)
    chord = {"delta": 0.45 * L}.get(p["look"], max(1.4, 0.13 * S if not heavy else 0.12 * S))
    sweep = {"airliner": 25.0, "widebody": 30.0, "jumbo": 32.0, "delta": 0.0}.get(p["look"], 0.0)
    # The centre of mass a quarter chord back from the wing's leading edge.
    zc = wing_z + chord * 0.25 - 0.1 * chord
    return dict(L=L, S=S, D=D, yc=yc, high=high, wing_y=wing_y, wing_z=wing_z, chord=chord, sweep=sweep, zc=zc,
                heavy=heavy, clearance=clearance)


def fuselage(p, g):
    L, D, yc = g["L"], g["D"], g["yc"]
    body, trim, accent = (paint_path(p, s) for s in ("Body", "Trim", "Accent"))
    out = []
    if p["look"] == "jumbo":
        out.append(part("Fuselage", (0, yc + 0.1 * D, 0), "Capsule", (D, D * 1.18, L * 0.98), body))
    else:
        out.append(part("Fuselage", (0, yc, 0.02 * L), "Capsule", (D, D, L * 0.94), body))
    # The tail rises towards the fin, as a real one is swept up out of the ground's way.
    out.append(part("TailCone", (0, yc + 0.18 * D, -0.41 * L), "Cone", (D * 0.78, 0.22 * L, D * 0.7), body,
                    rot=(-95, 0, 0)))
    out.append(part("Cheatline", (0, yc - 0.05 * D, 0.02 * L), "Capsule", (D * 1.02, D * 0.16, L * 0.9), trim))
    out.append(part("Belly", (0, yc - 0.3 * D, 0.0), "Capsule", (D * 0.9, D * 0.45, L * 0.7), accent if p["look"] == "delta" else body))
    glass = "Materials/Parts/Glass"
    if g["heavy"]:
        out.append(part("Windscreen", (0, yc + 0.2 * D, 0.45 * L), "Sphere", (D * 0.7, D * 0.4, D * 0.8), glass, shadows=False))
        rows = 1 if p["look"] != "jumbo" else 2
        for k in range(rows):
            out.append(part("Windows %d" % k, (0, yc + (0.12 + 0.3 * k) * D, 0.02 * L), "Box",
                            (D * 1.01, D * 0.07, L * 0.7), glass, shadows=False))
    elif p["look"] == "delta":
        out.append(part("Canopy", (0, yc + 0.5 * D, 0.25 * L), "Capsule", (D * 0.6, D * 0.55, L * 0.2), glass, shadows=False))
        out.append(part("Intake", (0, yc - 0.55 * D, 0.08 * L), "Box", (D * 0.9, D * 0.5, L * 0.25), accent))
    else:
        out.append(part("Windscreen", (0, yc + 0.3 * D, 0.22 * L), "Sphere", (D * 0.86, D * 0.55, D * 1.2), glass,
                        shadows=False))
        out.append(part("SideWindows", (0, yc + 0.18 * D, 0.08 * L), "Box", (D * 1.01, D * 0.3, L * 0.16), glass,
                        shadows=False))
    if p["look"] == "amphibian":
        # A boat's keel under the hull.
        out.append(part("Keel", (0, yc - 0.5 * D, 0.05 * L), "Wedge", (D * 0.6, D * 0.4, L * 0.6), trim, rot=(0, 180, 0)))
    return out


def wings(p, g):
    S, chord, wy, wz, sweep = g["S"], g["chord"], g["wing_y"], g["wing_z"], g["sweep"]
    body, trim = paint_path(p, "Body"), paint_path(p, "Trim")
    t = max(0.12, 0.1 * chord) if p["look"] != "delta" else 0.25
    out = []
    half = S / 2
    if p["look"] == "delta":
        # Two swept panels meeting at the fuselage, and canards ahead.
        for side, sx in (("Left", -1), ("Right", 1)):
            # A wedge turned onto its side: the full chord at the root, the leading edge swept
            # back to a point at the tip.
            out.append(part("Wing" + side, (sx * half * 0.48, wy, wz - 0.05 * g["L"]), "Wedge",
                            (t, half * 0.96, chord), body, rot=(0, 0, -sx * 90)))
            out.append(part("Canard" + side, (sx * 1.6, wy + 0.35, 0.3 * g["L"]), "Box", (2.2, 0.1, 1.1), body,
                            rot=(0, -sx * 35, 0)))
        ail_z = wz - 0.05 * g["L"] - chord * 0.45
        ail = [(s, sx * half * 0.6, ail_z, half * 0.45) for s, sx in (("Left", -1), ("Right", 1))]
        flaps = [(s, sx * half * 0.22, ail_z, half * 0.3) for s, sx in (("Left", -1), ("Right", 1))]
    else:
        for side, sx in (("Left", -1), ("Right", 1)):
            # Swept wings lean back in a yaw; each panel from the root to the tip.
            centre_x = sx * half / 2
            back = math.tan(math.radians(sweep)) * half / 2
            dihedral = 0.0 if g["high"] else 3.0
            # A swept panel is longer than the half span it covers, so that its tip is at the span.
            out.append(part("Wing" + side, (centre_x, wy + half / 2 * math.sin(math.radians(dihedral)), wz - back),
                            "Box", (half / math.cos(math.radians(sweep)), t, chord), body,
                            rot=(0, sx * sweep, -sx * dihedral)))
            out.append(part("WingTip" + side, (sx * (half - 0.1), wy + half * math.sin(math.radians(dihedral)),
                                               wz - 2 * back), "Sphere", (0.35, t * 1.2, chord * 0.9), trim))
            if g["heavy"] and p["look"] != "highwing_liner":
                out.append(part("Winglet" + side, (sx * (half - 0.15), wy + 0.9, wz - 2 * back - 0.1 * chord),
                                "Box", (0.2, 2.0, chord * 0.5), trim, rot=(0, 0, -sx * 8)))
        ail_z = wz - chord / 2
        ail = [(s, sx * half * 0.78, ail_z - math.tan(math.radians(sweep)) * half * 0.78, half * 0.3)
               for s, sx in (("Left", -1), ("Right", 1))]
        flaps = [(s, sx * half * 0.38, ail_z - math.tan(math.radians(sweep)) * half * 0.38, half * 0.42)
                 for s, sx in (("Left", -1), ("Right", 1))]
        if g["high"] and not g["heavy"]:
            # Struts from the lower fuselage to the wing.
            for side, sx in (("Left", -1), ("Right", 1)):
                out.append(part("Strut" + side, (sx * half * 0.3, (wy + g["yc"] - 0.3 * g["D"]) / 2, wz),
                                "Cylinder", (0.09, math.hypot(half * 0.5, wy - g["yc"]), 0.09),
                                "Materials/Parts/DarkMetal", rot=(0, 0, sx * 90 - sx * math.degrees(
                                    math.atan2(wy - g["yc"] + 0.3 * g["D"], half * 0.55)))))
    # The moving surfaces sit at the trailing edge; their pivot on the hinge line.
    for side, x, z, span in ail:
        out.append(moving("Aileron" + side, p, (x, wy, z), [part("Surface", (0, 0, -0.12 * chord), "Box",
                                                                    (span, t * 0.8, 0.24 * chord), trim)],
                          rot=(0, -math.copysign(1, x) * -sweep if p["look"] != "delta" else 0, 0)))
    for side, x, z, span in flaps:
        out.append(moving("Flap" + side, p, (x, wy - 0.02, z), [part("Surface", (0, 0, -0.12 * chord), "Box",
                                                                      (span, t * 0.8, 0.24 * chord), body)],
                          rot=(0, -math.copysign(1, x) * -sweep if p["look"] != "delta" else 0, 0)))
    return out


def tail(p, g):
    L, D, yc = g["L"], g["D"], g["yc"]
    body, trim, accent = (paint_path(p, s) for s in ("Body", "Trim", "Accent"))
    span = 0.34 * g["S"] if p["look"] != "delta" else 0.0
    fin_h = max(1.3, 0.16 * L) if not g["heavy"] else 0.17 * L
    z = -0.43 * L
    out = []
    if span:
        tail_y = yc + 0.25 * D
        out.append(part("Tailplane", (0, tail_y, z), "Box", (span, 0.12 + 0.01 * L, 0.09 * L + 0.6), body,
                        rot=(0, 0, 0)))
        out.append(moving("Elevator", p, (0, tail_y, z - (0.045 * L + 0.3)),
                          [part("Surface", (0, 0, -0.2), "Box", (span * 0.95, 0.1 + 0.008 * L, 0.4 + 0.03 * L), trim)]))
    else:
        # A delta's elevons are its ailerons; the elevator is the canards' hinge line.
        out.append(moving("Elevator", p, (0, g["wing_y"] + 0.35, 0.3 * L - 0.5),
                          [part("Surface", (0, 0, -0.15), "Box", (4.0, 0.08, 0.3), trim)]))
    fins = [(-0.17 * g["S"], ""), (0.17 * g["S"], "2")] if p.get("twin_tail") else [(0.0, "")]
    for fx, suffix in fins:
        fin_y = (yc + 0.25 * D + fin_h / 2) if fx else (yc + 0.3 * D + fin_h / 2)
        out.append(part("Fin" + suffix, (fx, fin_y, z - 0.02 * L), "Wedge", (0.18 + 0.006 * L, fin_h, 0.14 * L + 0.8),
                        accent))
        if not suffix:
            out.append(moving("Rudder", p, (fx, fin_y, z - 0.09 * L - 0.4),
                              [part("Surface", (0, 0, -0.15), "Box", (0.14 + 0.005 * L, fin_h * 0.85, 0.3 + 0.03 * L),
                                    trim)]))
    return out


def prop(name, p, pos, radius, blades=3):
    dark = "Materials/Parts/DarkMetal"
    kids = [part("Spinner", (0, 0, 0.1), "Sphere", (radius * 0.35, radius * 0.35, radius * 0.5), paint_path(p, "Trim"))]
    for k in range(blades):
        a = 360.0 / blades * k
        kids.append(part("Blade %d" % k, (0, 0, 0), "Box", (0.12 + 0.03 * radius, radius * 2 * 0.96, 0.05), dark,
                         rot=(0, 0, a)))
    kids.append(part("Blur", (0, 0, 0), "Cylinder", (radius * 2, 0.02, radius * 2), "Materials/Parts/RotorBlur",
                     rot=(90, 0, 0), shadows=False))
    return moving(name, p, pos, kids)


def engines(p, g):
    L, S, D, yc, wy, wz, chord = g["L"], g["S"], g["D"], g["yc"], g["wing_y"], g["wing_z"], g["chord"]
    body, trim = paint_path(p, "Body"), paint_path(p, "Trim")
    dark = "Materials/Parts/DarkMetal"
    out = []
    kind = p["engines"]
    if kind == "prop1":
        out.append(part("Cowling", (0, yc, 0.44 * L), "Capsule", (D * 0.95, D * 0.9, 0.2 * L), trim))
        out.append(prop("Propeller", p, (0, yc, 0.5 * L + 0.15), 0.95 if L < 9.5 else 1.05))
    elif kind in ("prop2", "prop2high", "prop4"):
        spots = [0.3] if kind != "prop4" else [0.22, 0.4]
        radius = {"prop2": 0.95 if S < 15 else 1.95, "prop2high": 1.1, "prop4": 3.1}[kind]
        ny = wy + (0.25 * chord if kind == "prop2high" else -0.05 * chord if g["high"] else 0.0)
        for k, frac in enumerate(spots):
            for side, sx in (("Left", -1), ("Right", 1)):
                x = sx * S / 2 * frac
                length = max(1.8, 0.5 * chord + 0.06 * L)
                nz = wz + 0.5 * chord + length * 0.3
                out.append(part("Nacelle%s%d" % (side, k), (x, ny - 0.15 * radius, wz + 0.1 * chord), "Capsule",
                                (0.42 * radius + 0.2, 0.45 * radius + 0.2, length), body))
                name = "Propeller" + side + ("Outer" if k == 1 else "")
                out.append(prop(name, p, (x, ny - 0.15 * radius, nz + 0.1), radius, 4 if kind == "prop4" else 3))
    elif kind in ("jet2wing", "jet4"):
        spots = [0.32] if kind == "jet2wing" else [0.26, 0.44]
        diameter = 0.07 * S if kind == "jet2wing" else 0.045 * S
        exhausts = []
        for k, frac in enumerate(spots):
            for side, sx in (("Left", -1), ("Right", 1)):
                x = sx * S / 2 * frac
                back = math.tan(math.radians(g["sweep"])) * S / 2 * frac
                ez = wz - back + 0.35 * chord
                ey = wy - 0.6 * diameter
                out.append(part("Engine%s%d" % (side, k), (x, ey, ez), "Capsule", (diameter, diameter, 2.1 * diameter), body,
                                children=[part("Intake", (0, 0, 1.02 * diameter), "Cylinder", (0.82 * diameter, 0.08, 0.82 * diameter),
                                               dark, rot=(90, 0, 0)),
                                          part("Pylon", (0, 0.5 * diameter, 0.1 * diameter), "Box", (0.1 * diameter, 0.6 * diameter, 1.4 * diameter), body)]))
                exhausts.append(part("Exhaust%s%d" % (side, k), (x, ey, ez - 1.06 * diameter), "Cylinder",
                                     (0.55 * diameter, 0.1, 0.55 * diameter), dark, rot=(90, 0, 0)))
        out.append(moving("Jet", p, (0, 0, 0), exhausts))
    elif kind == "jetfighter":
        noz = [part("Nozzle" + side, (sx * 0.45, yc - 0.1, -0.5 * L), "Cylinder", (0.85, 0.9, 0.85), dark, rot=(90, 0, 0))
               for side, sx in (("Left", -1), ("Right", 1))]
        out.append(moving("Jet", p, (0, 0, 0), noz))
    return out


def wheel_positions(p, g):
    """(name, x, z, share of the weight) of each wheel; contact points all on the ground plane."""
    L, zc = g["L"], g["zc"]
    track = max(2.2, 0.16 * g["S"]) if not g["heavy"] else max(5.0, 0.17 * g["S"])
    if p["look"] == "delta":
        track = 3.2
    if p["gear"] == "tail":
        zm, zt = zc + 0.1 * L, -0.42 * L
        tail_share = (zm - zc) / (zm - zt)
        return [("WheelLeft", -track / 2, zm, (1 - tail_share) / 2), ("WheelRight", track / 2, zm, (1 - tail_share) / 2),
                ("WheelTail", 0.0, zt, tail_share)]
    zm, zn = zc - 0.06 * L, 0.36 * L
    nose_share = (zc - zm) / (zn - zm)
    return [("WheelLeft", -track / 2, zm, (1 - nose_share) / 2), ("WheelRight", track / 2, zm, (1 - nose_share) / 2),
            ("WheelNose", 0.0, zn, nose_share)]


def lamp_wheel(p):
    """The wheel whose leg carries the landing light: the left main wheel, out under the wing,
    where the pilot behind the aeroplane sees it light the runway ahead (a nose leg's light is
    hidden under the nose, and a tail wheel's would light the runway behind)."""
    return "WheelLeft"


def landing_light(p, g, path, pos, ground):
    """The landing light: a dark housing that is always there and a lit lamp with its beam, which
    parts.py's clips grow from nothing when the light goes on and shrink again when it goes off.
    `path` is its own object's path from the prefab's root, for the component that switches it."""
    size = max(0.14, 0.3 * p["r"])
    reach = 12.0 if not g["heavy"] else 25.0
    glow = obj("Glow", (0, 0, 0.02 * size), components=None, children=[
        part("Bulb", (0, 0, 0.15 * size), "Sphere", (0.8 * size, 0.8 * size, 0.5 * size), "Materials/Parts/Searchlight",
             shadows=False),
        # Aimed a little down, as a landing light is, at the runway ahead.
        part("Beam", (0, -0.04 * reach, 0.5 * reach + 0.2 * size), "Cone", (0.3 * reach, reach, 0.3 * reach),
             "Materials/Parts/LampBeam", rot=(85, 0, 0), shadows=False),
        # Where it meets the runway: a bright oval ahead of the aeroplane.
        part("Pool", (0, ground + 0.04, 0.75 * reach), "Cylinder", (0.4 * reach, 0.02, 0.7 * reach),
             "Materials/Parts/LampPool", shadows=False)])
    glow["scale"] = vec(*parts.LAMP_OFF_SCALE)
    return obj("LandingLight", pos, None, parts.components_for("LandingLight", p, path),
               [part("Housing", (0, 0, 0), "Sphere", (size, size, 0.7 * size), "Materials/Parts/Lens"), glow])


def undercarriage(p, g):
    m, r, yc, D = p["m"], p["r"], g["yc"], g["D"]
    hub = r + 0.05
    wheels = []
    steer = None
    for name, x, z, share in wheel_positions(p, g):
        load = share * m
        spring = load * G / 0.05
        damper = 0.6 * 2 * math.sqrt(spring * load)
        strut_top = (g["wing_y"] if (not g["high"] and abs(x) > 0.1 and p["look"] != "delta") else yc - 0.3 * D)
        strut_len = max(0.1, strut_top - hub)
        width = 0.35 * r + (0.2 if g["heavy"] else 0.0)
        tyres = [part("Tyre", (0, 0, 0), "Cylinder", (2 * r, width, 2 * r), "Materials/Parts/Tyre", rot=(0, 0, 90))]
        if g["heavy"] and name != "WheelNose":
            tyres = [part("Tyre %d" % k, (dx, 0, dz), "Cylinder", (2 * r, width, 2 * r), "Materials/Parts/Tyre",
                          rot=(0, 0, 90)) for k, (dx, dz) in enumerate([(-0.45, 0.8), (0.45, 0.8), (-0.45, -0.8), (0.45, -0.8)])]
        leg_kids = None
        if name == lamp_wheel(p):
            # The landing light on the front of the strut, a third of the way up: it folds away
            # with the leg and turns with a steered nose wheel.
            root = ("Gear/" if p["retract"] else "") + name + "/Leg/LandingLight"
            lamp_y = -strut_len / 6
            leg_kids = [landing_light(p, g, root, (0, lamp_y, 0.1 + 0.06 * r), -(hub + strut_len / 2 + lamp_y))]
        kids = tyres + [part("Leg", (0, strut_len / 2, 0), "Cylinder", (0.12 + 0.02 * r * 4, strut_len, 0.12 + 0.08 * r),
                             "Materials/Parts/DarkMetal", children=leg_kids)]
        if p["look"] == "amphibian":
            pass
        comps = [{"class": "WheelCollider", "fields": {
                     "radius": r3(r), "suspensionDistance": 0.1, "suspensionSpring": round(spring),
                     "suspensionDamper": round(damper), "forwardStiffness": 1, "sidewaysStiffness": 1}},
                 {"class": "SphereCollider", "fields": {"radius": r3(r + 0.1), "isTrigger": True}}]
        o = obj(name, (x, hub, z), None, comps, kids, tag="PlaneWheelCollider")
        wheels.append(o)
        if name in ("WheelNose", "WheelTail"):
            steer = name
    return wheels, steer


def floats(p, g):
    """The amphibian's wing floats."""
    body = paint_path(p, "Trim")
    out = []
    for side, sx in (("Left", -1), ("Right", 1)):
        out.append(part("Float" + side, (sx * g["S"] * 0.4, g["wing_y"] - 1.3, g["wing_z"]), "Capsule", (0.45, 0.45, 1.8), body,
                        children=[part("Pylon", (0, 0.65, 0), "Box", (0.1, 0.9, 0.4), "Materials/Parts/DarkMetal")]))
    return out


# --- physics: hull colliders and their inertia, as the engine computes it -----------------------

def hull_boxes(p, g):
    """(name, centre, size) of the hull's colliders: fuselage, wing and tail."""
    L, S, D, yc = g["L"], g["S"], g["D"], g["yc"]
    chord = g["chord"]
    wing_t = max(0.2, 0.1 * chord)
    boxes = [("Fuselage", (0, yc, 0.05 * L), (D * 0.92, D * (1.15 if p["look"] == "jumbo" else 0.92), 0.78 * L)),
             ("Tail", (0, yc + 0.35 * D, -0.4 * L), (D * 0.5, D * 0.5, 0.16 * L)),
             ("Wing", (0, g["wing_y"], g["wing_z"] - math.tan(math.radians(g["sweep"])) * S / 4),
              (S * 0.95, wing_t, chord * (0.9 if p["look"] != "delta" else 0.8)))]
    return boxes


def inertia(p, g, boxes):
    m = p["m"]
    vols = [s[0] * s[1] * s[2] for _, _, s in boxes]
    total = sum(vols)
    com = (0.0, g["yc"], g["zc"])
    I = [0.0, 0.0, 0.0]
    for (name, c, s), v in zip(boxes, vols):
        share = m * v / total
        own = [share / 12 * (s[1] ** 2 + s[2] ** 2), share / 12 * (s[0] ** 2 + s[2] ** 2),
               share / 12 * (s[0] ** 2 + s[1] ** 2)]
        d = [c[i] - com[i] for i in range(3)]
        d2 = sum(x * x for x in d)
        for i in range(3):
            I[i] += own[i] + share * (d2 - d[i] ** 2)
    return I


def tuning(p, g, boxes):
    m = p["m"]
    heavy = g["heavy"]
    angular_drag = 2.5
    I = inertia(p, g, boxes)
    roll, pitch, yaw = p["rates"]
    T = p["thrust"] * m
    max_thrust = max(1, round(T / 1000.0))
    base = (max_thrust * 1000.0 / m) / (0.2 * (1.15 * p["top"]) ** 2)
    cruise = 0.8 * p["top"]
    # A bank of 30 degrees turns at g tan(30) / cruise with the coupling alone.
    want_turn = G * math.tan(math.radians(30)) / cruise
    convention = want_turn / (0.5 * yaw)
    touchdown = p["stall"] + 0.76 * (p["full"] - p["stall"])
    # Gear and flaps out at throttle 0.55 the speed settles at 1.05 x full-lift speed.
    flaps_drag = max(1.3, 0.55 * (1.15 * p["top"] / (1.05 * p["full"])) ** 2 / 1.2)
    wheel_n = 3
    return dict(
        angularDrag=angular_drag,
        maxThrust=max_thrust,
        baseDragMultiplier=base,
        rollSensitivity=roll * I[2] * angular_drag / 42000.0,
        pitchSensitivity=pitch * I[0] * angular_drag / 41000.0,
        rudderSensitivity=yaw * I[1] * angular_drag / 20000.0,
        rollToRudderConvention=convention,
        wheelTorqueThrust=3.0 * p["r"] / wheel_n,
        maxRunwaySpeed=1.25 * p["full"],
        maxTerrainSpeed=0.85 * 1.25 * p["full"],
        maxFallVerticalSpeed=4.0 if heavy else 6.0,
        touchdown=touchdown,
        flapsDrag=flaps_drag,
    )


# --- the prefab ----------------------------------------------------------------------------

# The engine's voice by the kind of engine: a propeller's drone or a jet's roar and whine. A big
# engine idles lower (its clip is slowed further at idle), so an airliner rumbles where a light
# aircraft buzzes. The levels were set by recording a flight through the game's own mix: a take-off
# and climb at the default sound level lands near the helicopters' loudness.
ENGINE_SOUNDS = {"prop": ("Audio/PropEngine", 0.55, 0.58), "jet": ("Audio/JetEngine", 0.5, 0.6)}


def sound(p, g):
    clip, idle, volume = ENGINE_SOUNDS["jet" if p["engines"].startswith("jet") else "prop"]
    if g["heavy"]:
        idle -= 0.1
    return {"engineSound": clip, "windSound": "Audio/AirRush", "crushSound": "Audio/Crash", "windSource": "AirRush",
            "engineVolume": volume, "windVolume": 0.35, "idlePitch": r3(idle)}


def cockpit_eye(p, g):
    """Where the pilot's eyes are: in the cabin behind the windscreen, looking a little down. A
    single engine's cowling in the nose stands nearly as tall as the cabin a step ahead of them,
    so there the eyes sit high enough to see over the nose, cowling and fuselage, with its top
    12 degrees below the line ahead, as a pilot sees the runway over a light aircraft's nose."""
    L, D, yc = g["L"], g["D"], g["yc"]
    z = 0.3 * L if not g["heavy"] else 0.45 * L
    y = yc + 0.3 * D
    if p["engines"] == "prop1":
        # Each top (height, where it starts ahead): the cowling's runs from a radius behind its
        # middle, the fuselage's up to a radius short of its front (see fuselage() and engines()).
        tops = [(yc + 0.45 * D, 0.34 * L + 0.45 * D), (yc + 0.5 * D, 0.49 * L - 0.5 * D)]
        y = max([y] + [top + math.tan(math.radians(12.0)) * (ahead - z) for top, ahead in tops])
    return (0, y, z)


def plane_prefab(p):
    g = layout(p)
    boxes = hull_boxes(p, g)
    t = tuning(p, g, boxes)
    wheels, steer = undercarriage(p, g)
    L = g["L"]
    gear_children = [w for w in wheels]
    children = [obj("CenterOfMass", (0, g["yc"], g["zc"]))]
    children.append(obj("Body", children=fuselage(p, g) + wings(p, g) + tail(p, g) + engines(p, g) +
                        (floats(p, g) if p["look"] == "amphibian" else [])))
    stick_y = g["yc"] + 0.05 * g["D"]
    children.append(moving("CabinStick", p, (0.0, stick_y, 0.3 * L if not g["heavy"] else 0.44 * L),
                           [part("Grip", (0, 0.15, 0), "Cylinder", (0.04, 0.3, 0.04), "Materials/Parts/DarkMetal", shadows=False)]))
    if p["retract"]:
        gear = moving("Gear", p, (0, 0, 0), gear_children)
        children.append(gear)
    else:
        children += gear_children
    for name, c, s in boxes:
        children.append(obj("Hull" + name, c, None, [{"class": "BoxCollider", "fields": {"size": vec(*s)}}],
                            tag="PlaneCollider"))
    chase_d = max(11.0, 0.9 * L + 6.0)
    chase_h = max(3.5, 0.22 * L + 2.0)
    children.append(obj("ChaseCameraPoint", (0, g["yc"] + chase_h, -chase_d), (12, 0, 0),
                        [{"class": "Camera", "fields": {"fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 5000,
                                                        "depth": 1}}]))
    # The air's rush plays on a source of its own, so the engine's pitch does not bend it.
    children.append(obj("AirRush", (0, g["yc"], 0), None, [
        {"class": "AudioSource", "fields": {"playOnAwake": False, "loop": True, "volume": 0,
                                            "outputAudioMixerGroup": "Sound"}}]))
    children.append(obj("CockpitCamera", cockpit_eye(p, g), (4, 0, 0),
                        [{"class": "Camera", "enabled": False, "fields": {"fieldOfView": 70, "nearClipPlane": 0.1,
                                                                          "farClipPlane": 5000, "depth": 2}}]))
    gear_root = "Gear/" if p["retract"] else ""
    components = [
        {"class": "ChangeCameras", "fields": {"cameras": [None, "ChaseCameraPoint", "CockpitCamera"],
                                              "distance": r3(chase_d), "height": r3(chase_h), "damping": 4}},
        {"class": "Rigidbody", "fields": {"mass": p["m"], "drag": 0, "angularDrag": t["angularDrag"], "useGravity": True}},
        {"class": "PlaneScript", "fields": {
            "wheels": {"rotationWheel": gear_root + steer, "wheelRoationMaxAngle": 35 if steer == "WheelNose" else 25,
                       "hasLandingGear": p["retract"]},
            "controls": {"rudderSensitivity": r3(t["rudderSensitivity"]), "rollSensitivity": r3(t["rollSensitivity"]),
                         "pitchSensitivity": r3(t["pitchSensitivity"]),
                         "rollToRudderConvention": r3(t["rollToRudderConvention"])},
            "destroyEffects": ["Other/PlaneSplash", "Other/PlaneCrash"],
            "dragSettings": {"baseDragMultiplier": round(t["baseDragMultiplier"], 6), "groundDragMultiplier": 1.2,
                             "landingGearDragMultiplier": 1.2, "flapsDragMultiplier": r3(t["flapsDrag"])},
            "liftSettings": {"flapsLiftParameter": 0.3, "velocityLiftParameter": 0.9,
                             "velocityRangeForLift": [p["stall"], p["full"]]},
            "speedSettings": {"maxVelocity": p["top"], "maxTerrainSpeed": r3(t["maxTerrainSpeed"]),
                              "maxRunwaySpeed": r3(t["maxRunwaySpeed"]), "maxCollisionSpeed": 40,
                              "maxFallVerticalSpeed": t["maxFallVerticalSpeed"]},
            "centerOfMass": "CenterOfMass",
            "maxThrust": t["maxThrust"],
            "wheelTorqueThrust": r3(t["wheelTorqueThrust"]),
            "maxHeight": 400 if not g["heavy"] else 600,
            "brakeForce": 700}},
        {"class": "PilotFeedbackScript", "fields": {"audioClip": "Audio/PilotWarning", "soundFrequency": 0.5}},
        {"class": "AudioSource", "fields": {"playOnAwake": False, "loop": True, "outputAudioMixerGroup": "Sound"}},
        {"class": "PlaneAudioScript", "fields": sound(p, g)},
    ]
    return {"prefab": {"name": p["name"], "tag": "Player", "layer": "Player", "components": components,
                       "children": children}}


def materials(p):
    out = {}
    for slot, colour in zip(("Body", "Trim", "Accent"), p["paint"]):
        out[slot] = {"asset": "Material", "fields": {"color": colour, "smoothness": 0.6 if slot == "Body" else 0.45,
                                                      "metallic": 0.15 if p["look"] != "delta" else 0.45}}
    return out


def effects():
    splash = {"prefab": {"name": "PlaneSplash", "components": [
        {"class": "PuffEmitter", "fields": {
            "look": "Smoke", "burst": 30, "rate": 6, "lifetime": 2.5, "startSize": 3, "endSize": 12,
            "velocity": [0, 6, 0], "spread": 7, "drag": 1.5, "maxPuffs": 60,
            "startColor": [0.95, 0.97, 1.0, 0.9], "endColor": [0.8, 0.88, 0.92, 0]}}]}}
    crash = {"prefab": {"name": "PlaneCrash", "components": [
        {"class": "PuffEmitter", "fields": {
            "look": "Fire", "burst": 30, "rate": 10, "lifetime": 1.4, "startSize": 3, "endSize": 9,
            "velocity": [0, 4, 0], "spread": 7, "drag": 2.5, "maxPuffs": 60,
            "startColor": [1, 0.62, 0.22, 1], "endColor": [0.75, 0.16, 0.03, 0]}},
        {"class": "PuffEmitter", "fields": {
            "look": "Smoke", "burst": 12, "rate": 8, "lifetime": 6, "startSize": 4, "endSize": 18,
            "velocity": [0, 3, 0], "spread": 5, "drag": 0.6, "maxPuffs": 60,
            "startColor": [0.12, 0.12, 0.12, 0.85], "endColor": [0.45, 0.45, 0.45, 0]}}]}}
    return {"PlaneSplash": splash, "PlaneCrash": crash}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    # --out DIR writes the same files under DIR instead of content/ (the drift test compares them).
    out = sys.argv[sys.argv.index("--out") + 1] if "--out" in sys.argv else CONTENT
    for p in PLANES:
        write(os.path.join(out, "Planes", p["name"] + ".json"), plane_prefab(p))
        for slot, material in materials(p).items():
            write(os.path.join(out, "Materials", "Planes", p["name"], slot + ".json"), material)
    for name, prefab in effects().items():
        write(os.path.join(out, "Other", name + ".json"), prefab)
    for path, material in parts.MATERIALS.items():
        write(os.path.join(out, path + ".json"), material)
    for p in PLANES:
        wheels, _ = undercarriage(p, layout(p))
        for path, clip in parts.clips_for(p, wheels).items():
            write(os.path.join(out, path + ".json"), clip)


if __name__ == "__main__":
    main()
