"""The phone's Scent Lab tab: its heading and the rows of available scent cards. Imported by
make-main-mobile-scene.py."""
from main_mobile_navigation import bottom_navigation, screen_column, top_navigation
from main_mobile_parts import BODY, CONTROL  # the type scale
from main_mobile_parts import (DIM, INK, INK_TERTIARY, PAGE, column, component, fill, label, layout, node, scroll_view,
                               sized)
from scene_json import stretch

CARD_ROW_HEIGHT = 128
CARD_ROWS = 4


def card_row(cards):
    """A row of scent cards; the code fills the rows with the catalogue's scents."""
    return node("Content Available Scent Samples", sized(0, CARD_ROW_HEIGHT), [
        layout(minHeight=CARD_ROW_HEIGHT, preferredHeight=CARD_ROW_HEIGHT),
        component("UI.HorizontalLayoutGroup", spacing=8, childAlignment="UpperLeft", childControlWidth=True,
                  childControlHeight=True, childForceExpandWidth=True, childForceExpandHeight=False)], cards)


def stacked(spacing):
    return component("UI.VerticalLayoutGroup", spacing=spacing, childControlWidth=True, childControlHeight=True,
                     childForceExpandHeight=False)


def card_list():
    rows = [card_row([{"prefab": "prefabs/ScentLab/ScentCard"}])] + [card_row([]) for _ in range(CARD_ROWS - 1)]
    return node("Scent Lab Card List", None, [stacked(0), layout(preferredHeight=560)], [
        node("Text Section Available", sized(0, 28), [
            layout(minHeight=28, preferredHeight=28),
            label("Available scents", CONTROL, "Inter-SemiBold", INK, "MidlineLeft")]),
        node("Container Available Scents to Sa", sized(0, 542), [layout(minHeight=542, preferredHeight=542),
                                                                 stacked(10)], rows)])


def scent_lab_content():
    return scroll_view("scroll - ScrollView Mobile Scent Lab", "Content Mobile Scent Lab Cards",
                       column(padding=(16, 16, 20, 24), spacing=8), [
        node("Text Head Scent Lab", None, [label("Scent Lab", 28, "Inter-Bold"), layout(preferredHeight=36)]),
        node("Text Body Scent Lab", None, [label("Tap a scent to smell it on your Virel.", BODY, "Inter-Regular",
                                                 INK_TERTIARY), layout(preferredHeight=22)]),
        card_list()])


def build():
    return node("Mobile Screen Scent Lab - 022720", stretch(), [fill(PAGE)], [
        screen_column("Content Mobile Scent Lab",
                      [top_navigation(), scent_lab_content(), bottom_navigation("Scent Lab")]),
        node("Container Mobile Scent Lab", stretch(), active=False),
        node("Mobile Overlay", stretch(), [fill(DIM, hit=True)], active=False)], active=False)
