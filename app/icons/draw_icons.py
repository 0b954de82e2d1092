#!/usr/bin/env python3
"""Draws the program icon (a speech bubble with lines of text and a star on a
teal tile) as 32-bit PNGs in 16, 24, 32 and 64 pixels. Standard library only:
run it here to redraw vardelle-<size>.png."""

import struct
import zlib

SAMPLES = 4  # per axis, for smooth edges


def rounded_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def triangle(x, y, a, b, c):
    def side(p, q):
        return (x - q[0]) * (p[1] - q[1]) - (p[0] - q[0]) * (y - q[1])
    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    negative = d1 < 0 or d2 < 0 or d3 < 0
    positive = d1 > 0 or d2 > 0 or d3 > 0
    return not (negative and positive)


def star(x, y, cx, cy, outer, inner):
    import math
    points = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        angle = -math.pi / 2 + i * math.pi / 5
        points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    return any(triangle(x, y, (cx, cy), points[i], points[(i + 1) % 10]) for i in range(10))


TILE = (0x1F, 0x7A, 0x8C, 255)
BUBBLE = (0xFF, 0xFF, 0xFF, 255)
INK = (0x33, 0x3D, 0x47, 255)
GOLD = (0xFF, 0xC1, 0x2E, 255)


def colour_at(x, y, detailed):
    """The colour at (x, y) in a 1 x 1 unit square, or None for transparent."""
    colour = None
    if rounded_rect(x, y, 0.02, 0.02, 0.98, 0.98, 0.2):
        colour = TILE
    if rounded_rect(x, y, 0.12, 0.16, 0.88, 0.68, 0.1) or triangle(x, y, (0.24, 0.6), (0.46, 0.6), (0.22, 0.86)):
        colour = BUBBLE
    lines = [(0.22, 0.26, 0.78), (0.22, 0.38, 0.70), (0.22, 0.50, 0.56)] if detailed else [(0.22, 0.30, 0.78), (0.22, 0.46, 0.60)]
    thickness = 0.06 if detailed else 0.09
    for left, top, right in lines:
        if left <= x <= right and top <= y <= top + thickness:
            colour = INK
    if star(x, y, 0.76, 0.76, 0.2 if detailed else 0.22, 0.085 if detailed else 0.1):
        colour = GOLD
    return colour


def render(size):
    detailed = size >= 32
    rows = []
    for py in range(size):
        row = bytearray([0])  # PNG filter type: none
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size, detailed)
                    if c:
                        for i in range(3):
                            acc[i] += c[i] * c[3]
                        acc[3] += c[3]
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha:
                row += bytes(round(acc[i] / acc[3]) for i in range(3)) + bytes([round(alpha)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    for size in (16, 24, 32, 64):
        with open(f"vardelle-{size}.png", "wb") as out:
            out.write(png(size, render(size)))
