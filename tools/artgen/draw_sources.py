#!/usr/bin/env python3
"""Draws the egg icon and emblem sources (and, with --placeholders, stand-in outcome
pictures) as XPM files. The XPM files are the sources; run this only to start over."""
import os
import sys

LARGE = (5, 3, [4, 6, 8, 10, 10, 12, 12, 12, 12, 12, 12, 10, 8, 6])
SMALL = (9, 9, [2, 4, 6, 8, 8, 8, 8, 8, 8, 6, 4])
FILLS = ["FFFFFF", "FF3FAD", "E2FF00", "2AB300", "3FFFDF"]


def silhouette(frame):
    """32 x 32 grid of None (ground), 'outline' or 'fill'."""
    _, top, widths = frame
    grid = [[None] * 32 for _ in range(32)]
    for b, w in enumerate(widths):
        first = 17 - w  # w blocks of 2 pixels centred on the axis between columns 16 and 17
        for blk in range(w):
            kind = "outline" if b in (0, len(widths) - 1) or blk in (0, w - 1) else "fill"
            for dy in range(2):
                for dx in range(2):
                    grid[top + 2 * b + dy][first + 2 * blk + dx] = kind
    return grid


def write_xpm(path, name, pixels, colours):
    """pixels: rows of colour keys; colours: dict key -> 'None' or 'RRGGBB'."""
    keys = sorted(colours, key=lambda k: list(colours).index(k))
    with open(path, "w") as f:
        f.write("/* XPM */\n")
        f.write(f"static char *{name}[] = {{\n")
        f.write(f'"{len(pixels[0])} {len(pixels)} {len(keys)} 1",\n')
        for k in keys:
            value = colours[k] if colours[k] == "None" else "#" + colours[k]
            f.write(f'"{k} c {value}",\n')
        for i, row in enumerate(pixels):
            f.write('"' + "".join(row) + '"' + (",\n" if i + 1 < len(pixels) else "\n"))
        f.write("};\n")


def egg_pixels(frame):
    key = {None: " ", "outline": ".", "fill": "o"}
    return [[key[c] for c in row] for row in silhouette(frame)]


def stamp_line(pixels, start, end, key):
    (r0, c0), (r1, c1) = start, end
    steps = max(abs(r1 - r0), abs(c1 - c0))
    for s in range(steps + 1):
        r = r0 + round((r1 - r0) * s / steps)
        c = c0 + round((c1 - c0) * s / steps)
        for dy in range(2):
            for dx in range(2):
                pixels[r + dy][c + dx] = key


def draw_icons(out):
    for k in range(10):
        t, f = divmod(k, 2)
        frame = SMALL if f else LARGE
        write_xpm(os.path.join(out, f"egg_icon_{k}.xpm"), f"egg_icon_{k}", egg_pixels(frame),
                  {" ": "None", ".": "000000", "o": FILLS[t]})
    pixels = egg_pixels(LARGE)
    for r in range(11, 17):
        for c in range(18, 24):
            if r in (13, 14) or c in (20, 21):
                pixels[r][c] = "r"
    # A bent stroke: down, then slanting, then along to the right, all in the lower left.
    for a, b in [((17, 9), (21, 9)), ((21, 9), (24, 12)), ((24, 12), (24, 15))]:
        stamp_line(pixels, a, b, "b")
    write_xpm(os.path.join(out, "emblem.xpm"), "emblem", pixels,
              {" ": "None", ".": "000000", "o": FILLS[0], "r": "FF0049", "b": "0000FF"})


DIGITS = ["111101101101111", "010110010010111", "111001111100111", "111001111001111",
          "101101111001001", "111100111001111", "111100111101111", "111001001001001",
          "111101111101111", "111101111001111"]


def draw_placeholders(out):
    table = [l.split() for l in open(os.path.join(out, "pictures.txt")) if l.strip() and l[0] != "#"]
    for index, _, backdrop in table:
        rgb = [int(backdrop[i:i + 2], 16) for i in (0, 2, 4)]
        ink = "000000" if sum(rgb) > 384 else "FFFFFF"
        pixels = [["."] * 64 for _ in range(64)]
        for n, d in enumerate(index):
            glyph = DIGITS[int(d)]
            for gy in range(5):
                for gx in range(3):
                    if glyph[gy * 3 + gx] == "1":
                        for dy in range(4):
                            for dx in range(4):
                                pixels[22 + gy * 4 + dy][18 + n * 16 + gx * 4 + dx] = "x"
        write_xpm(os.path.join(out, f"egg_{index}.xpm"), f"egg_{index}", pixels,
                  {".": backdrop, "x": ink})


if __name__ == "__main__":
    src = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "src")
    draw_icons(src)
    if "--placeholders" in sys.argv:
        draw_placeholders(src)
