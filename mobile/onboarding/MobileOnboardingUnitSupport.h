#pragma once
// What the onboarding units share: their routines run on the flow's component, and a bound button
// has exactly one action.
#include <functional>
#include <utility>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/controls/Selectable.h"

namespace virel::mobile::onboarding_units {

inline void StopRoutine(engine::Component& owner, engine::Coroutine& slot) {
    if (slot) owner.StopCoroutine(slot);
    slot = {};
}

inline void Rebind(ui::Button* button, std::function<void()> action) {
    if (!button) return;
    button->onClick.RemoveAll();
    button->onClick.Add(std::move(action));
}

}  // namespace virel::mobile::onboarding_units
