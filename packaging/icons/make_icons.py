#!/usr/bin/env python3
"""Draws Beatpath's application icon: the yellow cube leaping over a red-edged
spike on a curved light track, against the blue level sky of the title screen. Writes the same
drawing as hicolor PNGs at the usual sizes and as a scalable SVG.

    packaging/icons/make_icons.py [OUTPUT_FOLDER]   (default: beside this script)
"""
import math
import os
import struct
import sys
import zlib

SIZES = tuple(int(s) for s in os.environ.get("ICON_SIZES", "16 24 32 48 64 128 256 512").split())

SKY_TOP = (0x4f, 0x7c, 0xf2)
SKY_BOTTOM = (0x1b, 0x2a, 0x6e)
TRACK = (0xc8, 0xdc, 0xff)
TRACK_EDGE = (0x12, 0x1c, 0x4d)
CUBE = (0xff, 0xd2, 0x3f)
CUBE_INNER = (0xff, 0xf0, 0xa8)
OUTLINE = (0x10, 0x14, 0x30)
SPIKE = (0xf4, 0xf4, 0xf8)
SPIKE_EDGE = (0xe8, 0x1e, 0x3c)
TRAIL = (0xff, 0xe7, 0x8a)

CORNER = 0.2  # the background's corner radius, as a share of the side


def arc_band(cx, cy, r_outer, r_inner, a0, a1, steps=48):
    """A polygon for the band between two circles from angle a0 to a1 (radians, y down)."""
    outer = [(cx + r_outer * math.cos(a0 + (a1 - a0) * i / steps), cy + r_outer * math.sin(a0 + (a1 - a0) * i / steps))
             for i in range(steps + 1)]
    inner = [(cx + r_inner * math.cos(a1 + (a0 - a1) * i / steps), cy + r_inner * math.sin(a1 + (a0 - a1) * i / steps))
             for i in range(steps + 1)]
    return outer + inner


def rotated_square(cx, cy, half, angle):
    c, s = math.cos(angle), math.sin(angle)
    return [(cx + c * x - s * y, cy + s * x + c * y) for x, y in ((-half, -half), (half, -half), (half, half), (-half, half))]


# The track: a wide arc whose top runs from the lower left to the right.
TRACK_CENTER = (0.5, 1.62)
TRACK_OUTER = arc_band(TRACK_CENTER[0], TRACK_CENTER[1], 0.98, 0.86, math.radians(-150), math.radians(-30))
TRACK_BODY = arc_band(TRACK_CENTER[0], TRACK_CENTER[1], 0.96, 0.88, math.radians(-148), math.radians(-32))


def on_track(angle_deg, lift):
    a = math.radians(angle_deg)
    r = 0.98 + lift
    return TRACK_CENTER[0] + r * math.cos(a), TRACK_CENTER[1] + r * math.sin(a)


SPIKE_BASE = math.radians(-77)
_sx, _sy = on_track(-77, -0.01)
_tx, _ty = -math.sin(SPIKE_BASE), math.cos(SPIKE_BASE)  # along the track
_nx, _ny = math.cos(SPIKE_BASE), math.sin(SPIKE_BASE)  # away from the track
SPIKE_OUTER = [(_sx - 0.115 * _tx, _sy - 0.115 * _ty), (_sx + 0.115 * _tx, _sy + 0.115 * _ty),
               (_sx + 0.21 * _nx, _sy + 0.21 * _ny)]
SPIKE_BODY = [(_sx - 0.075 * _tx + 0.02 * _nx, _sy - 0.075 * _ty + 0.02 * _ny),
              (_sx + 0.075 * _tx + 0.02 * _nx, _sy + 0.075 * _ty + 0.02 * _ny),
              (_sx + 0.165 * _nx, _sy + 0.165 * _ny)]

CUBE_AT = (0.43, 0.36)
CUBE_OUTER = rotated_square(CUBE_AT[0], CUBE_AT[1], 0.15, math.radians(-18))
CUBE_BODY = rotated_square(CUBE_AT[0], CUBE_AT[1], 0.115, math.radians(-18))
CUBE_CORE = rotated_square(CUBE_AT[0], CUBE_AT[1], 0.05, math.radians(-18))

