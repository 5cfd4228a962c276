#!/usr/bin/env python3
"""Draws the views' sprites from simple shapes: the catalogue's scent pictures
(assets/sprites/scents/), the scent lab's icons and level buttons (assets/sprites/scentlab/) and the
detected-device row's spinner, add and check pictures (assets/sprites/) and the desktop calibration's
flower (assets/sprites/MobileCalibration/) and the assembly guide clips' poster frames
(assets/video/MobileAssemblyGuideVideos/posters/) with their play icon (assets/sprites/MobileAssemblyGuide/).

Standard library only. Run after changing a drawing:
    python3 scripts/draw-view-sprites.py [--out ASSETS]
"""
import math
import os
import struct
import zlib

import asset_output
import palette

SIZE = 128   # pixels of a scent picture
SS = 3       # samples per pixel along each axis
OUT = os.path.join("sprites", "scents")
UI_OUT = os.path.join("sprites", "scentlab")


def hexc(text, a=1.0):
    text = text.lstrip("#")
    return (int(text[0:2], 16) / 255, int(text[2:4], 16) / 255, int(text[4:6], 16) / 255, a)


# Shapes in a 0..100 square, y down. Each is (bounding box, inside test).
def circle(cx, cy, r):
    return (cx - r, cy - r, cx + r, cy + r), lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return (cx - r1, cy - r1, cx + r1, cy + r1), lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def ellipse(cx, cy, rx, ry, degrees=0.0):
    a = math.radians(degrees)
    ca, sa = math.cos(a), math.sin(a)
    r = max(rx, ry)

    def inside(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * ca + dy * sa, -dx * sa + dy * ca
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1

    return (cx - r, cy - r, cx + r, cy + r), inside


def polygon(points):
    xs, ys = [p[0] for p in points], [p[1] for p in points]

    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit

    return (min(xs), min(ys), max(xs), max(ys)), inside


def line(x0, y0, x1, y1, width):
    w = width / 2
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= w * w

    return (min(x0, x1) - w, min(y0, y1) - w, max(x0, x1) + w, max(y0, y1) + w), inside


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    return (x0, y0, x1, y1), inside


def wave(y, amplitude, period, phase, bottom=100):
    points = [(x, y + amplitude * math.sin((x / period + phase) * 2 * math.pi)) for x in range(0, 101, 2)]
    return polygon(points + [(100, bottom), (0, bottom)])


class Canvas:
    """width x height pixels; shapes are placed in units where the width is 100."""

    def __init__(self, width=SIZE, height=SIZE):
        self.w, self.h = width, height
        self.n, self.m = width * SS, height * SS  # samples across, down
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(self.n * self.m)]  # straight RGBA per sample

    def fill(self, shape, colour, clip=None):
        (bx0, by0, bx1, by1), inside = shape
        s = self.n / 100
        r, g, b, a = colour
        for j in range(max(0, int(by0 * s)), min(self.m, int(by1 * s) + 2)):
            y = (j + 0.5) / s
            row = j * self.n
            for i in range(max(0, int(bx0 * s)), min(self.n, int(bx1 * s) + 2)):
                x = (i + 0.5) / s
                if not inside(x, y) or (clip and not clip[1](x, y)):
                    continue
                p = self.px[row + i]
                out_a = a + p[3] * (1 - a)
                if out_a <= 0:
                    continue
                for k, c in enumerate((r, g, b)):
                    p[k] = (c * a + p[k] * p[3] * (1 - a)) / out_a
                p[3] = out_a

    def png(self, path):
        raw = bytearray()
        ss = SS
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(ss):
                    for sx in range(ss):
                        p = self.px[(y * ss + sy) * self.n + x * ss + sx]
                        for k in range(3):
                            acc[k] += p[k] * p[3]
                        acc[3] += p[3]
                alpha = acc[3] / (ss * ss)
                rgb = [acc[k] / acc[3] if acc[3] > 0 else 0 for k in range(3)]
                raw.extend(int(round(v * 255)) for v in rgb + [alpha])

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)))
            out.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
            out.write(chunk(b"IEND", b""))


def backdrop(c, tint):
    c.fill(circle(50, 50, 48), hexc(tint))


