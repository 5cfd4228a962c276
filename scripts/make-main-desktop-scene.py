#!/usr/bin/python3
"""Writes assets/scenes/MainDesktop.json, the desktop app's designed scene: the setup screen with
every page's parts, its two modals, the final setup screen and the Home frame, on a 1440x900
reference canvas. Run after changing the layout:
    scripts/make-main-desktop-scene.py [--out ASSETS]"""
import asset_output
import main_desktop_home
import palette
import scene_json
from main_desktop_home import node
from scene_json import rect, stretch, top_left

INK = palette.code("ink")
BODY = palette.code("ink_secondary")
MUTED = "#6B6880"
LAVENDER = palette.code("accent_pressed")
PRIMARY = palette.code("accent_outline")
PRIMARY_DARK = palette.code("accent")
NEUTRAL = palette.code("border")
SURFACE = palette.code("surface")
PAGE = "#F4F1FB"


def bottom_left(x, y, w, h):
    return rect((0, 0), (0, 0), (0, 0), (x, y), (w, h))


def text(name, r, value, size=palette.font_size("body_large"), font="Inter-Regular", color=INK, align="TopLeft"):
    return node(name, r, [{"type": "UI.RichText", "text": value, "font": font, "fontSize": size, "color": color,
                           "alignment": align, "raycastTarget": False}])


def shape(color, radius=0):
    return {"type": "UI.RoundedImage", "color": color, "radius": radius} if radius else {"type": "UI.Image", "color": color}


def button(name, r, caption, primary=True, width=None):
    label = SURFACE if primary else INK
    fill = shape(INK, 12) if primary else {"type": "UI.RoundedImage", "color": SURFACE, "radius": 12,
                                           "outlineWidth": 1, "outlineColor": PRIMARY}
    return node(name, r, [fill, {"type": "UI.Button"}],
                [text("Text", stretch(), caption, palette.font_size("body_large"), "Inter-SemiBold", label, "Center")])


def info_icon(name, r):
    # A drawn info icon; its tooltip shows under the pointer.
    return node(name, r, [{"type": "UI.Image", "sprite": "sprites/DesktopPreferencesIcons/status_info",
                           "color": "#8A93AE", "preserveAspect": True}])


# --- The setup screen's left column ---
texts = node("Texts", top_left(0, 0, 560, 200),
             [{"type": "UI.VerticalLayoutGroup", "spacing": 16, "childControlWidth": True,
               "childControlHeight": True, "childForceExpandWidth": True, "childForceExpandHeight": False},
              {"type": "UI.ContentSizeFitter", "verticalFit": "PreferredSize"}],
             [text("Text Title", top_left(0, 0, 560, 50), "Welcome to Virel", 40, "Inter-Bold"),
              text("Text Description", top_left(0, 0, 560, 80),
                   "Let's set up your Virel. Make sure it is assembled and charged, then connect it to this "
                   "computer over Bluetooth.", 17, "Inter-Regular", BODY)])
actions_secondary = node("Actions Secondary", top_left(0, 160, 260, 44), [], [
    node("Link Secondary Assembly", top_left(0, 0, 200, 44), [shape(palette.code("accent_pressed") + "00", 10)], [
        node("Link", stretch(), [], [text("Text Link", stretch(12, 0, 0, 0), "Assembly Guide",
                                          palette.font_size("body_large"),
                                          "Inter-SemiBold", PRIMARY_DARK, "Left")])])])
content_body = node("Content Body", top_left(0, 0, 560, 300), [], [texts, actions_secondary])
name_input = node("fld - Name Device", bottom_left(0, 0, 300, 56),
                  [shape(SURFACE, 12),
                   {"type": "UI.InputField", "characterLimit": 6, "contentType": "Standard",
                    "textComponent": "PATH/Text", "placeholder": "PATH/Placeholder"}],
                  [text("Text", stretch(20, 20, 0, 0), "", palette.font_size("heading"), "Inter-SemiBold", INK, "Left"),
                   text("Placeholder", stretch(20, 20, 0, 0), "Name your Virel", palette.font_size("heading"),
                        "Inter-Regular", palette.code("ink_muted"),
                        "Left")])
