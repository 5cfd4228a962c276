"""The app's shared colours, read from assets/style/palette.json; the C++ build reads the same file.
    palette.code("ink")   -> "#1E2030"  (scene files)
    palette.digits("ink") -> "1E2030"   (the sprite painters' hexc)"""
import json
import os

_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "style", "palette.json")
with open(_PATH, encoding="utf-8") as _file:
    COLORS = json.load(_file)["colors"]


def code(name):
    return COLORS[name]


def digits(name):
    return COLORS[name][1:]
