#!/usr/bin/env python3
"""Draws the game's images: beam.png, spring.png, spinner.png and ground.png.

Everything is procedural and deterministic (a fixed noise seed), written with the standard
library only: zlib and struct make the PNG files. The images are committed next to this script;
run it again after changing a drawing and commit the results.

Texture layout, as the game lays the images over its quads: image x runs across a beam or a
spring and image y along it; the engine is a round sprite with transparent corners; the ground
repeats every 10 world units, so its image tiles seamlessly in both directions.

Usage:
    assets/draw_images.py [--out DIR]           the four game images (default DIR: this folder)
    assets/draw_images.py --icon SIZE [--out DIR]   also the application icon, icon-SIZE.png
"""

import argparse
import math
import os
import random
import struct
import zlib

# ---------------------------------------------------------------------------------------------
# Images and PNG output


class Image:
    """RGBA pixels as floats 0..1, row 0 at the top."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [[(0.0, 0.0, 0.0, 0.0)] * width for _ in range(height)]

    def set(self, x, y, rgba):
        self.pixels[y][x] = rgba

    def blend(self, x, y, rgb, alpha):
        """Paints rgb with coverage alpha over the pixel (the 'over' operator)."""
        if alpha <= 0.0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        alpha = min(alpha, 1.0)
        r, g, b, a = self.pixels[y][x]
        out_a = alpha + a * (1.0 - alpha)
        if out_a <= 0.0:
            return
        mix = [(c * alpha + d * a * (1.0 - alpha)) / out_a for c, d in zip(rgb, (r, g, b))]
        self.pixels[y][x] = (mix[0], mix[1], mix[2], out_a)


def to_byte(value):
    return max(0, min(255, int(round(value * 255.0))))


def write_png(path, image):
    """Writes an 8-bit RGBA PNG, every row with filter type 0."""
    raw = bytearray()
    for row in image.pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((to_byte(r), to_byte(g), to_byte(b), to_byte(a)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", image.width, image.height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


# ---------------------------------------------------------------------------------------------
# Small helpers


def clamp(value, low=0.0, high=1.0):
    return max(low, min(high, value))


def smoothstep(edge0, edge1, x):
    t = clamp((x - edge0) / (edge1 - edge0))
    return t * t * (3.0 - 2.0 * t)


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c1, c2, t):
    return tuple(lerp(a, b, t) for a, b in zip(c1, c2))


def shade(colour, factor):
    return tuple(clamp(c * factor) for c in colour)


class PeriodicNoise:
    """Value noise on a lattice that wraps every `period` cells, so it tiles."""

    def __init__(self, period, seed):
        rng = random.Random(seed)
        self.period = period
        self.values = [[rng.random() for _ in range(period)] for _ in range(period)]

    def at(self, x, y):
        p = self.period
        x0, y0 = math.floor(x), math.floor(y)
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        v = self.values
        a = v[y0 % p][x0 % p]
        b = v[y0 % p][(x0 + 1) % p]
        c = v[(y0 + 1) % p][x0 % p]
        d = v[(y0 + 1) % p][(x0 + 1) % p]
        return lerp(lerp(a, b, fx), lerp(c, d, fx), fy)


def fractal(noises, u, v):
    """Sums octaves of periodic noise at (u, v) in 0..1 tile coordinates; result about 0..1."""
    total, weight = 0.0, 0.0
    amplitude = 1.0
    for noise in noises:
        total += amplitude * noise.at(u * noise.period, v * noise.period)
        weight += amplitude
        amplitude *= 0.5
    return total / weight


# ---------------------------------------------------------------------------------------------
# beam.png: a riveted steel girder, running along image y


BEAM_SIZE = (64, 256)
STEEL = (0.55, 0.60, 0.68)
GIRDER_PAINT = (0.86, 0.45, 0.12)


def draw_beam():
    width, height = BEAM_SIZE
    image = Image(width, height)
    flange = 12  # width of each flange in pixels
    noise = PeriodicNoise(16, seed=7)
    for y in range(height):
        for x in range(width):
            u = (x + 0.5) / width
            grain = 0.92 + 0.16 * noise.at(u * 16, (y + 0.5) / height * 4)
            if x < flange or x >= width - flange:
                # The flanges: rounded across, painted, lit from the upper left.
                local = (x if x < flange else width - 1 - x) / (flange - 1)
                light = 0.75 + 0.35 * math.sin(math.pi * (0.25 + 0.6 * local))
                colour = shade(GIRDER_PAINT, light * grain)
            else:
                # The web: a darker plate with diagonal braces in relief.
                colour = shade(GIRDER_PAINT, 0.62 * grain)
                period = width - 2 * flange
                wx = x - flange
                d1 = abs(((y - wx) % period) - period / 2)
                d2 = abs(((y + wx) % period) - period / 2)
                brace = max(smoothstep(6.0, 3.0, d1), smoothstep(6.0, 3.0, d2))
                colour = mix(colour, shade(GIRDER_PAINT, 0.9 * grain), brace)
            image.set(x, y, colour + (1.0,))
        # The seams between flanges and web.
        for x in (flange, width - flange - 1):
            r, g, b, a = image.pixels[y][x]
            image.set(x, y, (r * 0.5, g * 0.5, b * 0.5, a))

    # Rivets along both flanges, and a dark edge at both ends.
    for cy in range(8, height, 16):
        for cx in (flange // 2, width - flange // 2 - 1):
            draw_rivet(image, cx, cy, 3.2)
    for y in (0, 1, height - 2, height - 1):
        for x in range(width):
            r, g, b, a = image.pixels[y][x]
            image.set(x, y, (r * 0.45, g * 0.45, b * 0.45, a))
    return image


def draw_rivet(image, cx, cy, radius):
    for y in range(int(cy - radius - 1), int(cy + radius + 2)):
        for x in range(int(cx - radius - 1), int(cx + radius + 2)):
            dx, dy = x + 0.5 - cx - 0.5, y + 0.5 - cy - 0.5
            d = math.hypot(dx, dy)
            cover = clamp(radius + 0.5 - d)
            light = 0.9 + 0.5 * clamp(-(dx + dy) / (2 * radius), -1.0, 1.0)
            image.blend(x, y, shade(STEEL, light), cover)


# ---------------------------------------------------------------------------------------------
# spring.png: a steel coil, running along image y, on a transparent ground


SPRING_SIZE = (64, 256)
SPRING_TURNS = 8
WIRE_RADIUS = 4.5


def draw_spring():
    width, height = SPRING_SIZE
    image = Image(width, height)
    amplitude = width / 2 - WIRE_RADIUS - 3
    steps = 6000

    def coil_point(t):
        phase = 2.0 * math.pi * SPRING_TURNS * t
        x = width / 2 + amplitude * math.sin(phase)
        y = 4 + (height - 8) * t
        # The wire's front half faces the viewer while the phase's cosine is positive.
        return x, y, math.cos(phase)

    # Back strands first, darker, then the front strands over them.
    for front in (False, True):
        for i in range(steps + 1):
            x, y, depth = coil_point(i / steps)
            if (depth >= 0.0) != front:
                continue
            stamp_wire(image, x, y, 1.0 if front else 0.55)
    return image


def stamp_wire(image, cx, cy, brightness):
    r = WIRE_RADIUS
    for y in range(int(cy - r - 1), int(cy + r + 2)):
        for x in range(int(cx - r - 1), int(cx + r + 2)):
            dx = x + 0.5 - cx
            d = math.hypot(dx, y + 0.5 - cy)
            cover = clamp(r + 0.5 - d)
            if cover <= 0.0:
                continue
            # A round wire: bright on its upper-left flank, dark on the other.
            light = 0.55 + 0.6 * math.cos(clamp(dx / r, -1.0, 1.0) * math.pi / 2 + 0.5)
            image.blend(x, y, shade(STEEL, light * brightness), cover)


# ---------------------------------------------------------------------------------------------
# spinner.png: a round engine, a toothed wheel with a hub and spokes, transparent outside


SPINNER_SIZE = 128
ENGINE_METAL = (0.62, 0.64, 0.66)
ENGINE_HUB = (0.80, 0.18, 0.12)


def draw_spinner(size=SPINNER_SIZE):
    image = Image(size, size)
    centre = size / 2
    scale = size / 128.0
    teeth = 12
    outer, root = 60 * scale, 52 * scale
    rim_inner = 42 * scale
    hub = 14 * scale
    samples = 3  # per axis, for smooth edges
    for y in range(size):
        for x in range(size):
            coverage = 0.0
            colour_sum = [0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    px = x + (sx + 0.5) / samples - centre
                    py = y + (sy + 0.5) / samples - centre
                    c = spinner_sample(px, py, teeth, outer, root, rim_inner, hub, scale)
                    if c is not None:
                        coverage += 1.0
                        for k in range(3):
                            colour_sum[k] += c[k]
            if coverage > 0.0:
                colour = tuple(v / coverage for v in colour_sum)
                image.set(x, y, colour + (coverage / samples**2,))
    return image


def spinner_sample(px, py, teeth, outer, root, rim_inner, hub, scale):
    """The colour of the wheel at (px, py) from its centre, or None where it is transparent."""
    r = math.hypot(px, py)
    theta = math.atan2(py, px)
    # Teeth: a trapezoid profile around the rim.
    tooth = (theta / (2 * math.pi) * teeth) % 1.0
    profile = clamp(1.0 - abs(tooth - 0.5) * 4.0 + 0.6)
    edge = root + (outer - root) * min(profile, 1.0)
    if r > edge:
        return None
    light = 0.85 + 0.3 * clamp(-(px + py) / (outer * 1.4), -1.0, 1.0)
    if r > rim_inner:
        # The rim and its teeth, with a dark groove where they meet.
        groove = 0.75 if abs(r - root) < 1.2 * scale else 1.0
        return shade(ENGINE_METAL, light * groove)
    # Six spokes between hub and rim, open windows between them.
    spokes = 6
    spoke_phase = (theta / (2 * math.pi) * spokes) % 1.0
    spoke_width = 0.16
    if r > hub + 2 * scale and r < rim_inner - 4 * scale:
        if abs(spoke_phase - 0.5) > spoke_width:
            return None
        return shade(ENGINE_METAL, light * 0.8)
    if r >= hub:
        return shade(ENGINE_METAL, light * 0.7)
    # The painted hub with its axle.
    if r < 4 * scale:
        return shade(ENGINE_METAL, 0.35)
    return shade(ENGINE_HUB, light)


# ---------------------------------------------------------------------------------------------
# ground.png: earth with embedded stones, tiling seamlessly


GROUND_SIZE = 128
EARTH = (0.42, 0.29, 0.17)
STONE = (0.55, 0.53, 0.50)


def draw_ground():
    size = GROUND_SIZE
    image = Image(size, size)
    rng = random.Random(11)
    noises = [PeriodicNoise(p, seed=s) for p, s in ((4, 1), (8, 2), (16, 3), (32, 4))]
    # Stones: centres in tile coordinates; each one is also considered shifted by a whole tile,
    # so a stone across an edge continues on the opposite edge.
    stones = [(rng.random(), rng.random(), 0.035 + 0.05 * rng.random(), rng.random())
              for _ in range(14)]
    for y in range(size):
        for x in range(size):
            u, v = (x + 0.5) / size, (y + 0.5) / size
            n = fractal(noises, u, v)
            colour = shade(EARTH, 0.7 + 0.6 * n)
            for sx, sy, radius, tone in stones:
                dx = (u - sx + 0.5) % 1.0 - 0.5
                dy = (v - sy + 0.5) % 1.0 - 0.5
                # Slightly squashed, lumpy pebbles.
                d = math.hypot(dx, dy * 1.3) * (1.0 + 0.25 * (n - 0.5))
                if d < radius:
                    lit = 0.75 + 0.5 * clamp(-(dx + dy) / radius, -1.0, 1.0) * 0.5
                    stone = shade(STONE, (0.8 + 0.4 * tone) * lit * (0.9 + 0.2 * n))
                    colour = mix(colour, stone, smoothstep(radius, radius * 0.8, d))
                elif d < radius * 1.25:
                    colour = shade(colour, 0.8 + 0.2 * (d - radius) / (radius * 0.25))
            image.set(x, y, colour + (1.0,))
    return image


# ---------------------------------------------------------------------------------------------
# The application icon: the engine on a girder over the sky, in a rounded square


def draw_icon(size):
    image = Image(size, size)
    corner = size * 0.18
    sky_top, sky_bottom = (0.55, 0.60, 1.0), (0.42, 0.45, 0.90)
    for y in range(size):
        for x in range(size):
            # Coverage of the rounded square.
            cx = min(max(x + 0.5, corner), size - corner)
            cy = min(max(y + 0.5, corner), size - corner)
            cover = clamp(corner + 0.5 - math.hypot(x + 0.5 - cx, y + 0.5 - cy))
            if cover > 0.0:
                image.blend(x, y, mix(sky_top, sky_bottom, y / size), cover)
    # A short girder across the lower half, then the engine over it.
    beam = draw_beam()
    band_top, band_bottom = int(size * 0.62), int(size * 0.80)
    margin = int(size * 0.08)
    for y in range(band_top, band_bottom):
        for x in range(margin, size - margin):
            # The girder lies across the icon: its length along x, its width along y.
            bx = int((y - band_top) / (band_bottom - band_top) * BEAM_SIZE[0])
            by = int((x - margin) / (size - 2 * margin) * BEAM_SIZE[1])
            r, g, b, a = beam.pixels[by][bx]
            image.blend(x, y, (r, g, b), a)
    wheel_size = int(size * 0.62)
    wheel = draw_spinner(wheel_size)
    left, top = (size - wheel_size) // 2, int(size * 0.10)
    for y in range(wheel_size):
        for x in range(wheel_size):
            r, g, b, a = wheel.pixels[y][x]
            image.blend(left + x, top + y, (r, g, b), a)
    return image


# ---------------------------------------------------------------------------------------------

# The game's images by file name.
OUTPUTS = {
    "beam.png": draw_beam,
    "spring.png": draw_spring,
    "spinner.png": draw_spinner,
    "ground.png": draw_ground,
}


def main():
    parser = argparse.ArgumentParser(description="Draws the game's images.")
    parser.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)),
                        help="folder to write the PNG files to (default: next to this script)")
    parser.add_argument("--icon", type=int, action="append", default=[], metavar="SIZE",
                        help="also draw the application icon, SIZE by SIZE pixels (repeatable)")
    args = parser.parse_args()

    outputs = dict(OUTPUTS)
    for size in args.icon:
        outputs["icon-%d.png" % size] = lambda size=size: draw_icon(size)
    for name, draw in outputs.items():
        write_png(os.path.join(args.out, name), draw())
        print("wrote", name)


if __name__ == "__main__":
    main()
