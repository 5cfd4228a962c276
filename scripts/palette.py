"""The app's shared colours and type scale, read from assets/style/palette.json and type.json; the
C++ build reads the same files.
    palette.code("ink")        -> "#1E2030"  (scene files)
    palette.digits("ink")      -> "1E2030"   (the sprite painters' hexc)
    palette.font_size("body")  -> 14         (scene files)"""
import json
import os

_STYLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "style")


def _load(name):
    with open(os.path.join(_STYLE, name), encoding="utf-8") as file:
        return json.load(file)


COLORS = _load("palette.json")["colors"]
TYPE_SCALE = _load("type.json")["roles"]


def code(name):
    return COLORS[name]


def digits(name):
    return COLORS[name][1:]


def font_size(role):
    return TYPE_SCALE[role]["size"]
