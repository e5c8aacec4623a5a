#!/usr/bin/env python3
"""Draws the Fulcrix icon: a beam balanced on a fulcrum over the ground, an engine at its end and
the red goal zone behind it, on a rounded sky-blue tile.

Usage: make-icon.py OUTPUT_DIR SIZE...   writes OUTPUT_DIR/fulcrix-SIZE.png for each size.

Only the Python standard library: the picture is described in unit coordinates (x right, y down,
the tile from 0 to 1), sampled on a grid of sub-pixels for smooth edges and written as an RGBA PNG
with zlib and struct.
"""
import math
import os
import struct
import sys
import zlib

SUBSAMPLES = 4  # sub-pixels per pixel along each axis

TILE_CORNER_RADIUS = 0.18
GROUND_TOP = 0.80
BEAM_CENTRE = (0.42, 0.50)
BEAM_LENGTH = 0.74
BEAM_THICKNESS = 0.085
BEAM_ANGLE = math.radians(-14.0)  # rising to the right
BEAM_BORDER = 0.018
ENGINE_RADIUS = 0.075


def inside_rounded_tile(x, y):
    r = TILE_CORNER_RADIUS
    cx = min(max(x, r), 1.0 - r)
    cy = min(max(y, r), 1.0 - r)
    return 0.0 <= x <= 1.0 and 0.0 <= y <= 1.0 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def inside_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)


def beam_frame(x, y):
    """The point in the beam's own frame: u along the beam, v across it."""
    dx, dy = x - BEAM_CENTRE[0], y - BEAM_CENTRE[1]
    c, s = math.cos(BEAM_ANGLE), math.sin(BEAM_ANGLE)
    return dx * c + dy * s, -dx * s + dy * c


BEAM_END = (
    BEAM_CENTRE[0] - 0.5 * BEAM_LENGTH * math.cos(BEAM_ANGLE) * 0.82,
    BEAM_CENTRE[1] - 0.5 * BEAM_LENGTH * math.sin(BEAM_ANGLE) * 0.82,
)
FULCRUM = ((BEAM_CENTRE[0], BEAM_CENTRE[1] + 0.03), (0.28, GROUND_TOP), (0.56, GROUND_TOP))


def colour_at(x, y):
    """The colour (r, g, b, a), components from 0 to 1, of the picture at one point."""
    if not inside_rounded_tile(x, y):
        return (0.0, 0.0, 0.0, 0.0)

    # Painter's order: the topmost shape that covers the point wins.
    d = math.hypot(x - BEAM_END[0], y - BEAM_END[1])
    if d <= ENGINE_RADIUS:
        hub = d <= ENGINE_RADIUS * 0.35
        return (0.25, 0.22, 0.2, 1.0) if hub else (0.98, 0.78, 0.2, 1.0)
    u, v = beam_frame(x, y)
    if abs(u) <= 0.5 * BEAM_LENGTH and abs(v) <= 0.5 * BEAM_THICKNESS:
        inner = (abs(u) <= 0.5 * BEAM_LENGTH - BEAM_BORDER
                 and abs(v) <= 0.5 * BEAM_THICKNESS - BEAM_BORDER)
        return (0.86, 0.86, 0.9, 1.0) if inner else (0.3, 0.32, 0.38, 1.0)
    if inside_triangle(x, y, *FULCRUM):
        return (0.93, 0.5, 0.16, 1.0)
    if y >= GROUND_TOP:
        return (0.36, 0.62, 0.24, 1.0) if y < GROUND_TOP + 0.035 else (0.45, 0.33, 0.22, 1.0)
    if 0.66 <= x and 0.36 <= y:
        return (0.86, 0.25, 0.22, 1.0)  # the goal zone
    t = y / GROUND_TOP
    return (0.16 + 0.2 * t, 0.32 + 0.25 * t, 0.62 + 0.22 * t, 1.0)


def render(size):
    """RGBA rows of the icon at size by size pixels, 8 bits per component, straight alpha."""
    rows = []
    n = SUBSAMPLES
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(n):
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) / size
                    y = (py + (sy + 0.5) / n) / size
                    cr, cg, cb, ca = colour_at(x, y)
                    r, g, b, a = r + cr * ca, g + cg * ca, b + cb * ca, a + ca
            if a > 0.0:
                r, g, b = r / a, g / a, b / a
            a /= n * n
            row += bytes(round(255 * min(max(c, 0.0), 1.0)) for c in (r, g, b, a))
        rows.append(bytes(row))
    return rows


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, size, rows):
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA, no interlace
    raw = b"".join(b"\x00" + row for row in rows)  # filter type 0 on every row
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(png_chunk(b"IHDR", header))
        f.write(png_chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(png_chunk(b"IEND", b""))


def main(argv):
    if len(argv) < 3:
        sys.exit("usage: make-icon.py OUTPUT_DIR SIZE...")
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    for size in (int(s) for s in argv[2:]):
        write_png(os.path.join(out, "fulcrix-%d.png" % size), size, render(size))


if __name__ == "__main__":
    main(sys.argv)
