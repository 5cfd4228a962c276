"""What the scene generators share: the rectangles of a node and the writer of a description file.
Imported by make-main-desktop-scene.py, make-main-mobile-scene.py and the modules beside them."""
import json


def rect(amin, amax, pivot=(0.5, 0.5), pos=(0, 0), size=(0, 0)):
    return {"anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(left=0, right=0, top=0, bottom=0):
    return rect((0, 0), (1, 1), (0.5, 0.5), ((left - right) / 2, (bottom - top) / 2), (-(left + right), -(top + bottom)))


def top_left(x, y, w, h):
    return rect((0, 1), (0, 1), (0, 1), (x, -y), (w, h))


class OneLine(list):
    """A list the writer keeps on one line, as a settings vector [x, y]."""


def dumps(value, ascii_only=True, depth=0):
    """As json.dumps with indent=1 (numbers as Python writes them: 0 and 0.0 stay apart), except
    that a OneLine list stays on one line."""
    inner = "\n" + " " * (depth + 1)
    if isinstance(value, OneLine):
        return json.dumps(value, ensure_ascii=ascii_only)
    if isinstance(value, dict) and value:
        items = (json.dumps(key, ensure_ascii=ascii_only) + ": " + dumps(item, ascii_only, depth + 1)
                 for key, item in value.items())
        return "{" + inner + ("," + inner).join(items) + "\n" + " " * depth + "}"
    if isinstance(value, list) and value:
        items = (dumps(item, ascii_only, depth + 1) for item in value)
        return "[" + inner + ("," + inner).join(items) + "\n" + " " * depth + "]"
    return json.dumps(value, ensure_ascii=ascii_only)


def write(path, description, ascii_only=True, final_newline=True):
    with open(path, "w", encoding="utf-8") as out:
        out.write(dumps(description, ascii_only) + ("\n" if final_newline else ""))
