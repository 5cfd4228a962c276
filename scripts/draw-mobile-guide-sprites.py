#!/usr/bin/env python3
"""Draws the phone onboarding's pictures: the guide character (assets/sprites/Mobile/img - tarrow.png),
the assembly guide's slide pictures (assets/sprites/MobileAssemblyGuide/), the calibration pages'
sprites (assets/sprites/MobileCalibration/) and the positioning clips' posters
(assets/sprites/MobileCalibrationVideoPosters/).

Standard library only; the shapes, the arrow and the PNG writer are the view sprites'
(draw-view-sprites.py), the cut-out the phone sprites' (draw-mobile-sprites.py). Run after changing a drawing:
    python3 scripts/draw-mobile-guide-sprites.py [--out ASSETS] [part of a name ...]
"""
import functools
import importlib.util
import math
import multiprocessing
import os

import asset_output
import palette


def _load(name, file):
    found = importlib.util.spec_from_file_location(name, os.path.join(os.path.dirname(os.path.abspath(__file__)), file))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


vs = _load("view_sprites", "draw-view-sprites.py")
minus = _load("mobile_sprites", "draw-mobile-sprites.py").minus
Canvas, circle, ring, ellipse, polygon, line, rounded, hexc, arrow = (
    vs.Canvas, vs.circle, vs.ring, vs.ellipse, vs.polygon, vs.line, vs.rounded, vs.hexc, vs.arrow)

SPRITES = "sprites"

# The app's palette.
PAGE, CARD, BORDER = hexc(palette.digits("surface_neutral")), hexc(palette.digits("surface_inset")), hexc(palette.digits("border"))
INK, INK2, INK3, FILL = hexc(palette.digits("ink")), hexc(palette.digits("ink_secondary")), hexc(palette.digits("ink_tertiary")), hexc(palette.digits("ink_muted"))
ACCENT, ACCENT_SOFT, LOGO = hexc(palette.digits("accent")), hexc(palette.digits("accent_outline")), hexc(palette.digits("accent_deep"))
GREEN = hexc("4FB286")
BACKDROP, TABLE, TABLE_EDGE = hexc("E9E4FB"), hexc("E4E6EF"), hexc(palette.digits("border"))
METAL, METAL_DARK, KNOB = hexc("A3AAC0"), hexc("7C849C"), hexc(palette.digits("ink_secondary"))
SKIN, SKIN_SHADE, HAIR, SHIRT = hexc("F2C9A9"), hexc("E0AE8A"), hexc("4A3B5C"), hexc(palette.digits("accent_deep"))


def rotated(points, cx, cy, degrees):
    a = math.radians(degrees)
    ca, sa = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for x, y in points]


def box(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def halo(c, cx, cy, r):
    c.fill(circle(cx, cy, r), hexc(palette.digits("accent"), 0.16))
    c.fill(ring(cx, cy, r - 0.5, r), hexc(palette.digits("accent"), 0.7))


def arc_arrow(c, cx, cy, r, a0, a1, steps=10):
    # an arc from angle a0 to a1 (degrees, y down, so growing angles turn clockwise) with its head at a1
    pts = [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * k / steps)),
            cy + r * math.sin(math.radians(a0 + (a1 - a0) * k / steps))) for k in range(steps + 1)]
    for k in range(steps - 1):
        c.fill(line(*pts[k], *pts[k + 1], 1.2), vs.P_ACCENT)
    arrow(c, *pts[-2], *pts[-1])


def dashes(c, x0, y0, x1, y1, dash=1.6, gap=1.2, width=0.7, colour=ACCENT):
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    t = 0.0
    while t < length:
        e = min(length, t + dash)
        c.fill(line(x0 + ux * t, y0 + uy * t, x0 + ux * e, y0 + uy * e, width), colour)
        t = e + gap


# --- Scene pieces (a 16:9 picture is 100 x 56.25 units; the phone's card shows about x 32..68, y 9..48) ---

