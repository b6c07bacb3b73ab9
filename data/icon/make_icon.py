#!/usr/bin/env python3
"""Makes the program's icon: a small lattice grid in the colours of the
program's own grids (red letter cells, grey blocks) with the crossing words
СЛОВО and КРОСС in white 5 x 7 pixel letters. One drawing of rectangles on a
64 x 64 square gives the SVG and, scaled by whole factors, the PNGs.

    data/icon/make_icon.py data/icon
"""

import os
import struct
import sys
import zlib

SIZE = 64
BLACK, RED, GREY, WHITE = (0, 0, 0), (0xAA, 0, 0), (0x55, 0x55, 0x55), (0xFF, 0xFF, 0xFF)
CELL, PITCH, OFFSET = 10, 12, 3

GLYPHS = {
    "С": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "Л": ["..###", ".#..#", ".#..#", ".#..#", ".#..#", ".#..#", "#...#"],
    "О": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "В": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "К": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "Р": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
}
ACROSS, DOWN = "СЛОВО", "КРОСС"  # row 2 and column 2; they share the О


def rectangles():
    """(x, y, w, h, colour) on the 64 x 64 square, painted in order."""
    out = [(0, 0, SIZE, SIZE, BLACK)]
    for cy in range(5):
        for cx in range(5):
            x, y = OFFSET + PITCH * cx, OFFSET + PITCH * cy
            block = cx % 2 == 1 and cy % 2 == 1
            out.append((x, y, CELL, CELL, GREY if block else RED))
            letter = ACROSS[cx] if cy == 2 else DOWN[cy] if cx == 2 else None
            if letter:
                for gy, line in enumerate(GLYPHS[letter]):
                    for gx, c in enumerate(line):
                        if c == "#":
                            out.append((x + 3 + gx, y + 2 + gy, 1, 1, WHITE))
    return out


def svg(rects):
    hexc = lambda c: "#%02X%02X%02X" % c
    lines = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
        f'viewBox="0 0 {SIZE} {SIZE}" shape-rendering="crispEdges">'
    ]
    for x, y, w, h, c in rects:
        lines.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{hexc(c)}"/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def png(rects, scale):
    n = SIZE * scale
    pixels = [[BLACK] * n for _ in range(n)]
    for x, y, w, h, c in rects:
        for py in range(y * scale, (y + h) * scale):
            for px in range(x * scale, (x + w) * scale):
                pixels[py][px] = c
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    folder = sys.argv[1]
    rects = rectangles()
    with open(os.path.join(folder, "veldorankis.svg"), "w", encoding="ascii", newline="\n") as f:
        f.write(svg(rects))
    for scale in (1, 2, 4):
        with open(os.path.join(folder, f"veldorankis-{SIZE * scale}.png"), "wb") as f:
            f.write(png(rects, scale))


if __name__ == "__main__":
    main()
