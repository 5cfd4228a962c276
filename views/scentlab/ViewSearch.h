#pragma once
// How the views find their parts in a designed subtree by object name: depth first, each object
// tested before its descendants, children in order, inactive objects included. Exact names compare
// ordinally; fragments match ignoring case.
#include <string_view>

#include "platform/engine/Object.h"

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