actions_input = node("Actions Primary Input", bottom_left(0, 0, 560, 96), [], [
    text("Label", top_left(0, 0, 300, 24), "Device name (up to 6 characters)", palette.font_size("body"),
         "Inter-Medium", MUTED),
    info_icon("Icon Info Name", top_left(236, 1, 22, 22)),
    name_input,
    button("btn - Onwards", bottom_left(316, 0, 180, 56), "Onwards")])
buttons2 = node("Buttons Primary Actions 2 Button", bottom_left(0, 0, 560, 56), [], [
    button("btn - Primary Grant Permission (", bottom_left(0, 0, 240, 56), "Grant Permission"),
    button("btn - Secondary Skip", bottom_left(256, 0, 140, 56), "Skip", primary=False)])
content_primary = node("Content Primary", rect((0, 0), (0.5, 1), (0, 1), (0, -96), (-40, -160)), [], [
    content_body,
    button("btn - Primary Connect Virel", bottom_left(0, 0, 240, 56), "Connect Virel"),
    actions_input,
    buttons2,
    button("btn - Primary Proceed DFU", bottom_left(0, 0, 200, 56), "Proceed")])


# --- The right column: the device drawn, and each page's card ---
def device_illustration():
    return node("Illustration Virel", rect((0.5, 0.62), (0.5, 0.62), (0.5, 0.5), (0, 0), (240, 300)), [], [
        node("Shadow", rect((0.5, 0), (0.5, 0), (0.5, 0.5), (0, 6), (220, 26)), [shape(palette.code("ink") + "1A", 13)]),
        node("Body", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 16), (200, 250)), [shape("#2A2D40", 48)], [
            node("Face", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -18), (164, 150)), [shape("#3A3E56", 36)], [
                node("Grille", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 8), (110, 10)), [shape("#5A5F7A", 5)]),
                node("Grille 2", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, -12), (110, 10)), [shape("#5A5F7A", 5)]),
                node("Grille 3", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, -32), (80, 10)), [shape("#5A5F7A", 5)])]),
            node("Cassette Slot", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 26), (140, 34)), [shape(LAVENDER, 12)], [
                node("Cassette", stretch(8, 8, 8, 8), [shape(PRIMARY, 7)])]),
            node("LED", rect((0.5, 1), (0.5, 1), (0.5, 0.5), (0, -184), (14, 14)), [shape("#7EE2A8", 7)])])])


def card(name, title, body, children=(), height=220, active=True):
    return node(name, rect((0, 0), (1, 0), (0.5, 0), (0, 32), (-64, height)), [shape(SURFACE, 20)], [
        text("Text Title", top_left(28, 24, 520, 30), title, palette.font_size("heading"), "Inter-SemiBold"),
        text("Text Body", top_left(28, 64, 520, 60), body, palette.font_size("control"), "Inter-Regular",
             BODY)] + list(children),
        active=active)


def group(name, buttons):
    return node(name, rect((0, 0), (1, 0), (0.5, 0), (0, 24), (-56, 56)), [], buttons)


connecting = node("Content Primary", rect((0, 0), (1, 0), (0.5, 0), (0, 32), (-64, 200)), [shape(SURFACE, 20)], [
    node("Content Body", stretch(), [], [
        text("Text Body", top_left(28, 26, 440, 30), "Scanning for a Virel...", palette.font_size("heading"),
             "Inter-SemiBold"),
        text("Text Description", top_left(28, 66, 440, 50), "Select your Virel from the list!",
             palette.font_size("control"),
             "Inter-Regular", BODY),
        info_icon("Icon Info Bluetooth", rect((1, 1), (1, 1), (1, 1), (-28, -30), (22, 22))),
        button("btn - Secondary Cancel", bottom_left(28, 24, 140, 52), "Cancel", primary=False)])],
    active=False)