def scene(c, floor=46.0):
    c.fill(rounded(0, 0, 100, 56.25, 0), PAGE)
    c.fill(circle(50, 28, 21), BACKDROP)
    c.fill(rounded(0, floor, 100, 56.25, 0), TABLE)
    c.fill(line(0, floor, 100, floor, 0.35), TABLE_EDGE)


def stand(c, cx=50.0, floor=46.0, spread=11.0, hi=None, with_mount=True):
    hub, top = floor - 8, floor - 20
    legs = ACCENT if hi == "legs" else METAL
    arms = ACCENT if hi == "arms" else METAL
    c.fill(ellipse(cx, floor + 0.4, spread + 3, 0.9), hexc(palette.digits("ink"), 0.10))
    for side in (-1, 1):
        c.fill(line(cx, hub, cx + side * spread, floor - 0.8, 1.5), legs)
        c.fill(ellipse(cx + side * spread, floor - 0.5, 1.6, 0.7), KNOB)
    c.fill(line(cx, hub, cx, top, 1.4), METAL)
    c.fill(rounded(cx - 1.2, hub - 1.2, cx + 1.2, hub + 1.2, 0.5), METAL_DARK)
    for side in (-1, 1):
        c.fill(line(cx, top, cx + side * 5, top - 3.5, 1.2), arms)
    if with_mount:
        c.fill(rounded(cx - 6, top - 5, cx + 6, top - 3.3, 0.8), arms)
    knob = ACCENT if hi == "knobs" else KNOB
    for ky in (hub + 0.0, top):
        c.fill(circle(cx + 2.2, ky, 1.3), knob)
        c.fill(circle(cx + 2.2, ky, 0.5), hexc(palette.digits("surface"), 0.5))


def device(c, cx, cy, w=20.0, h=10.0, drawer=0.0, cassette=False, light=True):
    x0, y0, x1, y1 = cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2
    c.fill(ellipse(cx, y1 + 0.5, w * 0.46, 0.8), hexc(palette.digits("ink"), 0.12))
    c.fill(rounded(x0, y0, x1, y1, h * 0.24), BORDER)
    c.fill(rounded(x0 + 0.35, y0 + 0.35, x1 - 0.35, y1 - 0.35, h * 0.22), CARD)
    win = (cx - w * 0.34, y0 + h * 0.42, cx + w * 0.34, y0 + h * 0.8)
    c.fill(rounded(*win, h * 0.08), hexc("D3CAE2"))
    bar = (win[2] - win[0]) / 4
    for k in range(4):
        c.fill(rounded(win[0] + k * bar + bar * 0.2, win[1] + h * 0.06, win[0] + (k + 1) * bar - bar * 0.2,
                       win[3] - h * 0.06, 0.4), hexc(("7A55D6", "9B7CFF", "C2ADFF", "A98BFF")[k]))
    if light:
        c.fill(circle(cx, y1 - h * 0.09, h * 0.045), hexc(palette.digits("success")))
    if drawer > 0:
        # the open slot where the cassette goes
        c.fill(rounded(x0 + w * 0.08, y0 + h * 0.06, x1 - w * 0.08, y0 + h * 0.36, h * 0.1), INK2)
        if cassette:
            c.fill(rounded(x0 + w * 0.14, y0 + h * 0.1, x1 - w * 0.14, y0 + h * 0.32, h * 0.06), hexc("F4F5FA"))
    lid = rounded(x0 + drawer, y0 - (0.6 if drawer else 0), x1 + drawer, y0 + h * 0.34, h * 0.2)
    c.fill(lid, hexc(palette.digits("surface_disabled")))
    c.fill(rounded(x0 + drawer + w * 0.2, y0 + h * 0.12, x1 + drawer - w * 0.2, y0 + h * 0.2, 0.4), FILL)


