"""The phone's Home tab: the device hero with battery and connection, the cassette status cards, the
scent intensity selector, the top scents, the demo and the scent science link, the device menu, and
the cassette drawer with one gauge row per scent. Also the phone's cassette status card, a prefab the
Home tab places three times. Imported by make-main-mobile-scene.py."""
from main_mobile_navigation import bottom_navigation, screen_column, top_navigation
from main_mobile_parts import BODY, CAPTION, COMPACT, CONTROL, DETAIL, HEADING  # the type scale
from main_mobile_parts import (ACCENT_DEEP, ACCENT_PRESSED, ACCENT_TINT, BORDER, CARD_RADIUS, CASSETTE_TEXT,
                               CLEAR_WHITE, DIM, HERO_BACKDROP, INK, INK_SECONDARY, INK_TERTIARY, MUTED, PAGE,
                               STATUS_GREEN, STATUS_RED, STATUS_YELLOW, SUCCESS, SURFACE, Below, beside_icon, button,
                               centre, circle, column, component, fill, fit_height, glyph, hidden, icon, label, layout,
                               left_middle, list_top, node, panel, right_middle, rounded, row, scroll_view, shadow,
                               text, tint, top_band, top_centre, whole)
from scene_json import rect, stretch, top_left

CASSETTE_CARD_PREFAB = "prefabs/Cassette/CassetteStatusCardMobile"
CASSETTE_CARD_HEIGHT = 132
GAUGE_TRACK = "#E9E7F2"
DRAWER_HANDLE = "#D9D4E6"
CLOSE_BUTTON = "#F1EDF8"


def hero():
    return node("Container Mobile Hero Visual and Status", None, [
        rounded(SURFACE, CARD_RADIUS), shadow(y=-2), layout(preferredHeight=304)], [
        node("Hero Backdrop", top_band(12, 188, 12), [rounded(HERO_BACKDROP, 16)]),
        node("img - Visual DeviceHero", top_band(16, 180, 60), [icon("DeviceHero", SURFACE)]),
        text("Text Head Device Name", top_band(210, 30, 20), "Virel", 24, "Inter-Bold"),
        node("Text Body Device Hint", top_band(238, 18, 20),
             [label("Your scent device", COMPACT, "Inter-Regular", INK_TERTIARY)], active=False),
        node("Container Battery", top_left(20, 256, 120, 28), [rounded(PAGE, 14)], [
            node("Icon battery", left_middle(10, 18, 18), [icon("Icon_battery", SUCCESS)]),
            text("Text Body Battery", beside_icon(34, 6), "--%", COMPACT, "Inter-SemiBold", INK_SECONDARY,
                 "MidlineLeft")]),
        node("Container Connection Status", rect((1, 1), (1, 1), (1, 1), (-20, -256), (140, 28)),
             [rounded(ACCENT_TINT, 14)], [
            node("Status Dot", left_middle(12, 8, 8), [rounded(SUCCESS, 4)]),
            text("Text Body Connection", beside_icon(26, 6), "Connected", COMPACT, "Inter-SemiBold", ACCENT_DEEP,
                 "MidlineLeft")])])


def cassette_status_card():
    """The prefab's root: a status light, its line and the button to the cassette drawer. Drawn as the
    good (green) card; the others override the light and the line and add their body text."""
    return node("Card Cassette Status", whole(), [panel(SURFACE, 16), shadow()], [
        node("Icon Cassette Status", top_left(16, 18, 28, 28), [circle(STATUS_GREEN, 14)]),
        text("Text Cassette Status", top_left(54, 16, 260, 22), "Cassette looks good", CONTROL, "Inter-SemiBold"),
        node("btn - Button See Cassette Detail", rect((0, 0), (1, 0), (0.5, 0), (0, 14), (-32, 36)),
             [panel(ACCENT_DEEP, 18), button(None)], [
            text("Text Button See Cassette Detail", whole(), "See Cassette Detail", COMPACT, "Inter-SemiBold", SURFACE,
                 "Center")])])


def _status_card(name, color=None, line=None, body_name=None, body=None):
    """The card placed under name; a warning card (color given) sets its light and line and adds its body
    text under the instance, named for the code that writes it (the good card has none)."""
    card = {"prefab": CASSETTE_CARD_PREFAB, "name": name}
    if color:
        card["overrides"] = [{"path": "Icon Cassette Status", "type": "UI.RoundedImage", "color": color},
                             {"path": "Text Cassette Status", "type": "UI.RichText", "text": line}]
        card["children"] = [text(body_name, top_left(54, 42, 270, 40), body, DETAIL, "Inter-Regular", CASSETTE_TEXT,
                                 lineSpacing=10)]
    return card


