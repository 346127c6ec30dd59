#!/usr/bin/env python3
"""Renders the shop's helmet icons (content/textures/HelmetIcon*.png) from the helmet models
themselves, with the game's own renderer, and writes their texture and sprite assets.

For each skin it selects the skin in a scratch save, starts the windowed player on the
"HelmetIconsBlack" and "HelmetIconsWhite" scenes (a head wearing the Helmets prefab, filmed in
three-quarter view against a black and a white backdrop; tools/content/helmets.py writes them)
under a virtual X server, and turns the two captures into a transparent icon. Needs a built player and Xvfb. Run from the repository root:
    python3 tools/content/helmet_icons.py [--exe build/default/app/emberclutch] [--sheet PNG]
--sheet also writes a contact sheet of the fifteen icons on a dark panel.
"""
import argparse
import os
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tools"))
from smoke_png import read_png  # noqa: E402

COUNT = 15
CAPTURE = 512
ICON = 128


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def read_capture(path):
    w, h, ch, rows = read_png(path)
    if (w, h) != (CAPTURE, CAPTURE):
        sys.exit(f"helmet_icons: {path} is {w}x{h}, not {CAPTURE}x{CAPTURE}")
    return ch, rows


def matte_and_shrink(on_black, on_white):
    """The icon from the same frame over black and over white: a pixel's coverage is what the
    backdrop does not show through (1 - (white - black)), its colour the black capture divided
    by the coverage. Scaled down by averaging with the colours weighted by coverage, so the edges
    and the glass stay clean."""
    ch, black = read_capture(on_black)
    chw, white = read_capture(on_white)
    step = CAPTURE // ICON
    out = []
    for oy in range(ICON):
        line = bytearray()
        for ox in range(ICON):
            acc = [0.0, 0.0, 0.0]
            cov = 0.0
            for y in range(oy * step, oy * step + step):
                rb, rw = black[y], white[y]
                for x in range(ox * step, ox * step + step):
                    b = rb[x * ch:x * ch + 3]
                    w = rw[x * chw:x * chw + 3]
                    a = 1.0 - sum(wc - bc for wc, bc in zip(w, b)) / (3 * 255.0)
                    a = max(0.0, min(1.0, a))
                    if a <= 1e-3:
                        continue
                    # The black capture holds colour x coverage.
                    for c in range(3):
                        acc[c] += b[c]
                    cov += a
            if cov > 0:
                line += bytes(max(0, min(255, int(c / cov + 0.5))) for c in acc)
                line.append(int(255 * cov / (step * step) + 0.5))
            else:
                line += b"\x00\x00\x00\x00"
        out.append(line)
    return out


def asset(path, data):
    import json
    path.write_text(json.dumps(data, indent=1) + "\n")


def contact_sheet(path, icons):
    cols, pad = 5, 12
    rows_n = (len(icons) + cols - 1) // cols
    w = cols * ICON + (cols + 1) * pad
    h = rows_n * ICON + (rows_n + 1) * pad
    panel = (43, 58, 103)
    sheet = [bytearray(bytes(panel) + b"\xff") * w for _ in range(h)]
    for i, icon in enumerate(icons):
        x0 = pad + (i % cols) * (ICON + pad)
        y0 = pad + (i // cols) * (ICON + pad)
        for y in range(ICON):
            src = icon[y]
            dst = sheet[y0 + y]
            for x in range(ICON):
                a = src[x * 4 + 3] / 255.0
                for c in range(3):
                    dst[(x0 + x) * 4 + c] = int(src[x * 4 + c] * a + dst[(x0 + x) * 4 + c] * (1 - a))
    write_png(path, w, h, sheet)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", default=str(REPO / "build/default/app/emberclutch"))
    parser.add_argument("--sheet")
    args = parser.parse_args()
    env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1")
    icons = []
    with tempfile.TemporaryDirectory() as tmp:
        save = Path(tmp) / "icons.db"
        for i in range(COUNT):
            subprocess.run([args.exe, "save", "set", "skin_selected_PLAYER_HELMET", "int", str(i),
                            "--save", str(save)], check=True, stdout=subprocess.DEVNULL)
            captures = []
            for backdrop in ("Black", "White"):
                capture = Path(tmp) / f"helmet{i}-{backdrop}.png"
                subprocess.run([str(REPO / "tools/with-xvfb"), "-s", "800x800x24", args.exe,
                                "--save", str(save), "--scene", f"HelmetIcons{backdrop}",
                                "--size", f"{CAPTURE}x{CAPTURE}", "--seconds", "0.5",
                                "--screenshot-at", f"0.3:{capture}"],
                               check=True, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
                captures.append(capture)
            icon = matte_and_shrink(*captures)
            icons.append(icon)
            name = f"HelmetIcon{i:02d}"
            write_png(REPO / "content/textures" / f"{name}.png", ICON, ICON, icon)
            asset(REPO / "content/textures" / f"{name}.json",
                  {"kind": "asset", "type": "Texture", "fields": {"file": f"textures/{name}.png"}})
            asset(REPO / "content/ui" / f"{name}.json",
                  {"kind": "asset", "type": "Sprite", "fields": {"texture": name}})
            print(f"helmet_icons: {name}")
    if args.sheet:
        contact_sheet(args.sheet, icons)
        print(f"helmet_icons: contact sheet {args.sheet}")


if __name__ == "__main__":
    main()
