#!/usr/bin/env python3
"""Draws the game's images: beam.png, spring.png, spinner.png and ground.png, and its icon.

Everything is procedural and deterministic (a fixed noise seed), written with the standard
library only: zlib and struct make the PNG files. The images are committed next to this script;
run it again after changing a drawing and commit the results.

Texture layout, as the game lays the images over its quads: image x runs across a beam or a
spring and image y along it; the engine is a round sprite with transparent corners; the ground
repeats every 10 world units, so its image tiles seamlessly in both directions.

The application icon, the engine on a girder over the sky, is drawn twice from the same
geometry: as PNG pixels at each size, and as an SVG of paths and gradients (icon.svg) that a
desktop scales to any size.

Usage:
    assets/draw_images.py [--out DIR]           the four game images (default DIR: this folder)
    assets/draw_images.py --icon SIZE [--out DIR]   also the application icon, icon-SIZE.png
    assets/draw_images.py --icon-svg [--out DIR]    also the scalable icon, icon.svg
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
BEAM_FLANGE = 12  # width of each flange, pixels
BEAM_RIVET_FIRST, BEAM_RIVET_SPACING = 8, 16  # along the beam, pixels
BEAM_RIVET_RADIUS = 3.2  # pixels


def draw_beam():
    width, height = BEAM_SIZE
    image = Image(width, height)
    flange = BEAM_FLANGE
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
    for cy in range(BEAM_RIVET_FIRST, height, BEAM_RIVET_SPACING):
        for cx in (flange // 2, width - flange // 2 - 1):
            draw_rivet(image, cx, cy, BEAM_RIVET_RADIUS)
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
# The wheel's radii in pixels of the 128-pixel wheel, scaled with its size.
WHEEL_OUTER, WHEEL_ROOT = 60, 52  # tooth tips, tooth roots
WHEEL_RIM_INNER = 42
WHEEL_HUB, WHEEL_AXLE = 14, 4
WHEEL_GROOVE = 1.2  # half width of the groove at the tooth roots
WHEEL_WINDOW_GAPS = (2, 4)  # metal left between the hub and the windows, and the windows and rim
WHEEL_TEETH, WHEEL_SPOKES = 12, 6
WHEEL_SPOKE_HALF_WIDTH = 0.16  # of one spoke's share of the turn


def draw_spinner(size=SPINNER_SIZE):
    image = Image(size, size)
    centre = size / 2
    scale = size / 128.0
    teeth = WHEEL_TEETH
    outer, root = WHEEL_OUTER * scale, WHEEL_ROOT * scale
    rim_inner = WHEEL_RIM_INNER * scale
    hub = WHEEL_HUB * scale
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
    edge = root + (outer - root) * tooth_height((theta / (2 * math.pi) * teeth) % 1.0)
    if r > edge:
        return None
    light = 0.85 + 0.3 * clamp(-(px + py) / (outer * 1.4), -1.0, 1.0)
    if r > rim_inner:
        # The rim and its teeth, with a dark groove where they meet.
        groove = 0.75 if abs(r - root) < WHEEL_GROOVE * scale else 1.0
        return shade(ENGINE_METAL, light * groove)
    # Spokes between hub and rim, open windows between them.
    spoke_phase = (theta / (2 * math.pi) * WHEEL_SPOKES) % 1.0
    inner_gap, outer_gap = WHEEL_WINDOW_GAPS
    if r > hub + inner_gap * scale and r < rim_inner - outer_gap * scale:
        if abs(spoke_phase - 0.5) > WHEEL_SPOKE_HALF_WIDTH:
            return None
        return shade(ENGINE_METAL, light * 0.8)
    if r >= hub:
        return shade(ENGINE_METAL, light * 0.7)
    # The painted hub with its axle.
    if r < WHEEL_AXLE * scale:
        return shade(ENGINE_METAL, 0.35)
    return shade(ENGINE_HUB, light)


def tooth_height(tooth):
    """How far the rim reaches from the tooth roots (0) to the tips (1) at `tooth`, the place
    within one tooth's share of the turn (0..1): a trapezoid, its flat top around 0.5."""
    return min(clamp(1.0 - abs(tooth - 0.5) * 4.0 + 0.6), 1.0)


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


