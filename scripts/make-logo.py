#!/usr/bin/env python3
"""Writes the production's small raw logo as the hex pixel rows of an ExternalBitmapRAW node.

The logo is drawn here from geometry (a ring around a slanted Z), so the project carries no
image file: run it and paste its output under the node's `pixels = hex` line.

    scripts/make-logo.py [SIZE] > logo.txt
"""
import math
import sys

size = int(sys.argv[1]) if len(sys.argv) > 1 else 32
ring_colour = (255, 176, 80)
mark_colour = (90, 230, 255)


def coverage(x, y):
    """How much of the ring and of the Z covers the pixel centre (x, y), 0 to 1 each."""
    c = (size - 1) / 2
    u, v = (x - c) / c, (y - c) / c
    r = math.hypot(u, v)
    ring = max(0.0, 1.0 - abs(r - 0.86) / 0.1)
    bar = 0.16
    top = abs(v + 0.5) < bar and abs(u) < 0.55
    bottom = abs(v - 0.5) < bar and abs(u) < 0.55
    diagonal = abs(u + v) < bar * 1.4 and abs(u) < 0.55
    return min(ring, 1.0), 1.0 if (top or bottom or diagonal) else 0.0


for y in range(size):
    row = []
    for x in range(size):
        # Four samples a pixel smooth the edges.
        ring = mark = 0.0
        for dx, dy in ((-0.25, -0.25), (0.25, -0.25), (-0.25, 0.25), (0.25, 0.25)):
            a, b = coverage(x + dx, y + dy)
            ring += a / 4
            mark += b / 4
        alpha = max(ring, mark)
        colour = mark_colour if mark >= ring else ring_colour
        row.append("%02x%02x%02x%02x" % (*colour, round(alpha * 255)))
    print(" ".join(row))
