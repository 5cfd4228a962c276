#pragma once
// Makes a text or picture open a web page in the system browser when clicked: through the
// object's button when it has one, else on a pointer click. An address without "://" gets
// "https://" put in front; one with it opens unchanged (the addresses are the flows' own settings).
#include <string>

#include "platform/engine/Object.h"
#include "platform/ui/events/EventData.h"
#include "views/widgets/ViewSubscriptions.h"

namespace virel::ui {
class Button;
}

namespace virel::views {

class OpenExternalUrlOnClick final : public engine::Component, public ui::PointerClickHandler {
    VIREL_COMPONENT("OpenExternalUrlOnClick")
    VIREL_CLONEABLE(OpenExternalUrlOnClick)
public:
    static constexpr const char* DefaultUrl = "https://www.virel.example/about";

    OpenExternalUrlOnClick() = default;

    std::string url = DefaultUrl;
    bool ensureRaycastSurface = true;
    float raycastSurfaceAlpha = 0.001f;

    // The address (trimmed), the ray surface, extra hit area when above 0 (on an image), a button
    // when asked for and none exists, and the button's binding.
    void Configure(const std::string& destinationUrl, bool ensureButton, float extraHitPadding);
    void Open();
    ui::Button* boundButton() const { return button_.Get(); }

    void OnPointerClick(ui::PointerEventData& data) override;

protected:
    OpenExternalUrlOnClick(const OpenExternalUrlOnClick& other);
    void OnCloned(const engine::CloneMap&) override;
    void Awake() override;
    void OnEnable() override { BindButtonListener(); }
    void OnDisable() override { UnbindButtonListener(); }

private:
    void EnsureRaycastSurface();
    void BindButtonListener();
    void UnbindButtonListener();

    engine::Ref<ui::Button> button_;
    ViewSubscriptions buttonListener_;
    bool buttonListenerBound_ = false;
};

}  // namespace virel::views
