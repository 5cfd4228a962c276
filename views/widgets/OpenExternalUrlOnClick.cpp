#include "views/widgets/OpenExternalUrlOnClick.h"

#include <algorithm>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"

namespace virel::views {

using engine::Debug;

OpenExternalUrlOnClick::OpenExternalUrlOnClick(const OpenExternalUrlOnClick& other)
    : engine::Component(other),
      url(other.url),
      ensureRaycastSurface(other.ensureRaycastSurface),
      raycastSurfaceAlpha(other.raycastSurfaceAlpha) {}

void OpenExternalUrlOnClick::OnCloned(const engine::CloneMap&) {
    button_.Reset();
    buttonListenerBound_ = false;
}

void OpenExternalUrlOnClick::Awake() {
    EnsureRaycastSurface();
    BindButtonListener();
}

void OpenExternalUrlOnClick::Configure(const std::string& destinationUrl, bool ensureButton, float extraHitPadding) {
    url = engine::text::Trim(destinationUrl);
    EnsureRaycastSurface();
    if (extraHitPadding > 0) {
        if (auto* image = gameObject().GetComponent<ui::Image>()) {
            image->raycastPadding = {-extraHitPadding, -extraHitPadding, -extraHitPadding, -extraHitPadding};
        }
    }
    if (ensureButton && !gameObject().GetComponent<ui::Button>()) {
        auto* created = gameObject().AddComponent<ui::Button>();
        created->transition = ui::Selectable::Transition::None;
        created->navigation = ui::Selectable::NavigationMode::None;
        created->targetGraphic = gameObject().GetComponent<ui::Graphic>();
    }
    BindButtonListener();
}

void OpenExternalUrlOnClick::EnsureRaycastSurface() {
    if (!ensureRaycastSurface) return;
    const float alpha = std::clamp(raycastSurfaceAlpha, 0.001f, 0.1f);
    ui::Graphic* graphic = gameObject().GetComponent<ui::Graphic>();
    if (!graphic) {
        auto* image = gameObject().AddComponent<ui::Image>();
        image->sprite = nullptr;
        image->type = ui::Image::Type::Simple;
        image->color = engine::Color{1, 1, 1, alpha};
        image->raycastTarget = true;
        image->alphaHitTestMinimumThreshold = 0;
        return;
    }
    graphic->raycastTarget = true;
    if (auto* image = dynamic_cast<ui::Image*>(graphic)) {
        if (image->color.a <= 0) image->color = engine::Color{1, 1, 1, alpha};
        image->alphaHitTestMinimumThreshold = 0;
    }
}

void OpenExternalUrlOnClick::BindButtonListener() {
    ui::Button* current = gameObject().GetComponent<ui::Button>();
    if (buttonListenerBound_ && button_.Get() == current && current) return;
    UnbindButtonListener();
    if (!current) return;
    button_ = current;
    buttonListener_.Add(current->onClick.Subscribe(*this, [this] { Open(); }));
    buttonListenerBound_ = true;
}

void OpenExternalUrlOnClick::UnbindButtonListener() {
    buttonListener_.Clear();
    button_.Reset();
    buttonListenerBound_ = false;
}

void OpenExternalUrlOnClick::Open() {
    const std::string address = engine::text::Trim(url);
    if (address.empty()) {
        Debug::LogWarning("OpenExternalUrlOnClick: URL is not configured.", this);
        return;
    }
    const std::string opened = address.find("://") == std::string::npos ? "https://" + address : address;
    Debug::Log("[OpenExternalUrlOnClick] Opening external URL: " + opened, this);
    engine::Application::OpenURL(opened);
}

void OpenExternalUrlOnClick::OnPointerClick(ui::PointerEventData&) {
    if (buttonListenerBound_ && button_) return;  // the button's click opens it
    Open();
}

}  // namespace virel::views