def cassette(c, cx, cy, w=18.0, h=11.0, sticker=0.0, prongs=False, hi_prongs=False):
    x0, y0, x1, y1 = cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2
    if prongs:
        for dx in (-0.28, 0.28):
            px = cx + dx * w
            c.fill(rounded(px - 1.1, y1 - 1, px + 1.1, y1 + 2.4, 0.5), ACCENT if hi_prongs else METAL_DARK)
    c.fill(ellipse(cx, y1 + 0.6, w * 0.45, 0.7), hexc(palette.digits("ink"), 0.10))
    c.fill(rounded(x0, y0, x1, y1, 1.6), BORDER)
    c.fill(rounded(x0 + 0.35, y0 + 0.35, x1 - 0.35, y1 - 0.35, 1.4), hexc(palette.digits("surface")))
    for k, colour in enumerate(("7A55D6", "9B7CFF", "C2ADFF", "F48FB1")):
        c.fill(circle(x0 + w * (0.2 + 0.2 * k), cy + h * 0.08, h * 0.12), hexc(colour))
    if sticker:
        # the seal over the wells, its corner peeling back
        seal = [(x0 + 1, y0 + 1.2), (x1 - 1 - sticker, y0 + 1.2), (x1 - 1, y0 + 1.2 + sticker), (x1 - 1, y1 - 1.2),
                (x0 + 1, y1 - 1.2)]
        c.fill(polygon(seal), hexc("F7D9E4"))
        c.fill(polygon([(x1 - 1 - sticker, y0 + 1.2), (x1 - 1, y0 + 1.2 + sticker),
                        (x1 - 1 + sticker * 0.5, y0 + 1.2 - sticker * 0.6)]), hexc("F48FB1"))
        c.fill(rounded(x0 + 2.5, cy - 0.4, x0 + w * 0.55, cy + 0.6, 0.4), hexc("F48FB1", 0.6))


def head(c, x, y, s=1.0, facing=1):
    # a head in profile, centred at (x, y), nose towards facing (+1 right)
    f = facing
    c.fill(rounded(x - 7 * s, y + 9.5 * s, x + 7 * s, y + 22 * s, 5 * s), SHIRT)
    c.fill(rounded(x - 2.4 * s, y + 4.5 * s, x + 2.4 * s, y + 10.5 * s, 1.2 * s), SKIN_SHADE)
    c.fill(ellipse(x, y, 6 * s, 7.2 * s), SKIN)
    c.fill(polygon([(x + f * 5 * s, y - 1.6 * s), (x + f * 7.6 * s, y + 1.8 * s), (x + f * 5.2 * s, y + 2.4 * s)]), SKIN)
    c.fill(ellipse(x, y - 3.6 * s, 6.4 * s, 4.2 * s), HAIR, clip=ellipse(x - f * 0.4 * s, y - 0.6 * s, 6.6 * s, 7.6 * s))
    c.fill(ellipse(x - f * 3.4 * s, y - 1 * s, 3.2 * s, 5 * s), HAIR, clip=ellipse(x, y, 6.2 * s, 7.4 * s))
    c.fill(ellipse(x - f * 1.2 * s, y + 0.6 * s, 1.1 * s, 1.6 * s), SKIN_SHADE)
    c.fill(circle(x + f * 3.6 * s, y - 0.6 * s, 0.55 * s), INK)
    c.fill(line(x + f * 3.6 * s, y + 4.2 * s, x + f * 4.8 * s, y + 4 * s, 0.5 * s), hexc("C07A6A"))


def device_side(c, x, y, w=12.0, h=6.0, tilt=-12.0, facing=-1):
    # the device seen from the side, its front towards facing, tilted up by tilt degrees
    x0, y0, x1, y1 = x - w / 2, y - h / 2, x + w / 2, y + h / 2
    turn = tilt if facing < 0 else -tilt
    c.fill(polygon(rotated([(x0, y0 + 1), (x0 + 1, y0), (x1 - 1, y0), (x1, y0 + 1), (x1, y1 - 1), (x1 - 1, y1),
                            (x0 + 1, y1), (x0, y1 - 1)], x, y, turn)), BORDER)
    c.fill(polygon(rotated(box(x0 + 0.4, y0 + 0.4, x1 - 0.4, y1 - 0.4), x, y, turn)), CARD)
    c.fill(polygon(rotated(box(x0 + 0.4, y0 + 0.4, x1 - 0.4, y0 + h * 0.32), x, y, turn)), hexc(palette.digits("surface_disabled")))
    front = x0 if facing < 0 else x1 - 1.2
    c.fill(polygon(rotated(box(front, y0 + h * 0.36, front + 1.2, y1 - h * 0.2), x, y, turn)), LOGO)


