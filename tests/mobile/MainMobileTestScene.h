#pragma once
// "MainMobile" for the flow's tests. Most load the phone scene as shipped
// (assets/scenes/MainMobile.json); the tests of the binding itself and of the flow's layout
// arithmetic build a bare scene instead: the canvas, the three roots, the pages the page table names
// and the few shell parts whose sizes such a test sets.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mobile/flow/MainMobileFlowBootstrap.h"
#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/flow/MainMobilePageTable.h"
#include "mobile/flow/MainMobileScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/scene/SceneDescription.h"
#include "platform/ui/text/Label.h"

namespace virel::mobile::test {

using ui::RectTransform;

inline ui::RectTransform* Node(std::string name, ui::RectTransform* parent, bool active = true) {
    auto* rect = ui::RectTransform::Create(std::move(name), parent);
    rect->gameObject().SetActive(active);
    return rect;
}

inline ui::Button* ButtonNode(std::string name, ui::RectTransform* parent) {
    auto* rect = Node(std::move(name), parent);
    rect->gameObject().AddComponent<ui::Image>();
    return rect->gameObject().AddComponent<ui::Button>();
}

// The shipped description as the app's scene builder instantiates it; the views' logic components
// it attaches besides are left out, as these tests drive the flow alone.
inline void BuildShippedScene() { ui::SceneDescription::Instantiate(std::string_view(MainMobileScene::DescriptionAsset)); }

// "MainMobile" registered with that builder and loaded, one frame stepped.
inline void LoadScene(std::function<void()> build = BuildShippedScene) {
    engine::SceneManager::Register(std::string(MainMobileFlowController::SceneName), [build](engine::Scene&) { build(); });
    engine::SceneManager::LoadScene(std::string(MainMobileFlowController::SceneName));
    engine::Engine::Step();
}

// The flow attached to the loaded scene as the app attaches it: its controller, or null.
inline MainMobileFlowController* AttachFlow() {
    MainMobileFlowBootstrap::Register();
    return MainMobileFlowController::activeInstance();
}

inline std::string PageObjectName(Page page) { return std::string(MainMobilePageTable::Row(page).objectName); }

// What a bare scene holds besides the roots, the BLE pages of this build and the shell's labels and
// top bars (the Home bar's right slot under its legacy name).
struct SceneOptions {
    bool withLogos = true;
    bool allPages = false;  // also the object of every other page the page table names, and a stray one
    bool withDeviceLists = false;  // the three device lists on Scanning, Pairing and DeviceSelect
    bool withDeviceOverlay = false;  // Home's device overlay with its two buttons, and two device labels
    bool withHomeScroll = false;  // Home's scroll view over a 300-high card, padded 40 below, and an 80-high bottom bar
};

inline void BuildBareScene(const SceneOptions& options) {
    auto* canvas = Node("Canvas", nullptr);
    canvas->gameObject().AddComponent<ui::Canvas>();
    auto* home = Node("Mobile Screen Home Screen - with", canvas);
    auto* container = Node("Container Mobile Home Screen", home);
    container->gameObject().AddComponent<ui::VerticalLayoutGroup>()->padding.top = 4;
    auto* bar = Node("Navigation Top Navigation Mobile", container);
    bar->sizeDelta = {375, 56};
    auto* content = Node("Container Mobile Top Navigation", bar);
    Node("btn - Button Device Selector", content)->sizeDelta = {120, 40};
    auto* legacy = ButtonNode(std::string(MainMobileFlowController::MobileLegacyTopNavigationSettingsButtonName), content);
    Node("Icon settings", &static_cast<ui::RectTransform&>(*ui::RectTransform::Of(legacy->gameObject())));
    auto* battery = Node("Text Body Battery", container);
    battery->gameObject().AddComponent<ui::RichTextLabel>()->text = "?";
    if (options.withDeviceOverlay) {
        Node("Button Text Devi", content)->gameObject().AddComponent<ui::RichTextLabel>();
        auto* overlay = Node("Overlay Device Selection and Add", container, false);
        overlay->sizeDelta = {200, 120};
        Node("Button Text Curr", overlay)->gameObject().AddComponent<ui::RichTextLabel>();
        ButtonNode("btn - Button Select Device", overlay);
        ButtonNode("btn - Button Add new Virel devic", overlay);
    }
    auto* scroll = Node("scroll - ScrollView Mobile Home", home);
    if (options.withHomeScroll) {
        scroll->anchorMin = {0, 0};
        scroll->anchorMax = {1, 1};
        auto* viewport = Node("Viewport", scroll);
        viewport->anchorMin = {0, 0};
        viewport->anchorMax = {1, 1};
        viewport->sizeDelta = {0, 0};
        auto* content = Node("Content Mobile Home Screen", viewport);
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 100};
        content->gameObject().AddComponent<ui::VerticalLayoutGroup>()->padding.bottom = 40;
        Node("Card", content)->gameObject().AddComponent<ui::LayoutElement>()->preferredHeightValue = 300;
        auto* view = scroll->gameObject().AddComponent<ui::ScrollRect>();
        view->viewport = viewport;
        view->content = content;
        Node("Navigation BottomNavigationMobile", home)->sizeDelta = {375, 80};
    } else {
        Node("Content Mobile Home Screen", scroll);
    }
    // The bottom bar as designed on Home: Home selected (dark), Scent Lab not (grey).
    auto* homeTab = ButtonNode("btn - Button Navigate to Home", home);
    auto* homeIcon = Node("Icon Home", RectTransform::Of(homeTab->gameObject()))->gameObject().AddComponent<ui::Image>();
    homeIcon->color = engine::Color(0.1f, 0.1f, 0.2f, 1);
    Node("Navigation Active Tab Indicator", RectTransform::Of(homeTab->gameObject()));
    auto* labTab = ButtonNode("btn - Button Navigate to Scent L", home);
    auto* labIcon = Node("Icon Scent Lab", RectTransform::Of(labTab->gameObject()))->gameObject().AddComponent<ui::Image>();
    labIcon->color = engine::Color(0.5f, 0.5f, 0.5f, 1);
    auto* modal = Node("Mobile Drawer Modal Cassette Det", home, false);
    auto* exit = ButtonNode("btn - Button Exit Modal", modal);
    Node("Icon Exit X", ui::RectTransform::Of(exit->gameObject()));
    exit->targetGraphic = Node("Icon Exit X Image", ui::RectTransform::Of(exit->gameObject()))
                              ->gameObject()
                              .AddComponent<ui::Image>();
    auto* lab = Node("Mobile Screen Scent Lab - 022720", canvas);
    auto* labContent = Node("Content Mobile Scent Lab", lab);
    auto* labBar = Node("Navigation Top Navigation Mobile", labContent);
    auto* labBarContent = Node("Container Mobile Top Navigation", labBar);
    ButtonNode(std::string(MainMobileFlowController::MobileTopNavigationNotificationButtonName), labBarContent);
    auto* ble = Node("Mobile BLE Scanning & Device Sel", canvas);
    std::vector<std::string> names;
    for (Page page : {Page::PairingStart, Page::Scanning, Page::Pairing, Page::DeviceSelect}) names.push_back(PageObjectName(page));
    if (options.withLogos)
        for (Page page : {Page::LogoStart, Page::LogoEnd}) names.push_back(PageObjectName(page));
    if (options.allPages) {
        for (const PageRow& row : MainMobilePageTable::Rows())
            if (!row.objectName.empty() && std::find(names.begin(), names.end(), row.objectName) == names.end())
                names.emplace_back(row.objectName);
        names.push_back("Stray Onboarding Extra");
    }
    for (const auto& n : names) {
        auto* page = Node(n, ble, false);
        if (!options.withDeviceLists || n.find("BLE") == std::string::npos) continue;
        // The designed list: heading, scroll view, row container with its designed row.
        auto* section = Node("Content Mobile Detected BLE Devices", page);
        section->gameObject().AddComponent<ui::VerticalLayoutGroup>();
        Node("Text Head Detected Devices", section)->gameObject().AddComponent<ui::RichTextLabel>()->text =
            "Detected Devices";
        auto* scroll = Node("scroll - ScrollView BLE Detected Devices", section);
        scroll->sizeDelta = {320, 150};
        auto* viewport = Node("Viewport", scroll);
        viewport->anchorMin = {0, 0};
        viewport->anchorMax = {1, 1};
        viewport->sizeDelta = {0, 0};
        auto* list = Node("Container Detected Devices List", viewport);
        list->gameObject().AddComponent<ui::VerticalLayoutGroup>()->childControlHeight = false;
        auto* scrollView = scroll->gameObject().AddComponent<ui::ScrollRect>();
        scrollView->viewport = viewport;
        scrollView->content = list;
        auto* designed = Node("Container Mobile Detected Device", list);
        designed->sizeDelta = {320, 62};
        Node("Text Body Virel Device Name", designed)->gameObject().AddComponent<ui::RichTextLabel>();
        if (n == PageObjectName(Page::Scanning)) ButtonNode("btn - Button Mobile Back", page);
    }
}

}  // namespace virel::mobile::test
