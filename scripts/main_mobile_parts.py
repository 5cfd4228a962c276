"""The kinds of node the phone's designed scene (assets/scenes/MainMobile.json) is made of, its
colours and its common sizes. The phone lays most screens out with layout groups, so a node placed by
its parent's group has no rectangle (rect None). Imported by make-main-mobile-scene.py and the
main_mobile_* modules beside it."""
import palette
from scene_json import rect, stretch

INK = palette.code("ink")
INK_SECONDARY = palette.code("ink_secondary")
INK_TERTIARY = palette.code("ink_tertiary")
INK_MUTED = palette.code("ink_muted")
SURFACE = palette.code("surface")
PAGE = palette.code("surface_neutral")
SURFACE_SUBTLE = palette.code("surface_subtle")
BORDER = palette.code("border")
ACCENT = palette.code("accent")
ACCENT_DEEP = palette.code("accent_deep")
ACCENT_PRESSED = palette.code("accent_pressed")
ACCENT_TINT = palette.code("accent_tint")
ALERT = palette.code("alert")
SUCCESS = palette.code("success")
# The type scale's sizes.
CAPTION, DETAIL, COMPACT, BODY, CONTROL, BODY_LARGE, TITLE, HEADING, HEADLINE, DISPLAY = (
    palette.font_size(role) for role in ("caption", "detail", "compact", "body", "control", "body_large", "title",
                                          "heading", "headline", "display"))
# Colours of the phone's own that the palette does not name.
MUTED = "#6B6880"
CASSETTE_TEXT = "#5B5E70"
HERO_BACKDROP = "#EBE6F5"
PROGRESS_TRACK = "#E3DDF3"
STATUS_GREEN = "#34C759"
STATUS_YELLOW = "#F2B820"
STATUS_RED = "#E54040"
CLEAR = [0, 0, 0, 0]
CLEAR_WHITE = [1, 1, 1, 0]
# A screen dimmed under the device menu or a drawer.
DIM = [0.12, 0.13, 0.19, 0.4]

SPRITES = "sprites/Mobile/"
# The phone's reference canvas.
CANVAS_SIZE = [375, 812]
SCREEN_INSET = 27
CARD_RADIUS = 20
PILL_RADIUS = 24
ICON = 24


class Below(str):
    """A reference to the node at this path below the node holding it ("" is that node), written
    out as the path from the scene's root once the tree is built."""


def resolve_paths(n, path):
    """Writes every Below reference under n (at path from the root) as a path from the root."""
    for component in n.get("components", []):
        for key, value in component.items():
            if isinstance(value, Below):
                component[key] = path + ("/" + value if value else "")
    for child in n.get("children", []):
        # An unnamed prefab instance keeps its prefab's name, which is not known here.
        if "name" in child:
            resolve_paths(child, (path + "/" if path else "") + child["name"])


def node(name, r, components=None, children=(), active=None):
    """A node; r None when its parent's layout group places it, components None for a node that only
    holds others (an explicit [] is written out)."""
    n = {"name": name}
    if active is not None:
        n["active"] = active
    if r is not None:
        n["rect"] = r
    if components is not None:
        n["components"] = list(components)
    if children:
        n["children"] = list(children)
    return n


def hidden(n):
    """Marks a built node inactive, its "active" written after its other fields (the drawer and the
    device rows the code shows when needed)."""
    n["active"] = False
    return n


# --- Rectangles beyond scene_json's ---
def whole():
    """The parent's whole area (stretch() with its zeros written as whole numbers)."""
    return rect((0, 0), (1, 1))


def sized(w, h):
    """A size only; the parent's layout group places it."""
    return {"sizeDelta": [w, h]}


def centre(x, y, w, h):
    return rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (x, y), (w, h))


def top_centre(y, w, h):
    return rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -y), (w, h))


def top_band(top, h, inset=0):
    """Full width less inset on each side, top below the parent's top (centred: x is 0.0, as stretch()
    writes it)."""
    return rect((0, 1), (1, 1), (0.5, 1), (0.0, -top), (-2 * inset, h))


def bottom_band(bottom, h, inset=0):
    return rect((0, 0), (1, 0), (0.5, 0), (0.0, bottom), (-2 * inset, h))


def list_top():
    """The top of a scrolled list that grows downwards with its content."""
    return rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 0))


def left_middle(x, w, h):
    return rect((0, 0.5), (0, 0.5), (0, 0.5), (x, 0), (w, h))


