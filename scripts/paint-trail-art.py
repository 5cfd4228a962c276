#!/usr/bin/env python3
"""Paints the trail game's pictures: the rooms of the prototype case, the intro's night scene,
the inspector's three sniffing frames and the nose reticle (assets/sprites/trail/), and its short
sounds (assets/audio/trail/, 16-bit PCM WAV).

Standard library only. Run after changing a picture:
    python3 scripts/paint-trail-art.py [--out ASSETS]
"""
import math
import os
import random
import struct
import wave
import zlib

import asset_output

OUT = os.path.join("sprites", "trail")
AUDIO = os.path.join("audio", "trail")
W, H = 640, 384


class Canvas:
    def __init__(self, w, h, color=(0, 0, 0, 1)):
        self.w, self.h = w, h
        self.px = [list(color) for _ in range(w * h)]

    def blend(self, x, y, c, a):
        if 0 <= x < self.w and 0 <= y < self.h and a > 0:
            p = self.px[y * self.w + x]
            a = min(1.0, a) * c[3] if len(c) > 3 else min(1.0, a)
            for i in range(3):
                p[i] = p[i] * (1 - a) + c[i] * a
            p[3] = p[3] + (1 - p[3]) * a

    # Fills the shape (fractions of the canvas, y down) with colour(x, y) or a constant colour.
    def fill(self, box, inside, color, soft=1.2):
        x0, y0, x1, y1 = box
        for y in range(max(0, int(y0 * self.h) - 2), min(self.h, int(y1 * self.h) + 2)):
            for x in range(max(0, int(x0 * self.w) - 2), min(self.w, int(x1 * self.w) + 2)):
                d = inside((x + 0.5) / self.w, (y + 0.5) / self.h)
                if d is True:
                    d = 1.0
                elif d is False or d is None:
                    continue
                c = color(x / self.w, y / self.h) if callable(color) else color
                self.blend(x, y, c, d)

    def png(self, path):
        rows = b"".join(
            b"\0" + bytes(int(max(0, min(1, v)) * 255 + 0.5) for p in self.px[y * self.w:(y + 1) * self.w] for v in p)
            for y in range(self.h))
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] * (1 - t) + b[i] * t for i in range(3)) + (1,)


def hexc(s):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255, int(s[2:4], 16) / 255, int(s[4:6], 16) / 255, 1)


def rect(x0, y0, x1, y1):
    return (x0, y0, x1, y1), lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def ellipse(cx, cy, rx, ry):
    return (cx - rx, cy - ry, cx + rx, cy + ry), lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def arch(x0, y0, x1, y1):
    """A doorway with a round top, y0 the crown of the arch."""
    rx = (x1 - x0) / 2
    ry = rx * W / H
    cx, cy = (x0 + x1) / 2, y0 + ry
    def inside(x, y):
        if not x0 <= x <= x1 or y > y1:
            return False
        return y >= cy or ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1
    return (x0, y0, x1, y1), inside


def noise(seed):
    rnd = random.Random(seed)
    table = [rnd.random() for _ in range(4096)]
    def n(x, y):
        return table[(int(x * 997) * 31 + int(y * 991) * 17) % 4096]
    return n


def bricks(base, mortar, rows, seed, dark=0.18):
    n = noise(seed)
    def color(x, y):
        r = int(y * rows)
        off = 0.5 if r % 2 else 0.0
        bx = x * rows * 0.9 + off
        fy, fx = y * rows - r, bx - int(bx)
        if fy < 0.08 or fx < 0.05:
            return mortar
        shade = 1 - dark * n(int(bx), r) - 0.06 * n(x * 40, y * 40)
        return tuple(c * shade for c in base[:3]) + (1,)
    return color


def planks(base, count, seed):
    n = noise(seed)
    def color(x, y):
        p = x * count
        seam = p - int(p)
        shade = 0.82 + 0.18 * n(int(p), 3) - 0.08 * abs(math.sin(y * 90 + int(p)))
        if seam < 0.06:
            shade *= 0.55
        return tuple(c * shade for c in base[:3]) + (1,)
    return color


def glow(c, cx, cy, r, color, strength=0.8):
    c.fill((cx - r, cy - r * W / H, cx + r, cy + r * W / H),
           lambda x, y: max(0.0, 1 - math.hypot((x - cx) / r, (y - cy) / (r * W / H))) ** 2 * strength, color)