retry = node("Actions Primary", rect((0, 0), (1, 0), (0.5, 0), (0, 32), (-64, 104)), [], [
    node("Actions Primary", stretch(), [], [
        button("btn - Primary Retry", bottom_left(32, 24, 160, 56), "Retry")])], active=False)
right_body = node("Content Body", rect((0, 1), (1, 1), (0.5, 1), (0, -32), (-64, 60)), [], [
    text("Text", stretch(), "Your Virel is paired.", palette.font_size("body_large"), "Inter-Medium", BODY,
         "Center")], active=False)
right_secondary = node("Content Secondary", rect((0, 1), (1, 1), (0.5, 1), (0, -96), (-64, 40)), [], [
    text("Text", stretch(), "You can rename it any time in Preferences.", palette.font_size("body"), "Inter-Regular",
         MUTED, "Center")],
    active=False)
no_network = node("Actions Primary Connect", rect((0, 0), (1, 0), (0.5, 0), (0, 32), (-64, 104)), [], [
    node("Actions Primary", stretch(), [], [
        button("btn - Primary Retry", bottom_left(32, 24, 140, 56), "Retry"),
        button("btn - Secondary Skip For Now", bottom_left(188, 24, 150, 56), "Skip for now", primary=False),
        button("btn - Secondary Contact Support", bottom_left(354, 24, 190, 56), "Contact Support", primary=False)])],
    active=False)
dfu_check = node("Content Primary DFU Check", rect((0, 0), (1, 0), (0.5, 0), (0, 32), (-64, 180)),
                 [shape(SURFACE, 20)], [node("Content Body", stretch(), [], [
                     text("Text Title", top_left(28, 26, 440, 30), "Checking for updates...",
                          palette.font_size("heading"), "Inter-SemiBold"),
                     button("btn - Secondary Cancel", bottom_left(28, 24, 140, 52), "Cancel", primary=False)])],
                 active=False)


def update_available(name):
    return card(name, "A firmware update is available", "Update now to get the latest improvements.", [
        group("Actions Button Group", [
            button("btn - Button Secondary Maybe Lat", bottom_left(0, 0, 160, 52), "Maybe Later", primary=False),
            button("btn - Button Primary Update", bottom_left(176, 0, 140, 52), "Update")])], active=False)


def progress_bar(name, slider=None):
    """A track with the animated bar; with a slider name, a slider over it (the slider shows the value)."""
    children = [node("Bar", rect((0, 0), (0, 1), (0, 0.5), (0, 0), (120, 0)), [shape(PRIMARY_DARK, 4)])]
    if slider:
        children.append(node(slider, stretch(), [shape(LAVENDER, 4),
                                                 {"type": "UI.Slider", "fillRect": "PATH/Fill Area/Fill",
                                                  "interactable": False, "transition": "None", "value": 0}], [
            node("Fill Area", stretch(), [], [
                node("Fill", rect((0, 0), (0, 1), (0.5, 0.5), (0, 0), (0, 0)), [shape(PRIMARY_DARK, 4)])])]))
    return node(name, rect((0, 0), (1, 0), (0.5, 0), (0, 40), (-56, 8)), [], [
        node("Progress Bar", stretch(), [shape(LAVENDER, 4)], children)])


restarting = card("Content Restarting Device", "Restarting your Virel",
                  "Virel restarts into its new firmware and reconnects by itself.", [
    node("Progress Track", rect((0, 0), (1, 0), (0.5, 0), (0, 40), (-56, 8)), [shape(LAVENDER, 4)], [
        node("Progress Bar", rect((0, 0), (0, 1), (0, 0.5), (0, 0), (120, 0)), [shape(PRIMARY_DARK, 4)])])],
    height=160, active=False)
