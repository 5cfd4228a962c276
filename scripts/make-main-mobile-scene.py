#!/usr/bin/python3
"""Writes assets/scenes/MainMobile.json, the phone app's designed scene on a 375x812 reference canvas:
the Home tab with its cassette drawer, the Scent Lab tab, the scent info drawer and the first-run
screens, and the phone's cassette status card, assets/prefabs/Cassette/CassetteStatusCardMobile.json.
Run after changing the layout:
    scripts/make-main-mobile-scene.py [--out ASSETS]"""
import asset_output
import main_mobile_home
import main_mobile_onboarding
import main_mobile_scent_lab
import scene_json
from main_mobile_parts import (CANVAS_SIZE, INK_MUTED, SUCCESS, SURFACE, SURFACE_SUBTLE, component, node, resolve_paths,
                               whole)


def opaque(color):
    return color + "FF"


canvas = node("Canvas", None, [
    component("UI.Canvas"),
    component("UI.CanvasScaler", uiScaleMode="ScaleWithScreenSize", referenceResolution=CANVAS_SIZE,
              matchWidthOrHeight=0.5),
    component("UI.GraphicRaycaster")], [
    main_mobile_home.build(),
    main_mobile_scent_lab.build(),
    {"prefab": "prefabs/ScentLab/ScentInfoDrawerMobile", "rect": whole()},
    main_mobile_onboarding.build(),
    {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 1, -10]},
     "components": [component("Camera")]},
    node("EventSystem", None, [component("UI.EventSystem")])])
resolve_paths(canvas, "")

settings = {"MainMobileFlowController": {
    "referenceResolution": scene_json.OneLine(CANVAS_SIZE),
    "showHomeScentIntensitySelector": False,
    "fitToSafeArea": True,
    "styleAndroidStatusBar": True,
    "androidStatusBarColor": opaque(SURFACE_SUBTLE),
    "androidNavigationBarColor": opaque(SURFACE),
    "mobileTargetFrameRate": 60,
    "introStartLogoHoldSeconds": 0.5,
    "introStartLogoFadeOutSeconds": 0.5,
    "introEndLogoFadeInDelaySeconds": 0.25,
    "introEndLogoFadeInSeconds": 0.5,
    "introEndLogoHoldSeconds": 0.5,
    "connectedIconColor": opaque(SUCCESS),
    "disconnectedIconColor": opaque(INK_MUTED),
    "scentScienceLearnMoreUrl": ""}}

assets = asset_output.folder(__doc__)
scene_json.write(asset_output.path(assets, "scenes", "MainMobile.json"), {"root": canvas, "settings": settings},
                 ascii_only=False, final_newline=False)
scene_json.write(asset_output.path(assets, "prefabs", "Cassette", "CassetteStatusCardMobile.json"),
                 {"root": main_mobile_home.cassette_status_card()}, ascii_only=False)
