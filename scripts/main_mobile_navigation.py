"""The bars the phone's tab screens (Home, Scent Lab) share: the top bar with the device selector and
the notifications button, and the bottom bar of the four tabs. Imported by the main_mobile_* screen
modules."""
from main_mobile_parts import CAPTION, CONTROL  # the type scale
from main_mobile_parts import (ACCENT, ACCENT_DEEP, ACCENT_TINT, ALERT, BORDER, CLEAR_WHITE, ICON, INK, INK_TERTIARY,
                               SUCCESS, SURFACE, SURFACE_SUBTLE, beside_icon, bottom_band, button, centre, column, fill,
                               icon, layout, left_middle, node, outlined, right_middle, rounded, row, text, top_centre)
from scene_json import rect, stretch

TOP_BAR_HEIGHT = 60
BOTTOM_BAR_HEIGHT = 68


def screen_column(name, children):
    """A tab screen's column: the top bar, the scrolled content, the bottom bar."""
    return node(name, stretch(), [column()], children)


def top_navigation():
    device_selector = node("btn - Button Device Selector", None, [
        outlined(SURFACE, 20, BORDER), button(), layout(preferredWidth=148, preferredHeight=40)], [
        node("Icon bluetooth_connected", left_middle(12, 18, 18), [icon("Icon_bluetooth_connected", SUCCESS)]),
        text("Button Text Devi", beside_icon(36, 28), "Virel", CONTROL, "Inter-SemiBold", INK, "MidlineLeft",
             overflowMode="Ellipsis"),
        node("Icon keyboard_arrow_down", right_middle(10, 16, 16), [icon("Icon_keyboard_arrow_down", INK_TERTIARY)])])
    notifications = node("btn - Button Notifications", None, [
        button("Notification Button Background"),
        layout(minWidth=40, minHeight=40, preferredWidth=40, preferredHeight=40, flexibleWidth=0, flexibleHeight=0)], [
        node("Notification Button Background", centre(0, 0, 40, 40), [
            {"type": "UI.RoundedImage", "color": ACCENT_TINT, "radius": 4, "softEdge": 0.5, "raycastTarget": True,
             "outlineWidth": 1, "outlineColor": ACCENT}]),
        node("Icon Notifications", centre(0, 0, 20, 20),
             [icon("sprites/DesktopPreferencesIcons/notification_bell_smooth_raster", INK)]),
        node("Unread Notification Indicator", centre(14, 14, 12, 12), [
            {"type": "UI.RoundedImage", "shape": "Circle", "color": ALERT, "softEdge": 0.5, "raycastTarget": False}])])
    return node("Navigation Top Navigation Mobile", None, [
        fill(SURFACE_SUBTLE), row(padding=(16, 16, 10, 10)),
        layout(preferredHeight=TOP_BAR_HEIGHT, minHeight=TOP_BAR_HEIGHT, flexibleHeight=0)], [
        node("Container Mobile Top Navigation", None, [row(spacing=8, expand_width=False, expand_height=False)], [
            device_selector,
            node("Spacer", None, [layout(flexibleWidth=1)]),
            notifications])])


def _tab(name, caption, icon_name, sprite, selected, indicator=True):
    children = []
    if indicator:
        children.append(node("Navigation Active Tab Indicator", top_centre(0, 32, 3), [rounded(ACCENT_DEEP, 1.5)],
                             active=None if selected else False))
    color = INK if selected else INK_TERTIARY
    children += [node(icon_name, top_centre(12, ICON, ICON), [icon(sprite, color)]),
                 text("Button Text " + caption, bottom_band(10, 16), caption, CAPTION,
                      "Inter-SemiBold" if selected else "Inter-Medium", color, "Center")]
    return node(name, None, [fill(CLEAR_WHITE, hit=True), button()], children)


def bottom_navigation(selected):
    """The tab bar with the tab captioned selected shown as the current one (Browse has no indicator)."""
    return node("Navigation BottomNavigationMobile", None, [
        fill(SURFACE), row(padding=(8, 8, 0, 6)),
        layout(preferredHeight=BOTTOM_BAR_HEIGHT, minHeight=BOTTOM_BAR_HEIGHT, flexibleHeight=0)], [
        node("Divider", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 1)), [fill(BORDER), layout(ignoreLayout=True)]),
        _tab("btn - Button Navigate to Home", "Home", "Icon Home", "Icon_Home", selected == "Home"),
        _tab("btn - Button Navigate to Scent L", "Scent Lab", "Icon Scent Lab", "Icon_Scent_Lab",
             selected == "Scent Lab"),
        _tab("btn - Button Navigate to Browse ", "Browse", "Icon Browse", "Icon_Browse", selected == "Browse",
             indicator=False),
        _tab("btn - Button Navigate to App Pre", "Settings", "Icon Settings", "Icon_App_Preferences",
             selected == "Settings")])
