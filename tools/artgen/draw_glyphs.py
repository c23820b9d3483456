#!/usr/bin/env python3
"""Draws the sources of the five command glyphs, the small badges the Windows
taskbar puts on the corner of the game's button: one XPM per command and size
(16, 20, 24, 28 and 32 pixels, the small-icon sizes at 100 to 200 % display
scale). Each size is drawn on its own pixel grid, never scaled from another,
so every one stays sharp. The XPM files are the sources; run this only to
start over, then touch up the pixels by hand."""
import math
import os

SIZES = [16, 20, 24, 28, 32]
OUTLINE = "1A1A1A"
INK = "FFFFFF"


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry, turn=0.0):
    c, s = math.cos(turn), math.sin(turn)

    def inside(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * c + dy * s, -dx * s + dy * c
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1

    return inside


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def polygon(points):
    def inside(x, y):
        hit = False
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit

    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, *holes):
    return lambda x, y: shape(x, y) and not any(h(x, y) for h in holes)


# Each glyph: (file stem, badge colour, white symbol in a unit square).
GLYPHS = [
    # 1 warm: a flame with three tongues and a hollow heart.
    ("glyph_warm", "E8501C", minus(
        polygon([(0.50, 0.14), (0.61, 0.34), (0.68, 0.27), (0.75, 0.50), (0.72, 0.68), (0.62, 0.80),
                 (0.50, 0.84), (0.38, 0.80), (0.28, 0.68), (0.26, 0.50), (0.34, 0.32), (0.41, 0.42)]),
        ellipse(0.50, 0.67, 0.08, 0.11))),
    # 2 water: a falling drop.
    ("glyph_water", "1E78D2", union(
        circle(0.50, 0.62, 0.21),
        polygon([(0.50, 0.14), (0.69, 0.55), (0.31, 0.55)]))),
    # 3 walk: a walking boot, toe to the right, its sole apart.
    ("glyph_walk", "2E9E3E", minus(
        union(box(0.34, 0.20, 0.56, 0.62), ellipse(0.55, 0.64, 0.23, 0.12),
              box(0.32, 0.64, 0.78, 0.74)),
        box(0.30, 0.665, 0.80, 0.695))),
    # 4 sing: an eighth note.
    ("glyph_sing", "8E44AD", union(
        ellipse(0.42, 0.68, 0.15, 0.11, -0.35),
        box(0.50, 0.20, 0.58, 0.66),
        polygon([(0.50, 0.20), (0.60, 0.20), (0.76, 0.36), (0.76, 0.50), (0.58, 0.36)]))),
    # 5 stroke: an open hand, palm out.
    ("glyph_stroke", "D8567E", union(
        box(0.31, 0.48, 0.69, 0.72),
        ellipse(0.50, 0.72, 0.19, 0.09),
        box(0.31, 0.26, 0.37, 0.52), box(0.43, 0.20, 0.49, 0.52),
        box(0.55, 0.22, 0.61, 0.52), box(0.66, 0.30, 0.72, 0.54),
        polygon([(0.31, 0.58), (0.20, 0.46), (0.15, 0.50), (0.27, 0.70)]))),
]


def draw(size, fill, symbol):
    """Rows of keys: ' ' ground, '.' outline, 'o' badge, 'x' symbol."""
    line = max(1, size // 16)
    centre = size / 2
    radius = size / 2 - 0.2
    rows = []
    for y in range(size):
        row = ""
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            d = math.hypot(px - centre, py - centre)
            if d > radius:
                row += " "
            elif d > radius - line:
                row += "."
            elif symbol(px / size, py / size):
                row += "x"
            else:
                row += "o"
        rows.append(row)
    return rows


def write_xpm(path, name, rows, colours):
    with open(path, "w") as f:
        f.write("/* XPM */\n")
        f.write(f"static char *{name}[] = {{\n")
        f.write(f'"{len(rows[0])} {len(rows)} {len(colours)} 1",\n')
        for key, value in colours:
            f.write(f'"{key} c {value}",\n')
        for i, row in enumerate(rows):
            f.write('"' + row + '"' + (",\n" if i + 1 < len(rows) else "\n"))
        f.write("};\n")


if __name__ == "__main__":
    src = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "src")
    for stem, fill, symbol in GLYPHS:
        for size in SIZES:
            name = f"{stem}_{size}"
            write_xpm(os.path.join(src, name + ".xpm"), name, draw(size, fill, symbol),
                      [(" ", "None"), (".", "#" + OUTLINE), ("o", "#" + fill), ("x", "#" + INK)])
