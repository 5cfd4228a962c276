#!/usr/bin/env python3
"""Draws the phone app's own sprites into assets/sprites/Mobile: the logo mark, the device picture
and the flat icons of the top and bottom navigation (white glyphs that the scene tints).

Standard library only; the shapes and the PNG writer are the view sprites' (draw-view-sprites.py).
Run after changing a drawing:
    python3 scripts/draw-mobile-sprites.py [--out ASSETS]
"""
import importlib.util
import math
import os

import asset_output
import palette

_spec = importlib.util.spec_from_file_location(
    "view_sprites", os.path.join(os.path.dirname(os.path.abspath(__file__)), "draw-view-sprites.py"))
vs = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(vs)
Canvas, circle, ring, ellipse, polygon, line, rounded, hexc = (
    vs.Canvas, vs.circle, vs.ring, vs.ellipse, vs.polygon, vs.line, vs.rounded, vs.hexc)

OUT = os.path.join("sprites", "Mobile")
WHITE = (1, 1, 1, 1)


def minus(shape, hole):
    return shape[0], lambda x, y: shape[1](x, y) and not hole[1](x, y)


def logo_mark(c):
    # three petals rising from one point: a burst of scent
    c.fill(circle(50, 50, 48), hexc(palette.digits("accent_deep")))
    for degrees, colour in ((-34, "C2ADFF"), (34, "C2ADFF"), (0, "FFFFFF")):
        a = math.radians(degrees)
        cx, cy = 50 + 16 * math.sin(a), 66 - 16 * math.cos(a)
        c.fill(ellipse(cx, cy, 11, 20, degrees), hexc(colour))


def device_hero(c):
    # the tabletop device seen from the front, on a soft floor shadow (200 x 160; units are width/100)
    c.fill(ellipse(50, 72, 40, 4), hexc(palette.digits("ink"), 0.12))
    c.fill(rounded(18, 18, 82, 72, 12), hexc(palette.digits("surface_inset")))
    c.fill(rounded(18, 18, 82, 30, 10), hexc(palette.digits("surface_disabled")))
    c.fill(rounded(30, 22, 70, 26, 2), hexc(palette.digits("ink_muted")))          # the vent
    c.fill(rounded(28, 38, 72, 58, 6), hexc("D3CAE2"))          # the cassette window
    for k in range(4):
        c.fill(rounded(32 + k * 10, 42, 38 + k * 10, 54, 2), hexc(("7A55D6", "9B7CFF", "C2ADFF", "A98BFF")[k]))
    c.fill(circle(50, 65, 2.4), hexc(palette.digits("success")))                # the status light
    c.fill(ring(50, 65, 3.2, 4.2), hexc(palette.digits("success"), 0.35))


def bluetooth(c):
    pts = [(30, 30), (68, 66), (50, 84), (50, 16), (68, 34), (30, 70)]
    for i in range(len(pts) - 1):
        c.fill(line(*pts[i], *pts[i + 1], 9), WHITE)



def battery_case(c):
    # the outline is drawn as four bars so the inside stays clear
    for box in ((8, 28, 84, 36), (8, 64, 84, 72), (8, 28, 16, 72), (76, 28, 84, 72)):
        c.fill(rounded(*box, 3), WHITE)
    c.fill(rounded(86, 40, 94, 60, 3), WHITE)


def battery_filled(right):
    # the charge as a bar from the left inside wall to `right` (70 is full)
    def draw(c):
        battery_case(c)
        c.fill(rounded(22, 42, right, 58, 3), WHITE)
    return draw


battery_outline = battery_filled(60)


def chevron_down(c):
    c.fill(line(26, 40, 50, 64, 11), WHITE)
    c.fill(line(50, 64, 74, 40, 11), WHITE)


def home(c):
    house = polygon([(50, 12), (90, 46), (80, 46), (80, 88), (20, 88), (20, 46), (10, 46)])
    c.fill(minus(house, rounded(42, 62, 58, 89, 4)), WHITE)


def flask(c):
    c.fill(rounded(36, 8, 64, 16, 3), WHITE)
    c.fill(polygon([(40, 14), (60, 14), (60, 40), (86, 84), (80, 92), (20, 92), (14, 84), (40, 40)]), WHITE)


def browse(c):
    for x, y in ((14, 14), (54, 14), (14, 54), (54, 54)):
        c.fill(rounded(x, y, x + 32, y + 32, 8), WHITE)


def preferences(c):
    for k in range(8):
        a = math.radians(k * 45)
        c.fill(line(50 + 30 * math.cos(a), 50 + 30 * math.sin(a), 50 + 42 * math.cos(a), 50 + 42 * math.sin(a), 14),
               WHITE)
    c.fill(ring(50, 50, 14, 32), WHITE)


def back_arrow(c):
    c.fill(line(20, 50, 80, 50, 10), WHITE)
    c.fill(line(20, 50, 46, 24, 10), WHITE)
    c.fill(line(20, 50, 46, 76, 10), WHITE)


def close_x(c):
    c.fill(line(24, 24, 76, 76, 10), WHITE)
    c.fill(line(76, 24, 24, 76, 10), WHITE)


def play(c):
    c.fill(polygon([(30, 18), (84, 50), (30, 82)]), WHITE)


def arrow_outward(c):
    c.fill(line(26, 74, 74, 26, 9), WHITE)
    c.fill(line(40, 24, 76, 24, 9), WHITE)
    c.fill(line(76, 24, 76, 60, 9), WHITE)


DRAWINGS = {
    "VirelLogoMark": (192, 192, logo_mark),
    "DeviceHero": (400, 320, device_hero),
    "Icon bluetooth_connected": (64, 64, bluetooth),
    "Icon battery": (64, 64, battery_outline),
    # the Home pill's levels: low (red in the app), half and full
    "Icon battery low": (64, 64, battery_filled(30)),
    "Icon battery half": (64, 64, battery_filled(46)),
    "Icon battery full": (64, 64, battery_filled(70)),
    "Icon keyboard_arrow_down": (64, 64, chevron_down),
    "Icon Home": (64, 64, home),
    "Icon Scent Lab": (64, 64, flask),
    "Icon Browse": (64, 64, browse),
    "Icon App Preferences": (64, 64, preferences),
    "Icon Back": (64, 64, back_arrow),
    "Icon Close": (64, 64, close_x),
    "Icon Play": (64, 64, play),
    "Icon Open Link": (64, 64, arrow_outward),
}


def main():
    root = asset_output.folder(__doc__)
    for name, (width, height, draw) in DRAWINGS.items():
        canvas = Canvas(width, height)
        draw(canvas)
        canvas.png(asset_output.path(root, OUT, name.replace(" ", "_") + ".png"))
        print("drew", name)


if __name__ == "__main__":
    main()
