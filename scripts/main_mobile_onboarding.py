"""The phone's first-run screens drawn in the scene: the logo at start and end, the pairing start, the
three scan pages (scanning, pairing, the device found) with their device row, the permission pages
and the system's permission dialogs. Imported by make-main-mobile-scene.py."""
from main_mobile_parts import BODY, BODY_LARGE, CAPTION, COMPACT, CONTROL, HEADLINE, TITLE  # the type scale
from main_mobile_parts import (ACCENT, ACCENT_DEEP, BORDER, CLEAR, CLEAR_WHITE, HERO_BACKDROP, ICON, INK,
                               INK_SECONDARY, INK_TERTIARY, MUTED, PAGE, PILL_RADIUS, PROGRESS_TRACK, SCREEN_INSET,
                               SUCCESS, SURFACE, SURFACE_SUBTLE, bottom_band, button, centre, column, component, fill,
                               glyph, hidden, icon, label, layout, node, outlined, panel, rounded, scroll_view,
                               shadow, text, tint, top_band, top_centre, whole)
from scene_json import rect, stretch, top_left

# The system dialog's own colours.
DIALOG = "#F3EDF7"
DIALOG_ICON = "#1D192B"
DIALOG_TEXT = "#212121"
DIALOG_ACTION = "#0072F0"
SCRIM = [0, 0, 0, 0.5]
DEVICE_ROW_HEIGHT = 62


def logo_screen(name, tagline=None):
    children = [node("img - Logo Mark", centre(0, 56, 104, 104), [icon("VirelLogoMark", SURFACE)]),
                text("Text Logo Wordmark", centre(0, -30, 240, 48), "Virel", 40, "Inter-Bold", INK, "Center",
                     characterSpacing=-1)]
    if tagline:
        children.append(text("Text Logo Tagline", centre(0, -66, 300, 24), tagline, CONTROL, "Inter-Medium",
                             INK_TERTIARY, "Center"))
    return node(name, stretch(), [fill(SURFACE_SUBTLE)], children, active=False)


def pairing_start():
    return node("Mobile Screen Pairing Start", stretch(), [fill(PAGE)], [
        node("Hero Backdrop", top_band(96, 300, 24), [rounded(HERO_BACKDROP, 24)]),
        node("img - Visual DeviceHero", top_band(110, 270, 48), [icon("DeviceHero", SURFACE)]),
        text("Text Head Pairing Start", top_band(428, 68, 28), "Let's connect your Virel", 28, "Inter-Bold",
             wordWrapping=True),
        text("Text Body Pairing Start", top_band(504, 64, 28),
             "Switch your Virel on and keep it close to your phone. We'll find it over Bluetooth.", CONTROL,
             "Inter-Regular", INK_SECONDARY, wordWrapping=True, lineSpacing=4),
        node("btn - Button Connect Virel", bottom_band(48, 52, 24),
             [rounded(ACCENT_DEEP, PILL_RADIUS, hit=True), button()], [
            text("Button Text Connect Vire", stretch(), "Connect Virel", BODY_LARGE, "Inter-SemiBold", SURFACE,
                 "Center")])],
        active=False)


def page_heading(value, width=260):
    return text("Text Head Page", top_left(SCREEN_INSET, 100, width, 64), value, HEADLINE, "Inter-Bold",
                wordWrapping=True)


def device_row(status, spinning, connected):
    """A device the scan found: its name, its status and the add button, the spinner while it
    connects or the check once it is connected. The code clones it for every device and shows it."""
    def mark(name, sprite, color, shown):
        return node(name, None, [glyph(sprite, color), layout(preferredWidth=ICON, preferredHeight=ICON, minWidth=ICON,
                                                              minHeight=ICON)], active=None if shown else False)

    top = rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, DEVICE_ROW_HEIGHT))
    return hidden(node("Container Mobile Detected Device", top, [
        panel(SURFACE, 16), shadow(y=-2), layout(minHeight=DEVICE_ROW_HEIGHT, preferredHeight=DEVICE_ROW_HEIGHT)], [
        node("Content Mobile Detected Device Info", whole(), [
            component("UI.HorizontalLayoutGroup", padding=[28, 16, 0, 0], spacing=12, childAlignment="MiddleLeft",
                      childControlWidth=True, childControlHeight=True, childForceExpandWidth=False,
                      childForceExpandHeight=False)], [
            node("Text Body Virel Device Name", None, [
                label("Virel One", BODY_LARGE, "Inter-SemiBold", INK, "MidlineLeft"),
                layout(preferredWidth=0, preferredHeight=24, minWidth=0, minHeight=24, flexibleWidth=1)]),
            node("Text Body Device Status", None, [
                label(status, CAPTION, "Inter-Medium", MUTED, "MidlineRight"),
                layout(preferredWidth=80, preferredHeight=24, minWidth=80, minHeight=24)]),
            node("btn - Button Connect Device Add", None, [
                tint(CLEAR_WHITE), button(None),
                layout(preferredWidth=36, preferredHeight=36, minWidth=36, minHeight=36)], [
                node("Icon add", centre(0, 0, 32, 32), [glyph("sprites/device_add")])]),
            mark("customspinner", "sprites/customspinner", None, spinning),
            mark("Icon check_circle", "sprites/device_check_circle", SUCCESS, connected)])]))