content_secondary = node("Content Secondary", rect((0.5, 0), (1, 1), (1, 0.5), (0, -32), (-40, -160)),
                         [shape(LAVENDER, 28)], [
    device_illustration(),
    connecting, retry, right_body, right_secondary, no_network, dfu_check,
    update_available("Content Firmware Update Available"),
    update_available("Content Firmware Update Available Serial"),
    card("Content Downloading Firmware Upd", "Downloading the update",
         "Virel's new firmware is on its way to this computer. Keep Virel nearby.",
         [progress_bar("Animation Firmware Updating Prog", "DFU Download Slider")], height=160, active=False),
    card("Content Updating Firmware DO NOT", "Updating firmware",
         "Do not turn off your Virel or close this window. This takes a few minutes.",
         [progress_bar("Animation Updating Firmware Prog", "DFU Update Slider")], height=160, active=False),
    card("Content Firmware Update Failed", "Update not installed", "You can try again now or later.", [
        group("Retry Firmware Update Actions", [
            button("btn - Button Maybe Later", bottom_left(0, 0, 160, 52), "Maybe Later", primary=False),
            button("btn - Button Retry Firmware Upda", bottom_left(176, 0, 140, 52), "Retry")])], active=False),
    card("Content Firmware Update Complete", "Update complete",
         "The new firmware is installed. Virel restarts now and reconnects by itself.", height=160, active=False),
    restarting,
    card("Content Virel Connected", "Your Virel is connected", "And up to date.", height=160, active=False)])

progress = node("OnBoardingProgressBarSlider", rect((0, 1), (1, 1), (0.5, 1), (0, -56), (0, 6)),
                [shape(LAVENDER, 3),
                 {"type": "UI.Slider", "fillRect": "PATH/Fill Area/Fill", "interactable": False,
                  "transition": "None", "value": 0.2}],
                [node("Fill Area", stretch(), [], [
                    node("Fill", rect((0, 0), (0, 1), (0.5, 0.5), (0, 0), (0, 0)), [shape(PRIMARY_DARK, 3)])])])
brand = text("Brand", top_left(0, 0, 200, 32), "virel", 24, "Inter-Bold", INK)
container_primary = node("Container Primary", stretch(64, 64, 40, 48), [], [brand, progress, content_primary,
                                                                            content_secondary])


def modal(name, title, body, actions_name, buttons, height=300):
    return node(name, rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (520, height)), [shape(SURFACE, 24)], [
        text("Text Title", top_left(36, 36, 448, 34), title, palette.font_size("headline"), "Inter-Bold"),
        text("Text Body", top_left(36, 84, 448, 90), body, palette.font_size("body_large"), "Inter-Regular", BODY),
        node(actions_name, rect((0, 0), (1, 0), (0.5, 0), (0, 32), (-72, 56)), [], buttons)], active=False)


backdrop = node("Overlay Backdrop", stretch(), [shape(palette.code("ink") + "73")], active=False)
modal_ble = modal("Container Modal 1 Button", "Bluetooth is off",
                  "Virel pairs over Bluetooth. Turn Bluetooth on in your computer's settings, then press Connect again.",
                  "Container Actions", [
                      button("Button Primary Turn BLE On", bottom_left(0, 0, 240, 56), "Turn Bluetooth On"),
                      button("btn - Secondary No", bottom_left(256, 0, 120, 56), "No", primary=False)])
modal_notes = modal("Container Modal 2 Buttons", "Allow notifications?",
                    "Virel will let you know when it needs recharging, a new scent cassette or a firmware update.",
                    "Button Primary", [
                        button("btn - Primary Allow Notification", bottom_left(0, 0, 160, 56), "Allow"),
                        button("btn - Secondary Don't Allow", bottom_left(176, 0, 180, 56), "Don't Allow",
                               primary=False)])
setup = node("Desktop Screen Set Up - Plexo St", stretch(), [shape(PAGE)],
             [container_primary, backdrop, modal_ble, modal_notes])