# Light trailing behind the cube, fading towards the left.
TRAILS = [(rotated_square(CUBE_AT[0] - 0.17 - 0.09 * i, CUBE_AT[1] + 0.05 + 0.035 * i, 0.045 - 0.01 * i, math.radians(-18)),
           0.75 - 0.22 * i) for i in range(3)]

# Back to front: (polygon, colour, opacity).
SHAPES = [(TRACK_OUTER, TRACK_EDGE, 1.0), (TRACK_BODY, TRACK, 1.0)] + \
         [(poly, TRAIL, alpha) for poly, alpha in TRAILS] + \
         [(SPIKE_OUTER, SPIKE_EDGE, 1.0), (SPIKE_BODY, SPIKE, 1.0),
          (CUBE_OUTER, OUTLINE, 1.0), (CUBE_BODY, CUBE, 1.0), (CUBE_CORE, CUBE_INNER, 1.0)]


def inside_polygon(x, y, poly):
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def inside_background(x, y):
    qx = max(abs(x - 0.5) - (0.5 - CORNER), 0.0)
    qy = max(abs(y - 0.5) - (0.5 - CORNER), 0.0)
    return qx * qx + qy * qy <= CORNER * CORNER


def bounds(poly):
    xs = [p[0] for p in poly]
    ys = [p[1] for p in poly]
    return min(xs), min(ys), max(xs), max(ys)


BOUNDS = [bounds(poly) for poly, _, _ in SHAPES]


def sample(x, y):
    """The colour and coverage (0 or 1) of one point of the unit square."""
    if not inside_background(x, y):
        return (0.0, 0.0, 0.0), 0.0
    t = y
    colour = [SKY_TOP[k] + (SKY_BOTTOM[k] - SKY_TOP[k]) * t for k in range(3)]
    for (poly, shade, alpha), (x0, y0, x1, y1) in zip(SHAPES, BOUNDS):
        if x0 <= x <= x1 and y0 <= y <= y1 and inside_polygon(x, y, poly):
            colour = [colour[k] + (shade[k] - colour[k]) * alpha for k in range(3)]
    # Nothing may draw outside the rounded background.
    return tuple(colour), 1.0


def render(size):
    grid = max(2, min(8, 1024 // size))
    rows = []
    for py in range(size):
        row = bytearray([0])  # PNG filter type: none
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(grid):
                for sx in range(grid):
                    x = (px + (sx + 0.5) / grid) / size
                    y = (py + (sy + 0.5) / grid) / size
                    (cr, cg, cb), cover = sample(x, y)
                    r += cr * cover
                    g += cg * cover
                    b += cb * cover
                    a += cover
            n = grid * grid
            if a > 0:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")


def svg():
    def hexcolour(c):
        return "#%02x%02x%02x" % c

    def points(poly):
        return " ".join("%.2f,%.2f" % (x * 512, y * 512) for x, y in poly)

    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">',
        '  <defs>',
        '    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">',
        '      <stop offset="0" stop-color="%s"/>' % hexcolour(SKY_TOP),
        '      <stop offset="1" stop-color="%s"/>' % hexcolour(SKY_BOTTOM),
        '    </linearGradient>',
        '    <clipPath id="tile"><rect width="512" height="512" rx="%.2f"/></clipPath>' % (CORNER * 512),
        '  </defs>',
        '  <g clip-path="url(#tile)">',
        '    <rect width="512" height="512" fill="url(#sky)"/>',
    ]
    for poly, shade, alpha in SHAPES:
        opacity = '' if alpha >= 1 else ' fill-opacity="%.2f"' % alpha
        lines.append('    <polygon points="%s" fill="%s"%s/>' % (points(poly), hexcolour(shade), opacity))
    lines += ['  </g>', '</svg>', '']
    return "\n".join(lines)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for size in SIZES:
        folder = os.path.join(out, "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "beatpath.png"), "wb") as f:
            f.write(png(size, render(size)))
    folder = os.path.join(out, "hicolor", "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "beatpath.svg"), "w") as f:
        f.write(svg())


if __name__ == "__main__":
    main()