# Fractions of the icon's side.
ICON_CORNER = 0.18  # radius of the rounded square's corners
ICON_GIRDER = (0.62, 0.80)  # the girder's top and bottom edges
ICON_MARGIN = 0.08  # from the girder's ends to the icon's sides
ICON_WHEEL_SIZE, ICON_WHEEL_TOP = 0.62, 0.10
ICON_SKY_TOP, ICON_SKY_BOTTOM = (0.55, 0.60, 1.0), (0.42, 0.45, 0.90)


def draw_icon(size):
    image = Image(size, size)
    corner = size * ICON_CORNER
    sky_top, sky_bottom = ICON_SKY_TOP, ICON_SKY_BOTTOM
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
    band_top, band_bottom = int(size * ICON_GIRDER[0]), int(size * ICON_GIRDER[1])
    margin = int(size * ICON_MARGIN)
    for y in range(band_top, band_bottom):
        for x in range(margin, size - margin):
            # The girder lies across the icon: its length along x, its width along y.
            bx = int((y - band_top) / (band_bottom - band_top) * BEAM_SIZE[0])
            by = int((x - margin) / (size - 2 * margin) * BEAM_SIZE[1])
            r, g, b, a = beam.pixels[by][bx]
            image.blend(x, y, (r, g, b), a)
    wheel_size = int(size * ICON_WHEEL_SIZE)
    wheel = draw_spinner(wheel_size)
    left, top = (size - wheel_size) // 2, int(size * ICON_WHEEL_TOP)
    for y in range(wheel_size):
        for x in range(wheel_size):
            r, g, b, a = wheel.pixels[y][x]
            image.blend(left + x, top + y, (r, g, b), a)
    return image


# ---------------------------------------------------------------------------------------------
# icon.svg: the same icon as paths and gradients, for desktops that scale it to any size. It
# follows the pixels above shape by shape; the noise of the paint and the rounding of the pixel
# grid are left out.


ICON_SVG_SIDE = 256  # the drawing's own units


def hex_colour(rgb):
    return "#%02x%02x%02x" % tuple(to_byte(c) for c in rgb)


def svg_number(value):
    return ("%.2f" % value).rstrip("0").rstrip(".")


def svg_point(radius, angle, centre):
    return "%s %s" % (svg_number(centre + radius * math.cos(angle)),
                      svg_number(centre + radius * math.sin(angle)))


def svg_gradient(name, start, end, stops, units="userSpaceOnUse"):
    """A linear gradient from point `start` to point `end` through (offset, rgb) stops."""
    body = "".join('<stop offset="%s" stop-color="%s"/>' % (svg_number(o), hex_colour(c))
                   for o, c in stops)
    return ('<linearGradient id="%s" gradientUnits="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s'
            '</linearGradient>' % (name, units, svg_number(start[0]), svg_number(start[1]),
                                   svg_number(end[0]), svg_number(end[1]), body))


def wheel_outline_path():
    """The toothed rim of the 128-pixel wheel, centred on (64, 64): arcs at the tooth roots and
    tips, the flanks sampled from tooth_height."""
    centre = SPINNER_SIZE / 2
    flank_steps = 6
    share = 2 * math.pi / WHEEL_TEETH
    # Where tooth_height leaves 0, reaches 1, leaves 1 and reaches 0 again, within one tooth.
    rise, top, fall, low = 0.1, 0.35, 0.65, 0.9

    def radius(t):
        return WHEEL_ROOT + (WHEEL_OUTER - WHEEL_ROOT) * tooth_height(t)

    def arc(radius, angle):
        return " A%s %s 0 0 1 %s" % (radius, radius, svg_point(radius, angle, centre))

    def flank(start, end, tooth):
        return "".join(" L" + svg_point(radius(t), (tooth + t) * share, centre)
                       for t in (start + (end - start) * i / flank_steps
                                 for i in range(1, flank_steps + 1)))

    path = "M" + svg_point(WHEEL_ROOT, (low - 1.0) * share, centre)
    for k in range(WHEEL_TEETH):
        path += arc(WHEEL_ROOT, (k + rise) * share) + flank(rise, top, k)
        path += arc(WHEEL_OUTER, (k + fall) * share) + flank(fall, low, k)
    return path + " Z"


