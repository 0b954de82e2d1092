#!/usr/bin/env python3
"""Draws the program icon (a speech bubble with lines of text and a star on a
teal tile) as 32-bit PNGs in the SIZES below and as a scalable SVG, all from
the one set of shapes below, and the window's own sizes once more as raw
pixels. Standard library only: run it here to redraw vardelle-<size>.png,
vardelle-<size>.rgba and vardelle.svg."""

import math
import struct
import zlib

SAMPLES = 4  # per axis, for smooth edges
# The build reads these lines: it installs these sizes, and puts those up to
# the largest window icon into the program as its window icon. Those it takes
# as raw pixels (straight RGBA, a row after another), which the window shows
# without an image decoder or the search for one at start.
SIZES = (16, 24, 32, 64, 128)
LARGEST_WINDOW_ICON = 64
SVG_SIZE = 128  # the nominal size of the scalable icon

TILE = (0x1F, 0x7A, 0x8C, 255)
BUBBLE = (0xFF, 0xFF, 0xFF, 255)
INK = (0x33, 0x3D, 0x47, 255)
GOLD = (0xFF, 0xC1, 0x2E, 255)


def number(value):
    return f"{value:.3f}".rstrip("0").rstrip(".")


class RoundedRect:
    def __init__(self, left, top, right, bottom, radius):
        self.left, self.top, self.right, self.bottom, self.radius = left, top, right, bottom, radius

    def contains(self, x, y):
        if not (self.left <= x <= self.right and self.top <= y <= self.bottom):
            return False
        cx = min(max(x, self.left + self.radius), self.right - self.radius)
        cy = min(max(y, self.top + self.radius), self.bottom - self.radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= self.radius ** 2

    def svg(self, scale, fill):
        radius = f' rx="{number(self.radius * scale)}"' if self.radius else ""
        return (f'<rect x="{number(self.left * scale)}" y="{number(self.top * scale)}"'
                f' width="{number((self.right - self.left) * scale)}"'
                f' height="{number((self.bottom - self.top) * scale)}"{radius} fill="{fill}"/>')


def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (x - q[0]) * (p[1] - q[1]) - (p[0] - q[0]) * (y - q[1])
    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    negative = d1 < 0 or d2 < 0 or d3 < 0
    positive = d1 > 0 or d2 > 0 or d3 > 0
    return not (negative and positive)


def svg_polygon(points, scale, fill):
    listed = " ".join(f"{number(px * scale)},{number(py * scale)}" for px, py in points)
    return f'<polygon points="{listed}" fill="{fill}"/>'


class Triangle:
    def __init__(self, a, b, c):
        self.points = (a, b, c)

    def contains(self, x, y):
        return in_triangle(x, y, *self.points)

    def svg(self, scale, fill):
        return svg_polygon(self.points, scale, fill)


class Star:
    """A five-pointed star, point up; filled as ten triangles from its centre."""

    def __init__(self, cx, cy, outer, inner):
        self.centre = (cx, cy)
        self.points = []
        for i in range(10):
            r = outer if i % 2 == 0 else inner
            angle = -math.pi / 2 + i * math.pi / 5
            self.points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))

    def contains(self, x, y):
        return any(in_triangle(x, y, self.centre, self.points[i], self.points[(i + 1) % 10]) for i in range(10))

    def svg(self, scale, fill):
        return svg_polygon(self.points, scale, fill)


def shapes(detailed):
    """The icon in a 1 x 1 unit square as (shape, colour) pairs, back to front.
    Small sizes get two thicker lines of text and a bigger star."""
    if detailed:
        lines, thickness, star = [(0.22, 0.26, 0.78), (0.22, 0.38, 0.70), (0.22, 0.50, 0.56)], 0.06, (0.2, 0.085)
    else:
        lines, thickness, star = [(0.22, 0.30, 0.78), (0.22, 0.46, 0.60)], 0.09, (0.22, 0.1)
    return [
        (RoundedRect(0.02, 0.02, 0.98, 0.98, 0.2), TILE),
        (RoundedRect(0.12, 0.16, 0.88, 0.68, 0.1), BUBBLE),
        (Triangle((0.24, 0.6), (0.46, 0.6), (0.22, 0.86)), BUBBLE),
        *[(RoundedRect(left, top, right, top + thickness, 0), INK) for left, top, right in lines],
        (Star(0.76, 0.76, *star), GOLD),
    ]


def colour_at(x, y, drawing):
    """The colour at (x, y), or None for transparent."""
    colour = None
    for shape, fill in drawing:
        if shape.contains(x, y):
            colour = fill
    return colour


def render(size):
    """The rows of pixels, top down, as straight RGBA."""
    drawing = shapes(detailed=size >= 32)
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size, drawing)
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
    return rows


def png(size, rows):
    pixels = b"".join(b"\0" + row for row in rows)  # each row's filter: none
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


def svg():
    def hex_colour(colour):
        return "#" + "".join(f"{channel:02x}" for channel in colour[:3])
    body = "\n".join("  " + shape.svg(SVG_SIZE, hex_colour(fill)) for shape, fill in shapes(detailed=True))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{SVG_SIZE}" height="{SVG_SIZE}"'
            f' viewBox="0 0 {SVG_SIZE} {SVG_SIZE}">\n{body}\n</svg>\n')


if __name__ == "__main__":
    for size in SIZES:
        rows = render(size)
        with open(f"vardelle-{size}.png", "wb") as out:
            out.write(png(size, rows))
        if size <= LARGEST_WINDOW_ICON:
            with open(f"vardelle-{size}.rgba", "wb") as out:
                out.write(b"".join(rows))
    with open("vardelle.svg", "w", encoding="utf-8") as out:
        out.write(svg())
