"""The components of an aeroplane's moving parts, and the clips that move them, for make_planes.py.

components_for(part_name, plane_row) -> list of component dicts ({"class": ..., "fields": {...}})
is called for every named moving part of every aeroplane ("AileronLeft", "AileronRight",
"Elevator", "Rudder", "FlapLeft", "FlapRight", "Propeller", "PropellerLeft", "PropellerRight",
"PropellerLeftOuter", "PropellerRightOuter", "Jet", "Gear", "CabinStick"), with the aeroplane's row
of the table in make_planes.py. What it returns is put on that part's object, after its meshes.
clips_for(plane_row, geometry) -> {resource path: clip asset} are the clip files those components
name; make_planes.py writes them beside the prefabs.

Signs. The flight model turns the aeroplane with roll about its forward axis, pitch about its
right axis and rudder about its up axis, so +1 of roll banks left, +1 of pitch lowers the nose
and +1 of rudder yaws right. A surface's hinge is its object's local x (y for the rudder) and its
trailing edge lies behind the hinge, so a positive turn about x raises the trailing edge. The
components' own formulas (-29 x pitch on every elevator share, +29 x roll on a LEFT aileron,
-29 x roll on a RIGHT one, -29 x rudder) then already move each surface the way that turns the
aeroplane as the flight model does: the multipliers only choose which shares a surface takes.

  ailerons     PlaneAileron LEFT/RIGHT, multiplier 0 (no elevator share), multiplierForRoll 1;
               a delta's are elevons: multiplier 1 as well. Each carries a wing-tip trail
               emitter, and the left one the ActivateTrails that runs both.
  elevator     PlaneAileron CENTER, multiplier 1.
  rudder       PlaneRudder, multiplier 1.
  flaps        PlaneFlaps: 29 degrees down on small aeroplanes (multiplier 1), 25 on the heavies.
  stick        PlaneCabinJoystick, multiplier 1: it leans with the roll.
  propellers   an Animator whose one state loops Animations/Planes/PropellerSpin (a turn every
               0.2 s at full speed) and PlanePropellerScript, which sets the speed from the
               throttle.
  landing light  on the front of the left main leg: an Animator whose
               flag "Lon" grows the lamp and its beam from nothing (LampOn) and shrinks them
               again (LampOff), and GearLight, whose keys C and V set the flag.
  gear         AnimateGear and an Animator: "close" plays gearUp, "open" plays gearDown; on the
               Piper PA46 also PA46, whose keys C and V lower and raise the gear. Each leg
               folds about the top of its strut: the mains inwards about the strut's z axis, the
               nose leg forwards about x, over 4 s (6 s on the heavies). Only the legs and tyres
               move; the wheel objects keep their place, so the wheels' physics stays the flight
               model's business.
"""
import math

PROPELLER_SPIN = "Animations/Planes/PropellerSpin"
# A thin white trail off the outer wing, as damp air leaves it in a hard turn.
TRAIL = {"look": "Smoke", "rate": 40, "lifetime": 1.6, "startSize": 0.35, "endSize": 1.4, "velocity": [0, 0, 0],
         "spread": 0.15, "drag": 0.2, "startColor": [1, 1, 1, 0.55], "endColor": [1, 1, 1, 0], "maxPuffs": 64}
HEAVY = ("airliner", "widebody", "jumbo", "highwing_liner")


def gear_clip_path(plane_row, name):
    return "Animations/Planes/%s/%s" % (plane_row["name"], name)


# The landing light's lamp and beam, grown from this to full size as it goes on.
LAMP_OFF_SCALE = (0.01, 0.01, 0.01)
LAMP_ON = "Animations/Planes/LampOn"
LAMP_OFF = "Animations/Planes/LampOff"
# The beam: the warm white of the lamp, faint, so that the runway shows through it; and the
# brighter pool it makes on the runway ahead.
MATERIALS = {"Materials/Parts/LampBeam": {"asset": "Material", "fields": {
                 "color": [1.0, 0.96, 0.84, 0.3], "smoothness": 0.0, "metallic": 0.0, "emission": [1.0, 0.96, 0.84, 1.0]}},
             "Materials/Parts/LampPool": {"asset": "Material", "fields": {
                 "color": [1.0, 0.97, 0.88, 0.55], "smoothness": 0.0, "metallic": 0.0, "emission": [1.0, 0.97, 0.88, 1.0]}}}