def vignette(c, amount=0.55):
    c.fill((0, 0, 1, 1), lambda x, y: amount * min(1, (math.hypot(x - 0.5, (y - 0.5) * 0.8) / 0.62) ** 3),
           (0, 0, 0, 1))


def torch(c, x, y):
    c.fill(*rect(x - 0.008, y, x + 0.008, y + 0.12), hexc("#3b2a1c"))
    c.fill(*ellipse(x, y - 0.01, 0.02, 0.045), hexc("#ffb340"))
    c.fill(*ellipse(x, y, 0.01, 0.025), hexc("#fff2b0"))
    glow(c, x, y, 0.16, hexc("#ffa640"), 0.55)


def window(c, x0, y0, x1, y1, light):
    c.fill(*arch(x0 - 0.01, y0 - 0.015, x1 + 0.01, y1 + 0.015), hexc("#2b2622"))
    c.fill(*arch(x0, y0, x1, y1), lambda x, y: mix(light, hexc("#20304f"), (y - y0) / (y1 - y0) * 0.6))
    c.fill(*rect((x0 + x1) / 2 - 0.003, y0, (x0 + x1) / 2 + 0.003, y1), hexc("#2b2622"))
    c.fill(*rect(x0, (y0 + y1) / 2, x1, (y0 + y1) / 2 + 0.008), hexc("#2b2622"))


def door(c, x0, y0, x1, y1, wood, seed):
    c.fill(*arch(x0 - 0.015, y0 - 0.02, x1 + 0.015, y1), bricks(hexc("#6e6a66"), hexc("#3a3734"), 40, seed, 0.1))
    c.fill(*arch(x0, y0, x1, y1), planks(wood, 5, seed))
    for by in (0.3, 0.7):
        yy = y0 + (y1 - y0) * by
        c.fill(*rect(x0, yy, x1, yy + 0.012), hexc("#2a2a2e"))
    c.fill(*ellipse(x1 - (x1 - x0) * 0.18, (y0 + y1) / 2 + 0.04, 0.008, 0.014), hexc("#c8a040"))


def floor(c, y0, base, seed):
    n = noise(seed)
    def color(x, y):
        t = (y - y0) / (1 - y0)
        rows = 6 + 10 * t
        r = int((y - y0) * 40 / (0.4 + t))
        cx = (x - 0.5) / (0.5 + t) * rows + (0.5 if r % 2 else 0)
        fx, fy = cx - math.floor(cx), ((y - y0) * 40 / (0.4 + t)) % 1
        shade = 0.6 + 0.4 * t - 0.15 * n(math.floor(cx), r)
        if fx < 0.06 or fy < 0.08:
            shade *= 0.6
        return tuple(v * shade for v in base[:3]) + (1,)
    c.fill(*rect(0, y0, 1, 1), color)


def gatehouse():
    c = Canvas(W, H)
    c.fill(*rect(0, 0, 1, 1), bricks(hexc("#5d6470"), hexc("#2f333a"), 22, 1))
    floor(c, 0.78, hexc("#6b6258"), 2)
    # The great arch: the moonlit courtyard through it.
    c.fill(*arch(0.345, 0.26, 0.655, 0.79), bricks(hexc("#8a8276"), hexc("#403b35"), 30, 3, 0.12))
    c.fill(*arch(0.37, 0.3, 0.63, 0.78), lambda x, y: mix(hexc("#23335e"), hexc("#7d8fb5"), (y - 0.3) / 0.5))
    c.fill(*ellipse(0.55, 0.4, 0.03, 0.05), hexc("#f4f1d8"))
    c.fill(*rect(0.37, 0.62, 0.63, 0.78), lambda x, y: mix(hexc("#3c4a3a"), hexc("#5d6b52"), (y - 0.62) / 0.16))
    c.fill(*rect(0.42, 0.5, 0.47, 0.62), hexc("#2c2f3c"))
    c.fill(*arch(0.5, 0.48, 0.6, 0.62), hexc("#2c2f3c"))
    c.fill(*rect(0.53, 0.54, 0.57, 0.58), hexc("#ffcf6a"))
    # Portcullis bars.
    for i in range(9):
        xx = 0.385 + i * 0.029
        c.fill(*rect(xx, 0.3, xx + 0.005, 0.42), hexc("#262626"))
    door(c, 0.09, 0.41, 0.23, 0.78, hexc("#6d4526"), 4)
    torch(c, 0.81, 0.26)
    torch(c, 0.3, 0.36)
    window(c, 0.72, 0.5, 0.8, 0.66, hexc("#ffd27a"))
    vignette(c)
    return c