def cassette_status():
    # The code shows one card at a time, by the cassette's state.
    return node("Cassette Status", None, [layout(preferredHeight=CASSETTE_CARD_HEIGHT)], [
        _status_card("Card Cassette Status Green Mobil"),
        _status_card("Card Cassette Action Status Yell", STATUS_YELLOW, "Cassette needs attention",
                     "Text Body Yellow Cassette", "Low on 1 scent"),
        _status_card("Card Cassette Action Status Red", STATUS_RED, "Cassette action needed",
                     "Text Body Red Cassette", "1 scent empty")])


def scent_intensity():
    def level(n, selected):
        sprite = "sprites/scentlab/Level%d%s" % (n, "Selected" if selected else "Unselected")
        return node("btn - Button Level %d Scent Inten" % n, None,
                    [fill(CLEAR_WHITE, hit=True), button("img - Level")], [
            node("img - Level", stretch(), [icon(sprite, SURFACE, hit=True)])])

    return node("Card Container Mobile Scent Intensity", None, [
        rounded(SURFACE, CARD_RADIUS), shadow(y=-2), layout(preferredHeight=128)], [
        text("Text Head Scent Intensity", top_band(16, 22, 20), "Scent intensity", 17, "Inter-SemiBold"),
        node("Card Content Scent Intensity Selector", top_band(50, 60, 16), [row(spacing=8)],
             [level(n, n == 4) for n in range(1, 5)])], active=False)


def top_scents():
    return node("Card Mobile Top Scents", None, [
        panel(SURFACE, CARD_RADIUS), shadow(y=-2), layout(preferredHeight=196)], [
        text("Text Top Scents Title", rect((0, 1), (1, 1), (0, 1), (16, -14), (-32, 20)), "Top scents", CONTROL,
             "Inter-SemiBold", align=None),
        text("Text Top Scents Help", rect((0, 1), (1, 1), (0, 1), (16, -34), (-32, 16)),
             "A few favourites from the catalogue to try next.", CAPTION, "Inter-Regular", MUTED, align=None),
        node("Top Scents Row", rect((0, 0), (1, 0), (0.5, 0), (0, 12), (-24, 128)), [
            component("UI.HorizontalLayoutGroup", spacing=8, childControlWidth=True, childControlHeight=True,
                      childForceExpandWidth=True, childForceExpandHeight=False)],
             [{"prefab": "prefabs/ScentLab/ScentCard", "name": "Card Top Scent %d" % n} for n in range(1, 5)])])


def play_demo():
    return node("btn - Play Demo", None, [
        rounded(ACCENT_DEEP, CARD_RADIUS, hit=True), button(),
        shadow(0.18), layout(preferredHeight=76)], [
        node("Icon Play Circle", left_middle(16, 44, 44), [rounded([1, 1, 1, 0.18], 22)], [
            node("Icon Play", centre(2, 0, 20, 20), [icon("Icon_Play", SURFACE)])]),
        text("Text Head Play Demo", rect((0, 0.5), (1, 0.5), (0, 0), (72, 1), (-88, 22)), "Play the demo game", 17,
             "Inter-SemiBold", SURFACE, "BottomLeft"),
        text("Text Body Play Demo", rect((0, 0.5), (1, 0.5), (0, 1), (72, -3), (-88, 18)),
             "Smell every scene as you play", COMPACT, "Inter-Regular", ACCENT_PRESSED)])


def home_content():
    return scroll_view("scroll - ScrollView Mobile Home Screen", "Content Mobile Home Screen",
                       column(padding=(16, 16, 16, 24), spacing=16), [
        hero(),
        node("Container Mobile Home Screen Functions", None, [column(spacing=16)], [
            cassette_status(),
            scent_intensity(),
            top_scents(),
            play_demo(),
            node("Link Learn More about Scent Science", None, [layout(preferredHeight=28)], [
                text("Text Link Learn More", stretch(), "Learn more about scent science", BODY, "Inter-SemiBold",
                     ACCENT_DEEP, "Center", fontStyle="Underline")])])])