def flower(c, cx, cy, petal, count, length, width, centre, centre_r, turn=0.0):
    for k in range(count):
        a = turn + k * 360 / count
        ox = cx + math.cos(math.radians(a)) * length * 0.55
        oy = cy + math.sin(math.radians(a)) * length * 0.55
        c.fill(ellipse(ox, oy, length * 0.6, width, a), petal)
    c.fill(circle(cx, cy, centre_r), centre)


def leaf(c, cx, cy, length, width, degrees, colour, vein):
    c.fill(ellipse(cx, cy, length, width, degrees), colour)
    a = math.radians(degrees)
    c.fill(line(cx - math.cos(a) * length * 0.8, cy - math.sin(a) * length * 0.8,
                cx + math.cos(a) * length * 0.8, cy + math.sin(a) * length * 0.8, 1.2), vein)


def rose(c):
    backdrop(c, "FBE3EA")
    leaf(c, 30, 72, 16, 7, -35, hexc("4E9A5B"), hexc("2F6B3A"))
    leaf(c, 70, 72, 16, 7, 35, hexc("4E9A5B"), hexc("2F6B3A"))
    c.fill(circle(50, 46, 25), hexc("C8284F"))
    for k in range(6):
        a = math.radians(k * 60 + 15)
        c.fill(circle(50 + math.cos(a) * 12, 46 + math.sin(a) * 12, 13), hexc("DC3A62"))
    c.fill(circle(50, 46, 14), hexc("B51F45"))
    c.fill(ring(50, 46, 6, 9), hexc("E8587C"))
    c.fill(circle(50, 46, 4), hexc("9E1A3C"))


def mint(c):
    backdrop(c, "DDF5EA")
    c.fill(line(50, 88, 50, 40, 3), hexc("2E7D4F"))
    leaf(c, 36, 54, 18, 9, -40, hexc("3DBB7E"), hexc("23885A"))
    leaf(c, 64, 54, 18, 9, 40, hexc("3DBB7E"), hexc("23885A"))
    leaf(c, 40, 30, 14, 7, -60, hexc("52CC8F"), hexc("23885A"))
    leaf(c, 60, 30, 14, 7, 60, hexc("52CC8F"), hexc("23885A"))
    leaf(c, 50, 18, 10, 5, 90, hexc("6ADBA0"), hexc("23885A"))


def lavender(c):
    backdrop(c, "ECE4F8")
    for x, top, tilt in ((36, 22, -8), (50, 14, 0), (64, 22, 8)):
        c.fill(line(x, 90, x + tilt * 0.6, top + 24, 2.2), hexc("5E8C4A"))
        for k in range(6):
            y = top + k * 6
            cx = x + tilt * 0.6 * (1 - (y - top) / 70)
            c.fill(ellipse(cx - 3, y, 4, 2.6, -30), hexc("8E6AD0"))
            c.fill(ellipse(cx + 3, y + 2, 4, 2.6, 30), hexc("A07FE0"))
    c.fill(rounded(38, 70, 62, 76, 2), hexc("C9A86A"))


def ocean(c):
    backdrop(c, "DDEEFB")
    disc = circle(50, 50, 48)
    c.fill(circle(66, 34, 12), hexc("FFC94D"))
    c.fill(wave(52, 4, 40, 0), hexc("5AA7E0"), disc)
    c.fill(wave(64, 4, 36, 0.3), hexc("2F86CF"), disc)
    c.fill(wave(76, 4, 32, 0.6), hexc("1E66B0"), disc)
    c.fill(line(24, 60, 32, 58, 1.6), (1, 1, 1, 0.8))
    c.fill(line(56, 72, 66, 70, 1.6), (1, 1, 1, 0.8))


def pine(c):
    backdrop(c, "E0F0E3")
    c.fill(rounded(45, 72, 55, 90, 2), hexc("7A4E2D"))
    for top, half, colour in ((52, 30, "1E6B3C"), (34, 24, "248047"), (16, 17, "2E9655")):
        c.fill(polygon([(50, top), (50 + half, top + 26), (50 - half, top + 26)]), hexc(colour))


def citrus(c):
    backdrop(c, "FFF2D6")
    c.fill(circle(50, 52, 34), hexc("F29F1B"))
    c.fill(circle(50, 52, 30), hexc("FFE8A3"))
    c.fill(circle(50, 52, 27), hexc("FFC233"))
    for k in range(8):
        a = math.radians(k * 45)
        c.fill(line(50, 52, 50 + math.cos(a) * 27, 52 + math.sin(a) * 27, 2.2), hexc("FFE8A3"))
    c.fill(circle(50, 52, 4), hexc("FFF3C9"))
    leaf(c, 72, 20, 10, 5, -30, hexc("4FA64F"), hexc("2F7A33"))