almost = node("Desktop Screen Set Up 16 Almost ", stretch(), [shape(PAGE)], [
    node("Container Almost There Ending Se", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (640, 360)),
         [shape(SURFACE, 28)], [
        text("Text Title", top_left(48, 48, 544, 50), "Almost there!", 40, "Inter-Bold"),
        text("Text Description", top_left(48, 112, 544, 90),
             "Calibrate your Virel so every scent comes through at the strength you like. You can do this later in "
             "Preferences.", 17, "Inter-Regular", BODY),
        node("Optional Calibrate Actions Butto", rect((0, 0), (1, 0), (0.5, 0), (0, 48), (-96, 56)), [], [
            button("btn - Button Calibrate", bottom_left(0, 0, 200, 56), "Calibrate"),
            button("btn - Button Skip", bottom_left(216, 0, 200, 56), "Skip Calibration", primary=False)])])],
    active=False)
home = main_desktop_home.build(shape(PAGE))

desktop_root = node("Desktop Root", stretch(), [], [setup, almost, home])


# --- The calibration overlay, drawn over the whole canvas ---
def calibration_button(name, r, caption, primary=True):
    # The app's button set: the way on navy, the others white with a lilac outline.
    fill = {"type": "UI.RoundedImage", "color": INK, "radius": 12} if primary else \
        {"type": "UI.RoundedImage", "color": SURFACE, "radius": 12, "outlineWidth": 1, "outlineColor": PRIMARY}
    return node(name, r, [fill, {"type": "UI.Button"}],
                [text("Text", stretch(), caption, palette.font_size("control"), "Inter-SemiBold",
                      SURFACE if primary else INK, "Center")])


def calibration_exit():
    return calibration_button("btn - Calibration Exit", rect((1, 1), (1, 1), (1, 1), (-48, -40), (88, 36)), "Exit",
                              primary=False)


def level_card(level, x):
    pips = [node("Pip %d" % (i + 1), top_left(20 + i * 22, 150, 14, 14),
                 [{"type": "UI.RoundedImage", "color": NEUTRAL, "shape": "Circle"}]) for i in range(4)]
    return node("btn - Calibration Level %d" % level, top_left(x, 0, 180, 190),
                [{"type": "UI.RoundedImage", "color": SURFACE, "radius": 12, "outlineWidth": 1,
                  "outlineColor": NEUTRAL}, {"type": "UI.Button"}], [
        node("Selection Border", stretch(), [{"type": "UI.RoundedImage", "color": PRIMARY_DARK, "radius": 12,
                                              "outlineWidth": 2, "outlineColor": PRIMARY_DARK, "strokeOnly": True,
                                              "raycastTarget": False}], active=False),
        node("Selector", top_left(20, 20, 22, 22), [{"type": "UI.RoundedImage", "color": SURFACE, "shape": "Circle",
                                                     "outlineWidth": 2, "outlineColor": NEUTRAL}]),
        text("Label", top_left(20, 64, 140, 28), "Level %d" % level, palette.font_size("title"), "Inter-Regular", INK),
        text("Hint", top_left(20, 96, 140, 44), ["A hint", "Gentle", "Noticeable", "Full strength"][level - 1],
             palette.font_size("body"),
             "Inter-Regular", MUTED),
        node("Pips", stretch(), [], pips)])


