/*
 * Walks a subtree with VisitSubtree, whose visitor returns true to go on and false once a match is
 * stored.
 */
#include "views/scentlab/ViewSearch.h"

#include "platform/engine/Text.h"

namespace virel::views {

engine::GameObject* FindDescendantNamed(engine::GameObject& root, std::string_view name) {
    engine::GameObject* found = nullptr;
    root.VisitSubtree(true, [&](engine::GameObject& go) {
        if (&go != &root && go.name() == name) found = &go;
        return found == nullptr;
    });
    return found;
}

engine::GameObject* FindDescendantContaining(engine::GameObject& root, std::string_view fragment) {
    engine::GameObject* found = nullptr;
    root.VisitSubtree(true, [&](engine::GameObject& go) {
        if (&go != &root && engine::text::ContainsIgnoreCase(go.name(), fragment)) found = &go;
        return found == nullptr;
    });
    return found;
}

engine::GameObject* FindFirstNamed(engine::GameObject& root, std::initializer_list<std::string_view> names) {
    // The order of the names outranks the position in the tree: the whole subtree is searched for
    // the first name before the second is tried, so a deep first name beats a shallow second.
    for (std::string_view name : names)
        if (engine::GameObject* found = FindDescendantNamed(root, name)) return found;
    return nullptr;
}

}  // namespace virel::views