def components_for(part_name, plane_row, path=None):
    delta = plane_row["look"] == "delta"
    heavy = plane_row["look"] in HEAVY
    if part_name in ("AileronLeft", "AileronRight"):
        comps = [{"class": "PlaneAileron", "fields": {
                      "part": "LEFT" if part_name == "AileronLeft" else "RIGHT",
                      "multiplier": 1 if delta else 0, "multiplierForRoll": 1}},
                 {"class": "PuffEmitter", "fields": TRAIL}]
        if part_name == "AileronLeft":
            comps.append({"class": "ActivateTrails", "fields": {"emitters": ["Body/AileronLeft", "Body/AileronRight"]}})
        return comps
    if part_name == "Elevator":
        return [{"class": "PlaneAileron", "fields": {"part": "CENTER", "multiplier": 1}}]
    if part_name == "Rudder":
        return [{"class": "PlaneRudder", "fields": {"multiplier": 1}}]
    if part_name in ("FlapLeft", "FlapRight"):
        return [{"class": "PlaneFlaps", "fields": {"multiplier": round(25.0 / 29.0, 3) if heavy else 1}}]
    if part_name == "CabinStick":
        return [{"class": "PlaneCabinJoystick", "fields": {"multiplier": 1}}]
    if part_name.startswith("Propeller"):
        return [{"class": "Animator", "fields": {"states": [{"name": "Spin", "clip": PROPELLER_SPIN}]}},
                {"class": "PlanePropellerScript"}]
    if part_name == "LandingLight":
        # C switches it on and V off (GearLight, the flag "Lon"); `path` is its own object.
        return [{"class": "Animator", "fields": {
                    "parameters": [{"name": "Lon", "type": "Bool"}],
                    "states": [{"name": "Off"}, {"name": "On", "clip": LAMP_ON}, {"name": "Dimming", "clip": LAMP_OFF}],
                    "transitions": [{"from": "Off", "to": "On", "flag": "Lon", "flagValue": True},
                                    {"from": "Dimming", "to": "On", "flag": "Lon", "flagValue": True},
                                    {"from": "On", "to": "Dimming", "flag": "Lon", "flagValue": False}]}},
                {"class": "GearLight", "fields": {"anim": path}}]
    if part_name == "Gear":
        comps = [{"class": "Animator", "fields": {
                    "parameters": [{"name": "open", "type": "Trigger"}, {"name": "close", "type": "Trigger"}],
                    "states": [{"name": "Down"},
                               {"name": "Retract", "clip": gear_clip_path(plane_row, "gearUp")},
                               {"name": "Extend", "clip": gear_clip_path(plane_row, "gearDown")}],
                    "transitions": [{"to": "Retract", "trigger": "close"}, {"to": "Extend", "trigger": "open"}]}},
                 {"class": "AnimateGear"}]
        if plane_row["name"] == "Piper PA46":
            # Its desktop keys: C lowers the gear and V raises it, the flag "Gear" keeping where
            # they left it.
            comps[0]["fields"]["parameters"].append({"name": "Gear", "type": "Bool", "value": True})
            comps.append({"class": "PA46", "fields": {"anim": "Gear"}})
        return comps
    return []


def r3(v):
    return round(float(v), 3)


def _fold(point, pivot, axis, degrees):
    """`point` turned about `pivot` by `degrees` about the local x or z axis (the engine's sense)."""
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    x, y, z = (point[i] - pivot[i] for i in range(3))
    if axis == "x":
        y, z = y * c - z * s, y * s + z * c
    else:
        x, y = x * c - y * s, x * s + y * c
    return (x + pivot[0], y + pivot[1], z + pivot[2])


def _gear_curves(wheels, degrees_at):
    """Curves of every leg and tyre below the gear's root for a fold fraction at each key."""
    curves = []
    for wheel in wheels:
        nose = wheel["name"] in ("WheelNose", "WheelTail")
        leg = next(c for c in wheel["children"] if c["name"] == "Leg")
        pivot = (0.0, 2.0 * leg["position"][1], 0.0)  # the top of the strut
        if nose:
            axis, full = "x", -90.0  # forwards, into the nose
        else:
            axis, full = "z", (90.0 if wheel["position"][0] < 0 else -90.0)  # inwards
        for child in wheel["children"]:
            rest_pos = tuple(child["position"])
            rest_rot = tuple(child.get("rotation", (0, 0, 0)))
            pos_keys, rot_keys = [], []
            for t, fraction in degrees_at:
                angle = full * fraction
                p = _fold(rest_pos, pivot, axis, angle)
                # A turn about x before the rest's z-only turn, or about z added to it: both read
                # back as plain Euler angles in the engine's Z, X, Y order.
                rot = (rest_rot[0] + angle, rest_rot[1], rest_rot[2]) if axis == "x" else \
                      (rest_rot[0], rest_rot[1], rest_rot[2] + angle)
                pos_keys.append([r3(t)] + [r3(v) for v in p])
                rot_keys.append([r3(t)] + [r3(v) for v in rot])
            path = wheel["name"] + "/" + child["name"]
            curves.append({"path": path, "property": "Position", "keys": pos_keys})
            curves.append({"path": path, "property": "Rotation", "keys": rot_keys})
    return curves


def clips_for(plane_row, wheels):
    """The clip files of one aeroplane's parts: {resource path: asset}. `wheels` are the wheel
    objects under its retractable gear's root, as make_planes.py builds them."""
    out = {PROPELLER_SPIN: {"asset": "AnimationClip", "fields": {
        "loop": True, "curves": [{"path": "", "property": "Rotation", "keys": [[0, 0, 0, 0], [0.2, 0, 0, 360]]}]}}}
    # The lamp comes on and goes off over a sixth of a second, as a filament does.
    off, on = list(LAMP_OFF_SCALE), [1.0, 1.0, 1.0]
    for path, (a, b) in ((LAMP_ON, (off, on)), (LAMP_OFF, (on, off))):
        out[path] = {"asset": "AnimationClip", "fields": {"loop": False, "curves": [
            {"path": "Glow", "property": "Scale", "keys": [[0] + a, [0.16] + b]}]}}
    if not plane_row.get("retract"):
        return out
    seconds = 6.0 if plane_row["look"] in HEAVY else 4.0
    # Eased at both ends, and keyed every eighth so the fold follows its arc.
    steps = [k / 8.0 for k in range(9)]
    eased = [(seconds * u, 0.5 - 0.5 * math.cos(math.pi * u)) for u in steps]
    for name, keys in (("gearUp", eased), ("gearDown", [(t, 1.0 - f) for t, f in eased])):
        out[gear_clip_path(plane_row, name)] = {"asset": "AnimationClip", "fields": {
            "loop": False, "curves": _gear_curves(wheels, keys)}}
    return out