def vanilla(c):
    backdrop(c, "FBF3E2")
    for dx in (-10, 0, 10):
        c.fill(line(30 + dx, 88, 46 + dx, 40, 3), hexc("5B3A22"))
    flower(c, 62, 40, hexc("F6E7B8"), 5, 18, 7, hexc("E8B84A"), 5, turn=-90)
    c.fill(circle(62, 40, 2.5), hexc("C98F22"))


def smoke(c):
    backdrop(c, "ECEDEF")
    grey = [("9AA0A8", 0.85), ("B3B8BF", 0.8), ("C9CDD2", 0.75)]
    for k, (x, y, r) in enumerate(((44, 76, 13), (56, 62, 11), (46, 48, 10), (56, 35, 8), (48, 24, 6))):
        colour, alpha = grey[k % 3]
        c.fill(circle(x, y, r), hexc(colour, alpha))
    c.fill(ring(52, 60, 14, 16), hexc("7E848C", 0.5))
    c.fill(rounded(30, 86, 70, 90, 2), hexc("6B4A35"))


def coffee(c):
    backdrop(c, "F3E6DA")
    c.fill(ring(72, 60, 7, 11), hexc("F5F1EC"))
    c.fill(rounded(28, 44, 70, 82, 10), hexc("F5F1EC"))
    c.fill(ellipse(49, 46, 19, 4.5), hexc("6B3E22"))
    c.fill(ellipse(49, 88, 30, 4), hexc("D7C4B2"))
    for x in (40, 50, 60):
        for k in range(4):
            c.fill(circle(x + (2 if k % 2 else -2), 34 - k * 5, 2.2), hexc("A58A78", 0.8))


def rain(c):
    backdrop(c, "E3EDF5")
    for x, y, r in ((36, 40, 13), (52, 34, 16), (67, 41, 12), (50, 46, 14)):
        c.fill(circle(x, y, r), hexc("8FA8BF"))
    c.fill(rounded(24, 40, 78, 54, 7), hexc("8FA8BF"))
    for x, y in ((34, 66), (50, 72), (66, 66), (42, 84), (58, 86)):
        c.fill(circle(x, y, 4), hexc("3B8FD9"))
        c.fill(polygon([(x - 4, y - 1), (x, y - 9), (x + 4, y - 1)]), hexc("3B8FD9"))


def cedar(c):
    backdrop(c, "F1E7DC")
    c.fill(rounded(46, 56, 54, 90, 2), hexc("8A5A36"))
    for y, rx, colour in ((64, 32, "3E7A4C"), (50, 26, "4A8A57"), (36, 20, "569A63"), (24, 12, "63A870")):
        c.fill(ellipse(50, y, rx, 7), hexc(colour))
    c.fill(ellipse(50, 90, 28, 3), hexc("B99B7E"))


def jasmine(c):
    backdrop(c, "F4F1E6")
    leaf(c, 28, 70, 14, 6, -25, hexc("5EA35E"), hexc("3D7A3D"))
    leaf(c, 74, 30, 12, 5, -35, hexc("5EA35E"), hexc("3D7A3D"))
    flower(c, 46, 52, hexc(palette.digits("surface")), 5, 22, 8, hexc("F4C542"), 5, turn=-90)
    flower(c, 74, 68, hexc("FFFDF6"), 5, 13, 5, hexc("F4C542"), 3, turn=-54)


def apple(c):
    backdrop(c, "FBE4E1")
    c.fill(circle(40, 58, 22), hexc("D23B36"))
    c.fill(circle(60, 58, 22), hexc("D23B36"))
    c.fill(ellipse(50, 70, 24, 16), hexc("C1302C"))
    c.fill(ellipse(38, 50, 5, 9, 20), (1, 1, 1, 0.35))
    c.fill(line(50, 38, 54, 22, 3), hexc("6B4226"))
    leaf(c, 64, 24, 10, 5, -25, hexc("4FA64F"), hexc("2F7A33"))