def device_menu():
    """The device selector's menu: the connected device and the way to add another."""
    def menu_row(name, top, sprite, color, caption_name, caption, detail=None):
        children = [node("Icon Row", left_middle(16, 36, 36), [rounded(ACCENT_TINT, 18)], [
                        node("Icon Glyph", centre(0, 0, 18, 18), [icon(sprite, color)])]),
                    text(caption_name, rect((0, 0.5), (1, 0.5), (0, 0.5), (64, 8 if detail else 0), (-80, 20)),
                         caption, CONTROL, "Inter-SemiBold", INK, "MidlineLeft")]
        if detail:
            children.append(text("Text Body Row", rect((0, 0.5), (1, 0.5), (0, 0.5), (64, -10), (-80, 16)), detail,
                                 DETAIL, "Inter-Regular", INK_TERTIARY, "MidlineLeft"))
        return node(name, top_band(top, 56, 8), [
            rounded(CLEAR_WHITE, 12, hit=True), button()], children)

    return node("Overlay Device Selection and Add", top_left(16, 68, 260, 176), [
        rounded(SURFACE, 16, hit=True), shadow(0.16, -4),
        layout(ignoreLayout=True)], [
        text("Text Head Devices", top_band(16, 20, 20), "YOUR DEVICES", CAPTION, "Inter-SemiBold", INK_TERTIARY),
        menu_row("btn - Button Select Device", 44, "Icon_bluetooth_connected", SUCCESS, "Button Text Vire", "Virel",
                 "Connected"),
        node("Divider", top_band(108, 1, 16), [fill(BORDER)]),
        menu_row("btn - Button Add new Virel devic", 112, "Icon_Browse", ACCENT_DEEP, "Button Text Add ne",
                 "Add new Virel device")], active=False)


def gauge_row():
    """One scent of the cassette drawer's list; the code clones it for every scent."""
    return node("Mobile List Item Scent Details", None, [layout(minHeight=44, preferredHeight=44)], [
        node("img - Scent Graphic", left_middle(4, 30, 30),
             [{"type": "UI.Image", "color": SURFACE, "preserveAspect": True, "sprite": "sprites/ScentDisc"}]),
        text("Text Body Scent", beside_icon(44, 106), "...", BODY, "Inter-Medium", INK, "Left"),
        node("Mobile Cassette Gauge Track", right_middle(64, 40, 6), [fill(GAUGE_TRACK)]),
        node("Mobile Cassette Gauge Indicator", right_middle(64, 40, 6), [
            {"type": "UI.Image", "color": STATUS_GREEN, "imageType": "Filled", "fillMethod": "Horizontal",
             "fillOrigin": 0}]),
        text("Text Body Percen", right_middle(4, 52, 24), "0%", BODY, "Inter-SemiBold", INK, "Right")])


def cassette_drawer():
    scroll = component("UI.ScrollRect", content=Below("Viewport/Content Mobile Details List of S"),
                       viewport=Below("Viewport"), horizontal=False, movementType="Clamped")
    sheet = node("Container Mobile Cassette Detail", rect((0, 0), (1, 0), (0.5, 0), (0, 0), (0, 640)),
                 [panel(SURFACE, 24), shadow()], [
        node("Handle", top_centre(10, 44, 5), [panel(DRAWER_HANDLE, 2.5)]),
        text("Text Mobile Head Cassette Detail", rect((0, 1), (1, 1), (0.5, 1), (-4, -30), (-40, 30)),
             "Cassette Details", HEADING, "Inter-Bold"),
        node("btn - Button Exit Modal", rect((1, 1), (1, 1), (1, 1), (-16, -24), (36, 36)),
             [circle(CLOSE_BUTTON, 18), button(None)], [
            node("Icon Exit", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-20, -20)),
                 [glyph("sprites/Mobile/Icon_Close", CASSETTE_TEXT)])]),
        text("Text Mobile Body Best By", rect((0, 1), (1, 1), (0.5, 1), (-4, -64), (-40, 20)),
             "Starter Pack • Best by: --", COMPACT, "Inter-Regular", CASSETTE_TEXT),
        node("scroll - Cassette Details", rect((0, 0), (1, 1), (0.5, 1), (0, -96), (-32, -112)), [scroll], [
            node("Viewport", whole(), [component("UI.RectMask"), tint(SURFACE + "00")], [
                node("Content Mobile Details List of S", list_top(), [
                    component("UI.VerticalLayoutGroup", spacing=4, padding=[0, 0, 0, 16], childControlWidth=True,
                              childControlHeight=True, childForceExpandWidth=True, childForceExpandHeight=False),
                    fit_height()], [gauge_row()])])])])
    return hidden(node("Mobile Drawer Modal Cassette Det", whole(), [], [
        node("Backdrop Cassette Detail", whole(), [tint(INK + "66")]),
        sheet]))


def build():
    return node("Mobile Screen Home Screen - with", stretch(), [fill(PAGE)], [
        screen_column("Container Mobile Home Screen", [
            top_navigation(), home_content(), bottom_navigation("Home"), device_menu()]),
        node("Mobile Overlay", stretch(), [fill(DIM, hit=True)], active=False),
        cassette_drawer()])