def scent_puffs(c, x0, y0, x1, y1):
    for k in range(4):
        t = (k + 1) / 5
        c.fill(circle(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t + math.sin(k * 1.7) * 0.8, 0.7 + 0.25 * k),
               hexc(palette.digits("accent_outline"), 0.75 - 0.12 * k))


# --- The assembly guide's slides ---

def slide_stand(c):
    scene(c)
    stand(c)
    for x, y, r in ((36, 16, 0.9), (64, 20, 0.7), (61, 12, 0.5)):
        c.fill(polygon([(x, y - r * 2.4), (x + r * 0.6, y - r * 0.6), (x + r * 2.4, y), (x + r * 0.6, y + r * 0.6),
                        (x, y + r * 2.4), (x - r * 0.6, y + r * 0.6), (x - r * 2.4, y), (x - r * 0.6, y - r * 0.6)]),
               ACCENT_SOFT)


def slide_legs(c):
    scene(c)
    stand(c, spread=12, hi="legs")
    arrow(c, 35, 42, 32, 44)
    arrow(c, 65, 42, 68, 44)


def slide_arms(c):
    scene(c)
    stand(c, hi="arms")
    arc_arrow(c, 50, 26, 9, 200, 240)
    arc_arrow(c, 50, 26, 9, -20, -60)


def slide_knobs(c):
    scene(c)
    stand(c, hi="knobs")
    for ky in (38, 26):
        halo(c, 52.2, ky, 2.8)
    # the knob seen close up, turned clockwise
    c.fill(circle(62, 17, 6), hexc(palette.digits("surface")))
    c.fill(ring(62, 17, 5.6, 6), BORDER)
    c.fill(circle(62, 17, 3), KNOB)
    for k in range(8):
        a = math.radians(k * 45)
        c.fill(circle(62 + 3 * math.cos(a), 17 + 3 * math.sin(a), 0.7), KNOB)
    c.fill(circle(62, 17, 1), hexc(palette.digits("surface"), 0.55))
    arc_arrow(c, 62, 17, 4.6, -110, 40)
    c.fill(line(56.6, 20, 53.6, 24.8, 0.3), BORDER)


def slide_adjustments(c):
    scene(c)
    stand(c)
    arrow(c, 41, 21, 41, 15)
    arrow(c, 59, 15, 59, 21)
    arc_arrow(c, 50, 38, 5, 150, 30)


def slide_device(c):
    scene(c)
    device(c, 42, 33, 16, 10)
    cassette(c, 60, 35, 12, 7.5)
    c.fill(circle(36, 20, 2.6), hexc(palette.digits("surface")))
    c.fill(circle(64, 26, 2.6), hexc(palette.digits("surface")))
    for (x, y), text in (((36, 20), 1), ((64, 26), 2)):
        # the list's numbers as pips: one for the device, two for the cassette
        for k in range(text):
            c.fill(circle(x + (k - (text - 1) / 2) * 1.6, y, 0.6), LOGO)


def slide_open_drawer(c):
    scene(c)
    device(c, 47, 32, 20, 11, drawer=5)
    arrow(c, 54, 21.5, 62, 21.5)
    c.fill(circle(38, 27.5, 1), ACCENT)
    halo(c, 38, 27.5, 2.2)


def slide_sticker(c):
    scene(c)
    cassette(c, 50, 30, 22, 13, sticker=4)
    arrow(c, 60, 20, 64, 14)


