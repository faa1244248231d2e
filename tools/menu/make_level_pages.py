#!/usr/bin/env python3
"""Writes the pages of missions and training levels.

  content/UI/MissionsPage.json   the main menu's page of the 30 missions and the 12 training
                                 levels: a tile each, with its stars or its lock, and the chosen
                                 level's task, aircraft and time with a PLAY button
  content/UI/WinPage.json        the world's page after a won level: its name, the stars, and
                                 NEXT, RETRY and MENU
  content/UI/LevelTimer.json     the level timer of the in-flight display

The output is committed and this script is its source; the pages follow the look of the other
pages (dark rounded panels with a faint outline on a veil, white text, green for the way on).
Laid out for the 1280x720 reference canvas. Run from anywhere: python3 tools/menu/make_level_pages.py
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")

MISSIONS = 30
TRAINING_GROUPS = ["TAKEOFF", "FLIGHT", "LANDING"]
LEVELS_PER_GROUP = 4

VEIL = [0.02, 0.03, 0.06, 0.6]
PANEL = [0.07, 0.1, 0.17, 0.94]
OUTLINE = [1, 1, 1, 0.18]
BUTTON = [0.06, 0.09, 0.15, 0.78]
GO = [0.2, 0.66, 0.32, 1]
SECOND = [0.22, 0.27, 0.36, 1]
SOFT_TEXT = [0.7, 0.8, 0.92, 1]
STAR_OFF = [0.3, 0.34, 0.42, 1]
GOLD = [1.0, 0.8, 0.15, 1]


def rect(pos, size, anchor=(0.5, 0.5), pivot=None):
    fields = {"anchorMin": list(anchor), "anchorMax": list(anchor), "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot is not None:
        fields["pivot"] = list(pivot)
    return {"class": "RectTransform", "fields": fields}


def fill():
    return {"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}


def image(color, **extra):
    fields = {"color": color}
    fields.update(extra)
    return {"class": "UIImage", "fields": fields}


def text(value, size, color=None, alignment=None):
    fields = {"text": value, "fontSize": size}
    if color is not None:
        fields["color"] = color
    if alignment is not None:
        fields["alignment"] = alignment
    return {"class": "Text", "fields": fields}


def node(name, components, children=None, active=True):
    o = {"name": name, "layer": "UI"}
    if not active:
        o["active"] = False
    o["components"] = components
    if children:
        o["children"] = children
    return o


def button(name, label, pos, size, color, font, anchor=(0.5, 0.5), pivot=None, rounding=18):
    return node(name, [rect(pos, size, anchor, pivot), {"class": "Button"},
                       image(color, rounding=rounding, outline=[1, 1, 1, 0.22]), text(label, font)])


def stars(y, size, gap, names=("Star0", "Star1", "Star2")):
    return [node(n, [rect(((i - 1) * gap, y), (size, size)), image(STAR_OFF, shape="Star")]) for i, n in enumerate(names)]


def tile(name, label, pos, size):
    w, h = size
    return node(name, [rect(pos, size), {"class": "Button"}, image([0.1, 0.15, 0.25, 0.92], rounding=12, outline=[1, 1, 1, 0.2])],
                [node("Number", [rect((0, 11), (w - 8, 30)), text(label, 22)])]
                + stars(-15, 17, 21)
                + [node("Lock", [rect((0, -14), (w - 8, 22)), text("LOCKED", 13, SOFT_TEXT)], active=False)])


def missions_page():
    # Missions: 6 columns by 5 rows on the left; training: a column per group on the right.
    mission_tiles = []
    for i in range(MISSIONS):
        row, col = divmod(i, 6)
        mission_tiles.append(tile("Mission %d" % i, str(i + 1), (-240 + col * 96, 128 - row * 74), (86, 64)))
    missions = node("Missions", [rect((-230, 62), (600, 424)), image(PANEL, rounding=18, outline=OUTLINE)],
                    [node("Label", [rect((0, 184), (560, 36)), text("MISSIONS", 22, SOFT_TEXT)])] + mission_tiles)

    training_children = [node("Label", [rect((0, 184), (380, 36)), text("TRAINING", 22, SOFT_TEXT)])]
    for g, group in enumerate(TRAINING_GROUPS):
        x = -132 + g * 132
        training_children.append(node(group + " Heading", [rect((x, 150), (124, 26)), text(group, 16, GOLD)]))
        for i in range(LEVELS_PER_GROUP):
            training_children.append(tile("%s %d" % (group, i), str(i + 1), (x, 104 - i * 74), (120, 64)))
    training = node("Training", [rect((330, 62), (420, 424)), image(PANEL, rounding=18, outline=OUTLINE)], training_children)

    details = node("Details", [rect((5, -258), (1070, 172)), image(PANEL, rounding=18, outline=OUTLINE)], [
        node("Title", [rect((-150, 58), (740, 36)), text("", 26, None, "Left")]),
        node("Description", [rect((-150, 20), (740, 30)), text("", 19, SOFT_TEXT, "Left")]),
        node("Detail", [rect((-150, -16), (740, 28)), text("", 17, SOFT_TEXT, "Left")]),
        node("Status", [rect((-150, -52), (740, 28)), text("", 18, GOLD, "Left")]),
        button("Play", "PLAY", (400, 0), (220, 84), GO, 34, rounding=22),
    ])

    return {"prefab": node("MissionsPage", [
        fill(), image(VEIL),
        {"class": "MissionsPageScript", "fields": {
            "titleText": "Details/Title", "descriptionText": "Details/Description", "detailText": "Details/Detail",
            "statusText": "Details/Status", "playButton": "Details/Play", "starOnColor": GOLD, "starOffColor": STAR_OFF}},
    ], [
        node("Heading", [rect((0, -22), (620, 48), (0.5, 1), (0.5, 1)), text("MISSIONS & TRAINING", 32)]),
        button("Back", "BACK", (24, -20), (150, 52), BUTTON, 20, (0, 1), (0, 1), rounding=26),
        missions, training, details,
    ], active=False)}


def win_page():
    return {"prefab": node("WinPage", [
        fill(), image([0.02, 0.03, 0.06, 0.55]),
        {"class": "WinPageScript", "fields": {
            "levelText": "Level", "stars": ["Stars/Star0", "Stars/Star1", "Stars/Star2"], "nextButton": "Next",
            "starOnColor": GOLD, "starOffColor": STAR_OFF}},
    ], [
        node("Panel", [rect((0, 0), (460, 420)), image(PANEL, rounding=18, outline=OUTLINE)]),
        node("Title", [rect((0, 160), (420, 52)), text("COMPLETED", 38, [0.35, 0.95, 0.45, 1])]),
        node("Level", [rect((0, 116), (420, 30)), text("", 20, SOFT_TEXT)]),
        node("Stars", [rect((0, 52), (300, 80))], stars(0, 62, 80)),
        button("Next", "NEXT LEVEL", (0, -42), (320, 70), GO, 28, rounding=20),
        button("Retry", "RETRY", (-82, -134), (156, 58), SECOND, 22),
        button("Menu", "MENU", (82, -134), (156, 58), SECOND, 22),
    ], active=False)}


def level_timer():
    return {"prefab": node("LevelTimer", [rect((0, -88), (150, 46), (0.5, 1), (0.5, 1))], [
        node("Panel", [fill(), image([0.06, 0.09, 0.15, 0.82], rounding=23, outline=[1, 1, 1, 0.25])]),
        node("Time", [fill(), text("", 30, [1, 1, 1, 1]),
                      {"class": "TimerScript", "fields": {"panel": "Panel", "warningColor": [1.0, 0.72, 0.12, 1],
                                                          "problemColor": [1.0, 0.3, 0.25, 1]}}]),
    ])}


def write(path, data):
    full = os.path.join(CONTENT, path)
    with open(full, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, separators=(",", ": "))
        f.write("\n")


if __name__ == "__main__":
    write("UI/MissionsPage.json", missions_page())
    write("UI/WinPage.json", win_page())
    write("UI/LevelTimer.json", level_timer())