calibration_positioning = node("Page Calibration Positioning", stretch(), [], [
    text("Text Title", top_left(120, 110, 800, 50), "Find the right spot", 36, "Inter-Bold"),
    text("Text Description", top_left(120, 168, 760, 60),
         "Place Virel about an arm's length from you, level with your face. Press the flower to release a test "
         "scent.", 17, "Inter-Regular", BODY),
    node("Videos", top_left(120, 260, 700, 300), [], [
        node("Video Distance", top_left(0, 0, 340, 260), [shape(LAVENDER, 16)], [
            text("Caption", rect((0, 0), (1, 0), (0.5, 0), (0, 12), (-24, 24)), "Distance", palette.font_size("body"),
                 "Inter-SemiBold",
                 INK, "Center")]),
        node("Video Height", top_left(360, 0, 340, 260), [shape(LAVENDER, 16)], [
            text("Caption", rect((0, 0), (1, 0), (0.5, 0), (0, 12), (-24, 24)), "Height", palette.font_size("body"),
                 "Inter-SemiBold", INK,
                 "Center")])]),
    node("Flower", top_left(880, 260, 440, 300), [shape(SURFACE, 20)], [
        node("btn - Calibration Flower", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 10), (200, 200)),
             [{"type": "UI.Image", "color": palette.code("surface")}, {"type": "UI.Button"}], [
            node("Play Overlay", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (56, 56)),
                 [{"type": "UI.RoundedImage", "color": palette.code("ink") + "B3", "shape": "Circle", "raycastTarget": False}], [
                node("Icon play", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (2, 0), (26, 26)),
                     [{"type": "UI.Image", "sprite": "sprites/DesktopPreferencesIcons/play_triangle", "color": SURFACE,
                       "preserveAspect": True, "raycastTarget": False}])])]),
        text("Hint", rect((0, 0), (1, 0), (0.5, 0), (0, 16), (-32, 24)), "Press the flower to release a test scent",
             palette.font_size("body"), "Inter-Regular", MUTED, "Center")]),
    node("Actions", top_left(120, 600, 700, 40), [], [
        calibration_button("btn - Calibration Proceed", top_left(0, 0, 122, 40), "Proceed"),
        node("btn - Calibration Assembly Guide", top_left(140, 0, 180, 40), [shape(palette.code("accent_pressed") + "00", 8),
                                                                           {"type": "UI.Button"}], [
            text("Text", stretch(), "Assembly Guide", palette.font_size("control"), "Inter-SemiBold", PRIMARY_DARK,
                 "Left")])]),
    calibration_exit()])
calibration_intensity = node("Page Calibration Intensity", stretch(), [], [
    text("Text Title", top_left(120, 110, 800, 50), "Choose your scent strength", 36, "Inter-Bold"),
    text("Text Description", top_left(120, 168, 760, 60),
         "Try each level and keep the one that feels right. Every scent uses it as its default strength.", 17,
         "Inter-Regular", BODY),
    node("Cards", top_left(120, 270, 780, 190), [], [level_card(i + 1, i * 196) for i in range(4)]),
    calibration_button("btn - Calibration Save", top_left(120, 500, 160, 40), "Save and Finish"),
    calibration_exit()], active=False)
calibration = node("Desktop Calibration Flow", stretch(), [shape(PAGE)],
                   [calibration_positioning, calibration_intensity], active=False)
canvas = {"name": "Canvas", "components": [
    {"type": "UI.Canvas"},
    {"type": "UI.CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1440, 900],
     "screenMatchMode": "Expand", "matchWidthOrHeight": 0.5},
    {"type": "UI.GraphicRaycaster"}], "children": [desktop_root, calibration]}


def resolve_paths(n, path):
    """PATH in a component reference is the node's own path from the root."""
    for c in n.get("components", []):
        for k, v in list(c.items()):
            if isinstance(v, str) and v.startswith("PATH/"):
                c[k] = path + v[4:]
    for child in n.get("children", []):
        resolve_paths(child, (path + "/" if path else "") + child["name"])


resolve_paths(canvas, "")