def scan_page(name, heading, status, list_heading, device_status, back=True, spinning=False, connected=False):
    """A scan page: the back button, the device drawn small, the heading, a line of status, the
    looping progress bar and the list of devices found."""
    children = []
    if back:
        children.append(node("btn - Button Mobile Back", top_left(9, 42, 35, 35),
                             [outlined(SURFACE, 17.5, BORDER), button()], [
            node("Icon Back", centre(0, 0, 18, 18), [icon("Icon_Back", INK)])]))
    progress = node("Connection Loading Bar", top_band(0, 6), [layout(preferredHeight=6)], [
        node("Progress Bar", stretch(), [layout(ignoreLayout=True)], [
            node("Rectangle 3", stretch(), [rounded(PROGRESS_TRACK, 3)]),
            node("Rectangle 4", rect((0, 0), (0, 1), (0, 0.5), (0, 0), (96, 0)),
                 [rounded(ACCENT, 3), layout(ignoreLayout=True)])])])
    devices = scroll_view("scroll - ScrollView BLE Detected Devices", "Container Detected Devices List",
                          column(spacing=8), [device_row(device_status, spinning, connected)], height=216,
                          elastic=False)
    children += [
        node("img - Visual DeviceHero Small", rect((1, 1), (1, 1), (1, 1), (-24, -44), (72, 58)),
             [icon("DeviceHero", SURFACE)]),
        page_heading(heading),
        node("Container Mobile BLE Scanning", top_left(SCREEN_INSET, 172, 321, 590), None, [
            text("Text Body Scan Status", top_band(0, 40), status, BODY, "Inter-Regular", INK_SECONDARY,
                 wordWrapping=True),
            node("Container Loading", top_band(60, 6), None, [progress]),
            node("Content Mobile Detected BLE Devices", top_band(96, 280), [column(spacing=24)], [
                node("Text Head Detected Devices", None, [label(list_heading, COMPACT, "Inter-SemiBold", INK_TERTIARY),
                                                          layout(preferredHeight=18)]),
                devices])])]
    return node(name, stretch(), [fill(PAGE)], children, active=False)


def prompt_page(name, heading):
    return node(name, stretch(), [fill(PAGE)], [page_heading(heading, 300)], active=False)


def system_dialog(name, sprite, question, allow_name, dont_allow_name):
    """The system's permission dialog over the app, as the phone draws it."""
    def action(button_name, bottom, caption_name, caption):
        return node(button_name, bottom_band(bottom, 48, 16), [rounded(CLEAR, PILL_RADIUS, hit=True), button()], [
            text(caption_name, stretch(), caption, CONTROL, "Inter-SemiBold", DIALOG_ACTION, "Center")])

    return node(name, stretch(), [fill(SCRIM, hit=True)], [
        node("Android Permission Dialog", centre(0, 0, 312, 244), [rounded(DIALOG, 28, hit=True)], [
            node("Icon Prompt", top_centre(24, ICON, ICON), [icon(sprite, DIALOG_ICON)]),
            text("Text Prompt Question", top_band(64, 84, 24), question, TITLE, "Inter-Regular", DIALOG_TEXT, "Top",
                 wordWrapping=True),
            action(allow_name, 64, "Text Allow", "Allow"),
            action(dont_allow_name, 12, "Text Dont Allow", "Don't allow")])], active=False)


def build():
    return node("Mobile BLE Scanning & Device Sel", stretch(), [fill(PAGE)], [
        logo_screen("Mobile Screen Logo Open Start"),
        logo_screen("Mobile Screen Logo Open End", "Scent, right on cue"),
        pairing_start(),
        scan_page("Mobile Screen BLE Scanning", "Looking for your Virel",
                  "Keep your Virel switched on and within a few metres of your phone.", "Detected Devices",
                  "Tap to connect"),
        scan_page("Mobile Screen BLE Pairing", "Connecting to your Virel",
                  "This takes a few seconds. Keep your phone close.", "Connecting", "Connecting", spinning=True),
        scan_page("Mobile Screen BLE Device Select", "Getting your Virel ready",
                  "Reading the battery and the cassette.", "Your device", "Paired", back=False, connected=True),
        prompt_page("Mobile Screen Permissions Prompt", "Find your Virel nearby"),
        prompt_page("Mobile Screen Notifications Prompt", "Stay in the loop"),
        system_dialog("Native Nearby Devices Prompt Overlay", "Icon_bluetooth_connected",
                      "Allow <b>Virel</b> to find, connect to, and determine the relative position of nearby devices?",
                      "btn - Nearby Permission Allow", "btn - Nearby Permission Dont Allow"),
        system_dialog("Native Notification Prompt Overlay", "Icon_App_Preferences",
                      "Allow <b>Virel</b> to send you notifications?", "btn - Notification Allow",
                      "btn - Notification Dont Allow")], active=False)