def leather(c):
    backdrop(c, "F0E2D6")
    c.fill(rounded(20, 30, 80, 74, 8), hexc("8B4F2A"))
    c.fill(rounded(20, 30, 80, 46, 8), hexc("A0613A"))
    for k in range(12):
        x = 25 + k * 4.6
        c.fill(line(x, 70, x + 2.4, 70, 1.2), hexc("E7C9A8"))
        c.fill(line(x, 34, x + 2.4, 34, 1.2), hexc("E7C9A8"))
    c.fill(rounded(58, 42, 72, 52, 3), hexc("D9B27C"))


def grass(c):
    backdrop(c, "E4F4DA")
    blades = ((22, 90, 28, 34, "4E9E35"), (32, 90, 30, 22, "5DB33F"), (42, 90, 48, 28, "4E9E35"),
              (52, 90, 54, 16, "6BC24A"), (62, 90, 58, 30, "5DB33F"), (72, 90, 78, 24, "4E9E35"),
              (78, 90, 84, 40, "6BC24A"))
    for x0, y0, x1, y1, colour in blades:
        c.fill(polygon([(x0 - 4, y0), (x1, y1), (x0 + 4, y0)]), hexc(colour))
    c.fill(rounded(14, 86, 86, 92, 3), hexc("3F7F2B"))


def amber(c):
    backdrop(c, "FCEBD4")
    points = [(50 + 30 * math.cos(math.radians(a)), 52 + 30 * math.sin(math.radians(a))) for a in range(-90, 270, 60)]
    c.fill(polygon(points), hexc("E08A1E"))
    inner = [(50 + 18 * math.cos(math.radians(a)), 52 + 18 * math.sin(math.radians(a))) for a in range(-90, 270, 60)]
    c.fill(polygon(inner), hexc("F3A93B"))
    c.fill(polygon([points[5], points[0], inner[0], inner[5]]), hexc("F7C069"))
    c.fill(ellipse(42, 42, 4, 7, 30), (1, 1, 1, 0.45))


def floral(c):
    backdrop(c, "FBE6EF")
    for x0, x1 in ((50, 30), (50, 50), (50, 70)):
        c.fill(line(50, 92, x1, 50, 2.4), hexc("4E9A5B"))
    flower(c, 30, 44, hexc("F48FB1"), 6, 13, 5, hexc("FFD54F"), 4)
    flower(c, 70, 44, hexc("CE93D8"), 6, 13, 5, hexc("FFD54F"), 4, turn=30)
    flower(c, 50, 30, hexc("FFB74D"), 6, 15, 6, hexc("FFF59D"), 5)
    c.fill(polygon([(36, 70), (64, 70), (58, 90), (42, 90)]), hexc("F7D9E4"))


def sweet(c):
    backdrop(c, "FBEBDD")
    c.fill(circle(50, 52, 32), hexc("D9A066"))
    c.fill(ring(50, 52, 28, 32), hexc("C48A4E"))
    for x, y in ((38, 40), (60, 38), (50, 54), (34, 60), (64, 62), (48, 72), (58, 50)):
        c.fill(ellipse(x, y, 4, 3, x * 7 % 90), hexc("5A341C"))


DRAWINGS = {
    "Rose": rose, "Mint": mint, "Lavender": lavender, "Ocean": ocean, "Pine": pine, "Citrus": citrus,
    "Vanilla": vanilla, "Smoke": smoke, "Coffee": coffee, "Rain": rain, "Cedar": cedar, "Jasmine": jasmine,
    "Apple": apple, "Leather": leather, "Grass": grass, "Amber": amber, "Floral": floral, "Sweet": sweet,
}


# --- The scent lab's icons (white on the play button) and level buttons ---

# Both read on light and dark play buttons: a white disc with a dark glyph.
def play_circle(c):
    c.fill(circle(50, 50, 46), (1, 1, 1, 0.95))
    c.fill(polygon([(40, 30), (72, 50), (40, 70)]), hexc("2D2548"))


def blocked(c):
    c.fill(circle(50, 50, 46), (1, 1, 1, 0.8))
    # an hourglass: a scent is still playing
    c.fill(polygon([(36, 30), (64, 30), (50, 50)]), hexc("2D2548", 0.55))
    c.fill(polygon([(50, 50), (64, 70), (36, 70)]), hexc("2D2548", 0.55))
    c.fill(line(34, 29, 66, 29, 4), hexc("2D2548", 0.7))
    c.fill(line(34, 71, 66, 71, 4), hexc("2D2548", 0.7))


