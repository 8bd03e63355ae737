#!/usr/bin/env python3
"""Draws the main window's toolbar pictures beside this script.

    python3 make_toolbar_images.py

Fourteen tools, each a 24 by 24 RGBA PNG named "<stem>_cold.png" (the
picture the toolbar shows; the toolkit derives the disabled look). Python's
standard library only: every shape is an inside test or a distance to a
stroke, sampled 5 x 5 per pixel for smooth, crisp edges on a transparent
ground. The palette is the program's calm house style, as in the logo:
deep slate blue glyphs, a warm amber accent, an off-white paper.
"""

import math
import os
import struct
import zlib

SIZE = 24
SAMPLES = 5

DEEP_BLUE = (46, 74, 125)
SLATE = (43, 58, 79)
AMBER = (232, 163, 61)
AMBER_DARK = (196, 128, 36)
PAPER = (251, 251, 249)
RULE = (150, 160, 176)
WHITE = (255, 255, 255)


class Canvas:
    def __init__(self):
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(SIZE * SIZE)]

    def blend(self, x, y, colour, alpha):
        if alpha <= 0.0:
            return
        alpha = min(alpha, 1.0)
        p = self.px[y * SIZE + x]
        out_a = alpha + p[3] * (1.0 - alpha)
        for i in range(3):
            src = colour[i] / 255.0
            p[i] = (src * alpha + p[i] * p[3] * (1.0 - alpha)) / out_a if out_a > 0 else 0.0
        p[3] = out_a

    def paint(self, coverage, colour, opacity=1.0):
        """coverage(x, y) gives 0..1 at a point; averaged over the samples."""
        for y in range(SIZE):
            for x in range(SIZE):
                total = 0.0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        total += coverage(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
                self.blend(x, y, colour, opacity * total / (SAMPLES * SAMPLES))

    def write_png(self, path):
        rows = bytearray()
        for y in range(SIZE):
            rows.append(0)
            for x in range(SIZE):
                rows.extend(int(round(max(0.0, min(1.0, v)) * 255)) for v in self.px[y * SIZE + x])

        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", header))
            out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
            out.write(chunk(b"IEND", b""))


# ---- Shapes: inside tests (1 inside, 0 outside) -------------------------

def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return 1.0 if hit else 0.0
    return inside


def circle(cx, cy, r):
    return lambda x, y: 1.0 if (x - cx) ** 2 + (y - cy) ** 2 <= r * r else 0.0


def ring(cx, cy, r_outer, r_inner):
    return lambda x, y: 1.0 if r_inner * r_inner <= (x - cx) ** 2 + (y - cy) ** 2 <= r_outer * r_outer else 0.0


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return 0.0
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return 1.0 if (x - cx) ** 2 + (y - cy) ** 2 <= r * r else 0.0
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: 1.0 if x0 <= x <= x1 and y0 <= y <= y1 else 0.0


def minus(a, b):
    return lambda x, y: a(x, y) * (1.0 - b(x, y))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def stroke(points, width):
    """A polyline with round caps and joins."""
    radius = width / 2.0
    segments = [(points[i][0], points[i][1], points[i + 1][0], points[i + 1][1]) for i in range(len(points) - 1)]
    return lambda x, y: 1.0 if min(segment_distance(x, y, *s) for s in segments) <= radius else 0.0


def arc_points(cx, cy, r, start_deg, end_deg, steps=32):
    return [(cx + r * math.cos(math.radians(start_deg + (end_deg - start_deg) * i / steps)),
             cy + r * math.sin(math.radians(start_deg + (end_deg - start_deg) * i / steps)))
            for i in range(steps + 1)]


def mirrored(shape):
    """The shape flipped left to right."""
    return lambda x, y: shape(SIZE - x, y)


# ---- The tools -----------------------------------------------------------

def triangle_left(x_tip, x_base, half=6.0, cy=12.0):
    return polygon([(x_tip, cy), (x_base, cy - half), (x_base, cy + half)])


def draw_back_sentence(c):
    c.paint(triangle_left(7.0, 16.5, 6.5), DEEP_BLUE)


def draw_back_para(c):
    c.paint(triangle_left(3.5, 12.0, 6.5), DEEP_BLUE)
    c.paint(triangle_left(11.5, 20.0, 6.5), DEEP_BLUE)


def draw_back_page(c):
    c.paint(rect(3.0, 5.5, 5.5, 18.5), AMBER_DARK)
    c.paint(triangle_left(6.5, 14.0, 6.5), DEEP_BLUE)
    c.paint(triangle_left(13.5, 21.0, 6.5), DEEP_BLUE)


def draw_play(c):
    c.paint(circle(12.0, 12.0, 10.5), DEEP_BLUE)
    c.paint(polygon([(9.0, 6.5), (9.0, 17.5), (18.0, 12.0)]), AMBER)


def draw_speed(c):
    # A dial: its scale in slate, the fast end in amber, the needle blue.
    c.paint(stroke(arc_points(12.0, 15.0, 9.0, 180, 300), 2.4), SLATE)
    c.paint(stroke(arc_points(12.0, 15.0, 9.0, 300, 360), 2.4), AMBER)
    c.paint(stroke([(12.0, 15.0), (17.5, 8.0)], 2.2), DEEP_BLUE)
    c.paint(circle(12.0, 15.0, 2.6), DEEP_BLUE)
    c.paint(rect(3.0, 19.0, 21.0, 20.5), RULE)


def paper_with_lines(c, fold):
    """A sheet; with a folded corner when fold is set."""
    sheet = polygon([(5.0, 2.5), (19.0 - fold, 2.5), (19.0, 2.5 + fold), (19.0, 21.5), (5.0, 21.5)])
    c.paint(sheet, SLATE)
    inner = polygon([(6.3, 3.8), (18.3 - fold, 3.8), (17.7, 3.2 + fold + 0.6), (17.7, 20.2), (6.3, 20.2)])
    c.paint(inner, PAPER)
    for y in (8.0, 11.0, 14.0, 17.0):
        c.paint(rect(8.0, y, 16.0 if y < 17.0 else 13.0, y + 1.2), RULE)


def draw_user_note(c):
    paper_with_lines(c, 0.0)
    # A pencil across the corner, amber with a slate tip.
    c.paint(stroke([(12.5, 19.0), (21.0, 10.5)], 3.4), AMBER)
    c.paint(polygon([(10.2, 21.6), (11.0, 17.7), (14.1, 20.6)]), SLATE)


def draw_dogear(c):
    paper_with_lines(c, 6.0)
    c.paint(polygon([(13.0, 2.5), (19.0, 8.5), (13.0, 8.5)]), AMBER)
    c.paint(stroke([(13.0, 2.8), (13.0, 8.5), (18.7, 8.5)], 1.2), AMBER_DARK)


def draw_highlight(c):
    # Lines of text with one passage marked in amber.
    c.paint(rect(3.0, 4.0, 21.0, 5.6), SLATE)
    c.paint(rounded_rect(2.5, 8.5, 17.5, 14.5, 1.2), AMBER)
    c.paint(rect(3.0, 10.7, 16.0, 12.3), SLATE)
    c.paint(rect(3.0, 17.5, 21.0, 19.1), SLATE)
    c.paint(polygon([(17.0, 15.5), (22.0, 9.5), (23.0, 10.5), (18.5, 16.5)]), DEEP_BLUE)


def draw_save(c):
    body = rounded_rect(3.0, 3.0, 21.0, 21.0, 2.0)
    corner = polygon([(17.0, 2.0), (22.0, 2.0), (22.0, 7.0)])
    c.paint(minus(body, corner), DEEP_BLUE)
    c.paint(rect(7.0, 3.0, 16.0, 9.0), PAPER)
    c.paint(rect(12.5, 4.0, 14.5, 8.0), DEEP_BLUE)
    c.paint(rounded_rect(6.0, 12.5, 18.0, 21.0, 1.0), PAPER)
    c.paint(rect(8.0, 15.0, 16.0, 16.2), AMBER)
    c.paint(rect(8.0, 17.8, 14.0, 19.0), RULE)


def draw_return_to_previous_app(c):
    # A window behind, an arrow turning back to it.
    c.paint(rounded_rect(2.5, 2.5, 13.5, 11.5, 1.5), SLATE)
    c.paint(rect(3.8, 5.0, 12.2, 10.2), PAPER)
    path = [(20.0, 8.0)] + arc_points(14.5, 14.0, 5.5, 0, 90, 16) + [(7.0, 19.5)]
    c.paint(stroke(path, 2.6), DEEP_BLUE)
    c.paint(polygon([(3.0, 19.5), (8.5, 15.0), (8.5, 24.0)]), DEEP_BLUE)
    c.paint(circle(20.0, 8.0, 1.8), AMBER)


def draw_help(c):
    c.paint(circle(12.0, 12.0, 10.5), DEEP_BLUE)
    hook = arc_points(12.0, 9.0, 3.6, 200, 400, 24) + [(12.0, 13.0), (12.0, 14.2)]
    c.paint(stroke(hook, 2.6), WHITE)
    c.paint(circle(12.0, 18.0, 1.6), AMBER)


def forward(draw):
    def draw_mirrored(c):
        mirror = Canvas()
        draw(mirror)
        for y in range(SIZE):
            for x in range(SIZE):
                c.px[y * SIZE + x] = list(mirror.px[y * SIZE + (SIZE - 1 - x)])
    return draw_mirrored


TOOLS = {
    "back_page": draw_back_page,
    "back_para": draw_back_para,
    "back_sentence": draw_back_sentence,
    "play": draw_play,
    "fwd_sentence": forward(draw_back_sentence),
    "fwd_para": forward(draw_back_para),
    "fwd_page": forward(draw_back_page),
    "speed": draw_speed,
    "user_note": draw_user_note,
    "dogear": draw_dogear,
    "highlight": draw_highlight,
    "save": draw_save,
    "return_to_previous_app": draw_return_to_previous_app,
    "help": draw_help,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for stem, draw in TOOLS.items():
        canvas = Canvas()
        draw(canvas)
        canvas.write_png(os.path.join(here, stem + "_cold.png"))


if __name__ == "__main__":
    main()
