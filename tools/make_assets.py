#!/usr/bin/env python3
"""Draw the picture files in assets/: wood-grain backgrounds, the wooden
maker strip, the "Pombrel!" title logo and the 16-colour program icons.

The build does not run this script; the PNG files it writes are committed.
It uses only the standard library and fixed seeds, so rerunning it gives
byte-identical files.  Run from anywhere: python3 tools/make_assets.py
"""
import math
import os
import random
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def write_png(name, w, h, rows, colour_type=2, depth=8, palette=None, trns=None):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour_type, 0, 0, 0))
    if palette:
        png += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns:
        png += chunk(b"tRNS", bytes(trns))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(png)


def make_noise(rng):
    lat = [rng.random() for _ in range(256 * 256)]

    def noise(x, y):
        xi, yi = math.floor(x), math.floor(y)
        fx, fy = x - xi, y - yi
        u, v = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        x0, x1, y0, y1 = xi & 255, (xi + 1) & 255, (yi & 255) * 256, ((yi + 1) & 255) * 256
        a = lat[y0 + x0] + (lat[y0 + x1] - lat[y0 + x0]) * u
        b = lat[y1 + x0] + (lat[y1 + x1] - lat[y1 + x0]) * u
        return a + (b - a) * v
    return noise


def wood(w, h, seed, light, dark, knots=3, period=9.0):
    """Rows of RGB bytes; grain lines run horizontally and ring around knots."""
    rng = random.Random(seed)
    noise = make_noise(rng)
    ks = [(rng.uniform(0, w), rng.uniform(0, h), rng.uniform(5, 10)) for _ in range(knots)]
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            t = y + 14 * noise(x / 90, y / 30) + 4 * noise(x / 25 + 50, y / 8 + 50)
            extra = 0.0
            for kx, ky, kr in ks:
                dx, dy = (x - kx) / (kr * 2.2), (y - ky) / kr
                d2 = dx * dx + dy * dy
                if d2 < 40:
                    # a radial bump in the grain field bends lines into rings
                    t += kr * 3 * math.exp(-d2 / 4)
                    extra += 0.5 * math.exp(-d2 * 3)
            ring = 0.5 + 0.5 * math.sin(t * 2 * math.pi / period)
            streak = noise(x / 40, y / 1.2 + 200)
            k = min(1.0, 0.65 * ring ** 4 + 0.35 * streak + extra)
            row += bytes(int(l + (d - l) * k) for l, d in zip(light, dark))
        rows.append(row)
    return rows


def bevel(rows, w, h, size):
    """Lighten the top and darken the bottom edge so the band looks like a plank."""
    for i in range(size):
        f = 1 - i / size
        for y, mul in ((i, 1 + 0.35 * f), (h - 1 - i, 1 - 0.45 * f)):
            rows[y][:] = bytes(min(255, int(c * mul)) for c in rows[y])


GLYPHS = {
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "m": [".....", ".....", "####.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"],
    "b": ["#....", "#....", "####.", "#...#", "#...#", "#...#", "####."],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "l": ["#.", "#.", "#.", "#.", "#.", "#.", ".#"],
    "!": ["#", "#", "#", "#", "#", ".", "#"],
}


def text_mask(text, scale):
    cells, cx = set(), 0
    for ch in text:
        g = GLYPHS[ch]
        for gy, line in enumerate(g):
            for gx, c in enumerate(line):
                if c == "#":
                    cells.update((cx + gx) * scale + i + (gy * scale + j) * 1j
                                 for i in range(scale) for j in range(scale))
        cx += len(g[0]) + 1
    return cells, (cx - 1) * scale, 7 * scale


