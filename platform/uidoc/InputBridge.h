#pragma once
// The bridge that routes pointer input to UI documents: while at least one bridge is enabled, the
// input module (platform/input) hands each frame's pointers to the documents as well as to the
// canvas event system, at the start of the frame before any Update. A press goes to the topmost
// document whose tree picks an element under it; the release makes a click when it lands on the
// pressed element or inside it, and the click bubbles from the pressed element to the root
// (each element's `clicked`). Main thread only.
#include "platform/engine/Object.h"

namespace virel::uidoc {

class UiDocumentInputBridge final : public engine::Component {
    VIREL_COMPONENT("UI.UiDocumentInputBridge")
public:
    // The object's bridge, added when it has none.
    static UiDocumentInputBridge* EnsureOn(engine::GameObject& object);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace virel::uidoc
