#!/usr/bin/env python3
"""Draws the program's icon (the shapes of ../quor_vel_ico.svg) as the
32 by 32 PNG that the About dialog shows: quor_vel_icon_32_32.png.

Standard library only. Each pixel is the average of 8 x 8 samples taken
on the drawing's 256 by 256 grid. Run it from anywhere; it writes beside
itself.
"""
import math
import os
import struct
import zlib

SIZE = 32
GRID = 256
SAMPLES = 8


def rounded_rect(x, y, w, h, r):
    def inside(px, py):
        if px < x or px > x + w or py < y or py > y + h:
            return False
        cx = min(max(px, x + r), x + w - r)
        cy = min(max(py, y + r), y + h - r)
        return (px - cx) ** 2 + (py - cy) ** 2 <= r * r
    return inside


def ring(cx, cy, r, width):
    def inside(px, py):
        d = math.hypot(px - cx, py - cy)
        return r - width / 2 <= d <= r + width / 2
    return inside


def disc(cx, cy, r):
    return lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r * r


def thick_line(x1, y1, x2, y2, width):
    dx, dy = x2 - x1, y2 - y1
    length2 = dx * dx + dy * dy

    def inside(px, py):
        t = max(0.0, min(1.0, ((px - x1) * dx + (py - y1) * dy) / length2))
        return math.hypot(px - (x1 + t * dx), py - (y1 + t * dy)) <= width / 2
    return inside


def rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def background(py):
    top, bottom = rgb("#2f6fd0"), rgb("#173a7a")
    t = min(max((py - 8) / 240.0, 0.0), 1.0)
    return tuple(a + (b - a) * t for a, b in zip(top, bottom))


SHAPES = [
    (rounded_rect(8, 8, 240, 240, 44), background),
    (rounded_rect(28, 92, 44, 14, 7), lambda py: rgb("#9cc4ff")),
    (rounded_rect(16, 122, 56, 14, 7), lambda py: rgb("#cfe2ff")),
    (rounded_rect(28, 152, 44, 14, 7), lambda py: rgb("#9cc4ff")),
    (ring(146, 124, 64, 26), lambda py: (255, 255, 255)),
    (thick_line(160, 150, 214, 210, 28), lambda py: (255, 255, 255)),
    (disc(146, 124, 14), lambda py: rgb("#ffd24a")),
]


def sample(px, py):
    """Colour and coverage (0 or 1) of one point of the drawing."""
    colour, covered = (0, 0, 0), 0
    for inside, paint in SHAPES:
        if inside(px, py):
            colour, covered = paint(py), 1
    return colour, covered


def render():
    cell = GRID / SIZE
    rows = []
    for y in range(SIZE):
        row = bytearray()
        for x in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = (x + (sx + 0.5) / SAMPLES) * cell
                    py = (y + (sy + 0.5) / SAMPLES) * cell
                    (cr, cg, cb), covered = sample(px, py)
                    r += cr * covered
                    g += cg * covered
                    b += cb * covered
                    a += covered
            n = SAMPLES * SAMPLES
            if a:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    return rows


def png_bytes(rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "quor_vel_icon_32_32.png"), "wb") as out:
        out.write(png_bytes(render()))
