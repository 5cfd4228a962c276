#pragma once
// How the views find their parts in a designed subtree by object name: depth first, each object
// tested before its descendants, children in order, inactive objects included. Exact names compare
// ordinally; fragments match ignoring case.
#include <initializer_list>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/engine/Text.h"

namespace virel::views {

// The first descendant of root (root itself excluded) with exactly this name.
engine::GameObject* FindDescendantNamed(engine::GameObject& root, std::string_view name);
// The first descendant of root whose name contains the fragment, ignoring case.
engine::GameObject* FindDescendantContaining(engine::GameObject& root, std::string_view fragment);
// The first descendant with exactly this name that has a T.
template <class T>
T* FindComponentNamed(engine::GameObject& root, std::string_view name) {
    T* found = nullptr;
    root.VisitSubtree(true, [&](engine::GameObject& go) {
        if (&go != &root && go.name() == name) found = go.GetComponent<T>();
        return found == nullptr;
    });
    return found;
}
// The first descendant named by the first of the names that any descendant has.
engine::GameObject* FindFirstNamed(engine::GameObject& root, std::initializer_list<std::string_view> names);
// The first descendant whose name contains the fragment (ignoring case) that has a T.
template <class T>
T* FindComponentContaining(engine::GameObject& root, std::string_view fragment) {
    T* found = nullptr;
    root.VisitSubtree(true, [&](engine::GameObject& go) {
        if (&go != &root && engine::text::ContainsIgnoreCase(go.name(), fragment)) found = go.GetComponent<T>();
        return found == nullptr;
    });
    return found;
}
// Sets the active flag only when it differs, so no enable or disable callbacks run for nothing.
inline void SetActiveIfDifferent(engine::GameObject* object, bool active) {
    if (object && object->activeSelf() != active) object->SetActive(active);
}
// The first component of type T below root (root itself excluded).
template <class T>
T* FindComponentBelow(engine::GameObject& root) {
    T* found = nullptr;
    root.VisitSubtree(true, [&](engine::GameObject& go) {
        if (&go != &root) found = go.GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

}  // namespace virel::views
