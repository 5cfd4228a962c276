// The status label and icon of the scene, painted for "connected" (a client was admitted) or not,
// and the StatusChanged publication.
#include <algorithm>

#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/Label.h"
#include "platform/engine/Text.h"
#include "triggers/gamelink/VirelWebSocketBridge.h"

namespace virel::triggers {

namespace {

// Elements are compared by address, so a label that is both wired directly and found by name gets
// one entry. Null is ignored, and entries keep the order in which they were added.
template <class T>
void AddOnce(std::vector<engine::Ref<T>>& list, T* element) {
    if (!element) return;
    const bool listed =
        std::any_of(list.begin(), list.end(), [&](const engine::Ref<T>& ref) { return ref.Get() == element; });
    if (!listed) list.emplace_back(element);
}

// Every element of the type in the loaded scenes, inactive ones included, on an object of that name.
template <class T, class Add>
void AddNamed(const std::string& objectName, Add add) {
    // A blank name switches the search by name off; without this check it would match objects
    // whose own name is empty.
    if (engine::text::IsBlank(objectName)) return;
    for (T* element : engine::FindObjectsOfType<T>(true))
        if (element->gameObject().name() == objectName) add(element);
}

}  // namespace

void VirelWebSocketBridge::AddBridgeConnectionText(ui::Label* label) { AddOnce(bridgeConnectionTexts, label); }

void VirelWebSocketBridge::AddBridgeConnectionIcon(ui::Graphic* icon) { AddOnce(bridgeConnectionIcons, icon); }

// Rebuilds the list from nothing, the wired label first and then those found by name. When no
// label is wired, the first one found takes that place, so that PrepareBridgeConnectionVisual has
// a label to read the colour from.
void VirelWebSocketBridge::ResolveBridgeConnectionTextReferences() {
    bridgeConnectionTexts.clear();
    AddBridgeConnectionText(bridgeConnectionText.Get());
    AddNamed<ui::Label>(bridgeConnectionTextObjectName, [this](ui::Label* l) { AddBridgeConnectionText(l); });
    if (!bridgeConnectionText && !bridgeConnectionTexts.empty()) bridgeConnectionText = bridgeConnectionTexts.front();
}

void VirelWebSocketBridge::ResolveBridgeConnectionIconReferences() {
    bridgeConnectionIcons.clear();
    AddBridgeConnectionIcon(bridgeConnectionIcon.Get());
    AddNamed<ui::Graphic>(bridgeConnectionIconObjectName, [this](ui::Graphic* g) { AddBridgeConnectionIcon(g); });
    if (!bridgeConnectionIcon && !bridgeConnectionIcons.empty()) bridgeConnectionIcon = bridgeConnectionIcons.front();
}

void VirelWebSocketBridge::PrepareBridgeConnectionVisual() {
    ResolveBridgeConnectionTextReferences();
    ResolveBridgeConnectionIconReferences();
    // The colours set in the scene must be read before the update below, which paints over them.
    if (bridgeConnectionText && useCurrentTextColorAsConnectedColor) bridgeConnectedColor = bridgeConnectionText->color;
    if (bridgeConnectionIcon && useCurrentIconColorAsConnectedColor) bridgeIconConnectedColor = bridgeConnectionIcon->color;
    UpdateBridgeConnectionVisual();
}

void VirelWebSocketBridge::UpdateBridgeConnectionVisual() {
    // An empty list is searched for again at every update, so elements that appear later are still
    // picked up.
    if (bridgeConnectionTexts.empty()) ResolveBridgeConnectionTextReferences();
    if (bridgeConnectionIcons.empty()) ResolveBridgeConnectionIconReferences();
    const bool connected = HasConnectedGameClient();
    for (const auto& label : bridgeConnectionTexts) {
        if (!label) continue;
        label->text = connected ? bridgeConnectedLabel : bridgeDisconnectedLabel;
        label->color = connected ? bridgeConnectedColor : bridgeDisconnectedColor;
    }
    const auto& sprite = connected ? bridgeConnectedIconSprite : bridgeDisconnectedIconSprite;
    for (const auto& icon : bridgeConnectionIcons) {
        if (!icon) continue;
        // The icon is switched on in both states; being disconnected shows in its sprite or tint,
        // not by hiding it.
        icon->gameObject().SetActive(true);
        auto* image = dynamic_cast<ui::Image*>(icon.Get());
        // A state sprite is drawn in white so that no earlier tint colours it. Without a sprite
        // for the state, or on a graphic that is no Image, just the colour changes.
        if (image && sprite) {
            image->sprite = sprite;
            image->color = engine::Color::white;
        } else {
            icon->color = connected ? bridgeIconConnectedColor : bridgeIconDisconnectedColor;
        }
    }

    const bool running = IsServerRunning();
    const int count = ConnectedGameClientCount();
    // The first call publishes whatever the values are; later ones do so when the server state or
    // the count differs. Going from one client to two looks the same on screen but is still
    // published.
    if (hasPublishedBridgeStatus && running == publishedServerRunning && count == publishedAllowedClientCount) return;
    // The new values are stored before the event is raised, so a listener that calls back into
    // this method finds nothing changed and does not raise it again.
    publishedServerRunning = running;
    publishedAllowedClientCount = count;
    hasPublishedBridgeStatus = true;
    StatusChanged.Raise();
}

}  // namespace virel::triggers
