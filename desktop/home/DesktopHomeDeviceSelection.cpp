/*
 * Finds the device overlay and its buttons, connects their clicks, and opens or closes the overlay
 * in step with a click-catching layer and the chevron. Bind fills the references that WireButtons,
 * Toggle and the border styling read, so it has to run first, and buttons found by a later bind
 * have no handler until WireButtons runs again. Toggle takes the overlay's own active flag as the
 * open state; no second flag is kept. A click on the dismiss layer goes straight to Hide, while
 * the other clicks go to the handlers passed in.
 */
#include "desktop/home/DesktopHomeDeviceSelection.h"

#include <string>

#include "desktop/home/DesktopHomeSceneParts.h"
#include "desktop/home/DesktopHomeScreenController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::desktop {

using engine::GameObject;
using Home = DesktopHomeScreenController;
namespace text = engine::text;

void DesktopHomeDeviceSelection::Bind() {
    GameObject& home = home_.gameObject();
    std::vector<std::string> missing;
    const auto find = [&](const std::string& path) -> GameObject* {
        GameObject* found = home_parts::At(home, path);
        if (!found) missing.push_back(path);
        return found;
    };
    if (!refs_.overlay) refs_.overlay = find(home_.deviceSelectionOverlayPath);
    if (!refs_.currentDeviceButton)
        if (GameObject* go = find(home_.currentDeviceButtonPath))
            refs_.currentDeviceButton = go->GetComponent<ui::Button>();

    // Both lists are rebuilt at each bind, so a repeated bind lists no button twice; without an
    // overlay they stay empty. The search includes inactive objects because the overlay may be
    // closed at this moment.
    refs_.deviceSelectButtons.clear();
    refs_.addDeviceButtons.clear();
    if (GameObject* overlay = refs_.overlay.Get())
        for (ui::Button* button : overlay->GetComponentsInChildren<ui::Button>(true))
            (IsAddDeviceButton(*button) ? refs_.addDeviceButtons : refs_.deviceSelectButtons).emplace_back(button);

    if (missingLogged_) return;
    // Set even when nothing was missing, so binds after the first stay silent.
    missingLogged_ = true;
    for (const std::string& path : missing)
        engine::Debug::LogWarning("[DesktopHomeScreenController] Device selection object not found: '" + path + "'.",
                                  &home_);
}

void DesktopHomeDeviceSelection::WireButtons(const Handlers& handlers) {
    // Earlier subscriptions go first; otherwise wiring twice would run a handler twice for one
    // click.
    clicks_.Clear();
    const auto wire = [this](ui::Button* button, const std::function<void()>& handler) {
        if (button) clicks_.Add(button->onClick.Subscribe(home_, handler));
    };
    wire(refs_.currentDeviceButton.Get(), handlers.currentDevice);
    for (auto& b : refs_.deviceSelectButtons) wire(b.Get(), handlers.deviceSelected);
    for (auto& b : refs_.addDeviceButtons) wire(b.Get(), handlers.addDevice);
}

void DesktopHomeDeviceSelection::ApplyCurrentDeviceBorder() {
    ui::Button* button = refs_.currentDeviceButton.Get();
    if (!button) return;
    // The colour is the one the Notifications button's border uses, so the two top buttons match.
    home_parts::EnsureTopNavigationBorder(*button, Home::CurrentDeviceButtonBorderName,
                                          Home::NotificationButtonBorderColor);
    home_parts::RebuildLayout(button);
}

bool DesktopHomeDeviceSelection::IsAddDeviceButton(const ui::Button& button) const {
    // Both words are needed, in either case and any order: "btn - add virel" counts, "Add" alone
    // or "My Device" does not.
    auto holdsAdd = [](std::string_view value) {
        return !text::IsBlank(value) && text::ContainsIgnoreCase(value, "Add") &&
               (text::ContainsIgnoreCase(value, "Device") || text::ContainsIgnoreCase(value, "Virel"));
    };
    GameObject& go = button.gameObject();
    if (go.name() == home_.deviceSelectionAddButtonName || holdsAdd(go.name())) return true;
    // Rich and plain labels share one type here, so the first text is the first label of either kind.
    ui::Label* label = go.GetComponentInChildren<ui::Label>(true);
    return label && holdsAdd(label->text);
}

