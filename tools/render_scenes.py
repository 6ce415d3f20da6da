#!/usr/bin/env python3
"""Renders the photograph-like scenes that the sample pictures are made from.

    python3 tools/render_scenes.py OUTDIR

writes OUTDIR/sphere.png (480x360), OUTDIR/hills.png (640x360) and
OUTDIR/moon.png (360x480), all RGB. Only the standard library is used, and
the output is the same on every run.
"""

import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b) floats, 0..1 in sRGB-encoded levels."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for r, g, b in row:
            raw.extend(int(round(max(0.0, min(1.0, c)) * 255)) for c in (r, g, b))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        out.write(chunk(b"IEND", b""))


def encode(linear):
    """Linear light to sRGB levels."""
    linear = max(0.0, min(1.0, linear))
    if linear <= 0.0031308:
        return linear * 12.92
    return 1.055 * linear ** (1 / 2.4) - 0.055


def lerp(a, b, t):
    return a + (b - a) * t


def smoothstep(edge0, edge1, x):
    t = max(0.0, min(1.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def hash01(ix, iy, seed):
    """A repeatable pseudo-random number in [0, 1) for a lattice point."""
    n = (ix * 374761393 + iy * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFFFF) / float(0x1000000)


def value_noise(x, y, seed):
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    top = lerp(hash01(ix, iy, seed), hash01(ix + 1, iy, seed), sx)
    bottom = lerp(hash01(ix, iy + 1, seed), hash01(ix + 1, iy + 1, seed), sx)
    return lerp(top, bottom, sy)


def fractal(x, y, seed, octaves=4):
    total, amplitude, scale = 0.0, 0.5, 1.0
    for octave in range(octaves):
        total += amplitude * value_noise(x * scale, y * scale, seed + octave)
        amplitude *= 0.5
        scale *= 2.0
    return total


def normalize(v):
    length = math.sqrt(sum(c * c for c in v))
    return tuple(c / length for c in v)


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


# --- a shaded sphere with its shadow on a tiled floor -----------------------

SPHERE_CENTRE = (0.0, 1.0, 0.0)
SPHERE_RADIUS = 1.0
LIGHT = normalize((-0.6, 0.9, 0.45))  # towards the light: upper left, in front
CAMERA = (0.0, 1.6, 5.2)


def sphere_hit(origin, direction):
    oc = tuple(o - c for o, c in zip(origin, SPHERE_CENTRE))
    b = dot(oc, direction)
    c = dot(oc, oc) - SPHERE_RADIUS * SPHERE_RADIUS
    disc = b * b - c
    if disc < 0:
        return None
    t = -b - math.sqrt(disc)
    return t if t > 1e-4 else None


def floor_light(point):
    """Light reaching a floor point: the sphere's soft shadow and contact darkening."""
    oc = tuple(c - p for p, c in zip(point, SPHERE_CENTRE))
    along = dot(oc, LIGHT)
    miss = math.sqrt(max(0.0, dot(oc, oc) - along * along))
    shadow = 1.0 if along < 0 else smoothstep(SPHERE_RADIUS * 0.75, SPHERE_RADIUS * 1.2, miss)
    contact = math.hypot(point[0] - SPHERE_CENTRE[0], point[2] - SPHERE_CENTRE[2])
    occlusion = 1.0 - 0.55 * math.exp(-contact * contact * 1.6)
    return (0.25 + 0.75 * shadow) * occlusion


def floor_colour(point, distance):
    tile = (math.floor(point[0] * 0.9) + math.floor(point[2] * 0.9)) % 2
    # Far tiles blur into their mean, as a lens would show them.
    contrast = 0.5 * max(0.0, 1.0 - distance / 14.0)
    albedo = 0.2 + (contrast if tile else -contrast) * 0.3
    lit = albedo * floor_light(point) * (0.35 + 0.65 * LIGHT[1])
    return (lit, lit * 0.97, lit * 0.92)


def sky_colour(direction):
    t = max(0.0, direction[1])
    return (lerp(0.1, 0.008, t), lerp(0.11, 0.01, t), lerp(0.16, 0.03, t))


def sphere_colour(point, direction):
    normal = normalize(tuple(p - c for p, c in zip(point, SPHERE_CENTRE)))
    diffuse = max(0.0, dot(normal, LIGHT))
    half = normalize(tuple(l - d for l, d in zip(LIGHT, direction)))
    specular = max(0.0, dot(normal, half)) ** 60
    bounce = 0.12 * max(0.0, -normal[1])  # light from the floor below
    base = (0.86, 0.8, 0.7)
    return tuple(c * (0.06 + 0.9 * diffuse + bounce) + 0.7 * specular for c in base)


def render_sphere(width, height):
    rows = []
    target = (0.0, 0.9, 0.0)
    forward = normalize(tuple(t - c for t, c in zip(target, CAMERA)))
    right = normalize((-forward[2], 0.0, forward[0]))  # forward x world up
    up = cross(right, forward)
    for py in range(height):
        row = []
        for px in range(width):
            sx = (px + 0.5) / width * 2 - 1
            sy = 1 - (py + 0.5) / height * 2
            direction = normalize(
                tuple(f + sx * 0.55 * r + sy * 0.55 * height / width * u
                      for f, r, u in zip(forward, right, up)))
            t = sphere_hit(CAMERA, direction)
            if t is not None:
                colour = sphere_colour(tuple(c + t * d for c, d in zip(CAMERA, direction)), direction)
            elif direction[1] < 0:
                t = -CAMERA[1] / direction[1]
                point = tuple(c + t * d for c, d in zip(CAMERA, direction))
                colour = floor_colour(point, t)
            else:
                colour = sky_colour(direction)
            row.append(tuple(encode(c) for c in colour))
        rows.append(row)
    return rows


# --- hills under a low sun, fading into haze --------------------------------

def ridge(x, layer):
    """Height (0..1 of the image) of a hill line at x (0..1) for one layer."""
    seed = 11 + layer * 7
    shape = fractal(x * (2.0 + layer * 1.5), layer * 3.1, seed, 5)
    return 0.45 + layer * 0.14 + (shape - 0.5) * (0.34 - layer * 0.06)


def render_hills(width, height):
    sun_x, sun_y, sun_r = 0.72, 0.3, 0.045
    horizon_tint = (1.0, 0.85, 0.62)
    layer_light = (0.5, 0.16, 0.006)  # farthest first: haze lightens the far hills
    layers = len(layer_light)
    ridges = [[ridge((px + 0.5) / width, layer) for px in range(width)] for layer in range(layers)]
    rows = []
    for py in range(height):
        y = (py + 0.5) / height
        row = []
        for px in range(width):
            x = (px + 0.5) / width
            sun_distance = math.hypot((x - sun_x) * width / height, y - sun_y)
            glow = 0.6 * math.exp(-sun_distance * 6.0)
            t = min(1.0, y / 0.55)
            sky = lerp(0.3, 0.95, t * t)
            colour = [sky * c + glow for c in horizon_tint]
            if sun_distance < sun_r:
                colour = [1.0, 0.97, 0.88]
            for layer in range(layers):
                top = ridges[layer][px]
                if y >= top:
                    # Slopes catch a little light near their crest.
                    rim = 1.0 + 0.8 * math.exp(-(y - top) * 60)
                    level = layer_light[layer] * rim
                    colour = [level * c for c in (0.95, 1.0, 0.9)]
            row.append(tuple(encode(c) for c in colour))
        rows.append(row)
    # Pines on the nearest hill, drawn over it.
    for base_x, size in ((0.1, 0.3), (0.16, 0.22), (0.23, 0.36), (0.86, 0.27), (0.93, 0.33)):
        base_px = int(base_x * width)
        base_y = ridges[layers - 1][base_px] + 0.02
        for py in range(height):
            y = (py + 0.5) / height
            rise = (base_y - y) / size
            if not 0 <= rise <= 1:
                continue
            half_width = size * 0.28 * (1 - rise) * (0.8 + 0.2 * math.sin(rise * 40))
            for px in range(width):
                dx = abs((px + 0.5) / width - base_x) * width / height
                if dx <= half_width:
                    rows[py][px] = (encode(0.004), encode(0.006), encode(0.005))
    return rows


# --- the full moon over a calm sea ------------------------------------------

STAR_SPACING = 22


def star_light(px, py):
    """Stars a few pixels across, at most one in each square of the sky."""
    cx, cy = px // STAR_SPACING, py // STAR_SPACING
    if hash01(cx, cy, 5) > 0.45:
        return 0.0
    sx = cx * STAR_SPACING + 4 + hash01(cx, cy, 6) * (STAR_SPACING - 8)
    sy = cy * STAR_SPACING + 4 + hash01(cx, cy, 7) * (STAR_SPACING - 8)
    brightness = 0.2 + 0.8 * hash01(cx, cy, 8) ** 2
    return brightness * math.exp(-((px + 0.5 - sx) ** 2 + (py + 0.5 - sy) ** 2) / 2.0)

def render_moon(width, height):
    moon_x, moon_y, moon_r = 0.58, 0.26, 0.16
    horizon = 0.62
    rows = []
    for py in range(height):
        y = (py + 0.5) / height
        row = []
        for px in range(width):
            x = (px + 0.5) / width
            ax = (x - moon_x) * width / height
            if y < horizon:
                distance = math.hypot(ax, y - moon_y)
                glow = 0.07 * math.exp(-max(0.0, distance - moon_r) * 7)
                level = lerp(0.004, 0.03, y / horizon) + glow
                level += star_light(px, py)
                if distance < moon_r:
                    nx, ny = ax / moon_r, (y - moon_y) / moon_r
                    nz = math.sqrt(max(0.0, 1 - nx * nx - ny * ny))
                    maria = smoothstep(0.48, 0.62, fractal(nx * 2.2 + 3, ny * 2.2 + 1, 31, 5))
                    craters = 0.15 * (fractal(nx * 9, ny * 9, 43, 3) - 0.5)
                    limb = 0.55 + 0.45 * nz ** 0.5
                    level = (0.8 - 0.55 * maria + craters) * limb
                    edge = smoothstep(moon_r * 0.97, moon_r, distance)
                    level = lerp(level, glow, edge)
            else:
                depth = (y - horizon) / (1 - horizon)
                level = lerp(0.02, 0.005, depth)
                # The moon's road: glitter on waves, wider towards the viewer.
                spread = 0.03 + 0.22 * depth
                wave = fractal(x * 30, (y - horizon) * 260 / (0.2 + depth), 57, 3)
                road = math.exp(-(ax / spread) ** 2)
                if wave > 0.58 - 0.1 * road:
                    level += 0.75 * road * smoothstep(0.5, 0.7, wave)
            row.append((encode(level * 0.95), encode(level * 0.97), encode(level)))
        rows.append(row)
    return rows


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: render_scenes.py OUTDIR")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, width, height, render in (
        ("sphere", 480, 360, render_sphere),
        ("hills", 640, 360, render_hills),
        ("moon", 360, 480, render_moon),
    ):
        write_png(os.path.join(folder, name + ".png"), width, height, render(width, height))
        print(os.path.join(folder, name + ".png"))


if __name__ == "__main__":
    main()