def wheel_sector_path(inner, outer, middle, half_width):
    """An annular sector of the wheel from radius inner to outer, `half_width` radians either side
    of the angle `middle`."""
    centre = SPINNER_SIZE / 2
    a0, a1 = middle - half_width, middle + half_width
    return "M%s A%s %s 0 0 1 %s L%s A%s %s 0 0 0 %s Z" % (
        svg_point(outer, a0, centre), outer, outer, svg_point(outer, a1, centre),
        svg_point(inner, a1, centre), inner, inner, svg_point(inner, a0, centre))


def wheel_sectors(middle_phase, half_width):
    """One sector between the hub and the rim for each spoke, at `middle_phase` of its share."""
    share = 2 * math.pi / WHEEL_SPOKES
    inner = WHEEL_HUB + WHEEL_WINDOW_GAPS[0]
    outer = WHEEL_RIM_INNER - WHEEL_WINDOW_GAPS[1]
    return " ".join(wheel_sector_path(inner, outer, (k + middle_phase) * share, half_width * share)
                    for k in range(WHEEL_SPOKES))


def circle_path(radius):
    centre = SPINNER_SIZE / 2
    return "M%s A%s %s 0 1 1 %s A%s %s 0 1 1 %s Z" % (
        svg_point(radius, 0.0, centre), radius, radius, svg_point(radius, math.pi, centre),
        radius, radius, svg_point(radius, 0.0, centre))


