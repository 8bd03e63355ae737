#!/usr/bin/env python3
"""Draws the reader's logo, qvlogo_version6_msw_pro.png, beside this script.

    python3 make_logo.py

Python's standard library only: shapes are drawn from their distance
fields with one-pixel anti-aliasing, letters from straight and curved
strokes of a small geometric stroke font, and the result is written as an
RGBA PNG. The palette is the program's calm house style: deep slate blue,
a warm amber accent, dark slate text on an off-white card.
"""

import math
import os
import struct
import zlib

WIDTH, HEIGHT = 560, 240

DEEP_BLUE = (46, 74, 125)
AMBER = (232, 163, 61)
SLATE = (43, 58, 79)
MUTED = (107, 118, 135)
CARD = (251, 251, 249)
RULE = (213, 218, 225)
WHITE = (255, 255, 255)


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        # Premultiplied-free RGBA in 0..1.
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def blend(self, x, y, colour, alpha):
        if alpha <= 0.0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        alpha = min(alpha, 1.0)
        p = self.px[y * self.width + x]
        out_a = alpha + p[3] * (1.0 - alpha)
        for i in range(3):
            src = colour[i] / 255.0
            p[i] = (src * alpha + p[i] * p[3] * (1.0 - alpha)) / out_a if out_a > 0 else 0.0
        p[3] = out_a

    def fill(self, box, coverage, colour, opacity=1.0):
        """Blends colour over the pixels of box with coverage(x, y) in 0..1."""
        x0, y0, x1, y1 = (int(math.floor(box[0])), int(math.floor(box[1])),
                          int(math.ceil(box[2])), int(math.ceil(box[3])))
        for y in range(max(y0, 0), min(y1 + 1, self.height)):
            for x in range(max(x0, 0), min(x1 + 1, self.width)):
                c = coverage(x + 0.5, y + 0.5)
                if c > 0.0:
                    self.blend(x, y, colour, c * opacity)

    def write_png(self, path):
        rows = bytearray()
        for y in range(self.height):
            rows.append(0)
            for x in range(self.width):
                p = self.px[y * self.width + x]
                rows.extend(int(round(max(0.0, min(1.0, v)) * 255)) for v in p)

        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", header))
            out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
            out.write(chunk(b"IEND", b""))


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def rounded_rect_sdf(x, y, box, radius):
    cx, cy = (box[0] + box[2]) / 2.0, (box[1] + box[3]) / 2.0
    hx, hy = (box[2] - box[0]) / 2.0 - radius, (box[3] - box[1]) / 2.0 - radius
    qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else clamp01(((px - ax) * dx + (py - ay) * dy) / length2)
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def stroke(canvas, polylines, width, colour, opacity=1.0):
    """Strokes polylines (lists of points) with round caps and joins."""
    radius = width / 2.0
    segments = []
    for line in polylines:
        segments.extend((line[i][0], line[i][1], line[i + 1][0], line[i + 1][1]) for i in range(len(line) - 1))
    xs = [p for s in segments for p in (s[0], s[2])]
    ys = [p for s in segments for p in (s[1], s[3])]
    box = (min(xs) - radius - 1, min(ys) - radius - 1, max(xs) + radius + 1, max(ys) + radius + 1)

    def coverage(x, y):
        d = min(segment_distance(x, y, *s) for s in segments)
        return clamp01(radius + 0.5 - d)

    canvas.fill(box, coverage, colour, opacity)


def arc(cx, cy, rx, ry, start_deg, end_deg, steps=40):
    """Points of an elliptical arc; angles in degrees, 0 right, 90 down."""
    return [(cx + rx * math.cos(math.radians(start_deg + (end_deg - start_deg) * i / steps)),
             cy + ry * math.sin(math.radians(start_deg + (end_deg - start_deg) * i / steps)))
            for i in range(steps + 1)]