def courtyard():
    c = Canvas(W, H)
    c.fill(*rect(0, 0, 1, 0.5), lambda x, y: mix(hexc("#0e1635"), hexc("#43507c"), y / 0.5))
    n = noise(9)
    c.fill((0, 0, 1, 0.4), lambda x, y: 1.0 if n(x * 300, y * 300) > 0.997 else False, hexc("#ffffff"))
    c.fill(*ellipse(0.2, 0.12, 0.035, 0.058), hexc("#f6f3dc"))
    glow(c, 0.2, 0.12, 0.12, hexc("#cfd8ff"), 0.35)
    # Castle walls and the keep.
    c.fill(*rect(0, 0.22, 1, 0.72), bricks(hexc("#6c6a6a"), hexc("#363434"), 26, 10))
    for i in range(12):
        c.fill(*rect(i / 12, 0.17, i / 12 + 0.045, 0.23), bricks(hexc("#6c6a6a"), hexc("#363434"), 26, 10))
    c.fill(*rect(0, 0.72, 1, 1), lambda x, y: mix(hexc("#3f5233"), hexc("#6d7d4c"), (y - 0.72) / 0.28 + 0.1 * n(x * 80, y * 80)))
    window(c, 0.08, 0.3, 0.14, 0.45, hexc("#ffcc70"))
    window(c, 0.86, 0.3, 0.92, 0.45, hexc("#ffcc70"))
    door(c, 0.61, 0.31, 0.79, 0.72, hexc("#7a4a26"), 11)
    torch(c, 0.57, 0.36)
    torch(c, 0.83, 0.36)
    # Cellar hatch in the ground.
    c.fill(*rect(0.12, 0.67, 0.32, 0.82), hexc("#2b241c"))
    c.fill(*rect(0.13, 0.68, 0.31, 0.81), planks(hexc("#6a4a2c"), 6, 12))
    c.fill(*ellipse(0.22, 0.745, 0.012, 0.02), hexc("#999999"))
    # The well with its little roof.
    c.fill(*rect(0.4, 0.62, 0.52, 0.76), bricks(hexc("#8a8072"), hexc("#4b453e"), 60, 13, 0.1))
    c.fill(*ellipse(0.46, 0.62, 0.06, 0.025), hexc("#1a2230"))
    c.fill(*rect(0.405, 0.5, 0.412, 0.62), hexc("#4a3422"))
    c.fill(*rect(0.508, 0.5, 0.515, 0.62), hexc("#4a3422"))
    c.fill((0.38, 0.45, 0.54, 0.52), lambda x, y: y >= 0.45 + abs(x - 0.46) * 0.8 and y <= 0.52, hexc("#7b3b2a"))
    vignette(c, 0.45)
    return c


def great_hall():
    c = Canvas(W, H)
    c.fill(*rect(0, 0, 1, 1), bricks(hexc("#7a5f4a"), hexc("#3e2e22"), 20, 20, 0.12))
    floor(c, 0.76, hexc("#8a6b4c"), 21)
    c.fill((0.36, 0.76, 0.64, 1), lambda x, y: abs(x - 0.5) <= 0.06 + (y - 0.76) * 0.4, hexc("#8c1f24"))
    for wx in (0.08, 0.26, 0.68):
        window(c, wx, 0.12, wx + 0.07, 0.36, hexc("#5f7bb8"))
    # Banners.
    for bx, col in ((0.2, "#1f4d8c"), (0.64, "#1f4d8c")):
        c.fill((bx, 0.1, bx + 0.06, 0.52), lambda x, y, bx=bx: y <= 0.46 + 0.06 * (1 - abs(x - bx - 0.03) / 0.03), hexc(col))
        c.fill(*ellipse(bx + 0.03, 0.28, 0.018, 0.03), hexc("#e2c05a"))
    # The curtain behind the throne.
    c.fill(*rect(0.42, 0.19, 0.6, 0.71), lambda x, y: mix(hexc("#5a0e14"), hexc("#b02a30"), 0.5 + 0.5 * math.sin(x * 260)))
    c.fill(*rect(0.41, 0.17, 0.61, 0.2), hexc("#d4a640"))
    # Throne.
    c.fill(*rect(0.46, 0.5, 0.56, 0.74), hexc("#4a2b18"))
    c.fill(*rect(0.47, 0.6, 0.55, 0.66), hexc("#9c2230"))
    c.fill(*ellipse(0.51, 0.48, 0.04, 0.05), hexc("#d4a640"))
    # Gallery stairs on the right.
    for i in range(10):
        yy = 0.78 - i * 0.048
        c.fill(*rect(0.74 + i * 0.016, yy - 0.045, 0.93, yy), lambda x, y, i=i: mix(hexc("#6e5a48"), hexc("#a08468"), 1 - i / 12))
    c.fill(*rect(0.74, 0.28, 0.93, 0.3), hexc("#3a2a1c"))
    # Hearth on the left.
    c.fill(*rect(0.02, 0.48, 0.2, 0.76), bricks(hexc("#7e7870"), hexc("#403c36"), 50, 22, 0.1))
    c.fill(*arch(0.05, 0.55, 0.17, 0.76), hexc("#1a0f0a"))
    c.fill((0.06, 0.62, 0.16, 0.76), lambda x, y: y >= 0.76 - 0.12 * max(0, 1 - abs(x - 0.11) / 0.05) * (0.7 + 0.3 * math.sin(x * 200)), hexc("#ff8a2a"))
    glow(c, 0.11, 0.7, 0.22, hexc("#ff9a40"), 0.6)
    torch(c, 0.36, 0.32)
    torch(c, 0.66, 0.32)
    vignette(c, 0.5)
    return c


