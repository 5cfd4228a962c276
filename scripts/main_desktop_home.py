"""The Home screen of assets/scenes/MainDesktop.json: the left main menu, the top navigation with the
current device, battery, status and the top-right button, the home menu, the scent-lab cards, the
device-selection overlay, the dimming layer and the cassette and scent category modals. On the
1600x900 canvas of a 1920x1080 display the main area is 1176 wide at the right, the left column
takes the rest. Imported by make-main-desktop-scene.py."""
import copy
import json
import os
import palette

from asset_output import REPO_ASSETS
from scene_json import rect, stretch, top_left

INK = palette.code("ink")
BODY = palette.code("ink_secondary")
MUTED = "#6B6880"
LAVENDER = palette.code("accent_pressed")
PRIMARY = palette.code("accent_outline")
PRIMARY_DARK = palette.code("accent_deep")
SURFACE = palette.code("surface")
PAGE = "#F4F1FB"
GREEN = palette.code("success")
YELLOW = "#E0A526"
RED = palette.code("danger")
SPRITES = "sprites/Mobile/"


def node(name, r, components=(), children=(), active=True):
    n = {"name": name, "rect": r, "components": list(components), "children": list(children)}
    if not active:
        n["active"] = False
    return n


def text(name, r, value, size=palette.font_size("body_large"), font="Inter-Regular", color=INK, align="TopLeft",
         wrap=True):
    c = {"type": "UI.RichText", "text": value, "font": font, "fontSize": size, "color": color, "alignment": align,
         "raycastTarget": False}
    if not wrap:
        c["wordWrapping"] = False
    return node(name, r, [c])


def rounded(color, radius):
    return {"type": "UI.RoundedImage", "color": color, "radius": radius}


def image(sprite, color=INK):
    return {"type": "UI.Image", "sprite": SPRITES + sprite, "color": color, "preserveAspect": True,
            "raycastTarget": False}


def shadow():
    return {"type": "UI.Shadow", "effectColor": [0.29, 0.2, 0.47, 0.08], "effectDistance": [0, -3]}


def card(name, r, children, active=True, color=SURFACE):
    return node(name, r, [rounded(color, 20), shadow()], children, active)


def pill_button(name, r, caption, primary=True):
    label = SURFACE if primary else INK
    # A secondary button is white with an outline, so it reads as a button on the tinted cards too.
    fill = rounded(INK, 12) if primary else {"type": "UI.RoundedImage", "color": SURFACE, "radius": 12,
                                             "outlineWidth": 1, "outlineColor": PRIMARY}
    return node(name, r, [fill, {"type": "UI.Button"}],
                [text("Text", stretch(), caption, palette.font_size("control"), "Inter-SemiBold", label, "Center")])


CHEVRON_RIGHT = "sprites/DesktopPreferencesIcons/chevron_right"


def link_on(name, r, caption):
    # A text link that leads on: its caption and a drawn chevron right after it.
    return node(name, r, [{"type": "UI.HorizontalLayoutGroup", "spacing": 4, "childAlignment": "MiddleLeft",
                           "childControlWidth": True, "childControlHeight": True,
                           "childForceExpandWidth": False, "childForceExpandHeight": False}], [
        text("Text Link", top_left(0, 0, 10, 20), caption, palette.font_size("body"), "Inter-SemiBold", PRIMARY_DARK,
             "MidlineLeft",
             wrap=False),
        node("Icon chevron_right", top_left(0, 0, 14, 14),
             [{"type": "UI.Image", "sprite": CHEVRON_RIGHT, "color": PRIMARY_DARK, "preserveAspect": True,
               "raycastTarget": False},
              {"type": "UI.LayoutElement", "preferredWidth": 14, "preferredHeight": 14}])])


# --- The left column: brand, the four tabs, support and the footer ---
def tab(name, y, icon_name, sprite, caption, decorated):
    children = []
    if decorated:
        children.append(node("img - Button Decorative Shape", rect((0, 0.5), (0, 0.5), (0, 0.5), (6, 0), (4, 24)),
                             [rounded(PRIMARY, 2)]))
    children += [node(icon_name, rect((0, 0.5), (0, 0.5), (0, 0.5), (24, 0), (24, 24)), [image(sprite)]),
                 text("Text " + caption, rect((0, 0), (1, 1), (0, 0.5), (64, 0), (-72, 0)), caption, 17,
                      "Inter-SemiBold", BODY, "MidlineLeft")]
    # A tab keeps no focus tint: it looks pressed only while pressed, and selected only by its colours.
    return node(name, top_left(0, y, 344, 52), [{"type": "UI.Image", "color": SURFACE},
                                                {"type": "UI.Button", "colors": {"selectedColor": palette.code("surface")}}],
                children)