# A geometric stroke font: each glyph is (advance, strokes) in units of
# the cap height, y downward from the cap line.
def glyph(letter):
    if letter in "QO":
        w = 0.80
        strokes = [arc(w / 2, 0.5, w / 2, 0.5, 0, 360, 64)]
        if letter == "Q":
            strokes.append([(0.56 * w, 0.68), (0.98 * w, 1.04)])
        return w, strokes
    if letter == "U":
        w = 0.64
        return w, [[(0, 0), (0, 0.64)] + arc(w / 2, 0.64, w / 2, 0.36, 180, 0, 24)[0:] + [(w, 0)]]
    if letter == "R":
        w = 0.60
        return w, [[(0, 1), (0, 0), (0.34, 0)] + arc(0.34, 0.26, 0.26, 0.26, 270, 450, 24) + [(0, 0.52)],
                   [(0.30, 0.52), (w, 1)]]
    if letter == "V":
        w = 0.70
        return w, [[(0, 0), (w / 2, 1), (w, 0)]]
    if letter == "E":
        w = 0.52
        return w, [[(w, 0), (0, 0), (0, 1), (w, 1)], [(0, 0.5), (0.84 * w, 0.5)]]
    if letter == "L":
        w = 0.50
        return w, [[(0, 0), (0, 1), (w, 1)]]
    if letter == "S":
        w = 0.58
        upper = arc(w / 2, 0.26, w / 2, 0.26, -25, -270, 32)
        lower = arc(w / 2, 0.74, w / 2, 0.26, -90, 155, 32)
        return w, [upper + lower]
    if letter == "P":
        w = 0.58
        return w, [[(0, 1), (0, 0), (0.32, 0)] + arc(0.32, 0.27, 0.26, 0.27, 270, 450, 24) + [(0, 0.54)]]
    if letter == "D":
        w = 0.66
        return w, [[(0, 0), (0, 1), (0.32, 1)] + arc(0.32, 0.5, 0.34, 0.5, 90, -90, 32) + [(0, 0)]]
    if letter == "A":
        w = 0.70
        return w, [[(0, 1), (w / 2, 0), (w, 1)], [(0.2 * w, 0.66), (0.8 * w, 0.66)]]
    if letter == "6":
        w = 0.62
        bowl = arc(w / 2, 0.68, w / 2, 0.32, 0, 360, 48)
        stem = arc(0.95 * w, 0.68, 0.95 * w, 0.68, 180, 252, 24)
        return w, [bowl, stem]
    if letter == " ":
        return 0.45, []
    raise ValueError("no glyph for " + letter)


def text(canvas, string, x, cap_top, cap_height, width, colour, tracking=0.0):
    """Draws string with its cap line at cap_top; gives the x after it."""
    for letter in string:
        advance, strokes = glyph(letter)
        placed = [[(x + px * cap_height, cap_top + py * cap_height) for px, py in line] for line in strokes]
        if placed:
            stroke(canvas, placed, width, colour)
        x += advance * cap_height + tracking
    return x


def text_width(string, cap_height, tracking=0.0):
    return sum(glyph(letter)[0] * cap_height + tracking for letter in string) - tracking


def main():
    canvas = Canvas(WIDTH, HEIGHT)
    card = (12, 12, WIDTH - 12, HEIGHT - 12)

    # A soft shadow under an off-white card.
    shadow = (card[0] + 2, card[1] + 6, card[2] - 2, card[3] + 4)
    canvas.fill((shadow[0] - 12, shadow[1] - 12, shadow[2] + 12, shadow[3] + 12),
                lambda x, y: clamp01(0.5 - rounded_rect_sdf(x, y, shadow, 28) / 10.0), SLATE, 0.22)
    canvas.fill(card, lambda x, y: clamp01(0.5 - rounded_rect_sdf(x, y, card, 28)), CARD)

    # The emblem: a reading "Q" on a deep blue disc, its tail in amber,
    # speed lines trailing to its left.
    ecx, ecy, er = 118, 120, 78
    canvas.fill((ecx - er - 1, ecy - er - 1, ecx + er + 1, ecy + er + 1),
                lambda x, y: clamp01(0.5 - (math.hypot(x - ecx, y - ecy) - er)), DEEP_BLUE)
    qcx, qcy, qr = 128, 114, 34
    stroke(canvas, [arc(qcx, qcy, qr, qr, 0, 360, 72)], 10, WHITE)
    stroke(canvas, [[(qcx + 12, qcy + 14), (qcx + 34, qcy + 38)]], 10, AMBER)
    for dy, length in ((-14, 26), (0, 34), (14, 26)):
        stroke(canvas, [[(qcx - qr - 14 - length, qcy + dy), (qcx - qr - 14, qcy + dy)]], 6, WHITE, 0.6)

    # The wordmark and the version badge.
    cap = 44
    x0 = 224
    x_end = text(canvas, "QUORVEL", x0, 74, cap, 7.5, SLATE, tracking=9)
    badge = (x_end + 6, 70, x_end + 6 + 48, 70 + 52)
    canvas.fill(badge, lambda x, y: clamp01(0.5 - rounded_rect_sdf(x, y, badge, 10)), DEEP_BLUE)
    six_cap = 34
    six_x = (badge[0] + badge[2]) / 2.0 - glyph("6")[0] * six_cap / 2.0
    text(canvas, "6", six_x, badge[1] + 9, six_cap, 6, WHITE)

    # A quiet rule and the tagline.
    stroke(canvas, [[(x0, 140), (badge[2], 140)]], 2, RULE)
    tag_cap = 15
    tagline = "SPEED READER"
    tag_x = badge[2] - text_width(tagline, tag_cap, 5)
    text(canvas, tagline, tag_x, 154, tag_cap, 2.6, MUTED, tracking=5)
    stroke(canvas, [[(x0, 162), (x0 + 40, 162)]], 4, AMBER)

    canvas.write_png(os.path.join(os.path.dirname(os.path.abspath(__file__)), "qvlogo_version6_msw_pro.png"))


if __name__ == "__main__":
    main()
