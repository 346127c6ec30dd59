#!/usr/bin/env python3
"""Writes the white UI icons that images tint (content/textures/Icon*.png): the settings gear,
the speaker of the sound switch and the buzzing phone of the vibration switch.

Each is white on transparent, drawn 4x larger and averaged down for smooth edges. Run from the
repository root:
    python3 tools/content/ui_icons.py
"""
import math
import struct
import zlib
from pathlib import Path

SIZE = 128
SS = 4  # samples per pixel along each axis


def png(path, alpha):
    rows = []
    for y in range(SIZE):
        row = bytearray()
        for x in range(SIZE):
            row += bytes((255, 255, 255, alpha[y][x]))
        rows.append(b"\x00" + bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                     chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def render(inside):
    """inside(x, y) with x, y in 0..128, y downwards; returns rows of alpha 0..255."""
    out = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            hits = 0
            for sy in range(SS):
                for sx in range(SS):
                    if inside(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS):
                        hits += 1
            row.append(round(255 * hits / (SS * SS)))
        out.append(row)
    return out


def rounded_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1


def gear(x, y):
    dx, dy = x - 64, y - 64
    d = math.hypot(dx, dy)
    a = math.atan2(dy, dx)
    # Eight flat-topped teeth around a ring with a hole.
    tooth = (math.cos(8 * a) > 0.25)
    outer = 56 if tooth else 44
    return 18 <= d <= outer


def speaker(x, y):
    if 16 <= x <= 38 and 48 <= y <= 80:
        return True
    if 38 <= x <= 66:  # the cone widens from the box to the mouth
        half = 16 + (x - 38) * (44 - 16) / 28
        if abs(y - 64) <= half:
            return True
    # Two sound waves: arcs around the mouth.
    dx, dy = x - 66, y - 64
    d = math.hypot(dx, dy)
    if dx > 0 and abs(math.atan2(dy, dx)) < math.radians(48):
        return 20 <= d <= 29 or 38 <= d <= 47
    return False


def phone(x, y):
    body = rounded_rect(x, y, 42, 18, 86, 110, 10)
    screen = rounded_rect(x, y, 50, 30, 78, 92, 3)
    if body and not screen:
        return True
    # Buzz marks on both sides.
    for bx0, bx1, by0, by1 in ((26, 33, 44, 84), (12, 19, 52, 76)):
        if (bx0 <= x <= bx1 or 128 - bx1 <= x <= 128 - bx0) and by0 <= y <= by1:
            return True
    return False


def main():
    out = Path("content/textures")
    for name, shape in (("IconGear", gear), ("IconSound", speaker), ("IconVibration", phone)):
        png(out / f"{name}.png", render(shape))


if __name__ == "__main__":
    main()
