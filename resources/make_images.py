#!/usr/bin/env python3
"""Draws the program's images into resources/*.png (python3 only, no imaging library).

    python3 resources/make_images.py

programicon.png     16 x 16  the program icon: a folder holding a listed sheet
programiconbmp.png  32 x 32  the same icon, drawn for the larger size
moonmark.png        60 x 62  the maker's logo: a crescent moon with stars on a night-blue badge
aboutback.png       33 x 211 the About box background, a vertical gradient
                             from (51, 72, 135) at the top to (0, 15, 56) at the bottom
icons/hicolor/NxN/apps/dirscribe.png
                    the program icon for the desktop's icon theme, drawn at each size
                    (16, 24, 32, 48, 64, 128, 256) with the detail that size can show

The icon theme's pictures sit in a sub-folder: only resources/*.png are compiled into the program.

The pictures are described as layered shapes in a design space and rendered with 8 x 8
samples per pixel, so that their edges are smooth at every size.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 8


# --- PNG output ------------------------------------------------------------------------------

def write_png(path, width, height, rows, alpha):
    """rows: height lists of (r, g, b, a) tuples with components 0..255."""
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        for r, g, b, a in row:
            raw.extend((r, g, b, a) if alpha else (r, g, b))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    colour_type = 6 if alpha else 2
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        out.write(chunk(b"IEND", b""))


# --- Shapes ----------------------------------------------------------------------------------
# A shape is (inside(x, y) -> bool, colour(x, y) -> (r, g, b, a)) with a in 0..1.

def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


def disc(cx, cy, radius):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def difference(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def star(cx, cy, size):
    """A four-pointed sparkle (an astroid)."""
    def inside(x, y):
        dx, dy = abs(x - cx) / size, abs(y - cy) / size
        return dx ** (2 / 3) + dy ** (2 / 3) <= 1.0
    return inside


def solid(r, g, b, a=1.0):
    return lambda x, y: (r, g, b, a)


def vertical(top, bottom, y0, y1, a=1.0):
    def colour(x, y):
        t = min(max((y - y0) / (y1 - y0), 0.0), 1.0)
        return tuple(top[i] + (bottom[i] - top[i]) * t for i in range(3)) + (a,)
    return colour


def radial(centre_colour, edge_colour, cx, cy, radius):
    def colour(x, y):
        t = min(math.hypot(x - cx, y - cy) / radius, 1.0)
        return tuple(centre_colour[i] + (edge_colour[i] - centre_colour[i]) * t for i in range(3)) + (1.0,)
    return colour


def render(width, height, scale, shapes, samples=SAMPLES):
    """Renders the shapes (design units times scale = pixels) over a transparent background."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / scale
                    y = (py + (sy + 0.5) / samples) / scale
                    r = g = b = a = 0.0
                    for inside, colour in shapes:
                        if inside(x, y):
                            cr, cg, cb, ca = colour(x, y)
                            r, g, b = cr * ca + r * (1 - ca), cg * ca + g * (1 - ca), cb * ca + b * (1 - ca)
                            a = ca + a * (1 - ca)
                    acc[0] += r
                    acc[1] += g
                    acc[2] += b
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if alpha <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(min(255.0, c / n / alpha))) for c in acc[:3])
                           + (int(round(alpha * 255)),))
        rows.append(row)
    return rows


# --- The pictures ----------------------------------------------------------------------------

