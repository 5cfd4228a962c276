#!/usr/bin/env python3
"""Writes the AdminApp editor panels as prefabs: the slider scent editor ("Scent Creator", one row
per cartridge channel) under assets/prefabs/admin/, and the play button's pause icon. Run after
changing a panel:
    python3 scripts/make-admin-editor-panels.py [--out ASSETS]"""
import json
import struct
import zlib

import asset_output
import palette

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


def label(name, text, r, size=palette.font_size("body"), color=INK, font="Inter-Regular", align="MidlineLeft"):
    return {"name": name, "rect": r, "components": [{"type": "UI.RichText", "text": text, "font": font, "fontSize": size,
                                                      "color": color, "alignment": align, "raycastTarget": False}]}


def field(name, path, r, hint, size=palette.font_size("compact"), content="Standard"):
    return {"name": name, "rect": r,
            "components": [{"type": "UI.RoundedImage", "color": FIELD, "radius": 8, "raycastTarget": True},
                           {"type": "UI.InputField", "contentType": content, "textComponent": path + "/Text",
                            "placeholder": path + "/Placeholder"}],
            "children": [label("Placeholder", hint, stretch((6, 0, 6, 0)), size, "#A7A2B8"),
                         label("Text", "", stretch((6, 0, 6, 0)), size, INK, "Inter-SemiBold")]}


def button(name, text, r, filled=True):
    return {"name": name, "rect": r,
            "components": [{"type": "UI.RoundedImage", "color": ACCENT if filled else palette.code("surface"), "radius": 18,
                            "raycastTarget": True},
                           {"type": "UI.Outline", "effectColor": ACCENT, "effectDistance": [1, -1]},
                           {"type": "UI.Button", "transition": "ColorTint"}],
            "children": [label("Label", text, stretch(), palette.font_size("compact"),
                               palette.code("surface") if filled else ACCENT, "Inter-SemiBold",
                               "Midline")]}


def slider_row(k, parent):
    path = f"{parent}/Channel Row {k}"
    top_left = lambda x, w: rect([0, 0.5], [0, 0.5], [0, 0.5], [x, 0], [w, 28])
    return {"name": f"Channel Row {k}", "rect": rect([0, 1], [1, 1], [0.5, 1], [0, 0], [0, 36]),
            "components": [{"type": "UI.Image", "color": palette.code("surface") + "00", "raycastTarget": True},
                           {"type": "UI.LayoutElement", "minHeight": 36, "preferredHeight": 36},
                           {"type": "UI.Slider", "minValue": 0, "maxValue": 100, "value": 0, "transition": "None",
                            "fillRect": path + "/Fill Area/Fill"}],
            "children": [
                label("Tube Name Text", "...", top_left(16, 70), palette.font_size("detail"), INK, "Inter-SemiBold"),
                {"name": "Track", "rect": rect([0, 0.5], [1, 0.5], [0, 0.5], [92, 0], [-252, 10]),
                 "components": [{"type": "UI.RoundedImage", "color": TRACK, "radius": 5, "raycastTarget": False}]},
                {"name": "Fill Area", "rect": rect([0, 0.5], [1, 0.5], [0, 0.5], [92, 0], [-252, 10]),
                 "children": [{"name": "Fill", "rect": stretch(),
                               "components": [{"type": "UI.RoundedImage", "color": ACCENT, "radius": 5,
                                               "raycastTarget": False}]}]},
                field("Intensity Input", path + "/Intensity Input", top_left(222, 38), "0", palette.font_size("detail"),
                      "IntegerNumber"),
                field("Note Input", path + "/Note Input", top_left(264, 60), "No Note", palette.font_size("caption")),
                {"name": "Preview Button", "rect": top_left(330, 28),
                 "components": [{"type": "UI.RoundedImage", "color": palette.code("accent_soft"), "radius": 14, "raycastTarget": True},
                                {"type": "UI.Button", "transition": "ColorTint"}],
                 "children": [{"name": "Icon", "rect": rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [1, 0], [12, 12]),
                               "components": [{"type": "UI.Image", "color": ACCENT, "sprite": "sprites/admin/icons/play",
                                               "preserveAspect": True, "raycastTarget": False}]}]},
            ]}


