#pragma once
// Small edits of the designed scene's objects that the phone flow's units share: each tolerates a
// missing object, so an absent optional node changes nothing.
#include <cmath>

#include "platform/engine/Object.h"
#include "platform/ui/rect/RectTransform.h"

namespace virel::mobile::scene_edits {

inline void SetActive(engine::GameObject* target, bool active) {
    if (target) target->SetActive(active);
}

// Width and height from the rectangle, else from the absolute size delta.
inline engine::Vector2 MeasuredSize(const ui::RectTransform& rect) {
    const engine::Rect r = rect.rect();
    return {r.width > 0 ? r.width : std::abs(rect.sizeDelta.x), r.height > 0 ? r.height : std::abs(rect.sizeDelta.y)};
}

template <class T>
T* GetOrAdd(engine::GameObject& object) {
    T* c = object.GetComponent<T>();
    return c ? c : object.AddComponent<T>();
}

}  // namespace virel::mobile::scene_edits