def slide_prongs(c):
    scene(c)
    cassette(c, 50, 24, 20, 11, prongs=True, hi_prongs=True)
    for dx in (-0.28, 0.28):
        halo(c, 50 + dx * 20, 31, 2.6)
    # the slots they go into
    c.fill(rounded(38, 38, 62, 44, 1.5), INK2)
    for dx in (-0.28, 0.28):
        c.fill(rounded(50 + dx * 20 - 1.3, 39.2, 50 + dx * 20 + 1.3, 42.8, 0.5), INK)


def slide_push_down(c):
    scene(c)
    device(c, 50, 35, 22, 11, drawer=6, cassette=True)
    cassette(c, 47, 20, 14, 7)
    arrow(c, 59, 16, 59, 25)


def slide_close_drawer(c):
    scene(c)
    device(c, 50, 33, 22, 11, drawer=3, cassette=True)
    arc_arrow(c, 61, 28, 5, -20, -95)
    arrow(c, 66, 22, 58, 22)


def slide_power_on(c):
    scene(c)
    # the back of the device: the power button and the USB-C port
    x0, y0, x1, y1 = 38, 26, 62, 38
    c.fill(ellipse(50, 38.5, 11, 0.8), hexc(palette.digits("ink"), 0.12))
    c.fill(rounded(x0, y0, x1, y1, 2.6), BORDER)
    c.fill(rounded(x0 + 0.35, y0 + 0.35, x1 - 0.35, y1 - 0.35, 2.4), hexc("EEF0F6"))
    c.fill(rounded(x0 + 0.35, y0 + 0.35, x1 - 0.35, y0 + 4, 2.2), hexc(palette.digits("surface_disabled")))
    c.fill(circle(44, 32.5, 1.8), INK2)
    c.fill(ring(44, 32.5, 0.7, 1.05), hexc(palette.digits("surface")), clip=((0, 0, 100, 100), lambda x, y: y > 31.8 or abs(x - 44) > 0.5))
    c.fill(line(44, 31.2, 44, 32.4, 0.35), hexc(palette.digits("surface")))
    c.fill(rounded(53, 31.6, 58, 33.4, 0.9), INK2)
    c.fill(rounded(53.8, 32.2, 57.2, 32.8, 0.3), FILL)
    halo(c, 44, 32.5, 3.4)
    # the cable, ready to go in
    c.fill(line(55.5, 39, 64, 47, 1.2), INK3)
    c.fill(rounded(54, 35, 57, 39.5, 0.6), INK3)
    arrow(c, 55.5, 43, 55.5, 38.6)
    c.fill(circle(44, 20, 2.4), hexc(palette.digits("surface")))
    c.fill(ring(44, 20, 1.5, 1.9), GREEN)
    c.fill(line(44, 18.6, 44, 20.2, 0.4), GREEN)


def slide_stand_adjustment(c):
    scene(c)
    stand(c)
    device(c, 50, 16.5, 16, 8)
    arc_arrow(c, 50, 17, 11, 200, 160)
    arrow(c, 63, 22, 63, 14)
    arrow(c, 63, 14, 63, 22)


def slide_distance(c):
    scene(c)
    stand(c, cx=58, spread=8)
    device_side(c, 58, 21.5, 10, 5.4, tilt=-10)
    head(c, 38, 24, 1.0, 1)
    dashes(c, 46.5, 29, 52.5, 29)
    for x in (46.5, 52.5):
        c.fill(line(x, 27.8, x, 30.2, 0.6), ACCENT)
    scent_puffs(c, 52.8, 21.8, 46, 24.2)


GUIDE = {
    "stand": slide_stand, "legs": slide_legs, "arms": slide_arms, "knobs": slide_knobs,
    "adjustments": slide_adjustments, "device": slide_device, "open_close_drawer": slide_open_drawer,
    "sticker": slide_sticker, "sticker_prongs": slide_prongs, "insert_push_down": slide_push_down,
    "insert_close_drawer": slide_close_drawer, "power_on": slide_power_on,
    "stand_adjustment": slide_stand_adjustment, "distance": slide_distance,
}


