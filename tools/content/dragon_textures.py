#!/usr/bin/env python3
"""Writes the dragons' level textures (content/textures/DragonScales*.png).

Each is a light scale pattern that the body material's colour tints; higher levels add stripes,
spots and a bright rim, so a stronger dragon reads at a glance. Run from the repository root:
    python3 tools/content/dragon_textures.py
"""
import math
import struct
import zlib
from pathlib import Path

SIZE = 64


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                     chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def scale_shade(x, y):
    # Overlapping round scales in offset rows: bright centres, darker rims.
    row = y // 8
    cx = (x + (4 if row % 2 else 0)) % 8 - 4
    cy = y % 8 - 2
    d = math.sqrt(cx * cx + cy * cy) / 5.0
    return 1.0 - 0.35 * min(d, 1.0)


def texture(level):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            v = scale_shade(x, y)
            r = g = b = v
            if level >= 1 and (y // 4) % 4 == 0:  # stripes along the body
                r, g, b = r * 0.7, g * 0.7, b * 0.75
            if level >= 2 and (x * 7 + y * 13) % 29 == 0:  # glinting spots
                r, g, b = 1.0, 0.95, 0.7
            if level >= 3 and (y < 4 or y >= SIZE - 4):  # a golden rim
                r, g, b = 1.0, 0.85, 0.35
            row += [int(255 * min(c, 1.0)) for c in (r, g, b)] + [255]
        rows.append(row)
    return rows


def main():
    out = Path("content/textures")
    out.mkdir(parents=True, exist_ok=True)
    for level in range(4):
        png(out / f"DragonScales{level}.png", texture(level))


if __name__ == "__main__":
    main()