def treasury():
    c = Canvas(W, H)
    c.fill(*rect(0, 0, 1, 1), bricks(hexc("#5b5146"), hexc("#2c2620"), 18, 30, 0.15))
    c.fill(*arch(0.1, 0.05, 0.9, 0.8), lambda x, y: mix(hexc("#40352a"), hexc("#6b5a44"), y))
    floor(c, 0.76, hexc("#6e6050"), 31)
    for sx in (0.14, 0.7):
        for sy in (0.3, 0.45, 0.6):
            c.fill(*rect(sx, sy, sx + 0.16, sy + 0.015), hexc("#3a2616"))
            for k in range(5):
                c.fill(*ellipse(sx + 0.02 + k * 0.03, sy - 0.02, 0.012, 0.025), hexc("#d8b24a" if k % 2 else "#b8c0c8"))
    # Piles of coins.
    for cx, cy, r in ((0.24, 0.8, 0.08), (0.78, 0.82, 0.1)):
        c.fill(*ellipse(cx, cy, r, r * 0.45), lambda x, y: mix(hexc("#a8801c"), hexc("#ffe07a"), 1 - (y - 0.72) * 5))
    # The iron chest.
    c.fill(*rect(0.39, 0.56, 0.61, 0.76), planks(hexc("#5a3a22"), 6, 32))
    c.fill(*ellipse(0.5, 0.56, 0.11, 0.06), hexc("#4b3020"))
    for bx in (0.41, 0.59):
        c.fill(*rect(bx - 0.008, 0.5, bx + 0.008, 0.76), hexc("#3a3a40"))
    c.fill(*rect(0.48, 0.6, 0.52, 0.66), hexc("#c8a040"))
    glow(c, 0.5, 0.52, 0.2, hexc("#ffd870"), 0.45)
    torch(c, 0.12, 0.2)
    torch(c, 0.88, 0.2)
    vignette(c, 0.5)
    return c


def stables():
    c = Canvas(W, H)
    c.fill(*rect(0, 0, 1, 1), planks(hexc("#6a4a2e"), 14, 40))
    c.fill(*rect(0, 0.18, 1, 0.22), hexc("#3c2a1a"))
    c.fill(*rect(0.28, 0.2, 0.72, 0.5), hexc("#2e2014"))
    n = noise(41)
    c.fill(*rect(0.3, 0.22, 0.7, 0.5), lambda x, y: mix(hexc("#a8862e"), hexc("#e8cc6a"), n(x * 200, y * 200)))
    c.fill(*rect(0, 0.5, 1, 0.53), hexc("#3c2a1a"))
    for sx in (0.02, 0.36, 0.7):
        c.fill(*rect(sx, 0.56, sx + 0.28, 0.86), planks(hexc("#5a3c22"), 6, int(sx * 100)))
        c.fill(*rect(sx, 0.56, sx + 0.28, 0.58), hexc("#2a1c10"))
    c.fill(*rect(0, 0.86, 1, 1), lambda x, y: mix(hexc("#8a7034"), hexc("#c0a050"), n(x * 150, y * 150)))
    # A horse's head over the middle stall.
    c.fill(*ellipse(0.5, 0.6, 0.05, 0.09), hexc("#5a3a26"))
    c.fill(*ellipse(0.52, 0.67, 0.035, 0.05), hexc("#4a2e1e"))
    c.fill(*ellipse(0.49, 0.56, 0.008, 0.012), hexc("#101010"))
    window(c, 0.84, 0.26, 0.92, 0.42, hexc("#9fb4e0"))
    vignette(c, 0.55)
    return c