navigation = node("Home Screen Menu Navigation", top_left(40, 128, 344, 244), [], [
    tab("btn - Button My Device", 0, "img - Icon Home", "Icon_Home", "My Device", True),
    tab("btn - Button Scent Lab", 64, "img - Icon Scent Lab", "Icon_Scent_Lab", "Scent Lab", False),
    tab("btn - Button Browse Games", 128, "sports_esports", "Icon_Browse", "Browse Games", False),
    tab("btn - Button Preferences", 192, "settings", "Icon_App_Preferences", "Preferences", True)])
support = card("Card Support", rect((0, 0), (1, 0), (0.5, 0), (0, 96), (-80, 172)), [
    text("Text Title", top_left(24, 22, 280, 26), "Need a hand?", palette.font_size("title"), "Inter-SemiBold"),
    text("Text Body", top_left(24, 54, 290, 44), "Our team answers every message about your Virel.",
         palette.font_size("body"),
         "Inter-Regular", BODY),
    pill_button("btn - Button Contact Support", top_left(24, 108, 180, 44), "Contact Support", primary=False)],
    color="#F8F5FF")
footer = node("DFR", rect((0, 0), (1, 0), (0.5, 0), (0, 40), (-80, 24)), [], [
    text("Text DFR", stretch(), "Powered by <b>DFR</b> scent technology  ↗", palette.font_size("compact"),
         "Inter-Medium", MUTED, "Left")])
left_side = node("Content Left Side Home Screen Me", stretch(0, 1176, 0, 0), [{"type": "UI.Image", "color": SURFACE}], [
    node("Brand", top_left(40, 40, 200, 48), [], [
        node("Logo", rect((0, 0.5), (0, 0.5), (0, 0.5), (0, 0), (40, 40)),
             [{"type": "UI.Image", "sprite": SPRITES + "VirelLogoMark", "preserveAspect": True, "raycastTarget": False}]),
        text("Text Brand", rect((0, 0), (1, 1), (0, 0.5), (52, 0), (-52, 0)), "virel", 28, "Inter-Bold", INK,
             "MidlineLeft")]),
    text("Text Menu", top_left(40, 100, 300, 20), "MENU", palette.font_size("detail"), "Inter-SemiBold", MUTED),
    navigation, support, footer])


# --- The top navigation of the main area ---
def hit(name, r, children):
    return node(name, r, [], children)


current_device = node("btn - Button Current Device", top_left(0, 0, 168, 48), [rounded(SURFACE, 4), {"type": "UI.Button"}], [
    text("Button Text Devi", rect((0, 0.5), (0, 0.5), (0, 0.5), (16, 0), (99, 20)), "Virel",
         palette.font_size("body_large"), "Inter-SemiBold",
         INK, "MidlineLeft", wrap=False),
    node("keyboard_arrow_down", rect((1, 0.5), (1, 0.5), (0.5, 0.5), (-24, 0), (20, 20)),
         [image("Icon_keyboard_arrow_down", BODY)])])
device_items = node("Virel Device Action Items", top_left(40, 12, 720, 48), [], [
    current_device,
    node("Battery", top_left(188, 0, 96, 48), [], [
        node("Icon battery", rect((0, 0.5), (0, 0.5), (0, 0.5), (0, 0), (22, 22)), [image("Icon_battery", BODY)]),
        text("Text Battery Per", rect((0, 0), (1, 1), (0, 0.5), (28, 0), (-28, 0)), "--%", palette.font_size("control"),
             "Inter-SemiBold",
             BODY, "MidlineLeft", wrap=False)]),
    hit("Virel Connection Status", top_left(288, 0, 150, 48), [
        node("Icon bluetooth_connected", rect((0, 0.5), (0, 0.5), (0, 0.5), (8, 0), (22, 22)),
             [image("Icon_bluetooth_connected", GREEN)]),
        text("Text Connection ", rect((0, 0), (1, 1), (0, 0.5), (36, 0), (-36, 0)), "Offline",
             palette.font_size("control"), "Inter-SemiBold",
             "#636A80", "MidlineLeft", wrap=False)]),
    hit("Game Link Status", top_left(446, 0, 150, 48), [
        node("Icon Game Link", rect((0, 0.5), (0, 0.5), (0, 0.5), (8, 0), (22, 22)),
             # No game linked until Game Link says so: the header never claims one by default.
             [{"type": "UI.Image", "sprite": "sprites/game_link_disconnected", "preserveAspect": True,
               "raycastTarget": False}]),
        # Game Link paints this label and icon: "Game Link Live" with a game linked, "Game Link" otherwise.
        text("Text Game Link Status", rect((0, 0), (1, 1), (0, 0.5), (36, 0), (-36, 0)), "Game Link",
             palette.font_size("control"),
             "Inter-SemiBold", MUTED, "MidlineLeft", wrap=False)])])
