#pragma once
// The look and the pointer handling of one navigation zone of the trail screen (left, right,
// back): the word in the debug view, the arrow or the authored icon in the gameplay view, the
// mouse hover and a click that carries its button; a press that became a drag is no click.
#include <functional>
#include <string>

#include "platform/engine/Object.h"
#include "platform/ui/events/EventData.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/Label.h"

namespace virel::minigames::trail {

class TarrowTrailNavigationZoneVisual final : public engine::Component,
                                              public ui::PointerEnterHandler,
                                              public ui::PointerExitHandler,
                                              public ui::PointerDownHandler,
                                              public ui::PointerUpHandler,
                                              public ui::InitializePotentialDragHandler,
                                              public ui::DragHandler {
    VIREL_COMPONENT("Trail.NavigationZoneVisual")
public:
    using HoverCallback = std::function<void(bool)>;
    using ClickCallback = std::function<void(ui::InputButton)>;

    void Configure(ui::Image* background, ui::Image* icon, ui::Label* label, std::string gameplayGlyph,
                   std::string debugLabel, bool debugMode, bool available, float dragThresholdPixels,
                   HoverCallback hoverChanged, ClickCallback clicked);
    void UpdateVisual();

    bool available() const { return available_; }
    bool hovering() const { return hovering_; }
    bool debugMode() const { return debugMode_; }
    // The press of the current event took this zone's click (one touch acts once).
    int64_t lastClickFrame() const { return lastClickFrame_; }

    void OnPointerEnter(ui::PointerEventData& data) override;
    void OnPointerExit(ui::PointerEventData& data) override;
    void OnPointerDown(ui::PointerEventData& data) override;
    void OnPointerUp(ui::PointerEventData& data) override;
    void OnInitializePotentialDrag(ui::PointerEventData& data) override;
    void OnDrag(ui::PointerEventData& data) override;

protected:
    void OnDisable() override;

private:
    engine::Ref<ui::Image> background_;
    engine::Ref<ui::Image> icon_;
    engine::Ref<ui::Label> label_;
    std::string gameplayGlyph_;
    std::string debugLabel_;
    bool debugMode_ = false;
    bool available_ = false;
    bool hovering_ = false;
    bool pointerDown_ = false;
    bool pointerDragged_ = false;
    float dragThresholdPixels_ = 18;
    ui::InputButton pointerDownButton_ = ui::InputButton::Left;
    ui::Vector2 pointerDownPosition_;
    HoverCallback hoverChanged_;
    ClickCallback clicked_;
    int64_t lastClickFrame_ = -1;
};

}  // namespace virel::minigames::trail
