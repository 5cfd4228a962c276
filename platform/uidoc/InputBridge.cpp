/*
 * Turns pointer presses and releases into click events on document elements. The bridges share one
 * router: OnPointerDown remembers the element picked for that pointer, and OnPointerUp picks again
 * and raises clicked from the pressed element up to the root. The last bridge to be disabled
 * unregisters the router and drops its pending presses.
 */
#include "platform/uidoc/InputBridge.h"

#include <map>
#include <memory>

#include "platform/engine/StaticReset.h"
#include "platform/input/InputModule.h"
#include "platform/uidoc/UiDocument.h"

namespace virel::uidoc {

namespace {

struct Hit {
    Element* element = nullptr;
    UiDocument* document = nullptr;
};

Hit PickAt(Vector2 screenPosition) {
    // A document in which nothing is picked lets the point through to the next one below.
    for (UiDocument* doc : UiDocument::DocumentsTopmostFirst())
        if (Element* e = doc->Pick(doc->ScreenToPanel(screenPosition))) return {e, doc};
    return {};
}

class Router final : public input::PointerReceiver {
public:
    void OnPointerDown(int pointerId, Vector2 position) override {
        const Hit hit = PickAt(position);
        if (hit.element)
            presses_[pointerId] = hit.element->weak_from_this();
        else
            presses_.erase(pointerId);
    }

    void OnPointerMove(int, Vector2) override {}

    void OnPointerUp(int pointerId, Vector2 position) override {
        auto it = presses_.find(pointerId);
        if (it == presses_.end()) return;
        std::shared_ptr<Element> pressed = it->second.lock();
        presses_.erase(it);
        // An element destroyed since the press gives no click, and neither does one that is still
        // alive but no longer in a document.
        if (!pressed || !pressed->document()) return;
        const Hit release = PickAt(position);
        if (!release.element || !pressed->Contains(release.element)) return;
        // The path is fixed before any handler runs, so handlers may change the tree.
        std::vector<std::shared_ptr<Element>> path;
        // These strong references keep the ancestors alive through the loop, so an element that an
        // earlier handler removed still gets its click.
        for (Element* e = pressed.get(); e; e = e->parent()) path.push_back(e->shared_from_this());
        for (auto& e : path) e->clicked.Raise();
    }

    void Forget() { presses_.clear(); }

private:
    std::map<int, std::weak_ptr<Element>> presses_;
};

Router g_router;
int g_enabledBridges = 0;

[[maybe_unused]] const bool kReset = engine::StaticReset::Register([] {
    g_router.Forget();
    g_enabledBridges = 0;
});

}  // namespace

UiDocumentInputBridge* UiDocumentInputBridge::EnsureOn(engine::GameObject& object) {
    if (auto* bridge = object.GetComponent<UiDocumentInputBridge>()) return bridge;
    return object.AddComponent<UiDocumentInputBridge>();
}

void UiDocumentInputBridge::OnEnable() {
    ++g_enabledBridges;
    input::AddPointerReceiver(&g_router);
}

void UiDocumentInputBridge::OnDisable() {
    if (--g_enabledBridges > 0) return;
    // A disable that follows the static reset takes the count to -1, which would throw off the
    // next enable.
    g_enabledBridges = 0;
    input::RemovePointerReceiver(&g_router);
    g_router.Forget();
}

}  // namespace virel::uidoc