def name_field_with_clear():
    """The scent name field, its text clear of the round clear button at its right end."""
    name = field("_inputField", "_inputField", rect([0, 1], [1, 1], [0.5, 1], [0, -84], [-40, 40]), "Scent name",
                 palette.font_size("body"))
    for part in name["children"]:
        part["rect"] = stretch((6, 0, 40, 0))
    name["children"].append(
        {"name": "ClearNameButton", "rect": rect([1, 0.5], [1, 0.5], [1, 0.5], [-4, 0], [32, 32]),
         "components": [{"type": "UI.RoundedImage", "color": TRACK, "radius": 16, "raycastTarget": True},
                        {"type": "UI.Button", "transition": "ColorTint"}],
         "children": [{"name": "Icon", "rect": rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [14, 14]),
                       "components": [{"type": "UI.Image", "color": MUTED, "raycastTarget": False,
                                       "sprite": "sprites/admin/icons/close"}]}]})
    return name


def scent_creator():
    rows = "Slider Scroll/Viewport/scentSlidersParent"
    bottom = rect([0, 0], [1, 0], [0.5, 0], [0, 0], [0, 250])
    return {"root": {
        "name": "Scent Creator", "rect": stretch(),
        "components": [{"type": "UI.Image", "color": "#F6F4FB", "raycastTarget": True}],
        "children": [
            label("Title", "Scent Creator", rect([0, 1], [1, 1], [0.5, 1], [0, -44], [-40, 34]),
                  palette.font_size("headline"), INK, "Inter-Bold"),
            name_field_with_clear(),
            dict(label("Name Warning", "Use letters, digits, blanks and commas only",
                       rect([0, 1], [1, 1], [0.5, 1], [0, -126], [-40, 18]), palette.font_size("detail"), "#E5487A"),
                 active=False),
            label("Rows Header", "Channel            Intensity    Note", rect([0, 1], [1, 1], [0.5, 1], [0, -146],
                                                                        [-32, 16]), palette.font_size("caption"),
                  MUTED),
            {"name": "Slider Scroll", "rect": stretch((0, 250, 0, 166)),
             "components": [{"type": "UI.ScrollRect", "content": rows, "viewport": "Slider Scroll/Viewport",
                             "horizontal": False, "vertical": True, "movementType": "Clamped"},
                            {"type": "UI.Image", "color": palette.code("surface") + "00", "raycastTarget": True}],
             "children": [{"name": "Viewport", "rect": stretch(),
                           "components": [{"type": "UI.RectMask"}, {"type": "UI.Image", "color": palette.code("surface") + "00"}],
                           "children": [{"name": "scentSlidersParent", "rect": rect([0, 1], [1, 1], [0.5, 1], [0, 0], [0, 0]),
                                         "components": [{"type": "UI.VerticalLayoutGroup", "padding": [0, 0, 4, 8],
                                                         "spacing": 4, "childControlWidth": True,
                                                         "childControlHeight": True, "childForceExpandHeight": False,
                                                         "childForceExpandWidth": True},
                                                        {"type": "UI.ContentSizeFitter", "verticalFit": "PreferredSize"}],
                                         "children": [slider_row(k, rows) for k in range(CHANNELS)]}]}]},
            {"name": "Bottom Bar", "rect": bottom,
             "components": [{"type": "UI.Image", "color": palette.code("surface"), "raycastTarget": True}],
             "children": [
                 label("Send Rate Label", "Send rate (s)", rect([0, 1], [0, 1], [0, 1], [20, -12], [90, 28]),
                       palette.font_size("detail"), MUTED),
                 field("SendRateInput", "Bottom Bar/SendRateInput", rect([0, 1], [0, 1], [0, 1], [110, -12], [60, 28]),
                       "0.95", palette.font_size("compact"), "DecimalNumber"),
                 label("Burst Label", "Bursts", rect([0, 1], [0, 1], [0, 1], [196, -12], [60, 28]),
                       palette.font_size("detail"), MUTED),
                 field("PlayBurstInputField", "Bottom Bar/PlayBurstInputField",
                       rect([0, 1], [0, 1], [0, 1], [250, -12], [60, 28]), "3", palette.font_size("compact"),
                       "IntegerNumber"),
                 button("backButton", "Back", rect([0, 1], [0, 1], [0, 1], [20, -52], [76, 36]), False),
                 button("zeroButton", "Zero", rect([0, 1], [0, 1], [0, 1], [104, -52], [76, 36]), False),
                 button("previewButton", "Preview", rect([0, 1], [0, 1], [0, 1], [188, -52], [80, 36]), False),
                 button("saveButton", "Save", rect([0, 1], [0, 1], [0, 1], [276, -52], [80, 36])),
             ]},
        ]}}


