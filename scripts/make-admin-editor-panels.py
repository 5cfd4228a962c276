#!/usr/bin/env python3
"""Writes the AdminApp editor panels as prefabs: the slider scent editor ("Scent Creator", one row
per cartridge channel) under assets/prefabs/admin/. Run from the repository root."""
import json
import os
import struct
import zlib

CHANNELS = 16
INK, MUTED, ACCENT, FIELD, TRACK = "#1D1B26", "#726E85", "#6C4CF5", "#F1EFF7", "#E6E2F2"


def rect(anchor_min, anchor_max, pivot, pos=None, size=None, offset_min=None, offset_max=None):
    r = {"anchorMin": anchor_min, "anchorMax": anchor_max, "pivot": pivot}
    if pos is not None:
        r["anchoredPosition"] = pos
    if size is not None:
        r["sizeDelta"] = size
    if offset_min is not None:
        r["offsetMin"], r["offsetMax"] = offset_min, offset_max
    return r


def stretch(inset=(0, 0, 0, 0)):
    left, bottom, right, top = inset
    return rect([0, 0], [1, 1], [0.5, 0.5], offset_min=[left, bottom], offset_max=[-right, -top])


def label(name, text, r, size=14, color=INK, font="Inter-Regular", align="MidlineLeft"):
    return {"name": name, "rect": r, "components": [{"type": "UI.RichText", "text": text, "font": font, "fontSize": size,
                                                      "color": color, "alignment": align, "raycastTarget": False}]}


def field(name, path, r, hint, size=13, content="Standard"):
    return {"name": name, "rect": r,
            "components": [{"type": "UI.RoundedImage", "color": FIELD, "radius": 8, "raycastTarget": True},
                           {"type": "UI.InputField", "contentType": content, "textComponent": path + "/Text",
                            "placeholder": path + "/Placeholder"}],
            "children": [label("Placeholder", hint, stretch((6, 0, 6, 0)), size, "#A7A2B8"),
                         label("Text", "", stretch((6, 0, 6, 0)), size, INK, "Inter-SemiBold")]}


def button(name, text, r, filled=True):
    return {"name": name, "rect": r,
            "components": [{"type": "UI.RoundedImage", "color": ACCENT if filled else "#FFFFFF", "radius": 18,
                            "raycastTarget": True},
                           {"type": "UI.Outline", "effectColor": ACCENT, "effectDistance": [1, -1]},
                           {"type": "UI.Button", "transition": "ColorTint"}],
            "children": [label("Label", text, stretch(), 13, "#FFFFFF" if filled else ACCENT, "Inter-SemiBold",
                               "Midline")]}


def slider_row(k, parent):
    path = f"{parent}/Channel Row {k}"
    top_left = lambda x, w: rect([0, 0.5], [0, 0.5], [0, 0.5], [x, 0], [w, 28])
    return {"name": f"Channel Row {k}", "rect": rect([0, 1], [1, 1], [0.5, 1], [0, 0], [0, 36]),
            "components": [{"type": "UI.Image", "color": "#FFFFFF00", "raycastTarget": True},
                           {"type": "UI.LayoutElement", "minHeight": 36, "preferredHeight": 36},
                           {"type": "UI.Slider", "minValue": 0, "maxValue": 100, "value": 0, "transition": "None",
                            "fillRect": path + "/Fill Area/Fill"}],
            "children": [
                label("Tube Name Text", "...", top_left(16, 70), 12, INK, "Inter-SemiBold"),
                {"name": "Track", "rect": rect([0, 0.5], [1, 0.5], [0, 0.5], [92, 0], [-252, 10]),
                 "components": [{"type": "UI.RoundedImage", "color": TRACK, "radius": 5, "raycastTarget": False}]},
                {"name": "Fill Area", "rect": rect([0, 0.5], [1, 0.5], [0, 0.5], [92, 0], [-252, 10]),
                 "children": [{"name": "Fill", "rect": stretch(),
                               "components": [{"type": "UI.RoundedImage", "color": ACCENT, "radius": 5,
                                               "raycastTarget": False}]}]},
                field("Intensity Input", path + "/Intensity Input", top_left(222, 38), "0", 12, "IntegerNumber"),
                field("Note Input", path + "/Note Input", top_left(264, 60), "No Note", 11),
                {"name": "Preview Button", "rect": top_left(330, 28),
                 "components": [{"type": "UI.RoundedImage", "color": "#EFEAFF", "radius": 14, "raycastTarget": True},
                                {"type": "UI.Button", "transition": "ColorTint"}],
                 "children": [{"name": "Icon", "rect": rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [1, 0], [12, 12]),
                               "components": [{"type": "UI.Image", "color": ACCENT, "sprite": "sprites/admin/icons/play",
                                               "preserveAspect": True, "raycastTarget": False}]}]},
            ]}


