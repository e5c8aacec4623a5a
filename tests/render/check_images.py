#!/usr/bin/env python3
"""Checks the committed images: each is what assets/draw_images.py draws now (so a changed
drawing is not forgotten), and ground.png continues across its edges as across any interior
line, so the repeated ground shows no seams."""

import os
import struct
import sys
import tempfile
import unittest
import zlib

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
sys.path.insert(0, ASSETS)
import draw_images  # noqa: E402

NAMES = ("beam.png", "spring.png", "spinner.png", "ground.png")


def read_rgba(path):
    """The pixels of an 8-bit RGBA PNG with filter type 0 on every row, as draw_images writes."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat = 8, b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = 1 + 4 * width
    rows = []
    for y in range(height):
        assert raw[y * stride] == 0, "unexpected row filter"
        row = raw[y * stride + 1:(y + 1) * stride]
        rows.append([tuple(row[i:i + 4]) for i in range(0, len(row), 4)])
    return rows


def step(a, b):
    return sum(abs(p - q) for p, q in zip(a[:3], b[:3]))


class CommittedImages(unittest.TestCase):
    def test_match_the_drawing_script(self):
        with tempfile.TemporaryDirectory() as out:
            for name in NAMES:
                draw_images.write_png(os.path.join(out, name), draw_images.OUTPUTS[name]())
                with self.subTest(image=name):
                    with open(os.path.join(out, name), "rb") as drawn, \
                            open(os.path.join(ASSETS, name), "rb") as committed:
                        self.assertEqual(drawn.read(), committed.read(),
                                         "run assets/draw_images.py and commit the images")

    def test_ground_tiles_without_seams(self):
        rows = read_rgba(os.path.join(ASSETS, "ground.png"))
        size = len(rows)
        # The colour step between neighbouring columns (and rows), on average, by position.
        def column_step(x):
            return sum(step(rows[y][x], rows[y][(x + 1) % size]) for y in range(size)) / size

        def row_step(y):
            return sum(step(rows[y][x], rows[(y + 1) % size][x]) for x in range(size)) / size

        interior = sum(column_step(x) + row_step(x) for x in range(size - 1)) / (2 * (size - 1))
        self.assertLess(column_step(size - 1), 2.0 * interior, "seam between right and left")
        self.assertLess(row_step(size - 1), 2.0 * interior, "seam between bottom and top")
        self.assertTrue(all(p[3] == 255 for row in rows for p in row), "the ground is opaque")


if __name__ == "__main__":
    unittest.main()