// The name fragment set by the home screen wins; plain "chevron" is tried only when that finds
// nothing.
GameObject* DesktopHomeDeviceSelection::Chevron() const {
    ui::Button* button = refs_.currentDeviceButton.Get();
    if (!button) return nullptr;
    GameObject* chevron = views::FindDescendantContaining(button->gameObject(), Home::CurrentDeviceChevronNameFragment);
    return chevron ? chevron : views::FindDescendantContaining(button->gameObject(), "chevron");
}

void DesktopHomeDeviceSelection::ApplyChevron(bool open) {
    GameObject* chevron = Chevron();
    if (!chevron) return;
    const std::string& name = chevron->name();
    // A name with both words counts as pointing down, and so does a name with neither.
    const bool pointsUp = text::ContainsIgnoreCase(name, "up") && !text::ContainsIgnoreCase(name, "down");
    // A half turn is needed exactly when the drawn direction differs from the wanted one, which is
    // up while open. "Chevron Down" gets 180 when open (true != false) and 0 when closed; "Chevron
    // Up" gets 0 when open and 180 when closed. The angle is absolute, so repeated calls do not
    // add up.
    const float angle = (open != pointsUp) ? 180.0f : 0.0f;
    chevron->transform().localRotation = engine::Quaternion::Euler(0, 0, angle);
}

void DesktopHomeDeviceSelection::Toggle() {
    GameObject* overlay = refs_.overlay.Get();
    if (!overlay) return;
    if (overlay->activeSelf()) {
        Hide();
        return;
    }
    EnsureDismissLayer();
    views::SetActiveIfDifferent(refs_.dismissLayer.Get(), true);
    overlay->SetActive(true);
    // Drawn last among its siblings, the overlay lies above the dismiss layer, so its own buttons
    // get their clicks first.
    overlay->transform().SetAsLastSibling();
    ApplyChevron(true);
}

void DesktopHomeDeviceSelection::Hide() {
    views::SetActiveIfDifferent(refs_.overlay.Get(), false);
    views::SetActiveIfDifferent(refs_.dismissLayer.Get(), false);
    ApplyChevron(false);
}

void DesktopHomeDeviceSelection::EnsureDismissLayer() {
    GameObject* overlay = refs_.overlay.Get();
    if (!overlay || !overlay->transform().parent()) return;
    GameObject& parent = overlay->transform().parent()->gameObject();
    // A layer already present under the parent is taken over by name instead of adding a second
    // one.
    if (!refs_.dismissLayer) refs_.dismissLayer = home_parts::DirectChild(parent, DismissLayerName);
    if (refs_.dismissLayer) return;
    ui::RectTransform* rect = ui::RectTransform::Create(std::string(DismissLayerName), ui::RectTransform::Of(parent));
    GameObject& layer = rect->gameObject();
    // Taking the overlay's index moves the overlay up by one: with the overlay at 3, the layer
    // becomes 3 and the overlay 4.
    layer.transform().SetSiblingIndex(overlay->transform().GetSiblingIndex());
    rect->Stretch();
    ui::Image* image = home_parts::MakeHitImage(layer);
    auto* button = layer.AddComponent<ui::Button>();
    // The layer is there only to catch clicks, so it shows no hover or press effect.
    button->transition = ui::Selectable::Transition::None;
    button->targetGraphic = image;
    dismissClick_ = button->onClick.Subscribe(home_, [this] { Hide(); });
    // Starts hidden; Toggle switches it on right after this returns.
    layer.SetActive(false);
    refs_.dismissLayer = &layer;
}

}  // namespace virel::desktop