def right_middle(inset, w, h):
    return rect((1, 0.5), (1, 0.5), (1, 0.5), (-inset, 0), (w, h))


def beside_icon(left, right):
    """Full height, from left to right short of the parent's right edge: a row's text after its icon."""
    return rect((0, 0), (1, 1), (0, 0.5), (left, 0), (-(left + right), 0))


# --- Components ---
def component(kind, **fields):
    return {"type": kind, **fields}


def label(value, size, font, color=INK, align="TopLeft", **more):
    """Rich text; align None leaves the alignment at its default."""
    c = {"type": "UI.RichText", "text": value, "font": font, "fontSize": size, "color": color}
    if align is not None:
        c["alignment"] = align
    c["raycastTarget"] = False
    c.update(more)
    return c


def text(name, r, value, size, font, color=INK, align="TopLeft", **more):
    return node(name, r, [label(value, size, font, color, align, **more)])


def fill(color, hit=False):
    return {"type": "UI.Image", "color": color, "raycastTarget": hit}


def tint(color):
    return {"type": "UI.Image", "color": color}


def icon(sprite, color, hit=False):
    """A sprite under SPRITES (or a path with a folder) drawn in color."""
    return {"type": "UI.Image", "color": color, "raycastTarget": hit,
            "sprite": sprite if "/" in sprite else SPRITES + sprite, "preserveAspect": True}


def glyph(sprite, color=None):
    """A sprite (a full asset path) in its own colours, or tinted."""
    c = {"type": "UI.Image", "sprite": sprite}
    if color is not None:
        c["color"] = color
    c.update(preserveAspect=True, raycastTarget=False)
    return c


def rounded(color, radius, hit=False):
    return {"type": "UI.RoundedImage", "color": color, "radius": radius, "raycastTarget": hit}


def panel(color, radius):
    """A rounded shape that takes pointer hits, as a card or a button face."""
    return {"type": "UI.RoundedImage", "color": color, "radius": radius}


def outlined(color, radius, outline):
    return {"type": "UI.RoundedImage", "color": color, "radius": radius, "raycastTarget": True,
            "outlineWidth": 1, "outlineColor": outline}


def circle(color, radius):
    return {"type": "UI.RoundedImage", "color": color, "radius": radius, "shape": "Circle"}


def shadow(alpha=0.08, y=-3):
    return {"type": "UI.Shadow", "effectColor": [0.29, 0.2, 0.47, alpha], "effectDistance": [0, y]}


def button(target=""):
    """A button tinting the graphic at target below it ("" itself; None: no target graphic)."""
    if target is None:
        return {"type": "UI.Button"}
    return {"type": "UI.Button", "targetGraphic": Below(target)}


def layout(**fields):
    return component("UI.LayoutElement", **fields)


def fit_height():
    return component("UI.ContentSizeFitter", verticalFit="PreferredSize")


def _group(kind, padding, spacing, expand_width, expand_height, align):
    return component(kind, padding=list(padding), spacing=spacing, childControlWidth=True, childControlHeight=True,
                     childForceExpandWidth=expand_width, childForceExpandHeight=expand_height,
                     childAlignment=align)


def column(padding=(0, 0, 0, 0), spacing=0, expand_width=True, expand_height=False, align="UpperLeft"):
    """A vertical layout group; padding is left, right, top, bottom."""
    return _group("UI.VerticalLayoutGroup", padding, spacing, expand_width, expand_height, align)


def row(padding=(0, 0, 0, 0), spacing=0, expand_width=True, expand_height=True, align="MiddleLeft"):
    return _group("UI.HorizontalLayoutGroup", padding, spacing, expand_width, expand_height, align)


# --- Repeated kinds of node ---
def scroll_view(name, list_name, list_layout, items, height=None, elastic=True):
    """A vertical scroll view over a list that grows with its items; height None fills what its
    parent's column leaves."""
    scroll = component("UI.ScrollRect", content=Below("Viewport/" + list_name), viewport=Below("Viewport"),
                       horizontal=False, vertical=True)
    if elastic:
        scroll["movementType"] = "Elastic"
    scroll.update(inertia=True, scrollSensitivity=24)
    size = layout(flexibleHeight=1) if height is None else layout(preferredHeight=height)
    return node(name, None, [scroll, fill(CLEAR, hit=True), size], [
        node("Viewport", stretch(), [component("UI.RectMask"), fill(CLEAR, hit=True)], [
            node(list_name, list_top(), [list_layout, fit_height()], items)])])