def playing(c):
    # three level bars: the scent is playing now
    c.fill(circle(50, 50, 46), (1, 1, 1, 0.95))
    for x, top in ((30, 38), (44, 26), (58, 44)):
        c.fill(rounded(x, top, x + 12, 74, 4), hexc("2D2548"))


def info(c):
    c.fill(circle(50, 50, 46), hexc("EDE7F8"))
    c.fill(ring(50, 50, 40, 46), hexc("8E6AD0"))
    c.fill(circle(50, 30, 6), hexc("6B4FB0"))
    c.fill(rounded(44, 42, 56, 74, 3), hexc("6B4FB0"))


def level(count, selected):
    def draw(c):
        # 100 x 50 units: a pill with four bars, the first count of them strong
        c.fill(rounded(2, 2, 98, 48, 23), hexc(palette.digits("accent_deep")) if selected else hexc(palette.digits("surface")))
        if not selected:
            outer = rounded(2, 2, 98, 48, 23)
            inner = rounded(4.5, 4.5, 95.5, 45.5, 20.5)
            c.fill((outer[0], lambda x, y: outer[1](x, y) and not inner[1](x, y)), hexc("D8D0EA"))
        for k in range(4):
            x = 33 + k * 10
            top = 33 - k * 6
            strong = k < count
            if selected:
                colour = (1, 1, 1, 1) if strong else (1, 1, 1, 0.35)
            else:
                colour = hexc(palette.digits("accent_deep")) if strong else hexc("DCD3EE")
            c.fill(rounded(x, top, x + 6, 38, 2.5), colour)
    return draw


UI_DRAWINGS = {
    "PlayCircle": (64, 64, play_circle),
    "Blocked": (64, 64, blocked),
    "Playing": (64, 64, playing),
    "Info": (48, 48, info),
}
for n in range(1, 5):
    UI_DRAWINGS["Level%dSelected" % n] = (200, 100, level(n, True))
    UI_DRAWINGS["Level%dUnselected" % n] = (200, 100, level(n, False))


# --- The detected-device row: connecting spinner, connect (add) icon, paired check mark ---

def spinner_arc(c):
    # a ring whose strength fades along three quarters of a turn
    for k in range(27):
        a0 = math.radians(-90 + k * 10)
        a1 = math.radians(-90 + k * 10 + 11)
        pts = [(50 + 44 * math.cos(a0), 50 + 44 * math.sin(a0)), (50 + 44 * math.cos(a1), 50 + 44 * math.sin(a1)),
               (50 + 32 * math.cos(a1), 50 + 32 * math.sin(a1)), (50 + 32 * math.cos(a0), 50 + 32 * math.sin(a0))]
        c.fill(polygon(pts), hexc(palette.digits("accent_deep"), 0.15 + 0.85 * k / 26))


def device_add(c):
    c.fill(circle(50, 50, 46), hexc(palette.digits("accent_deep")))
    c.fill(rounded(46, 26, 54, 74, 3), (1, 1, 1, 1))
    c.fill(rounded(26, 46, 74, 54, 3), (1, 1, 1, 1))


def device_check(c):
    c.fill(circle(50, 50, 46), (1, 1, 1, 1))
    c.fill(ring(50, 50, 38, 46), (1, 1, 1, 1))
    c.fill(line(30, 52, 44, 66, 8), hexc("2F8F5E"))
    c.fill(line(44, 66, 72, 36, 8), hexc("2F8F5E"))


DEVICE_OUT = "sprites"
DEVICE_DRAWINGS = {
    "customspinner": (64, 64, spinner_arc),
    "device_add": (64, 64, device_add),
    "device_check_circle": (64, 64, device_check),
}


# --- The desktop calibration's flower: plain while the test scent plays, dimmed behind the play sign ---

CALIBRATION_OUT = os.path.join("sprites", "MobileCalibration")


