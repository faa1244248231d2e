#!/usr/bin/env python3
"""Writes the GUI's pictures under content/UI/Textures/.

Coin.png: the coin of the in-flight display's money counter, seen face on, lit from the top
left: a bevelled rim, a groove, a ring of beads and a gently domed face with a sheen. It is
drawn in shades of grey and coloured by its sprite's tint (content/UI/Sprites/Coin.json), so the
same gold serves as the flat fallback when the picture cannot be read. The edge is
antialiased by sampling each pixel on a grid, and outside the coin the picture is transparent.

The radar's pictures, 64 pixels a side, white or grey and coloured by their sprites' tints
(content/UI/Sprites/Radar*.json): RadarPoint.png a ringed disc (job points), RadarHome.png a
house (homes), RadarRunway.png a strip with its centre line, RadarCompass.png the needle (its
north half red) and RadarFrame.png the frame drawn over the radar's edge.

The output is committed and this script is its source. It needs only the standard library.

Run from anywhere: python3 tools/textures/make_textures.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "content", "UI", "Textures")

SIZE = 128
# The coin's radius as a share of half the picture: a little margin keeps the antialiased edge
# inside the picture.
RADIUS = 0.97
SAMPLES = 4
# From the top left, towards the viewer (y points down in the picture).
LIGHT = (-0.55, -0.65, 0.52)


def normalised(v):
    n = math.sqrt(sum(c * c for c in v))
    return tuple(c / n for c in v)


LIGHT = normalised(LIGHT)


def shade(normal):
    """Brightness of a surface with this normal: ambient plus diffuse plus a little shine."""
    n = normalised(normal)
    diffuse = max(0.0, sum(a * b for a, b in zip(n, LIGHT)))
    half = normalised((LIGHT[0], LIGHT[1], LIGHT[2] + 1.0))
    shine = max(0.0, sum(a * b for a, b in zip(n, half))) ** 24
    return 0.6 + 0.45 * diffuse + 0.3 * shine


def coin(x, y):
    """(brightness, covered) at a point; x and y run from -1 to 1 across the picture."""
    r = math.hypot(x, y) / RADIUS
    if r > 1.0:
        return 0.0, False
    ux, uy = (x / (r * RADIUS), y / (r * RADIUS)) if r > 1e-6 else (0.0, 0.0)
    if r > 0.9:
        # The outer slope of the rim falls away from the viewer.
        t = (r - 0.9) / 0.1
        value = shade((ux * (0.4 + 1.6 * t), uy * (0.4 + 1.6 * t), 1.0)) * (1.0 - 0.25 * t)
    elif r > 0.8:
        # The inner slope of the rim faces the centre.
        t = (0.9 - r) / 0.1
        value = shade((-ux * 0.9 * t, -uy * 0.9 * t, 1.0))
    elif r > 0.76:
        # The groove between the rim and the face sits in the rim's shadow.
        value = 0.5
    else:
        # The face domes gently; a ring of raised beads runs just inside the groove.
        slope = 0.35 * r
        normal = (ux * slope, uy * slope, 1.0)
        bead_ring = abs(r - 0.69)
        angle = math.atan2(y, x)
        beads = 30
        phase = (angle / (2 * math.pi) * beads) % 1.0 - 0.5
        bead_distance = math.hypot(bead_ring / 0.045, phase * 2 * math.pi * 0.69 / beads / 0.045)
        if bead_distance < 1.0:
            # A bead's normal points away from its centre.
            bx = bead_ring * (1 if r > 0.69 else -1) / 0.045
            tx, ty = -uy, ux
            px = phase * 2 * math.pi * 0.69 / beads / 0.045
            normal = (ux * bx * 0.8 + tx * px * 0.8, uy * bx * 0.8 + ty * px * 0.8, 1.0)
        value = shade(normal)
        # A soft diagonal sheen across the face.
        value += 0.08 * math.exp(-((x + y + 0.35) ** 2) / 0.08)
    return min(1.0, value), True


def render():
    rows = []
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            total, covered = 0.0, 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = ((px + (sx + 0.5) / SAMPLES) / SIZE) * 2.0 - 1.0
                    y = ((py + (sy + 0.5) / SAMPLES) / SIZE) * 2.0 - 1.0
                    value, inside = coin(x, y)
                    if inside:
                        total += value
                        covered += 1
            alpha = covered / (SAMPLES * SAMPLES)
            grey = total / covered if covered else 0.0
            g = int(round(grey * 255))
            row += bytes((g, g, g, int(round(alpha * 255))))
        rows.append(bytes(row))
    return rows


ICON = 64


def inside_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)


def point(x, y):
    r = math.hypot(x, y)
    if r > 0.9:
        return None
    return (0.25, 0.25, 0.25) if r > 0.72 else (1.0, 1.0, 1.0)


def home(x, y):
    if inside_triangle(x, y, (0.0, -0.9), (-0.9, -0.05), (0.9, -0.05)):
        return (1.0, 1.0, 1.0)
    if -0.65 <= x <= 0.65 and -0.1 <= y <= 0.85:
        return (0.3, 0.3, 0.3) if -0.2 <= x <= 0.2 and y >= 0.35 else (1.0, 1.0, 1.0)
    return None


def runway(x, y):
    if abs(x) > 0.35 or abs(y) > 0.95:
        return None
    if abs(x) < 0.05 and (int((y + 1.0) * 5) % 2 == 0):
        return (1.0, 1.0, 1.0)
    return (0.35, 0.35, 0.35)


def compass(x, y):
    if inside_triangle(x, y, (0.0, -0.95), (-0.16, 0.0), (0.16, 0.0)):
        return (0.95, 0.15, 0.1)
    if inside_triangle(x, y, (0.0, 0.95), (-0.16, 0.0), (0.16, 0.0)):
        return (0.95, 0.95, 0.95)
    return None


def frame(x, y):
    edge = max(abs(x), abs(y))
    return (0.9, 0.92, 0.95) if edge > 0.955 else None


def render_icon(shape):
    rows = []
    for py in range(ICON):
        row = bytearray()
        for px in range(ICON):
            r = g = b = 0.0
            covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = ((px + (sx + 0.5) / SAMPLES) / ICON) * 2.0 - 1.0
                    y = ((py + (sy + 0.5) / SAMPLES) / ICON) * 2.0 - 1.0
                    colour = shape(x, y)
                    if colour:
                        r, g, b = r + colour[0], g + colour[1], b + colour[2]
                        covered += 1
            alpha = covered / (SAMPLES * SAMPLES)
            if covered:
                r, g, b = r / covered, g / covered, b / covered
            row += bytes((int(round(r * 255)), int(round(g * 255)), int(round(b * 255)), int(round(alpha * 255))))
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    size = len(rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def main():
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, "Coin.png")
    write_png(path, render())
    print("wrote", os.path.relpath(path, ROOT))
    for name, shape in (("RadarPoint", point), ("RadarHome", home), ("RadarRunway", runway),
                        ("RadarCompass", compass), ("RadarFrame", frame)):
        path = os.path.join(OUT, name + ".png")
        write_png(path, render_icon(shape))
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
