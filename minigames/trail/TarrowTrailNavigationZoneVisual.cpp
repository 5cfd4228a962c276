/*
 * Maps debug view, availability and hover to the opacity of a zone's background, icon and label,
 * and tells a click from a drag by the pointer's distance from its press. Configure can run again
 * on a live zone: it replaces looks and callbacks but leaves the hover and press state alone.
 * Results leave through the two callbacks, and each pointer path updates its own flags before
 * calling them.
 */
#include "minigames/trail/TarrowTrailNavigationZoneVisual.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Time.h"

namespace virel::minigames::trail {
namespace {

// Sets the colour to plain white, so a tint given to the graphic elsewhere is lost.
void SetAlpha(ui::Graphic* graphic, float alpha) {
    if (graphic) graphic->color = ui::Color(1, 1, 1, alpha);
}

}  // namespace

void TarrowTrailNavigationZoneVisual::Configure(ui::Image* background, ui::Image* icon, ui::Label* label,
                                                std::string gameplayGlyph, std::string debugLabel, bool debugMode,
                                                bool available, float dragThresholdPixels, HoverCallback hoverChanged,
                                                ClickCallback clicked) {
    background_ = background;
    icon_ = icon;
    label_ = label;
    gameplayGlyph_ = std::move(gameplayGlyph);
    debugLabel_ = std::move(debugLabel);
    debugMode_ = debugMode;
    available_ = available;
    // At least one pixel, so that a setting of zero does not turn the smallest movement into a
    // drag.
    dragThresholdPixels_ = std::max(1.0f, dragThresholdPixels);
    hoverChanged_ = std::move(hoverChanged);
    clicked_ = std::move(clicked);
    UpdateVisual();
}

void TarrowTrailNavigationZoneVisual::UpdateVisual() {
    const bool hasIcon = icon_.Get() != nullptr;
    // In the gameplay view a hovered, available zone gets background 0.08 and icon 0.86; with no
    // icon the glyph label takes that 0.86 instead. An unavailable zone drops to 0 and 0.08,
    // hovered or not.
    float backgroundAlpha, iconAlpha, labelAlpha;
    if (debugMode_) {
        backgroundAlpha = !available_ ? 0.08f : hovering_ ? 0.26f : 0.16f;
        iconAlpha = 0;
        labelAlpha = !available_ ? 0.34f : hovering_ ? 1.0f : 0.82f;
    } else {
        backgroundAlpha = available_ && hovering_ ? 0.08f : 0;
        iconAlpha = !available_ ? 0.08f : hovering_ ? 0.86f : 0.28f;
        labelAlpha = hasIcon ? 0 : iconAlpha;
    }
    if (auto* bg = background_.Get()) {
        SetAlpha(bg, backgroundAlpha);
        // The background takes the pointer for the whole zone, also at alpha 0; icon and label are
        // switched off as targets.
        bg->raycastTarget = true;
    }
    if (auto* icon = icon_.Get()) {
        SetAlpha(icon, iconAlpha);
        icon->SetEnabled(!debugMode_);
        icon->raycastTarget = false;
        icon->preserveAspect = true;
    }
    if (auto* label = label_.Get()) {
        SetAlpha(label, labelAlpha);
        label->text = debugMode_ ? debugLabel_ : gameplayGlyph_;
        label->fontSize = debugMode_ ? 24.0f : 56.0f;
        label->alignment = ui::TextAlignment::Center;
        label->raycastTarget = false;
    }
}

// Only the mouse hovers: a finger enters on its press and leaves on its release, which would
// select a side exit and drop it again around every tap.
void TarrowTrailNavigationZoneVisual::OnPointerEnter(ui::PointerEventData& data) {
    if (data.pointerId >= 0) return;
    hovering_ = true;
    if (hoverChanged_) hoverChanged_(true);
    UpdateVisual();
}

void TarrowTrailNavigationZoneVisual::OnPointerExit(ui::PointerEventData& data) {
    // An exit with no hover before it is ignored, so the listener gets a false only after a true.
    if (data.pointerId >= 0 || !hovering_) return;
    hovering_ = false;
    if (hoverChanged_) hoverChanged_(false);
    UpdateVisual();
}

// A zone hidden under the pointer ends its hover here, so its listener still hears the false, and
// a half-finished press is forgotten.
void TarrowTrailNavigationZoneVisual::OnDisable() {
    pointerDown_ = pointerDragged_ = false;
    if (!hovering_) return;
    hovering_ = false;
    if (hoverChanged_) hoverChanged_(false);
}

void TarrowTrailNavigationZoneVisual::OnPointerDown(ui::PointerEventData& data) {
    if (!available_) return;
    pointerDownButton_ = data.button;
    pointerDownPosition_ = data.pressPosition;
    pointerDown_ = true;
    pointerDragged_ = false;
}

void TarrowTrailNavigationZoneVisual::OnInitializePotentialDrag(ui::PointerEventData& data) {
    // The zone judges its own drags against its threshold.
    data.useDragThreshold = false;
}

void TarrowTrailNavigationZoneVisual::OnDrag(ui::PointerEventData& data) {
    if (!pointerDown_) return;
    // Squared lengths avoid a root. With a threshold of 18 the limit is 324: a move of (10, 14)
    // gives 296 and is still a click, (10, 15) gives 325 and is a drag. Moving back does not undo
    // it.
    if ((data.position - pointerDownPosition_).SqrMagnitude() > dragThresholdPixels_ * dragThresholdPixels_)
        pointerDragged_ = true;
}

void TarrowTrailNavigationZoneVisual::OnPointerUp(ui::PointerEventData& data) {
    // Worked out before the flags are reset. Availability is tested again because Configure may
    // have changed it since the press, and the release must come from the button that was pressed.
    const bool click = pointerDown_ && !pointerDragged_ && data.button == pointerDownButton_ && available_;
    pointerDown_ = pointerDragged_ = false;
    if (!click) return;
    // Stored before the callback, so code reached from it already sees this frame as the click's
    // frame.
    lastClickFrame_ = static_cast<int64_t>(engine::Time::FrameCount());
    if (clicked_) clicked_(data.button);
}

}  // namespace virel::minigames::trail
