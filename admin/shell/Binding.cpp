/*
 * Finds an object by name, keeping the first match the subtree visit reaches; null when nothing
 * matches.
 */
#include "admin/shell/Binding.h"

namespace virel::admin {

engine::GameObject* FindNamed(engine::GameObject& root, std::string_view name) {
    engine::GameObject* found = nullptr;
    root.VisitSubtree(true, [&](engine::GameObject& go) {
        if (found) return false;
        if (go.name() == name) {
            found = &go;
            return false;
        }
        return true;
    });
    return found;
}

}  // namespace virel::admin
