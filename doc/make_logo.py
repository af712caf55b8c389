#!/usr/bin/env python3
"""Draws the engine's logo for XBoard's engine list: 100 x 50 pixels like the logos
of the other engines there, a pawn beside the letters "T II", from plain shapes.
Run it from anywhere; it rewrites tolvera.png beside this file (the committed copy)."""
import os
import struct
import zlib

WIDTH, HEIGHT, SAMPLES = 100, 50, 4  # SAMPLES x SAMPLES points per pixel smooth the edges

BACKGROUND_TOP, BACKGROUND_BOTTOM = (24, 58, 44), (10, 28, 20)
INK = (238, 226, 190)


def in_pawn(x, y):
    if (x - 20) ** 2 + (y - 13) ** 2 <= 6.0 ** 2:                # head
        return True
    if ((x - 20) / 8.0) ** 2 + ((y - 21) / 2.2) ** 2 <= 1.0:      # collar
        return True
    if 21 <= y <= 37:                                             # body, widening downwards
        half = 4.0 + (y - 21) * (5.5 / 16.0)
        if abs(x - 20) <= half:
            return True
    return 37 <= y <= 43 and abs(x - 20) <= 12.5                  # base


def in_letters(x, y):
    bars = [
        (38, 8, 62, 14),   # T: the top bar
        (47, 8, 53, 42),   # T: the stem
        (70, 8, 76, 42),   # I
        (84, 8, 90, 42),   # I
        (66, 8, 94, 11),   # serifs over and under the two strokes of II
        (66, 39, 94, 42),
    ]
    return any(x0 <= x <= x1 and y0 <= y <= y1 for x0, y0, x1, y1 in bars)


def pixel(px, py):
    t = py / (HEIGHT - 1)
    back = [round(a + (b - a) * t) for a, b in zip(BACKGROUND_TOP, BACKGROUND_BOTTOM)]
    covered = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = px + (sx + 0.5) / SAMPLES
            y = py + (sy + 0.5) / SAMPLES
            covered += in_pawn(x, y) or in_letters(x, y)
    share = covered / (SAMPLES * SAMPLES)
    return bytes(round(b + (i - b) * share) for b, i in zip(back, INK))


def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + row for row in rows)  # filter type 0 on every row
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    rows = [b"".join(pixel(x, y) for x in range(WIDTH)) for y in range(HEIGHT)]
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tolvera.png")
    with open(out, "wb") as f:
        f.write(png(rows))


if __name__ == "__main__":
    main()