def cellar():
    c = Canvas(W, H)
    c.fill(*rect(0, 0, 1, 1), bricks(hexc("#4c4a44"), hexc("#24221f"), 16, 50, 0.2))
    for ax in (0.0, 0.5):
        c.fill(*arch(ax + 0.03, 0.05, ax + 0.47, 0.7), lambda x, y: mix(hexc("#1c1a18"), hexc("#34302a"), y))
    floor(c, 0.8, hexc("#4e463a"), 51)
    for i in range(4):
        cx = 0.26 + i * 0.16
        c.fill(*ellipse(cx, 0.63, 0.075, 0.16), lambda x, y, cx=cx: mix(hexc("#5a3a1e"), hexc("#8a5a30"), 1 - abs(x - cx) / 0.075))
        for by in (0.52, 0.74):
            c.fill(*rect(cx - 0.07, by, cx + 0.07, by + 0.012), hexc("#2c2c30"))
        c.fill(*ellipse(cx, 0.63, 0.02, 0.035), hexc("#3a2412"))
    torch(c, 0.5, 0.12)
    c.fill((0.06, 0.2, 0.1, 0.26), lambda x, y: 0.6, hexc("#7aa070"))
    vignette(c, 0.65)
    return c


def intro_night():
    c = Canvas(W, H)
    c.fill(*rect(0, 0, 1, 1), lambda x, y: mix(hexc("#060a1e"), hexc("#2a3160"), y))
    n = noise(60)
    c.fill((0, 0, 1, 0.6), lambda x, y: 1.0 if n(x * 400, y * 400) > 0.996 else False, hexc("#ffffff"))
    c.fill(*ellipse(0.78, 0.16, 0.045, 0.075), hexc("#f7f3da"))
    glow(c, 0.78, 0.16, 0.16, hexc("#c8d0ff"), 0.3)
    c.fill((0, 0.6, 1, 1), lambda x, y: y >= 0.72 - 0.12 * math.cos((x - 0.5) * 2.4), hexc("#101626"))
    for x0, x1, top in ((0.3, 0.7, 0.42), (0.36, 0.42, 0.28), (0.58, 0.64, 0.3), (0.46, 0.54, 0.22)):
        c.fill(*rect(x0, top, x1, 0.62), hexc("#141a2c"))
        for k in range(int((x1 - x0) / 0.02)):
            if k % 2 == 0:
                c.fill(*rect(x0 + k * 0.02, top - 0.025, x0 + k * 0.02 + 0.012, top), hexc("#141a2c"))
    for wx, wy in ((0.4, 0.35), (0.49, 0.3), (0.6, 0.4), (0.34, 0.5), (0.66, 0.5)):
        c.fill(*rect(wx, wy, wx + 0.012, wy + 0.03), hexc("#ffcc66"))
    # The miasma rising from the keep.
    for k in range(7):
        glow(c, 0.3 + k * 0.07, 0.62 - 0.05 * math.sin(k), 0.12, hexc("#6ccf5a"), 0.32)
    vignette(c, 0.5)
    return c