def calibration_bloom(c, dim):
    def tone(text):
        r, g, b, _ = hexc(text)
        k = 0.45 if dim else 0.0  # towards white
        return (r + (1 - r) * k, g + (1 - g) * k, b + (1 - b) * k, 1.0)

    c.fill(line(50, 96, 50, 56, 3), tone("4E9A5B"))
    c.fill(ellipse(40, 82, 10, 4, -30), tone("6DBE7B"))
    c.fill(ellipse(60, 78, 10, 4, 30), tone("6DBE7B"))
    flower(c, 50, 40, tone("F48FB1"), 8, 30, 10, tone("FFD54F"), 11)
    c.fill(circle(50, 40, 6), tone("FFB300"))


CALIBRATION_DRAWINGS = {
    "calibration_flower": lambda c: calibration_bloom(c, False),
    "calibration_flower_play": lambda c: calibration_bloom(c, True),
}


def draw_calibration(root):
    for name, draw in CALIBRATION_DRAWINGS.items():
        canvas = Canvas(256, 256)
        draw(canvas)
        canvas.png(asset_output.path(root, CALIBRATION_OUT, name + ".png"))
        print("drew", name)


# --- The assembly guide clips' poster frames: the stand and the device in each step's pose ---

POSTER_OUT = os.path.join("video", "MobileAssemblyGuideVideos", "posters")
P_BACK, P_FLOOR = hexc("F3F0FF"), hexc("E2DCF7")
P_METAL, P_BODY, P_FACE = hexc("8A93AE"), hexc("2A2D40"), hexc("3A3E56")
P_ACCENT, P_CASSETTE, P_STICKER = hexc("7C5CFF"), hexc("F4F5FA"), hexc("F48FB1")


def poster_stand(c, legs_open=True, highlight=None, knob_arrow=False):
    spread = 14 if legs_open else 5
    legs = hexc("7C5CFF") if highlight == "legs" else P_METAL
    arms = hexc("7C5CFF") if highlight == "arms" else P_METAL
    c.fill(line(50, 40, 50 - spread, 50, 1.6), legs)
    c.fill(line(50, 40, 50 + spread, 50, 1.6), legs)
    c.fill(line(50, 40, 50, 24, 1.6), arms)
    c.fill(line(50, 24, 43, 18, 1.4), arms)
    c.fill(line(50, 24, 57, 18, 1.4), arms)
    knob = P_ACCENT if highlight == "knobs" else P_BODY
    c.fill(circle(50, 33, 1.8), knob)
    if knob_arrow:
        c.fill(ring(50, 33, 3.4, 4.2), P_ACCENT, clip=((0, 0, 100, 100), lambda x, y: x > 50 or y < 33))
        c.fill(polygon([(46, 29), (49, 28), (47, 31)]), P_ACCENT)


def poster_device(c, cx, cy, w=22, h=14, tilt=0.0, top_open=0.0):
    c.fill(rounded(cx - w / 2, cy - h / 2 + tilt, cx + w / 2, cy + h / 2, 3), P_BODY)
    c.fill(rounded(cx - w / 2 + 2 + top_open, cy - h / 2 - 1 + tilt, cx + w / 2 - 2 + top_open, cy - h / 2 + 2 + tilt, 1.5),
           P_FACE)
    c.fill(rounded(cx - w / 4, cy + 1, cx + w / 4, cy + 2.2, 0.6), hexc("5A5F7A"))


def poster_cassette(c, cx, cy, sticker=0.0, prongs=False):
    c.fill(rounded(cx - 9, cy - 6, cx + 9, cy + 6, 1.5), P_CASSETTE)
    c.fill(rounded(cx - 9, cy - 6, cx + 9, cy + 6, 1.5), hexc("DADEEF", 0.5), clip=rounded(cx - 9, cy, cx + 9, cy + 6, 0))
    if sticker:
        c.fill(polygon([(cx - 7, cy - 4), (cx + 7 - sticker, cy - 4), (cx + 7, cy - 4 - sticker), (cx - 7, cy - 4 - sticker / 3)]),
               P_STICKER)
    if prongs:
        for dx in (-5, 5):
            c.fill(rounded(cx + dx - 1, cy + 6, cx + dx + 1, cy + 9, 0.5), P_ACCENT)


def arrow(c, x0, y0, x1, y1):
    c.fill(line(x0, y0, x1, y1, 1.2), P_ACCENT)
    ang = math.atan2(y1 - y0, x1 - x0)
    tip = [(x1 + 2.2 * math.cos(ang), y1 + 2.2 * math.sin(ang)),
           (x1 + 2 * math.cos(ang + 2.2), y1 + 2 * math.sin(ang + 2.2)),
           (x1 + 2 * math.cos(ang - 2.2), y1 + 2 * math.sin(ang - 2.2))]
    c.fill(polygon(tip), P_ACCENT)