def scent_creator():
    rows = "Slider Scroll/Viewport/scentSlidersParent"
    bottom = rect([0, 0], [1, 0], [0.5, 0], [0, 0], [0, 250])
    return {"root": {
        "name": "Scent Creator", "rect": stretch(),
        "components": [{"type": "UI.Image", "color": "#F6F4FB", "raycastTarget": True}],
        "children": [
            label("Title", "Scent Creator", rect([0, 1], [1, 1], [0.5, 1], [0, -44], [-40, 34]), 26, INK, "Inter-Bold"),
            field("_inputField", "_inputField", rect([0, 1], [1, 1], [0.5, 1], [0, -84], [-40, 40]), "Scent name", 14),
            dict(label("Name Warning", "Use letters, digits, blanks and commas only",
                       rect([0, 1], [1, 1], [0.5, 1], [0, -126], [-40, 18]), 12, "#E5487A"), active=False),
            label("Rows Header", "Channel            Intensity    Note", rect([0, 1], [1, 1], [0.5, 1], [0, -146],
                                                                        [-32, 16]), 11, MUTED),
            {"name": "Slider Scroll", "rect": stretch((0, 250, 0, 166)),
             "components": [{"type": "UI.ScrollRect", "content": rows, "viewport": "Slider Scroll/Viewport",
                             "horizontal": False, "vertical": True, "movementType": "Clamped"},
                            {"type": "UI.Image", "color": "#FFFFFF00", "raycastTarget": True}],
             "children": [{"name": "Viewport", "rect": stretch(),
                           "components": [{"type": "UI.RectMask"}, {"type": "UI.Image", "color": "#FFFFFF00"}],
                           "children": [{"name": "scentSlidersParent", "rect": rect([0, 1], [1, 1], [0.5, 1], [0, 0], [0, 0]),
                                         "components": [{"type": "UI.VerticalLayoutGroup", "padding": [0, 0, 4, 8],
                                                         "spacing": 4, "childControlWidth": True,
                                                         "childControlHeight": True, "childForceExpandHeight": False,
                                                         "childForceExpandWidth": True},
                                                        {"type": "UI.ContentSizeFitter", "verticalFit": "PreferredSize"}],
                                         "children": [slider_row(k, rows) for k in range(CHANNELS)]}]}]},
            {"name": "Bottom Bar", "rect": bottom,
             "components": [{"type": "UI.Image", "color": "#FFFFFF", "raycastTarget": True}],
             "children": [
                 label("Send Rate Label", "Send rate (s)", rect([0, 1], [0, 1], [0, 1], [20, -12], [90, 28]), 12, MUTED),
                 field("SendRateInput", "Bottom Bar/SendRateInput", rect([0, 1], [0, 1], [0, 1], [110, -12], [60, 28]),
                       "0.95", 13, "DecimalNumber"),
                 label("Burst Label", "Bursts", rect([0, 1], [0, 1], [0, 1], [196, -12], [60, 28]), 12, MUTED),
                 field("PlayBurstInputField", "Bottom Bar/PlayBurstInputField",
                       rect([0, 1], [0, 1], [0, 1], [250, -12], [60, 28]), "3", 13, "IntegerNumber"),
                 button("backButton", "Back", rect([0, 1], [0, 1], [0, 1], [20, -52], [76, 36]), False),
                 button("zeroButton", "Zero", rect([0, 1], [0, 1], [0, 1], [104, -52], [76, 36]), False),
                 button("previewButton", "Preview", rect([0, 1], [0, 1], [0, 1], [188, -52], [80, 36]), False),
                 button("saveButton", "Save", rect([0, 1], [0, 1], [0, 1], [276, -52], [80, 36])),
             ]},
        ]}}


# The editor works in units of a 1080-wide screen; the panel shows them scaled to its width.
EDITOR_SCALE = 375 / 1080


def top(y, w, h, x=0, anchor_x=0.5):
    return rect([anchor_x, 1], [anchor_x, 1], [anchor_x, 1], [x, y], [w, h])


def image(name, r, color, sprite=None, raycast=False, rounded=0):
    c = {"type": "UI.RoundedImage" if rounded else "UI.Image", "color": color, "raycastTarget": raycast}
    if rounded:
        c["radius"] = rounded
    if sprite:
        c["sprite"] = sprite
        c["preserveAspect"] = True
    return {"name": name, "rect": r, "components": [c]}


def scroll(name, path, r, content_name, content_width, content_height, children, bg="#FFFFFF00"):
    return {"name": name, "rect": r,
            "components": [{"type": "UI.ScrollRect", "content": f"{path}/Viewport/{content_name}",
                            "viewport": f"{path}/Viewport", "horizontal": True, "vertical": False,
                            "movementType": "Clamped"},
                           {"type": "UI.Image", "color": bg, "raycastTarget": True}],
            "children": [{"name": "Viewport", "rect": stretch(),
                          "components": [{"type": "UI.RectMask"}, {"type": "UI.Image", "color": "#FFFFFF00"}],
                          "children": [{"name": content_name,
                                        "rect": rect([0, 0.5], [0, 0.5], [0, 0.5], [0, 0], [content_width, content_height]),
                                        "children": children}]}]}