# The editor works in units of a 1080-wide screen; the panel shows them scaled to its width.
EDITOR_SCALE = 375 / 1080
# The scent strip empty; the timeline tints it while it holds blocks.
EMPTY_STRIP = "#303134"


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


def clickable(node):
    node["components"].append({"type": "UI.Button", "transition": "None"})
    return node


def scroll(name, path, r, content_name, content_width, content_height, children, bg=palette.code("surface") + "00", bar=False):
    node = {"name": name, "rect": r,
            "components": [{"type": "UI.ScrollRect", "content": f"{path}/Viewport/{content_name}",
                            "viewport": f"{path}/Viewport", "horizontal": True, "vertical": False,
                            "movementType": "Clamped"},
                           {"type": "UI.Image", "color": bg, "raycastTarget": True}],
            "children": [{"name": "Viewport", "rect": stretch(),
                          "components": [{"type": "UI.RectMask"}, {"type": "UI.Image", "color": palette.code("surface") + "00"}],
                          "children": [{"name": content_name,
                                        "rect": rect([0, 0.5], [0, 0.5], [0, 0.5], [0, 0], [content_width, content_height]),
                                        "children": children}]}]}
    if bar:
        # A thin bar along the bottom edge that the playhead moves.
        node["components"][0]["horizontalScrollbar"] = f"{path}/Scrollbar"
        node["children"].append(
            {"name": "Scrollbar", "rect": rect([0, 0], [1, 0], [0.5, 0], [0, 0], [0, 8]),
             "components": [{"type": "UI.Image", "color": palette.code("surface") + "00", "raycastTarget": False},
                            {"type": "UI.Scrollbar", "transition": "None", "handleRect": f"{path}/Scrollbar/Sliding Area/Handle",
                             "direction": "LeftToRight"}],
             "children": [{"name": "Sliding Area", "rect": stretch(),
                           "children": [image("Handle", stretch(), "#6C4CF566", rounded=4)]}]})
    return node


