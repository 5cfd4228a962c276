#!/usr/bin/env python3
"""Writes the AdminApp editor panels as prefabs: the slider scent editor ("Scent Creator", one row
per cartridge channel) under assets/prefabs/admin/. Run from the repository root."""
import json
import os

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


def write(name, content):
    path = os.path.join("assets", "prefabs", "admin", name + ".json")
    with open(path, "w") as out:
        json.dump(content, out, indent=1)
        out.write("\n")


if __name__ == "__main__":
    write("ScentCreatorPanel", scent_creator())
