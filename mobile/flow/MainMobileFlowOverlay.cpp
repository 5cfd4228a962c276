// The Scent Lab copy of Home's intensity selector and Home's device-name labels.
#include <algorithm>
#include <cmath>

#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/flow/MobileSceneEdits.h"
#include "platform/engine/Text.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/RichText.h"
#include "session/status/DeviceStatus.h"

namespace virel::mobile {
namespace {

using scene_edits::SetActive;
using scene_edits::MeasuredSize;
using scene_edits::GetOrAdd;

using L = MobileSceneLookup;
using ui::RectTransform;

// Each name serves twice: it finds the template button under Home and the buttons to restyle under
// the Scent Lab root.
constexpr std::string_view kIntensityButtonNames[] = {
    "btn - Button Level 1 Scent Inten", "btn - Button Level 2 Scent Inten", "btn - Button Level 3 Scent Inten",
    "btn - Button Level 4 Scent Inten"};

}  // namespace

// ---- the Scent Lab copy of the intensity selector ----

void MainMobileFlowController::ApplyScentLabIntensitySelectorVisualTemplate(Transform* root) {
    Transform* home = homeRoot ? &homeRoot->transform() : nullptr;
    // Home's buttons are the template, so without Home's root neither the looks nor the button
    // sizes are touched.
    if (!home || !root) return;
    for (auto name : kIntensityButtonNames)
        ApplyIntensityTemplateToButtonsByName(L::FindFirstButton(home, name), root, name);
    // Runs last so that the even spacing is written after the fitter and layout settings have been
    // copied.
    NormalizeScentLabIntensityButtonRects(root);
}

void MainMobileFlowController::ApplyIntensityTemplateToButtonsByName(ui::Button* source, Transform* root,
                                                                     std::string_view name) {
    if (!source || !root) return;
    std::vector<ui::Button*> targets;
    L::CollectButtons(root, name, &targets);
    // One source may style several targets. If the source itself is among them, the copy skips it.
    for (auto* target : targets) CopyIntensityButtonVisualTemplate(source, target);
}

void MainMobileFlowController::CopyIntensityButtonVisualTemplate(ui::Button* source, ui::Button* target) {
    if (!source || !target || source == target) return;
    auto* sourceImage = source->image();
    auto* targetImage = target->gameObject().GetComponent<ui::Image>();
    // Both images are checked before the first write, so a target is not left with half of the
    // template.
    if (!sourceImage || !targetImage) return;
    target->transition = source->transition;
    target->colors = source->colors;
    // The disabled sprite falls back to the source's current sprite. This one sprite becomes the
    // target's disabled, base and override sprite, so the target shows it from the start.
    auto disabled = source->spriteState.disabledSprite ? source->spriteState.disabledSprite : sourceImage->sprite;
    target->spriteState = source->spriteState;
    // Must follow the assignment of the whole sprite state, which would otherwise overwrite the
    // fallback.
    target->spriteState.disabledSprite = disabled;
    target->targetGraphic = targetImage;
    targetImage->preserveAspect = sourceImage->preserveAspect;
    targetImage->type = sourceImage->type;
    // White leaves the sprite's own colours untinted.
    targetImage->color = engine::Color::white;
    targetImage->sprite = disabled;
    // An override sprite is drawn in place of the base sprite, so an old one left here would hide
    // the new picture.
    targetImage->overrideSprite = disabled;
    CopyIntensityButtonLayoutSettings(source, target);
    // The template's sprites carry the level; the target's own captions and level pictures go.
    HideLegacyIntensityButtonText(target);
    HideLegacyIntensityButtonIcon(target);
}

void MainMobileFlowController::HideLegacyIntensityButtonText(ui::Button* button) {
    if (!button) return;
    // Inactive children are included, so a caption on a branch that is hidden now does not appear
    // later. The button's own object is excluded, as deactivating it would hide the whole button.
    for (auto* label : button->gameObject().GetComponentsInChildren<ui::Label>(true))
        if (&label->gameObject() != &button->gameObject() &&
            engine::text::ContainsIgnoreCase(label->gameObject().name(), "Button Text"))
            SetActive(&label->gameObject(), false);
}

void MainMobileFlowController::HideLegacyIntensityButtonIcon(ui::Button* button) {
    if (!button) return;
    // The same exclusion matters here because the button's own image carries the copied template.
    for (auto* image : button->gameObject().GetComponentsInChildren<ui::Image>(true))
        if (&image->gameObject() != &button->gameObject() &&
            engine::text::ContainsIgnoreCase(image->gameObject().name(), "img - Level"))
            SetActive(&image->gameObject(), false);
}

// Fitter modes are copied only when both buttons have a fitter. A layout element is added to the
// target if it lacks one, but when the source has none the target's settings stay as they were.
void MainMobileFlowController::CopyIntensityButtonLayoutSettings(ui::Button* source, ui::Button* target) {
    if (!source || !target) return;
    auto* sourceFitter = source->gameObject().GetComponent<ui::ContentSizeFitter>();
    auto* targetFitter = target->gameObject().GetComponent<ui::ContentSizeFitter>();
    if (sourceFitter && targetFitter) {
        targetFitter->horizontalFit = sourceFitter->horizontalFit;
        targetFitter->verticalFit = sourceFitter->verticalFit;
    }
    auto* sourceLayout = source->gameObject().GetComponent<ui::LayoutElement>();
    if (!sourceLayout) return;
    auto* targetLayout = GetOrAdd<ui::LayoutElement>(target->gameObject());
    targetLayout->ignore = sourceLayout->ignore;
    targetLayout->minWidthValue = sourceLayout->minWidthValue;
    targetLayout->minHeightValue = sourceLayout->minHeightValue;
    targetLayout->preferredWidthValue = sourceLayout->preferredWidthValue;
    targetLayout->preferredHeightValue = sourceLayout->preferredHeightValue;
    targetLayout->flexibleWidthValue = sourceLayout->flexibleWidthValue;
    targetLayout->flexibleHeightValue = sourceLayout->flexibleHeightValue;
    targetLayout->priority = sourceLayout->priority;
}

void MainMobileFlowController::NormalizeScentLabIntensityButtonRects(Transform* root) {
    std::vector<RectTransform*> rows;
    L::Visit(root, [&](Transform& node) {
        if (engine::text::ContainsIgnoreCase(node.gameObject().name(), "Content Mobile Scent Levels Row"))
            if (auto* rect = RectTransform::Of(node.gameObject())) rows.push_back(rect);
        return true;
    });
    for (auto* row : rows) {
        Vector2 size = MeasuredSize(*row);
        // A row without height is skipped, since its buttons would be given that same height.
        if (size.y <= 0) continue;
        std::vector<RectTransform*> buttons;
        for (int i = 0; i < row->transform().childCount(); ++i) {
            GameObject& child = row->transform().GetChild(i)->gameObject();
            // Only direct children with a Button take a share of the width. No active check is
            // made, so a hidden button still keeps its slot.
            if (child.GetComponent<ui::Button>())
                if (auto* rect = RectTransform::Of(child)) buttons.push_back(rect);
        }
        if (buttons.empty()) continue;
        const float n = static_cast<float>(buttons.size());
        // Shares what the gaps leave. With a gap of 10, four buttons in a row 330 wide get (330 -
        // 30) / 4 = 75 each, centred at 37.5, 122.5, 207.5 and 292.5, and the last one ends
        // exactly at 330.
        float width = (size.x - ScentLabIntensityButtonGap * (n - 1)) / n;
        // When the gaps use up the whole width, the first button's measured width serves for the
        // entire row.
        if (width <= 0) width = MeasuredSize(*buttons.front()).x;
        for (size_t i = 0; i < buttons.size(); ++i) {
            RectTransform* b = buttons[i];
            // Both anchors sit at the row's top left corner, so sizeDelta is the plain size and
            // positions count from that corner. With a centred pivot, half the height downwards
            // puts the button in the vertical middle.
            b->anchorMin = b->anchorMax = {0, 1};
            b->pivot = {0.5f, 0.5f};
            b->sizeDelta = {width, size.y};
            b->anchoredPosition = {width / 2 + (width + ScentLabIntensityButtonGap) * static_cast<float>(i), -size.y / 2};
        }
    }
}

// ---- the device-name labels ----

std::string MainMobileFlowController::BuildConnectedLabel() const {
    // The first usable name wins: device status, then the selected scan result, then the linked
    // device, then a fixed text, so the result is not empty. A status name of " error " is
    // trimmed, matches ERROR without regard to case and is passed over.
    if (auto* status = session::DeviceStatus::instance()) {
        std::string name = engine::text::Trim(status->deviceName);
        if (!name.empty() && !engine::text::EqualsIgnoreCase(name, "ERROR")) return name;
    }
    const int index = deviceScan_.selectedDeviceIndex();
    const auto& devices = deviceScan_.discoveredDevices();
    // An index that is negative or beyond the list means no usable selection, and the linked
    // device is tried next.
    if (index >= 0 && index < static_cast<int>(devices.size()))
        if (std::string selected = engine::text::Trim(DeviceDisplayName(devices[index].get())); !selected.empty())
            return selected;
    if (auto* link = GetManager())
        if (std::string linked = engine::text::Trim(link->GetDeviceName()); !linked.empty()) return linked;
    return "Virel";
}

void MainMobileFlowController::RefreshConnectedLabels() {
    // The search through the scene is repeated only while the list is empty; otherwise the stored
    // references are reused.
    if (connectedLabels.empty()) ResolveConnectedLabels();
    if (connectedLabels.empty()) return;
    // The name is the device's own text: it must not open markup in the label.
    const std::string text = ui::EscapeRichText(BuildConnectedLabel());
    for (auto& ref : connectedLabels) {
        auto* label = ref.Get();
        // A stored reference may no longer point to a label, so each one is checked before use.
        if (!label) continue;
        if (label->text != text) label->text = text;
        label->alignment = ui::TextAlignment::Left;
    }
    // The hero label gets the same text but keeps its own alignment, unlike the labels in the
    // list.
    if (auto* hero = heroDeviceNameLabel.Get(); hero && hero->text != text) hero->text = text;
}

// One current name everywhere: the device chips of Home and Scent Lab, the device overlay and
// Home's hero.
void MainMobileFlowController::ResolveConnectedLabels() {
    // Both results are cleared before the root check, so without Home's root no old references
    // remain. Scent Lab's root is optional and is simply skipped when absent.
    connectedLabels.clear();
    heroDeviceNameLabel = nullptr;
    if (!homeRoot) return;
    for (GameObject* root : {homeRoot.Get(), scentLabRoot.Get()}) {
        if (!root) continue;
        for (auto name : {"Button Text Devi", "Button Text Vire", "Button Text Curr"}) {
            std::vector<ui::RichTextLabel*> found;
            L::CollectTexts(&root->transform(), name, &found);
            for (auto* label : found) {
                label->alignment = ui::TextAlignment::Left;
                connectedLabels.emplace_back(label);
            }
        }
    }
    if (Transform* hero = L::FindDeepExact(&homeRoot->transform(), "Text Head Device Name"))
        heroDeviceNameLabel = hero->gameObject().GetComponent<ui::RichTextLabel>();
}

}  // namespace virel::mobile