def poster(draw):
    def whole(c):
        c.fill(rounded(0, 0, 100, 56.25, 0), P_BACK)
        c.fill(rounded(0, 50, 100, 56.25, 0), P_FLOOR)
        draw(c)
    return whole


def on_stand(c, tilt=0.0):
    poster_stand(c)
    poster_device(c, 50, 13, tilt=tilt)


POSTER_DRAWINGS = {
    "stand": poster(lambda c: poster_stand(c)),
    "legs": poster(lambda c: (poster_stand(c, highlight="legs"), arrow(c, 30, 47, 24, 47), arrow(c, 70, 47, 76, 47))),
    "arms": poster(lambda c: (poster_stand(c, highlight="arms"), arrow(c, 62, 20, 66, 14))),
    "knobs": poster(lambda c: poster_stand(c, highlight="knobs", knob_arrow=True)),
    "adjustments": poster(lambda c: (poster_stand(c), arrow(c, 36, 16, 36, 10), arrow(c, 64, 10, 64, 16))),
    "device": poster(lambda c: poster_device(c, 50, 30, 34, 22)),
    "open_close_drawer": poster(lambda c: (poster_device(c, 50, 32, 34, 22, top_open=6), arrow(c, 58, 14, 68, 14))),
    "sticker": poster(lambda c: poster_cassette(c, 50, 30, sticker=5)),
    "sticker_prongs": poster(lambda c: poster_cassette(c, 50, 26, prongs=True)),
    "insert_push_down": poster(lambda c: (poster_device(c, 50, 36, 34, 18, top_open=8), poster_cassette(c, 50, 22),
                                          arrow(c, 66, 14, 66, 24))),
    "insert_close_drawer": poster(lambda c: (poster_device(c, 50, 32, 34, 22, top_open=3), arrow(c, 70, 16, 60, 16))),
    "power_on": poster(lambda c: (poster_device(c, 50, 30, 34, 22), c.fill(circle(38, 30, 2.2), P_ACCENT),
                                  c.fill(rounded(58, 29, 64, 31, 0.8), hexc("F4F5FA")))),
    "stand_adjustment": poster(lambda c: (on_stand(c, tilt=2), arrow(c, 66, 10, 66, 16))),
    "distance": poster(lambda c: (poster_stand(c), poster_device(c, 50, 13),
                                  c.fill(ellipse(88, 18, 6, 8), hexc("F2C9A9")),
                                  c.fill(line(63, 13, 80, 15, 0.6), P_ACCENT))),
}


GUIDE_OUT = os.path.join("sprites", "MobileAssemblyGuide")


def guide_play(c):
    c.fill(circle(50, 50, 46), hexc(palette.digits("ink"), 0.72))
    c.fill(polygon([(40, 32), (70, 50), (40, 68)]), hexc(palette.digits("surface")))


def draw_posters(root):
    for name, draw in POSTER_DRAWINGS.items():
        canvas = Canvas(480, 270)
        draw(canvas)
        canvas.png(asset_output.path(root, POSTER_OUT, name + ".png"))
        print("drew poster", name)
    canvas = Canvas(256, 256)
    guide_play(canvas)
    canvas.png(asset_output.path(root, GUIDE_OUT, "assembly_guide_play.png"))
    print("drew assembly_guide_play")


def main():
    root = asset_output.folder(__doc__)
    for name, draw in DRAWINGS.items():
        canvas = Canvas()
        draw(canvas)
        canvas.png(asset_output.path(root, OUT, name + ".png"))
        print("drew", name)
    for name, (width, height, draw) in UI_DRAWINGS.items():
        canvas = Canvas(width, height)
        draw(canvas)
        canvas.png(asset_output.path(root, UI_OUT, name + ".png"))
        print("drew", name)
    for name, (width, height, draw) in DEVICE_DRAWINGS.items():
        canvas = Canvas(width, height)
        draw(canvas)
        canvas.png(asset_output.path(root, DEVICE_OUT, name + ".png"))
        print("drew", name)
    draw_calibration(root)
    draw_posters(root)


if __name__ == "__main__":
    main()
