#pragma once
// Finding the designed scene's objects by name. Exact names compare ordinally (case matters),
// fragments ignore case; both search depth first, the node before its children, inactive nodes
// included, and take the first match. Objects whose destruction is pending are skipped, so a list
// rebuilt in the frame of a destroy never binds a vanishing row. A missing root, output list or a
// blank name finds nothing.
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Text.h"

namespace virel::ui {
class Button;
class Graphic;
class RichTextLabel;
class Image;
}  // namespace virel::ui

namespace virel::mobile {

using engine::GameObject;
using engine::Transform;

class MobileSceneLookup {
public:
    // Segments split at "/", blank ones skipped, not trimmed; the first among the active scene
    // objects, each further one a direct child (inactive children count).
    static Transform* FindByPath(std::string_view path);
    static Transform* FindFirstByPath(const std::vector<std::string>& paths);
    static Transform* FindDeepExact(Transform* root, std::string_view name);
    static Transform* FindDeepContains(Transform* root, std::string_view fragment);
    // Descendants only, never the root.
    static void FindChildrenByExactName(Transform* root, std::string_view name, std::vector<Transform*>* results);
    // The first descendant of that name that carries a button; a button on the root is never found.
    static ui::Button* FindFirstButton(Transform* root, std::string_view name);
    static void CollectButtons(Transform* root, std::string_view name, std::vector<ui::Button*>* buttons);
    // Labels of the subtree, the root's own included.
    static void CollectTexts(Transform* root, std::string_view name, std::vector<ui::RichTextLabel*>* labels);
    // The first component of the kind below the root (not on it) whose node name holds the fragment.
    template <class T>
    static T* FindNamedComponentInChildren(Transform* root, std::string_view fragment);
    static ui::Image* ResolveButtonIcon(ui::Button* button);
    static ui::RichTextLabel* ResolveButtonLabel(ui::Button* button);
    static bool IsGraphicReferencedBySelectable(ui::Graphic* graphic);
    // Deferred while the app runs, immediate otherwise.
    static void DestroySceneObject(GameObject* object);

    static bool Skipped(const GameObject& object) { return object.destroyPending(); }
    // Depth-first pre-order over the subtree (root first), skipping pending destroys; stops when the
    // visitor answers false.
    template <class F>
    static bool Visit(Transform* node, F&& visit);
};

template <class F>
bool MobileSceneLookup::Visit(Transform* node, F&& visit) {
    if (!node || Skipped(node->gameObject())) return true;
    if (!visit(*node)) return false;
    for (int i = 0; i < node->childCount(); ++i)
        if (!Visit(node->GetChild(i), visit)) return false;
    return true;
}

template <class T>
T* MobileSceneLookup::FindNamedComponentInChildren(Transform* root, std::string_view fragment) {
    if (!root || engine::text::Trim(fragment).empty()) return nullptr;
    T* found = nullptr;
    Visit(root, [&](Transform& node) {
        if (&node == root) return true;
        if (!engine::text::ContainsIgnoreCase(node.gameObject().name(), fragment)) return true;
        if (T* c = node.gameObject().GetComponent<T>()) {
            found = c;
            return false;
        }
        return true;
    });
    return found;
}

}  // namespace virel::mobile