# --- The guide character: the hound's head peeking up, in its checked cap (a wide sprite) ---

def tarrow(c):
    # 100 x 59.5 units
    fur, fur_dark, muzzle = hexc("B07A48"), hexc("7A4A26"), hexc("D0A070")
    c.fill(ellipse(50, 57, 30, 3), hexc(palette.digits("ink"), 0.12))
    c.fill(ellipse(50, 50, 24, 12), hexc("7A5A3A"))
    c.fill(polygon([(43, 40), (57, 40), (53, 56), (47, 56)]), hexc("D8C8A8"))
    c.fill(rounded(48.5, 42, 51.5, 53, 1), hexc("8C1F24"))
    c.fill(ellipse(30, 34, 7, 14, 18), fur_dark)
    c.fill(ellipse(70, 34, 7, 14, -18), fur_dark)
    c.fill(ellipse(50, 29, 19, 16), fur)
    c.fill(ellipse(50, 38, 11, 8), muzzle)
    c.fill(ellipse(50, 34.5, 4.6, 3.2), hexc("241814"))
    c.fill(ellipse(48.8, 33.6, 1.5, 0.9), hexc("6A5A5A"))
    c.fill(line(50, 37.5, 50, 40.5, 0.8), hexc("5A3A22"))
    c.fill(line(46.5, 41.5, 50, 40.5, 0.8), hexc("5A3A22"))
    c.fill(line(53.5, 41.5, 50, 40.5, 0.8), hexc("5A3A22"))
    for ex in (42, 58):
        c.fill(ellipse(ex, 28.2, 3, 2.6), hexc(palette.digits("surface")))
        c.fill(circle(ex + 0.5, 28.5, 1.6), hexc("1A1210"))
        c.fill(circle(ex + 1, 27.8, 0.5), hexc(palette.digits("surface")))
    check = ellipse(50, 16, 20, 11.5)
    c.fill(check, hexc("6A6050"))
    for i in range(12):
        for j in range(6):
            if (i + j) % 2 == 0:
                continue
            c.fill(rounded(30 + i * 3.4, 4.5 + j * 3, 33.4 + i * 3.4, 7.5 + j * 3, 0), hexc("8A806A"), clip=check)
    c.fill(ellipse(50, 21, 23, 2.8), hexc("5A5040"), clip=rounded(0, 19.4, 100, 30, 0))
    c.fill(line(31, 19.4, 69, 19.4, 0.6), hexc("4A4234"))
    c.fill(circle(50, 4.8, 1.4), hexc("5A5040"))


# --- The calibration pages ---

def position_face(c):
    # 100 x 66.7 units, transparent; the nose at about (63, 31), where the page draws the distance line
    head(c, 51, 30, 1.55, 1)


def position_device(c):
    # 100 x 52.4 units, transparent: the device on its stand, front to the left, its centre at y 22
    c.fill(line(58, 26, 58, 48, 2.4), METAL)
    c.fill(rounded(44, 47, 72, 50, 1.4), METAL)
    c.fill(ellipse(58, 50.5, 16, 1.4), hexc(palette.digits("ink"), 0.10))
    c.fill(circle(61.5, 38, 2), KNOB)
    device_side(c, 58, 20, 30, 15, tilt=-8)
    scent_puffs(c, 40, 21, 24, 24)