def timeline():
    base = "Editor Area"
    dot = {"name": "TimelineDot", "rect": rect([0, 0.5], [0, 0.5], [0.5, 0.5], [0, 0], [150, 80]),
           "children": [image("dotImage", rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [14, 14]), "#B9B3CC",
                              rounded=7),
                        label("timeStampText", "0s", rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [150, 60]), 34,
                              MUTED, "Inter-SemiBold", "Midline")]}
    thumb = {"name": "MediaThumbnail", "rect": rect([0, 0.5], [0, 0.5], [0, 0.5], [0, 0], [157, 96]),
             "children": [{"name": "videoThumbnail", "rect": stretch((2, 4, 2, 4)),
                           "components": [{"type": "UI.RawImage", "color": palette.code("surface"), "raycastTarget": False}]},
                          dict(image("audioThumbnail", stretch((2, 4, 2, 4)), "#D9D2F7", "sprites/admin/icons/play"),
                               active=False)]}
    block = {"name": "ScentBlock", "rect": rect([0, 0.5], [0, 0.5], [0, 0.5], [0, 0], [228.89, 115]),
             "components": [{"type": "UI.Image", "color": ACCENT, "raycastTarget": True}],
             "children": [label("scentName", "", stretch((18, 0, 18, 0)), 34, palette.code("surface"), "Inter-SemiBold")]}
    area = {"name": base, "rect": dict(top(-92, 1080, 1500), scale=[EDITOR_SCALE, EDITOR_SCALE]),
            "children": [
                {"name": "MediaScreenHolder", "rect": top(0, 1080, 608),
                 "components": [{"type": "UI.Image", "color": "#15131D", "raycastTarget": False}],
                 "children": [
                     {"name": "videoPlayerScreen", "rect": rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [1080, 608]),
                      "components": [{"type": "UI.RawImage", "color": palette.code("surface"), "raycastTarget": False}],
                      "active": False},
                     dict(image("audioPlayerScreen", rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [608, 608]),
                                palette.code("surface")), active=False),
                     {"name": "fullscreenButton", "rect": rect([1, 1], [1, 1], [1, 1], [-24, -24], [90, 90]),
                      "components": [{"type": "UI.RoundedImage", "color": "#00000066", "radius": 45,
                                      "raycastTarget": True},
                                     {"type": "UI.Button", "transition": "ColorTint"}],
                      "children": [image("Icon", rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [44, 44]), palette.code("surface"),
                                         "sprites/admin/icons/link")]},
                     {"name": "emptyScreen", "rect": stretch(),
                      "children": [label("Empty Label", "Add a video or audio clip from the media library",
                                         stretch((60, 0, 60, 0)), 40, "#A7A2B8", "Inter-Regular", "Midline")]},
                 ]},
                clickable(scroll("Thumbnail Strip", f"{base}/Thumbnail Strip",
                                 top(-628, 1080, 96), "Thumbnails", 0, 96, [], bar=True)),
                scroll("Second Marks", f"{base}/Second Marks",
                       top(-736, 1080, 80), "Marks", 0, 80, []),
                clickable(scroll("Scent Strip", f"{base}/Scent Strip",
                                 top(-828, 1080, 140), "contentRoot", 0, 115, [], EMPTY_STRIP, bar=True)),
                label("timeStampField", "00:00", top(-1000, 300, 60, 40, 0), 44, INK, "Inter-SemiBold"),
                label("timeStampField227", "00:00", top(-1000, 300, 60, -40, 1), 44, MUTED, "Inter-Regular",
                      "MidlineRight"),
                {"name": "Time Slider", "rect": top(-1080, 1000, 60),
                 "components": [{"type": "UI.Image", "color": palette.code("surface") + "00", "raycastTarget": True},
                                {"type": "UI.Slider", "minValue": 0, "maxValue": 1, "value": 0, "transition": "None",
                                 "fillRect": f"{base}/Time Slider/Fill Area/Fill"}],
                 "children": [image("Track", rect([0, 0.5], [1, 0.5], [0.5, 0.5], [0, 0], [0, 16]), TRACK, rounded=8),
                              {"name": "Fill Area", "rect": rect([0, 0.5], [1, 0.5], [0.5, 0.5], [0, 0], [0, 16]),
                               "children": [image("Fill", stretch(), ACCENT, rounded=8)]}]},
                button_big("SelectTimelineMediaButton", "Video / Audio", top(-1220, 300, 90, 40, 0)),
                label("Zoom Label", "Zoom", top(-1190, 200, 40, -60, 1), 32, MUTED, "Inter-Regular", "MidlineRight"),
                {"name": "TimelineScalingSlider", "rect": top(-1240, 260, 50, -40, 1),
                 "components": [{"type": "UI.Image", "color": palette.code("surface") + "00", "raycastTarget": True},
                                {"type": "UI.Slider", "minValue": 0.25, "maxValue": 1, "value": 1,
                                 "transition": "None", "fillRect": f"{base}/TimelineScalingSlider/Fill Area/Fill",
                                 "handleRect": f"{base}/TimelineScalingSlider/Handle Area/Handle"}],
                 "children": [image("Track", rect([0, 0.5], [1, 0.5], [0.5, 0.5], [0, 0], [0, 12]), TRACK, rounded=6),
                              {"name": "Fill Area", "rect": rect([0, 0.5], [1, 0.5], [0.5, 0.5], [0, 0], [0, 12]),
                               "children": [image("Fill", stretch(), ACCENT, rounded=6)]},
                              {"name": "Handle Area", "rect": rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
                               "children": [image("Handle", rect([0, 0.5], [0, 0.5], [0.5, 0.5], [0, 0], [40, 40]),
                                                  palette.code("surface"), rounded=20)]}]},
                {"name": "MediaPlaybackButton", "rect": top(-1180, 150, 150),
                 "components": [{"type": "UI.RoundedImage", "color": ACCENT, "radius": 75, "raycastTarget": True},
                                {"type": "UI.Button", "transition": "ColorTint"}],
                 "children": [image("buttonImage", rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [6, 0], [56, 56]),
                                    palette.code("surface"), "sprites/admin/icons/play")]},
                {"name": "scentAddInstructionButton", "rect": top(-1360, 560, 110), "active": False,
                 "components": [{"type": "UI.RoundedImage", "color": palette.code("accent_soft"), "radius": 55, "raycastTarget": True},
                                {"type": "UI.Button", "transition": "ColorTint"}],
                 "children": [label("scentInstructionButtonStateLabel", "+ ADD SCENT", stretch(), 40, ACCENT,
                                    "Inter-SemiBold", "Midline")]},
                # Shown while the editor holds no clip; it opens the media library.
                {"name": "timelineAddMediaButton", "rect": top(-1360, 560, 110),
                 "components": [{"type": "UI.RoundedImage", "color": ACCENT, "radius": 55, "raycastTarget": True},
                                {"type": "UI.Button", "transition": "ColorTint"}],
                 "children": [label("Label", "+ ADD MEDIA", stretch(), 40, palette.code("surface"), "Inter-SemiBold", "Midline")]},
                {"name": "Editor Templates", "active": False, "rect": top(0, 10, 10), "children": [dot, block, thumb]},
            ]}
    return {"root": {
        "name": "Timeline", "rect": stretch(),
        "components": [{"type": "UI.Image", "color": "#F6F4FB", "raycastTarget": True}],
        "children": [
            label("Title", "Timeline", rect([0, 1], [1, 1], [0.5, 1], [0, -44], [-40, 34]),
                  palette.font_size("headline"), INK, "Inter-Bold"),
            area,
            # Leave, start a new scene, save.
            button("timelineCancelButton", "Cancel", rect([0, 0], [0, 0], [0, 0], [20, 40], [96, 36]), False),
            button("CreateSceneButton", "New scene", rect([0.5, 0], [0.5, 0], [0.5, 0], [0, 40], [110, 36]), False),
            button("timelineSaveButton", "Save", rect([1, 0], [1, 0], [1, 0], [-20, 40], [96, 36])),
            creator_tools(),
        ]}}


