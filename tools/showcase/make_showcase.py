#!/usr/bin/env python3
"""Writes the main menu's showcase models content/Menu/Showcase/<HelicopterType>.json.

A showcase model is the flight model's look without its flight: the same body, rotors and
paint slots and the same HelicopterVisualEffetsScript, but no rigid body, colliders, flight or
sound components and no cameras, so the menu can stand it on a pad and repaint it. The output is
committed and this script is its source: run it after changing a model under
content/Helicopters/ (a test fails while the two disagree).

Run from anywhere: python3 tools/showcase/make_showcase.py
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")
TYPES = ["Devezorad", "Bell407GXiPolice", "HC2Puma", "BellAH1Cobra", "AH64Apache",
         "MH6LittleBird", "Mi24Hind", "EC145", "NewsCopter", "EasterHeli"]
LOOK_COMPONENTS = {"MeshRenderer", "SpinAnimation", "PuffEmitter"}
# The cargo hook's behaviour belongs to flight; the holder's look (winch, hook) stays.
FLIGHT_ONLY_ON_LOOKS = {"Hook_Parameters", "Cargo_Connection", "Discover_Cargo"}
# The rotors turn over slowly on the pad, as an engine at idle.
IDLE_ROTOR_SPEED = 0.12


def showcase_object(source):
    out = {"name": source["name"]}
    for key in ("active", "position", "rotation", "scale"):
        if key in source:
            out[key] = source[key]
    components = []
    for component in source.get("components", []):
        if component["class"] not in LOOK_COMPONENTS:
            continue
        component = json.loads(json.dumps(component))
        if component["class"] == "SpinAnimation":
            component.setdefault("fields", {})["speed"] = IDLE_ROTOR_SPEED
        components.append(component)
    if components:
        out["components"] = components
    children = [showcase_object(child) for child in source.get("children", []) if keeps(child)]
    if children:
        out["children"] = children
    return out


def keeps(child):
    """Objects that only the flight uses (cameras, the centre of mass) are left out."""
    classes = {c["class"] for c in child.get("components", [])} - FLIGHT_ONLY_ON_LOOKS
    return not (classes and classes.isdisjoint(LOOK_COMPONENTS)) and child["name"] != "CenterOfMass"


def showcase(model):
    root = showcase_object(model)
    effects = next(c for c in model["components"] if c["class"] == "HelicopterVisualEffetsScript")
    root["components"] = [effects]
    return {"prefab": root}


def main():
    folder = os.path.join(CONTENT, "Menu", "Showcase")
    os.makedirs(folder, exist_ok=True)
    for name in TYPES:
        with open(os.path.join(CONTENT, "Helicopters", name + ".json")) as f:
            model = json.load(f)["prefab"]
        with open(os.path.join(folder, name + ".json"), "w") as f:
            json.dump(showcase(model), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