def timeline():
    base = "Editor Area"
    dot = {"name": "TimelineDot", "rect": rect([0, 0.5], [0, 0.5], [0, 0.5], [0, 0], [157, 80]),
           "children": [image("dotImage", rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [14, 14]), "#B9B3CC",
                              rounded=7),
                        label("timeStampText", "0s", rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [150, 60]), 34,
                              MUTED, "Inter-SemiBold", "Midline")]}
    block = {"name": "ScentBlock", "rect": rect([0, 0.5], [0, 0.5], [0, 0.5], [0, 0], [228.89, 115]),
             "components": [{"type": "UI.RoundedImage", "color": ACCENT, "radius": 22, "raycastTarget": True}],
             "children": [label("scentName", "", stretch((18, 0, 18, 0)), 34, "#FFFFFF", "Inter-SemiBold")]}
    area = {"name": base, "rect": dict(top(-92, 1080, 1500), scale=[EDITOR_SCALE, EDITOR_SCALE]),
            "children": [
                {"name": "MediaScreenHolder", "rect": top(0, 1080, 608),
                 "components": [{"type": "UI.Image", "color": "#15131D", "raycastTarget": False}],
                 "children": [
                     {"name": "videoPlayerScreen", "rect": rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [1080, 608]),
                      "components": [{"type": "UI.RawImage", "color": "#FFFFFF", "raycastTarget": False}],
                      "active": False},
                     dict(image("audioPlayerScreen", rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [608, 608]),
                                "#FFFFFF"), active=False),
                     {"name": "emptyScreen", "rect": stretch(),
                      "children": [label("Empty Label", "Add a video or audio clip from the media library",
                                         stretch((60, 0, 60, 0)), 40, "#A7A2B8", "Inter-Regular", "Midline")]},
                 ]},
                scroll("Thumbnail Strip", f"{base}/Thumbnail Strip",
                       top(-628, 1080, 96), "Thumbnails", 0, 96, []),
                scroll("Second Marks", f"{base}/Second Marks",
                       top(-736, 1080, 80), "Marks", 0, 80, []),
                scroll("Scent Strip", f"{base}/Scent Strip",
                       top(-828, 1080, 140), "contentRoot", 0, 115, [], "#EFEAFF"),
                label("timeStampField", "00:00", top(-1000, 300, 60, 40, 0), 44, INK, "Inter-SemiBold"),
                label("timeStampField227", "00:00", top(-1000, 300, 60, -40, 1), 44, MUTED, "Inter-Regular",
                      "MidlineRight"),
                {"name": "Time Slider", "rect": top(-1080, 1000, 60),
                 "components": [{"type": "UI.Slider", "minValue": 0, "maxValue": 1, "value": 0, "transition": "None",
                                 "fillRect": f"{base}/Time Slider/Fill Area/Fill"}],
                 "children": [image("Track", rect([0, 0.5], [1, 0.5], [0.5, 0.5], [0, 0], [0, 16]), TRACK, rounded=8),
                              {"name": "Fill Area", "rect": rect([0, 0.5], [1, 0.5], [0.5, 0.5], [0, 0], [0, 16]),
                               "children": [image("Fill", stretch(), ACCENT, rounded=8)]}]},
                {"name": "MediaPlaybackButton", "rect": top(-1180, 150, 150),
                 "components": [{"type": "UI.RoundedImage", "color": ACCENT, "radius": 75, "raycastTarget": True},
                                {"type": "UI.Button", "transition": "ColorTint"}],
                 "children": [image("buttonImage", rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [6, 0], [56, 56]),
                                    "#FFFFFF", "sprites/admin/icons/play")]},
                {"name": "Editor Templates", "active": False, "rect": top(0, 10, 10), "children": [dot, block]},
            ]}
    return {"root": {
        "name": "Timeline", "rect": stretch(),
        "components": [{"type": "UI.Image", "color": "#F6F4FB", "raycastTarget": True}],
        "children": [
            label("Title", "Timeline", rect([0, 1], [1, 1], [0.5, 1], [0, -44], [-40, 34]), 26, INK, "Inter-Bold"),
            area,
        ]}}


def write(name, content):
    path = os.path.join("assets", "prefabs", "admin", name + ".json")
    with open(path, "w") as out:
        json.dump(content, out, indent=1)
        out.write("\n")


def write_pause_icon():
    """The play button's pause picture: two white bars on a clear 64 x 64 square, as the play icon."""
    size = 64
    rows = b"".join(b"\x00" + b"".join(b"\xff\xff\xff\xff" if 12 <= y < 52 and (14 <= x < 26 or 38 <= x < 50)
                                       else b"\xff\xff\xff\x00" for x in range(size)) for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(os.path.join("assets", "sprites", "admin", "icons", "pause.png"), "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    write_pause_icon()
    write("ScentCreatorPanel", scent_creator())
    write("TimelinePanel", timeline())