def tool_slider(name, path, y, low, high, value, unit_hint, notches=0):
    """A creator-tools slider row: caption, track with fill and handle, value read-out, notch marks."""
    marks = [image(f"Notch {i}", rect([(i + 1) / (high - low), 0.5], [(i + 1) / (high - low), 0.5], [0.5, 0.5], [0, 0],
                                      [4, 14]), "#B9B3CC") for i in range(notches)]
    return {"name": name, "rect": rect([0, 1], [1, 1], [0.5, 1], [0, y], [-40, 44]),
            "components": [{"type": "UI.Image", "color": palette.code("surface") + "00", "raycastTarget": True},
                           {"type": "UI.Slider", "minValue": low, "maxValue": high, "value": value, "transition": "None",
                            "fillRect": f"{path}/Fill Area/Fill", "handleRect": f"{path}/Handle Area/Handle"}],
            "children": [
                label("Caption", unit_hint, rect([0, 1], [0, 1], [0, 1], [0, 0], [120, 18]),
                      palette.font_size("detail"), MUTED),
                label("valueField", "", rect([1, 1], [1, 1], [1, 1], [0, 0], [80, 18]), palette.font_size("detail"),
                      INK, "Inter-SemiBold",
                      "MidlineRight"),
                image("Track", rect([0, 0], [1, 0], [0.5, 0], [0, 8], [0, 8]), TRACK, rounded=4),
                {"name": "Notches", "rect": rect([0, 0], [1, 0], [0.5, 0], [0, 5], [0, 14]), "children": marks},
                {"name": "Fill Area", "rect": rect([0, 0], [1, 0], [0.5, 0], [0, 8], [0, 8]),
                 "children": [image("Fill", stretch(), ACCENT, rounded=4)]},
                {"name": "Handle Area", "rect": rect([0, 0], [1, 0], [0.5, 0], [0, 12], [0, 0]),
                 "children": [image("Handle", rect([0, 0.5], [0, 0.5], [0.5, 0.5], [0, 0], [20, 20]), palette.code("surface"),
                                    rounded=10)]},
            ]}