def icon_svg():
    side = ICON_SVG_SIDE
    defs, body = [], []

    # The rounded square of sky.
    defs.append(svg_gradient("sky", (0, 0), (0, side), [(0, ICON_SKY_TOP), (1, ICON_SKY_BOTTOM)]))
    body.append('<rect width="%d" height="%d" rx="%s" fill="url(#sky)"/>'
                % (side, side, svg_number(side * ICON_CORNER)))

    # The girder, drawn in the beam image's pixels (across x 0..64, along y 0..256) and laid
    # across the icon: its length along the icon's x, its width along y.
    width, length = BEAM_SIZE
    girder_top, girder_bottom = (side * f for f in ICON_GIRDER)
    margin = side * ICON_MARGIN
    flange = BEAM_FLANGE
    flange_stops = []
    for i in range(5):
        local = i / 4
        light = 0.75 + 0.35 * math.sin(math.pi * (0.25 + 0.6 * local))
        flange_stops.append((local, shade(GIRDER_PAINT, light)))
    defs.append(svg_gradient("flange-left", (0, 0), (flange, 0), flange_stops))
    defs.append(svg_gradient("flange-right", (width, 0), (width - flange, 0), flange_stops))
    defs.append(svg_gradient("rivet", (0, 0), (1, 1), [(0, shade(STEEL, 1.4)),
                                                       (1, shade(STEEL, 0.4))],
                             units="objectBoundingBox"))
    defs.append('<clipPath id="web"><rect x="%d" width="%d" height="%d"/></clipPath>'
                % (flange, width - 2 * flange, length))
    girder = ['<rect x="%d" width="%d" height="%d" fill="%s"/>'
              % (flange, width - 2 * flange, length, hex_colour(shade(GIRDER_PAINT, 0.62)))]
    # The braces: where (y - x) and (y + x) across the web come to half the web's width.
    period = width - 2 * flange
    braces = ""
    for k in range(-1, length // period + 2):
        y = k * period + period / 2
        braces += "M%d %s L%d %s " % (flange, svg_number(y), width - flange,
                                       svg_number(y + period))
        braces += "M%d %s L%d %s " % (flange, svg_number(y + period), width - flange,
                                       svg_number(y))
    girder.append('<path d="%s" stroke="%s" stroke-width="6.4" clip-path="url(#web)"/>'
                  % (braces.strip(), hex_colour(shade(GIRDER_PAINT, 0.9))))
    girder.append('<rect width="%d" height="%d" fill="url(#flange-left)"/>' % (flange, length))
    girder.append('<rect x="%d" width="%d" height="%d" fill="url(#flange-right)"/>'
                  % (width - flange, flange, length))
    for x in (flange, width - flange - 1):
        girder.append('<rect x="%d" width="1" height="%d" fill="#000" fill-opacity="0.5"/>'
                      % (x, length))
    for cy in range(BEAM_RIVET_FIRST, length, BEAM_RIVET_SPACING):
        for cx in (flange // 2, width - flange // 2 - 1):
            girder.append('<circle cx="%s" cy="%s" r="%s" fill="url(#rivet)"/>'
                          % (cx + 0.5, cy + 0.5, BEAM_RIVET_RADIUS))
    for y in (0, length - 2):
        girder.append('<rect y="%d" width="%d" height="2" fill="#000" fill-opacity="0.55"/>'
                      % (y, width))
    body.append('<g transform="matrix(0 %s %s 0 %s %s)">%s</g>'
                % (svg_number((girder_bottom - girder_top) / width),
                   svg_number((side - 2 * margin) / length), svg_number(margin),
                   svg_number(girder_top), "".join(girder)))

    # The engine, in the 128-pixel wheel's pixels, lit from the upper left as the sprite is.
    centre = SPINNER_SIZE / 2
    reach = 0.7 * WHEEL_OUTER  # where the light reaches its brightest and its darkest
    lit = lambda colour, factor: [(0, shade(colour, 1.15 * factor)),
                                  (1, shade(colour, 0.55 * factor))]
    light_from, light_to = (centre - reach, centre - reach), (centre + reach, centre + reach)
    for name, colour, factor in (("rim", ENGINE_METAL, 1.0), ("spoke", ENGINE_METAL, 0.8),
                                 ("ring", ENGINE_METAL, 0.7), ("groove", ENGINE_METAL, 0.75),
                                 ("hub", ENGINE_HUB, 1.0)):
        defs.append(svg_gradient(name, light_from, light_to, lit(colour, factor)))
    outline = wheel_outline_path()
    windows = wheel_sectors(0.0, 0.5 - WHEEL_SPOKE_HALF_WIDTH)
    defs.append('<clipPath id="teeth"><path d="%s"/></clipPath>' % outline)
    wheel = [
        '<path d="%s %s" fill-rule="evenodd" fill="url(#rim)"/>' % (outline, windows),
        '<path d="%s %s" fill-rule="evenodd" fill="url(#ring)"/>'
        % (circle_path(WHEEL_RIM_INNER), windows),
        '<path d="%s" fill="url(#spoke)"/>' % wheel_sectors(0.5, WHEEL_SPOKE_HALF_WIDTH),
        '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="url(#groove)" stroke-width="%s" '
        'clip-path="url(#teeth)"/>' % (centre, centre, WHEEL_ROOT, 2 * WHEEL_GROOVE),
        '<circle cx="%s" cy="%s" r="%s" fill="url(#hub)"/>' % (centre, centre, WHEEL_HUB),
        '<circle cx="%s" cy="%s" r="%s" fill="%s"/>'
        % (centre, centre, WHEEL_AXLE, hex_colour(shade(ENGINE_METAL, 0.35))),
    ]
    wheel_side = side * ICON_WHEEL_SIZE
    body.append('<g transform="translate(%s %s) scale(%s)">%s</g>'
                % (svg_number((side - wheel_side) / 2), svg_number(side * ICON_WHEEL_TOP),
                   svg_number(wheel_side / SPINNER_SIZE), "".join(wheel)))

    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<title>Fulcrix</title>\n<defs>%s</defs>\n%s\n</svg>\n'
            % (side, side, side, side, "".join(defs), "\n".join(body)))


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
    parser.add_argument("--icon-svg", action="store_true",
                        help="also draw the scalable application icon, icon.svg")
    args = parser.parse_args()

    outputs = dict(OUTPUTS)
    for size in args.icon:
        outputs["icon-%d.png" % size] = lambda size=size: draw_icon(size)
    for name, draw in outputs.items():
        write_png(os.path.join(args.out, name), draw())
        print("wrote", name)
    if args.icon_svg:
        with open(os.path.join(args.out, "icon.svg"), "w", encoding="utf-8") as f:
            f.write(icon_svg())
        print("wrote icon.svg")


if __name__ == "__main__":
    main()