def logo():
    w, h, scale, drop = 293, 109, 6, 4
    rows = wood(w, h, 7, (0xA0, 0x5C, 0x26), (0x5C, 0x2C, 0x0E), knots=2, period=7.0)
    bevel(rows, w, h, 5)
    mask, tw, th = text_mask("Pombrel!", scale)
    ox, oy = (w - tw - drop) // 2, (h - th - drop) // 2
    ring = {p + dx + dy * 1j for p in mask for dx in (-2, -1, 0, 1, 2) for dy in (-2, -1, 0, 1, 2)}

    def put(p, rgb, alpha=1.0):
        x, y = int(p.real) + ox, int(p.imag) + oy
        old = rows[y][3 * x:3 * x + 3]
        rows[y][3 * x:3 * x + 3] = bytes(int(o + (n - o) * alpha) for o, n in zip(old, rgb))

    for p in ring:
        put(p + drop + drop * 1j, (0x20, 0x0C, 0x02), 0.6)
    for p in ring - mask:
        put(p, (0x30, 0x14, 0x04))
    for p in mask:
        f = p.imag / th  # vertical gradient from bright yellow to orange
        put(p, (255, int(236 - 90 * f), int(90 - 60 * f)))
    write_png("logo.png", w, h, rows)


PALETTE = [
    (0, 0, 0), (0x30, 0x18, 0x08), (0x88, 0x4C, 0x1C), (0xB8, 0x70, 0x30),
    (0xD8, 0x98, 0x50), (0xF0, 0xC4, 0x84), (0x70, 0x38, 0x10), (0xFF, 0xE8, 0x50),
    (0xF8, 0xA8, 0x28), (0x48, 0x22, 0x08), (0xFF, 0xFF, 0xE0), (0x60, 0x30, 0x10),
    (0xA0, 0x60, 0x28), (0xE8, 0xB0, 0x68), (0xC0, 0x40, 0x10), (0x80, 0x80, 0x80),
]
# The design lives on a 16x16 grid so both icon sizes show the same shape.
ICON_P = [
    "................", "................", "................",
    "...PPPPPPP......", "...PPPPPPPP.....", "...PPP...PPP....",
    "...PPP....PP....", "...PPP...PPP....", "...PPPPPPPP.....",
    "...PPPPPPP......", "...PPP..........", "...PPP..........",
    "...PPP..........", "................", "................",
    "................",
]


def icon_cell(gx, gy):
    edge = min(gx, gy, 15 - gx, 15 - gy)
    corner = min(gx, 15 - gx) + min(gy, 15 - gy)
    if corner < 2:
        return "none"
    if edge == 0 or corner == 2:
        return "outline"
    if ICON_P[gy][gx] == "P":
        return "P"
    if gx > 0 and gy > 0 and ICON_P[gy - 1][gx - 1] == "P":
        return "shadow"
    return "wood"


def icon(n):
    s = n // 16
    rows = []
    for y in range(n):
        idx = []
        for x in range(n):
            gx, gy = x // s, y // s
            kind = icon_cell(gx, gy)
            if kind == "wood":
                if gy == 1 or gx == 1:
                    c = 5
                elif gy == 14 or gx == 14:
                    c = 6
                else:
                    v = math.sin((y * 16 / n + 0.8 * math.sin(x * 6.3 / n)) * 1.7)
                    c = 2 if v > 0.8 else (3 if v > -0.2 else 4)
            else:
                c = {"none": 0, "outline": 1, "shadow": 9, "P": 7 if gy < 8 else 8}[kind]
            idx.append(c)
        rows.append(bytes(idx[i] << 4 | idx[i + 1] for i in range(0, n, 2)))
    write_png("icon%d.png" % n, n, n, rows, colour_type=3, depth=4,
              palette=PALETTE, trns=[0])


def main():
    os.makedirs(OUT, exist_ok=True)
    light, dark = (0xE0, 0xA0, 0x60), (0xA0, 0x60, 0x28)
    for name, w, h, seed in (("editor_background.png", 438, 443, 1),
                             ("splash_background.png", 361, 261, 2),
                             ("about_background.png", 600, 520, 3)):
        write_png(name, w, h, wood(w, h, seed, light, dark, knots=max(2, w * h // 60000)))
    strip = wood(235, 49, 4, (0x70, 0x3A, 0x16), (0x40, 0x1C, 0x06), knots=1, period=6.0)
    bevel(strip, 235, 49, 3)
    write_png("wood_strip.png", 235, 49, strip)
    logo()
    icon(16)
    icon(32)


if __name__ == "__main__":
    main()