def height_person(c):
    # 100 x 129.8 units: someone at a desk, the device a little below the nose and angled up
    c.fill(rounded(0, 0, 100, 130, 0), PAGE)
    c.fill(circle(58, 60, 40), BACKDROP)
    c.fill(rounded(0, 96, 100, 130, 0), TABLE)
    c.fill(line(0, 96, 100, 96, 0.6), TABLE_EDGE)
    c.fill(rounded(14, 66, 44, 100, 12), SHIRT)
    c.fill(rounded(30, 78, 56, 86, 4), SHIRT)
    head(c, 30, 48, 2.1, 1)
    c.fill(line(76, 95, 76, 70, 2.2), METAL)
    c.fill(rounded(66, 94, 86, 96.5, 1), METAL)
    c.fill(circle(78.5, 84, 1.8), KNOB)
    device_side(c, 76, 64, 20, 10, tilt=-18)
    dashes(c, 39, 46, 64, 46, width=0.9)
    dashes(c, 64, 46, 64, 60, width=0.9)
    scent_puffs(c, 64, 60, 47, 50)


def cookie(c, bitten):
    def tone(text):
        r, g, b, _ = hexc(text)
        k = 0.12 if bitten else 0.0  # a little lighter: the card's play sign darkens it
        return (r + (1 - r) * k, g + (1 - g) * k, b + (1 - b) * k, 1.0)

    bite = circle(88, 22, 15) if bitten else circle(-50, -50, 1)
    c.fill(ellipse(52, 90, 36, 5), hexc("5A341C", 0.12))
    c.fill(minus(circle(50, 50, 40), bite), tone("C48A4E"))
    c.fill(minus(circle(50, 49, 36), circle(88, 22, 19) if bitten else bite), tone("D9A066"))
    c.fill(ellipse(40, 36, 14, 8, -30), tone("E6B883"))
    for x, y, r in ((36, 42, 5), (58, 32, 4.5), (52, 54, 5.5), (30, 62, 4), (66, 58, 5), (46, 72, 4.5),
                    (68, 42, 3.5), (42, 28, 3), (58, 72, 3.5)):
        c.fill(minus(ellipse(x, y, r, r * 0.8, x * 7 % 90), bite), tone("5A341C"))
        c.fill(minus(circle(x - r * 0.3, y - r * 0.3, r * 0.3), bite), tone("7A4A2A"))
    if bitten:
        for x, y, r in ((80, 46, 2.2), (86, 50, 1.6), (74, 54, 1.4)):
            c.fill(circle(x, y, r), tone("C48A4E"))


def play_circle(c):
    # white on the card's dark overlay; the page tints nothing
    c.fill(circle(50, 50, 46), hexc(palette.digits("surface"), 0.92))
    c.fill(polygon([(40, 31), (70, 50), (40, 69)]), INK)


JOBS = [("Mobile/img - tarrow", 336, 200, tarrow),
        ("MobileCalibration/calibration_position_face", 634, 423, position_face),
        ("MobileCalibration/calibration_position_device", 269, 141, position_device),
        ("MobileCalibration/calibration_height_person", 349, 453, height_person),
        ("MobileCalibration/calibration_sweet", 256, 256, lambda c: cookie(c, False)),
        ("MobileCalibration/calibration_sweet_play", 256, 256, lambda c: cookie(c, True)),
        ("MobileCalibration/calibration_play_circle", 128, 128, play_circle),
        ("MobileCalibrationVideoPosters/distance", 640, 360, slide_distance),
        ("MobileCalibrationVideoPosters/stand_adjustment", 640, 360, slide_stand_adjustment)]
JOBS += [("MobileAssemblyGuide/" + name, 640, 360, draw) for name, draw in GUIDE.items()]


def render(root, index):
    name, width, height, draw = JOBS[index]
    canvas = Canvas(width, height)
    draw(canvas)
    canvas.png(asset_output.path(root, SPRITES, name + ".png"))
    return name


def main():
    parser = asset_output.parser(__doc__)
    parser.add_argument("names", nargs="*", metavar="NAME",
                        help="redraw only the pictures whose path contains one of these")
    args = parser.parse_args()
    wanted = [k for k, (name, *_) in enumerate(JOBS) if not args.names or any(a in name for a in args.names)]
    with multiprocessing.Pool(3) as pool:
        for name in pool.imap_unordered(functools.partial(render, args.out), wanted):
            print("drew", name)


if __name__ == "__main__":
    main()