def program_icon(small, detailed=False):
    """Design space 32 x 32: an amber folder with a white sheet of list lines standing in it.
    small: fewer, thicker lines that stay readable at 16 px; detailed: at 64 px and more, a
    finer list with a column of sizes."""
    outline = (150, 96, 12)
    shapes = [
        # folder back and its tab
        (rounded_rect(1.5, 4.0, 13.5, 10.5, 2.0), solid(*outline)),
        (rounded_rect(1.5, 6.5, 30.5, 28.5, 2.5), solid(*outline)),
        (rounded_rect(2.5, 5.0, 12.5, 10.5, 1.5), solid(214, 146, 30)),
        (rounded_rect(2.5, 7.5, 29.5, 27.5, 2.0), solid(214, 146, 30)),
        # the sheet with its list lines
        (rounded_rect(6.0, 2.5, 26.0, 22.0, 1.2), solid(120, 132, 150)),
        (rounded_rect(7.0, 3.5, 25.0, 22.0, 0.8), solid(252, 252, 249)),
    ]
    if small:
        lines = [(6.0, 9.5, 22.5), (11.0, 9.5, 22.5), (16.0, 9.5, 18.5)]
        thickness = 2.4
    elif detailed:
        lines = []
        for row in range(6):
            y = 6.0 + row * 2.3
            lines.append((y, 9.0, 17.5 if row % 2 else 16.0))
            lines.append((y, 19.0, 23.0))
        thickness = 1.1
    else:
        lines = [(7.0, 9.5, 22.5), (10.5, 9.5, 22.5), (14.0, 9.5, 22.5), (17.5, 9.5, 18.5)]
        thickness = 1.6
    for y, x0, x1 in lines:
        shapes.append((rounded_rect(x0, y - thickness / 2, x1, y + thickness / 2, thickness / 2),
                       solid(46, 96, 186)))
    shapes += [
        # folder front
        (rounded_rect(1.5, 13.0, 30.5, 28.5, 2.5), solid(*outline)),
        (rounded_rect(2.5, 14.0, 29.5, 27.5, 2.0), vertical((255, 206, 92), (238, 160, 34), 14.0, 27.5)),
        (rounded_rect(3.5, 14.6, 28.5, 15.8, 0.6), solid(255, 232, 160, 0.8)),
    ]
    return shapes


def moon_mark():
    """Design space 60 x 62: a night-blue badge with a crescent moon and three stars."""
    cx, cy = 30.0, 31.0
    return [
        (disc(cx, cy, 29.0), solid(118, 166, 236)),
        (disc(cx, cy, 27.4), radial((44, 76, 156), (8, 20, 66), cx - 7, cy - 8, 34.0)),
        (difference(disc(27.0, 32.0, 15.5), disc(34.0, 26.0, 13.5)),
         vertical((255, 246, 196), (236, 206, 120), 16.0, 48.0)),
        (star(45.5, 44.0, 3.4), solid(255, 250, 222)),
        (star(45.0, 17.0, 2.6), solid(255, 250, 222, 0.9)),
        (star(17.5, 15.5, 1.8), solid(255, 250, 222, 0.75)),
    ]


def about_back(width, height):
    top, bottom = (51, 72, 135), (0, 15, 56)
    rows = []
    for y in range(height):
        t = y / (height - 1)
        colour = tuple(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(3)) + (255,)
        rows.append([colour] * width)
    return rows


ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def theme_icon(size):
    scale = size / 32.0
    # Large pictures need fewer samples per pixel for the same smoothness (and Python's patience).
    samples = SAMPLES if size <= 48 else 4
    return render(size, size, scale, program_icon(small=size < 32, detailed=size >= 64), samples)


def main():
    pictures = [
        ("programicon.png", 16, 16, True, lambda: render(16, 16, 0.5, program_icon(small=True))),
        ("programiconbmp.png", 32, 32, True, lambda: render(32, 32, 1.0, program_icon(small=False))),
        ("moonmark.png", 60, 62, True, lambda: render(60, 62, 1.0, moon_mark())),
        ("aboutback.png", 33, 211, False, lambda: about_back(33, 211)),
    ]
    for size in ICON_SIZES:
        name = os.path.join("icons", "hicolor", "%dx%d" % (size, size), "apps", "dirscribe.png")
        pictures.append((name, size, size, True, lambda size=size: theme_icon(size)))
    for name, width, height, alpha, draw in pictures:
        os.makedirs(os.path.dirname(os.path.join(HERE, name)), exist_ok=True)
        write_png(os.path.join(HERE, name), width, height, draw(), alpha)
        print("wrote", name)


if __name__ == "__main__":
    main()