def button_big(name, text, r):
    return {"name": name, "rect": r,
            "components": [{"type": "UI.RoundedImage", "color": palette.code("surface"), "radius": 45, "raycastTarget": True},
                           {"type": "UI.Outline", "effectColor": ACCENT, "effectDistance": [2, -2]},
                           {"type": "UI.Button", "transition": "ColorTint"}],
            "children": [label("Label", text, stretch(), 34, ACCENT, "Inter-SemiBold", "Midline")]}


def fullscreen_media_view():
    """The parent the editor's media screen moves under in its full-screen view, with its backdrop
    and close button; a 1080 x 2340 area shown at the screen's size."""
    return {"root": {
        "name": "QorGlobalParent", "tag": "QorGlobalParent", "rect": dict(rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [1080, 2340]),
                                                scale=[EDITOR_SCALE, EDITOR_SCALE]),
        "children": [
            dict(image("BlackBackground", stretch(), "#000000", raycast=True), active=False),
            {"name": "FullScreenPreviewControls", "rect": stretch(), "active": False,
             "children": [{"name": "FullscreenMediaCloseButton", "rect": top(-130, 110, 110, 60, 0),
                           "components": [{"type": "UI.RoundedImage", "color": palette.code("surface") + "22", "radius": 55,
                                           "raycastTarget": True},
                                          {"type": "UI.Button", "transition": "ColorTint"}],
                           "children": [image("Icon", rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [44, 44]),
                                              palette.code("surface"), "sprites/admin/icons/close")]}]},
        ]}}


def creator_tools():
    """The modal under the timeline that prepares the next block or edits the one under the playhead."""
    base = "ScentCreatorTools"
    return {"name": base, "rect": rect([0, 0], [1, 0], [0.5, 0], [0, 0], [0, 300]),
            "components": [{"type": "UI.RoundedImage", "color": palette.code("surface"), "radius": 18, "raycastTarget": True},
                           {"type": "UI.Shadow", "effectColor": "#1D1B2622", "effectDistance": [0, 3]}],
            "children": [
                label("scentCreatorStateLabel", "ADD SCENT", rect([0, 1], [1, 1], [0.5, 1], [0, -16], [-40, 24]),
                      palette.font_size("body_large"),
                      INK, "Inter-Bold"),
                button("scentModalCancelButton", "Close", rect([1, 1], [1, 1], [1, 1], [-16, -12], [68, 30]), False),
                {"name": "scentSelectionButton", "rect": rect([0, 1], [1, 1], [0.5, 1], [0, -52], [-40, 36]),
                 "components": [{"type": "UI.RoundedImage", "color": FIELD, "radius": 10, "raycastTarget": True}],
                 "children": [label("selectionNameField", "SELECT SCENT", stretch((12, 0, 12, 0)),
                                    palette.font_size("compact"), INK,
                                    "Inter-SemiBold")]},
                label("Selection Hint", "Choose a scent with + on a scent card", rect([0, 1], [1, 1], [0.5, 1],
                      [0, -90], [-40, 16]), palette.font_size("caption"), MUTED),
                tool_slider("scentDurationSlider", f"{base}/scentDurationSlider", -112, 3, 10, 3, "Duration", 7),
                tool_slider("scentIntensitySlider", f"{base}/scentIntensitySlider", -166, 0, 10, 5, "Intensity"),
                button("scentRemoveButton", "Remove", rect([0, 0], [0, 0], [0, 0], [20, 20], [100, 40]), False),
                button("scentCreateButton", "ADD SCENT", rect([1, 0], [1, 0], [1, 0], [-20, 20], [140, 40])),
            ]}