def tarrow(frame):
    """The inspector, a hound in a checked cap and coat; the frames move the nose up and down."""
    c = Canvas(256, 384, (0, 0, 0, 0))
    coat = hexc("#7a5a3a")
    c.fill(*ellipse(0.5, 0.82, 0.36, 0.26), lambda x, y: mix(coat, hexc("#5a4028"), (x - 0.2) * 1.2))
    c.fill((0.3, 0.58, 0.7, 1), lambda x, y: abs(x - 0.5) <= 0.05 + (y - 0.58) * 0.5 and y < 0.78, hexc("#d8c8a8"))
    c.fill(*rect(0.47, 0.6, 0.53, 0.72), hexc("#8c1f24"))
    lift = (0.0, -0.02, 0.015)[frame]
    fur = hexc("#b07a48")
    c.fill(*ellipse(0.5, 0.42, 0.2, 0.15), fur)
    c.fill(*ellipse(0.3, 0.47, 0.07, 0.14), hexc("#7a4a26"))
    c.fill(*ellipse(0.7, 0.47, 0.07, 0.14), hexc("#7a4a26"))
    c.fill(*ellipse(0.5, 0.52 + lift, 0.11, 0.08), hexc("#d0a070"))
    c.fill(*ellipse(0.5, 0.49 + lift * 1.6, 0.05, 0.032), hexc("#241814"))
    c.fill(*ellipse(0.49, 0.482 + lift * 1.6, 0.015, 0.01), hexc("#6a5a5a"))
    for ex in (0.42, 0.58):
        c.fill(*ellipse(ex, 0.38, 0.028, 0.022), hexc("#ffffff"))
        c.fill(*ellipse(ex + 0.004, 0.382, 0.014, 0.014), hexc("#1a1210"))
    check = lambda x, y: hexc("#6a6050") if (int(x * 40) + int(y * 40)) % 2 else hexc("#8a806a")
    c.fill(*ellipse(0.5, 0.3, 0.22, 0.09), check)
    c.fill((0.3, 0.12, 0.7, 0.3), lambda x, y: ((x - 0.5) / 0.18) ** 2 + ((y - 0.3) / 0.17) ** 2 <= 1, check)
    c.fill(*ellipse(0.5, 0.13, 0.02, 0.014), hexc("#5a5040"))
    if frame == 1:
        for k in range(3):
            c.fill(*ellipse(0.5 + (k - 1) * 0.06, 0.4 - k * 0.03, 0.012, 0.008), hexc("#e0f0ff"))
    return c


def nose():
    c = Canvas(128, 128, (0, 0, 0, 0))
    c.fill((0, 0, 1, 1), lambda x, y: max(0, 1 - abs(math.hypot(x - 0.5, y - 0.5) - 0.4) / 0.035), hexc("#fff4d6"))
    c.fill((0, 0, 1, 1), lambda x, y: 0.25 if math.hypot(x - 0.5, y - 0.5) < 0.38 else False, hexc("#fff4d6"))
    c.fill(*ellipse(0.5, 0.52, 0.16, 0.11), hexc("#2a1c18"))
    c.fill(*ellipse(0.43, 0.55, 0.035, 0.03), hexc("#000000"))
    c.fill(*ellipse(0.57, 0.55, 0.035, 0.03), hexc("#000000"))
    c.fill(*ellipse(0.46, 0.47, 0.04, 0.02), hexc("#7a6a66"))
    return c


def wav(path, seconds, sample, rate=22050):
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(rate)
        frames = bytearray()
        for i in range(int(seconds * rate)):
            v = max(-1.0, min(1.0, sample(i / rate)))
            frames += struct.pack("<h", int(v * 32767))
        f.writeframes(bytes(frames))


def main():
    root = asset_output.folder(__doc__)

    def sprite(name):
        return asset_output.path(root, OUT, name + ".png")

    def sound(name):
        return asset_output.path(root, AUDIO, name + ".wav")

    for name, paint in (("gatehouse", gatehouse), ("courtyard", courtyard), ("great-hall", great_hall),
                        ("treasury", treasury), ("stables", stables), ("cellar", cellar), ("intro-night", intro_night)):
        paint().png(sprite(name))
    for frame in range(3):
        tarrow(frame).png(sprite("tarrow-%d" % frame))
    nose().png(sprite("nose"))
    rnd = random.Random(7)
    wav(sound("castle-wind"), 2.0, lambda t: 0.12 * math.sin(2 * math.pi * 70 * t) * (0.6 + 0.4 * math.sin(2 * math.pi * 0.5 * t)) + 0.03 * (rnd.random() - 0.5))
    wav(sound("hall-fire"), 2.0, lambda t: 0.08 * (rnd.random() - 0.5) * (0.5 + 0.5 * math.sin(2 * math.pi * 3 * t)) + 0.05 * math.sin(2 * math.pi * 55 * t))
    wav(sound("footsteps"), 0.5, lambda t: 0.5 * math.exp(-((t % 0.25) * 40)) * math.sin(2 * math.pi * 120 * t))
    wav(sound("sniff-whoosh"), 0.4, lambda t: 0.3 * (1 - t / 0.4) * (rnd.random() - 0.5))
    wav(sound("typing"), 0.05, lambda t: 0.4 * math.exp(-t * 120) * math.sin(2 * math.pi * 900 * t))


if __name__ == "__main__":
    main()