S = "Desktop Screen Set Up - Plexo St"
FW = "/Container Primary/Content Secondary"
settings = {
    "PlatformCanvasSetup": {"desktopFullscreen": True, "desktopRoot": "Desktop Root"},
    "DesktopWindowConstraints": {},
    "GlobalAutoConnectBleHandler": {},
    "MCUBootDFU": {},
    # The header's Game Link badge as the run's Game Link paints it.
    "VirelWebSocketBridge": {"bridgeConnectedColor": main_desktop_home.GREEN, "bridgeConnectedIconSprite": "game_link_connected",
                             "bridgeDisconnectedIconSprite": "game_link_disconnected"},
    "DesktopSetupFlowController": {
        "promptDelaySeconds": 0,
        "assemblyPlayIconSprite": "MobileAssemblyGuide/assembly_guide_play",
        "showRightActionsPrimaryOnPersonalize": False,
        "keepPermissionsCopyOnNoNetwork": False,
        "copyByState": [
            {"state": "Base", "mainTitle": "Welcome to Virel",
             "mainDescription": "Let's set up your Virel. Make sure it is assembled and charged, then connect it to "
                                "this computer over Bluetooth."},
            {"state": "Personalize", "mainTitle": "Personalize your Virel",
             "mainDescription": "Give your Virel a short name, so you can tell it apart from others nearby."},
            {"state": "Permissions", "mainTitle": "Let us notify you",
             "mainDescription": "We can let you know if your Virel requires your attention, for example recharging, "
                                "replacing the scent cassette, or upgrading firmware.\n\nTo do so, we need your "
                                "permission."},
            {"state": "CheckingForUpdates", "mainTitle": "Checking your firmware",
             "mainDescription": "We're making sure your Virel runs the latest firmware."},
            {"state": "NoNetwork", "mainTitle": "We couldn't check for updates",
             "mainDescription": "Check this computer's internet connection and try again. If it keeps happening, "
                                "contact support."},
            {"state": "FirmwareUpdateAvailable", "mainTitle": "New firmware for your Virel",
             "mainDescription": "A newer firmware version brings improvements and fixes. The update takes a few "
                                "minutes; keep Virel nearby and switched on."},
            {"state": "FirmwareDownloading", "mainTitle": "Downloading firmware",
             "mainDescription": "Keep this window open while the update downloads."},
            {"state": "FirmwareUpdating", "mainTitle": "Updating your Virel",
             "mainDescription": "Don't turn off your Virel or close this window while the update installs."},
            {"state": "FirmwareUpdateFailed", "mainTitle": "The update didn't finish",
             "mainDescription": "Your Virel still works on its current firmware. You can try again now, or later "
                                "in Preferences."},
            {"state": "FirmwareUpdateComplete", "mainTitle": "Firmware updated",
             "mainDescription": "Your Virel restarts into the new firmware."},
            {"state": "Failure", "mainTitle": "Something went wrong",
             "mainDescription": "We could not finish setting up your Virel. Try again."},
            {"state": "VirelConnected", "mainTitle": "You're all set",
             "mainDescription": "Your Virel is connected and up to date."}]},
    "OnboardingDfuController": {
        "downloadLoopingProgressBarPath": "Desktop Root/" + S + FW + "/Content Downloading Firmware Upd/"
                                          "Animation Firmware Updating Prog/Progress Bar",
        "updateLoopingProgressBarPath": "Desktop Root/" + S + FW + "/Content Updating Firmware DO NOT/"
                                        "Animation Updating Firmware Prog/Progress Bar",
        "downloadProgressSliderPath": "Desktop Root/" + S + FW + "/Content Downloading Firmware Upd/"
                                      "Animation Firmware Updating Prog/Progress Bar/DFU Download Slider",
        "updateProgressSliderPath": "Desktop Root/" + S + FW + "/Content Updating Firmware DO NOT/"
                                    "Animation Updating Firmware Prog/Progress Bar/DFU Update Slider"},
    "IconInfoTooltipHover": {
        S + "/Container Primary/Content Primary/Actions Primary Input/Icon Info Name":
            "Up to 6 letters or digits. The name shows on your Virel and in this app.",
        S + "/Container Primary/Content Secondary/Content Primary/Content Body/Icon Info Bluetooth":
            "Only Virel devices near this computer with Bluetooth on are listed."}}

scene = {"root": canvas, "settings": settings}
scene_json.write(asset_output.path(asset_output.folder(__doc__), "scenes", "MainDesktop.json"), scene)