def write(root, name, content):
    with open(asset_output.path(root, "prefabs", "admin", name + ".json"), "w") as out:
        json.dump(content, out, indent=1)
        out.write("\n")


def fullscreen_playback():
    controls = "Controls"
    return {"root": {
        "name": "fullscreenScentPreview", "rect": stretch(),
        "components": [{"type": "UI.Image", "color": "#0B0A10", "raycastTarget": True}],
        "children": [
            {"name": "backgroundButton", "rect": stretch(),
             "components": [{"type": "UI.Image", "color": "#00000000", "raycastTarget": True},
                            {"type": "UI.Button", "transition": "None"}]},
            {"name": "videoImage", "rect": rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 40], [375, 211]),
             "components": [{"type": "UI.RawImage", "color": palette.code("surface"), "raycastTarget": False}]},
            dict(image("audioImage", rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 40], [220, 220]), palette.code("surface"),
                       rounded=24), active=False),
            {"name": controls, "rect": stretch(),
             "components": [{"type": "UI.CanvasGroup", "alpha": 0}],
             "children": [
                 {"name": "closeButton", "rect": top(-44, 40, 40, 20, 0),
                  "components": [{"type": "UI.RoundedImage", "color": palette.code("surface") + "22", "radius": 20, "raycastTarget": True},
                                 {"type": "UI.Button", "transition": "ColorTint"}],
                  "children": [image("Icon", rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [16, 16]), palette.code("surface"),
                                     "sprites/admin/icons/close")]},
                 {"name": "timelineSlider", "rect": rect([0, 0], [1, 0], [0.5, 0], [0, 150], [-48, 24]),
                  "components": [{"type": "UI.Slider", "minValue": 0, "maxValue": 1, "value": 0,
                                  "transition": "None", "fillRect": f"{controls}/timelineSlider/Fill Area/Fill"}],
                  "children": [image("Track", rect([0, 0.5], [1, 0.5], [0.5, 0.5], [0, 0], [0, 6]), palette.code("surface") + "33",
                                     rounded=3),
                               {"name": "Fill Area", "rect": rect([0, 0.5], [1, 0.5], [0.5, 0.5], [0, 0], [0, 6]),
                                "children": [image("Fill", stretch(), "#B9A8FF", rounded=3)]}]},
                 label("currentTimeField", "00:00", rect([0, 0], [0, 0], [0, 0], [24, 118], [100, 24]),
                       palette.font_size("compact"),
                       palette.code("surface"), "Inter-SemiBold"),
                 label("timeLeftField", "00:00", rect([1, 0], [1, 0], [1, 0], [-24, 118], [100, 24]),
                       palette.font_size("compact"),
                       palette.code("surface") + "AA", "Inter-Regular", "MidlineRight"),
                 {"name": "playButton", "rect": rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 40], [72, 72]),
                  "components": [{"type": "UI.RoundedImage", "color": palette.code("surface") + "33", "radius": 36, "raycastTarget": True},
                                 {"type": "UI.Button", "transition": "ColorTint"}],
                  "children": [image("buttonImage", rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [2, 0], [28, 28]),
                                     palette.code("surface"), "sprites/admin/icons/pause")]},
             ]},
        ]}}


def write_pause_icon(root):
    """The play button's pause picture: two white bars on a clear 64 x 64 square, as the play icon."""
    size = 64
    rows = b"".join(b"\x00" + b"".join(b"\xff\xff\xff\xff" if 12 <= y < 52 and (14 <= x < 26 or 38 <= x < 50)
                                       else b"\xff\xff\xff\x00" for x in range(size)) for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(asset_output.path(root, "sprites", "admin", "icons", "pause.png"), "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    assets = asset_output.folder(__doc__)
    write_pause_icon(assets)
    write(assets, "ScentCreatorPanel", scent_creator())
    write(assets, "TimelinePanel", timeline())
    write(assets, "FullscreenPlaybackPanel", fullscreen_playback())
    write(assets, "FullscreenMediaView", fullscreen_media_view())