top_right = node("btn - Button Device Settings", rect((0, 0.5), (0, 0.5), (0.5, 0.5), (1040, 0), (176, 48)),
                 [rounded(SURFACE, 4), {"type": "UI.Button"}], [
    node("btn - Icon_Button", rect((0, 0.5), (0, 0.5), (0, 0.5), (8, 0), (32, 32)),
         [{"type": "UI.Image", "color": LAVENDER}, {"type": "UI.Button"}], [
             node("Icon", stretch(6, 6, 6, 6), [image("Icon_App_Preferences", BODY)])]),
    text("Text", rect((0, 0), (1, 1), (0, 0.5), (50, 0), (-56, 0)), "Device Settings", palette.font_size("control"),
         "Inter-SemiBold", INK,
         "MidlineLeft", wrap=False)])
top_navigation = node("Top Navigation Menu Items", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 72)), [], [
    device_items, top_right])


# --- The home menu: welcome and scent science, the device, the cassette ---
def status_card(name, title, body, dot, active):
    return card(name, top_left(0, 0, 336, 212), [
        node("Dot", top_left(24, 28, 12, 12), [{"type": "UI.RoundedImage", "color": dot, "shape": "Circle"}]),
        text("Text Title", top_left(46, 22, 270, 26), title, palette.font_size("title"), "Inter-SemiBold"),
        text("Text Body", top_left(24, 60, 290, 64), body, palette.font_size("body"), "Inter-Regular", BODY),
        pill_button("btn - Button See Cassette Detail", top_left(24, 144, 200, 44), "See Cassette Detail")],
        active=active)


menu_left = node("Content Left Side Home Screen Me", top_left(40, 32, 300, 760), [], [
    text("Text Greeting", top_left(0, 0, 300, 80), "Welcome back", palette.font_size("display"), "Inter-Bold"),
    text("Text Intro", top_left(0, 60, 300, 90),
         "Your Virel is ready. Pick a scent in the Scent Lab or play a game that uses it.",
         palette.font_size("body_large"), "Inter-Regular", BODY),
    card("Scent Science Text and Link", top_left(0, 184, 300, 220), [
        text("Text Eyebrow", top_left(24, 24, 252, 18), "SCENT SCIENCE", palette.font_size("detail"), "Inter-SemiBold",
             PRIMARY_DARK),
        text("Text Title", top_left(24, 48, 252, 56), "Why smell makes games feel real", 19, "Inter-SemiBold"),
        text("Text Body", top_left(24, 104, 252, 60), "Scent reaches memory and emotion faster than any other sense.",
             palette.font_size("body"), "Inter-Regular", BODY),
        link_on("Link Learn More about Scent Scie", top_left(24, 172, 252, 24), "Learn more about scent science")])])
hero = node("Content Middle Home Screen Menu ", top_left(364, 32, 416, 760), [], [
    node("Container Hero Virel Graphic + S", top_left(0, 0, 416, 560), [rounded(LAVENDER, 28)], [
        node("img - Hero Virel", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -24), (376, 420)),
             [{"type": "UI.Image", "sprite": SPRITES + "DeviceHero", "preserveAspect": True, "raycastTarget": False}]),
        text("Text Hero Caption", rect((0, 0), (1, 0), (0.5, 0), (0, 48), (-64, 60)),
             "One cassette, up to 16 scents, released in short bursts when a game asks.", palette.font_size("control"),
             "Inter-Medium", BODY,
             "Center"),
        node("Container Scent Intensity Select", rect((0, 0), (1, 0), (0.5, 0), (0, 16), (-64, 40)), [], [
            text("Text Intensity", stretch(), "Scent intensity", palette.font_size("body"), "Inter-SemiBold", BODY,
                 "Center")],
             active=False)])])
right = node("Content Right Side Home Screen M", top_left(804, 32, 336, 760), [], [
    status_card("Card Cassette Action Status Yell", "Cassette running low",
                "Some scents are almost used up. Order a new cassette soon.", YELLOW, False),
    status_card("Card Cassette Action Status Red", "Cassette empty",
                "Your cassette is used up or missing. Insert a new one to play scents.", RED, False),
    status_card("Card Cassette Status Green", "Scent cassette",
                "Your cassette is in good shape and every scent is ready to play.", GREEN, True),
    card("Card Scent Categories", top_left(0, 232, 336, 196), [
        text("Text Title", top_left(24, 22, 288, 26), "Scent categories", palette.font_size("title"), "Inter-SemiBold"),
        text("Text Body", top_left(24, 56, 288, 60), "See which families your scents belong to and how they mix.",
             palette.font_size("body"), "Inter-Regular", BODY),
        pill_button("btn - Button Scent Category Info", top_left(24, 128, 200, 44), "Scent Category Info",
                    primary=False)])])
home_menu = node("Container Home Screen Menu Item ", top_left(0, 72, 1176, 828), [], [menu_left, hero, right])

lab_list = {"prefab": "prefabs/ScentLab/ScentLabCardList", "name": "Scent Lab Card List", "rect": top_left(40, 124, 736, 640)}
scent_lab = node("Container Scent Lab Screen Cards", top_left(0, 72, 1176, 828), [], [
    text("Text Title", top_left(40, 32, 600, 44), "Scent Lab", palette.font_size("display"), "Inter-Bold"),
    text("Text Subtitle", top_left(40, 76, 700, 24), "Preview each scent of your cassette and set how strong it plays.",
         palette.font_size("body_large"), "Inter-Regular", BODY),
    lab_list,
    node("Text Scent Lab Not Connected", top_left(40, 124, 736, 48), [
        {"type": "UI.RichText", "text": "Connect your Virel to see and play the scents of its cassette.",
         "font": "Inter-Medium", "fontSize": palette.font_size("body_large"), "color": BODY, "alignment": "TopLeft",
         "raycastTarget": False}],
        active=False),
    node("Content Right Side Scent Lab Men", top_left(804, 32, 336, 760), [], [
        card("Card Cassette", top_left(0, 0, 336, 176), [
            text("Text Title", top_left(24, 22, 288, 26), "Your cassette", palette.font_size("title"),
                 "Inter-SemiBold"),
            text("Text Body", top_left(24, 56, 288, 44), "Levels and best-by date of every scent.",
                 palette.font_size("body"),
                 "Inter-Regular", BODY),
            pill_button("btn - Button Cassette info", top_left(24, 112, 180, 44), "Cassette info")]),
        card("Card Scent Science", top_left(0, 196, 336, 150), [
            text("Text Title", top_left(24, 22, 288, 26), "Scent science", palette.font_size("title"),
                 "Inter-SemiBold"),
            text("Text Body", top_left(24, 56, 288, 44), "How Virel blends scents for games.",
                 palette.font_size("body"), "Inter-Regular",
                 BODY),
            link_on("Link Learn More about Scent Scie", top_left(24, 108, 260, 22), "Learn more")])])])

main_ui = node("Content Home Screen Main UI", rect((1, 0), (1, 1), (1, 0.5), (0, 0), (1176, 0)), [], [
    top_navigation, home_menu, scent_lab])


# --- The device-selection overlay under the current-device button ---
def overlay_row(name, y, label_name, caption, sprite):
    return node(name, top_left(12, y, 276, 52), [rounded(palette.code("accent_faint"), 10), {"type": "UI.Button"}], [
        node("Icon", rect((0, 0.5), (0, 0.5), (0, 0.5), (14, 0), (22, 22)),
             [{"type": "UI.Image", "sprite": "sprites/" + sprite, "preserveAspect": True, "raycastTarget": False}]),
        text(label_name, rect((0, 0), (1, 1), (0, 0.5), (46, 0), (-56, 0)), caption, palette.font_size("control"),
             "Inter-SemiBold", INK,
             "MidlineLeft", wrap=False)])


overlay = node("Overlay Device Selection and Add", rect((1, 1), (1, 1), (0, 1), (-1136, -66), (300, 128)),
               [rounded(SURFACE, 14), shadow()], [
    overlay_row("btn - Button Device Row", 12, "Button Text Vire", "Virel", "device_check_circle"),
    overlay_row("btn - Button Add new Virel devic", 68, "Text Add", "Add Virel Device", "device_add")],
    active=False)


# --- The modals ---
CASSETTE_PREFABS = os.path.join(REPO_ASSETS, "prefabs", "Cassette")
GAUGE_ROW_NAME = json.load(open(os.path.join(CASSETTE_PREFABS, "ScentGaugeRowDesktop.json")))["root"]["name"]


def info_gauges(modal):
    for info in modal["children"]:
        for child in info.get("children", []):
            if child.get("name") == "Container Scent Category Gauge I":
                yield child


def cassette_modal():
    with open(os.path.join(CASSETTE_PREFABS, "CassetteModalDesktop.json")) as f:
        modal = copy.deepcopy(json.load(f)["root"])
    modal["active"] = False
    for gauges in info_gauges(modal):
        for row in gauges["children"]:
            row.setdefault("name", GAUGE_ROW_NAME)
    info = next(c for c in modal["children"] if c["name"] == "Container Casette Gauge Info")
    info["children"].append(node("Content Header", rect((1, 1), (1, 1), (1, 1), (0, 0), (36, 36)), [], [
        node("btn - Button Icon Close", stretch(), [rounded(palette.code("accent_faint"), 18), {"type": "UI.Button"}], [
            node("Icon", stretch(8, 8, 8, 8), [image("Icon_Close", INK)])])]))
    return modal


def category_row(y, name, body, color):
    return node("Row " + name, top_left(0, y, 560, 64), [], [
        node("Dot", top_left(0, 6, 16, 16), [{"type": "UI.RoundedImage", "color": color, "shape": "Circle"}]),
        text("Text Name", top_left(32, 0, 500, 26), name, 17, "Inter-SemiBold"),
        text("Text Body", top_left(32, 28, 520, 30), body, palette.font_size("body"), "Inter-Regular", BODY)])


scent_modal = node("Modal Actions Scent Category Inf", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (660, 500)),
                   [rounded(SURFACE, 20), shadow()], [
    node("Container Scent Category Info an", stretch(48, 48, 40, 40), [], [
        node("Content Header", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 40)), [], [
            text("Text Title", stretch(0, 60, 0, 0), "Scent categories", palette.font_size("headline"), "Inter-Bold",
                 INK, "MidlineLeft"),
            node("Button Icon Close", rect((1, 0.5), (1, 0.5), (1, 0.5), (0, 0), (36, 36)),
                 [rounded(palette.code("accent_faint"), 18), {"type": "UI.Button"}], [
                     node("Icon", stretch(8, 8, 8, 8), [image("Icon_Close", INK)])])]),
        text("Text Intro", top_left(0, 60, 560, 44), "Each scent of your cassette belongs to one family. Games pick "
             "from them to match what happens on screen.", palette.font_size("control"), "Inter-Regular", BODY),
        node("Rows", top_left(0, 132, 560, 280), [], [
            category_row(0, "Fresh", "Clean air, rain, citrus and mint.", "#5CC8E0"),
            category_row(72, "Sweet", "Vanilla, fruit and baked treats.", "#F29BC2"),
            category_row(144, "Earthy", "Forest floor, moss and wood.", "#8CB369"),
            category_row(216, "Smoky", "Campfire, gunpowder and burnt rubber.", "#9A8C98")])])],
    active=False)


def build(page_shape):
    return node("Desktop Screen Home Screen - Ple", stretch(), [page_shape], [
        node("Container Home Screen UI", stretch(), [], [
            node("Content Home Screen UI", stretch(), [], [left_side, main_ui]),
            overlay]),
        node("Desktop Overlay", stretch(), [{"type": "UI.Image", "color": palette.code("ink") + "73"},
                                            {"type": "UI.Button", "transition": "None"}], active=False),
        cassette_modal(),
        scent_modal,
        {"prefab": "prefabs/ScentLab/ScentInfoModalDesktop", "name": "Scent Info Modal Desktop", "rect": stretch()}], active=False)
