/*
 * Walks the scene's transform trees to turn names and slash-separated paths into nodes, buttons,
 * labels and icons. Path lookup finds its first segment among the active nodes of the root objects
 * and then steps down child by child, while the deep searches and collectors run a visitor over
 * one subtree. Every search reads the live hierarchy and caches nothing, so a result is only as
 * lasting as the object it points to.
 */
#include "mobile/flow/MobileSceneLookup.h"

#include "platform/engine/Application.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/Label.h"

namespace virel::mobile {
namespace {

bool Blank(std::string_view text) { return engine::text::Trim(text).empty(); }

// The views point into the caller's path, which must outlive them. For "A//B" the pieces are "A",
// an empty one that is dropped, and "B"; start then becomes 5, past the size of 4, and the loop
// ends.
std::vector<std::string_view> Segments(std::string_view path) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        auto segment = path.substr(start, end - start);
        if (!Blank(segment)) out.push_back(segment);
        start = end + 1;
    }
    return out;
}

Transform* FindActiveByName(std::string_view name) {
    for (GameObject* root : engine::AllRootObjects()) {
        Transform* found = nullptr;
        // A false answer ends the walk of this root only, so found is checked after each root. A
        // hidden or inactive node is not matched, yet the walk still goes on into its children.
        MobileSceneLookup::Visit(&root->transform(), [&](Transform& node) {
            if (!node.gameObject().activeInHierarchy()) return true;
            if (node.gameObject().name() == name && !node.gameObject().hiddenFromLookups()) {
                found = &node;
                return false;
            }
            return true;
        });
        if (found) return found;
    }
    return nullptr;
}

}  // namespace

Transform* MobileSceneLookup::FindByPath(std::string_view path) {
    auto segments = Segments(path);
    if (segments.empty()) return nullptr;
    // The search never backtracks: it commits to the first match at each level. If two siblings
    // share a name and only the second holds the next segment, the result is null.
    Transform* node = FindActiveByName(segments.front());
    for (size_t i = 1; node && i < segments.size(); ++i) {
        Transform* next = nullptr;
        for (int c = 0; c < node->childCount(); ++c) {
            Transform* child = node->GetChild(c);
            // This loop does not go through Visit, so it has to pass over pending destroys itself.
            if (child->gameObject().name() == segments[i] && !Skipped(child->gameObject())) {
                next = child;
                break;
            }
        }
        node = next;
    }
    return node;
}

// List order is priority: a later path is tried only when the earlier ones found nothing.
Transform* MobileSceneLookup::FindFirstByPath(const std::vector<std::string>& paths) {
    for (const auto& path : paths)
        if (Transform* found = FindByPath(path)) return found;
    return nullptr;
}

// The root itself can be the match here.
Transform* MobileSceneLookup::FindDeepExact(Transform* root, std::string_view name) {
    if (!root || Blank(name)) return nullptr;
    Transform* found = nullptr;
    Visit(root, [&](Transform& node) {
        if (node.gameObject().name() != name) return true;
        found = &node;
        return false;
    });
    return found;
}

Transform* MobileSceneLookup::FindDeepContains(Transform* root, std::string_view fragment) {
    if (!root || Blank(fragment)) return nullptr;
    Transform* found = nullptr;
    Visit(root, [&](Transform& node) {
        if (!engine::text::ContainsIgnoreCase(node.gameObject().name(), fragment)) return true;
        found = &node;
        return false;
    });
    return found;
}

// Appends without clearing the list, and the visitor never stops, so matches nested inside other
// matches are collected too.
void MobileSceneLookup::FindChildrenByExactName(Transform* root, std::string_view name,
                                                std::vector<Transform*>* results) {
    if (!root || !results || Blank(name)) return;
    Visit(root, [&](Transform& node) {
        if (&node != root && node.gameObject().name() == name) results->push_back(&node);
        return true;
    });
}

ui::Button* MobileSceneLookup::FindFirstButton(Transform* root, std::string_view name) {
    std::vector<Transform*> matches;
    FindChildrenByExactName(root, name, &matches);
    // A node with the right name but no button is passed over, not taken as a failure.
    for (Transform* node : matches)
        if (auto* button = node->gameObject().GetComponent<ui::Button>()) return button;
    return nullptr;
}

void MobileSceneLookup::CollectButtons(Transform* root, std::string_view name, std::vector<ui::Button*>* buttons) {
    if (!buttons) return;
    std::vector<Transform*> matches;
    FindChildrenByExactName(root, name, &matches);
    for (Transform* node : matches)
        if (auto* button = node->gameObject().GetComponent<ui::Button>()) buttons->push_back(button);
}

void MobileSceneLookup::CollectTexts(Transform* root, std::string_view name, std::vector<ui::RichTextLabel*>* labels) {
    if (!root || !labels || Blank(name)) return;
    Visit(root, [&](Transform& node) {
        if (node.gameObject().name() == name)
            if (auto* label = node.gameObject().GetComponent<ui::RichTextLabel>()) labels->push_back(label);
        return true;
    });
}

// The fragment ignores case, so a child named "icon_left" matches. An image on the button's own
// node is not considered.
ui::Image* MobileSceneLookup::ResolveButtonIcon(ui::Button* button) {
    return button ? FindNamedComponentInChildren<ui::Image>(&button->transform(), "Icon") : nullptr;
}

ui::RichTextLabel* MobileSceneLookup::ResolveButtonLabel(ui::Button* button) {
    return button ? FindNamedComponentInChildren<ui::RichTextLabel>(&button->transform(), "Button Text") : nullptr;
}

// Looks from the graphic's own node up through its ancestors, so a selectable that targets it from
// a sibling branch is not noticed.
bool MobileSceneLookup::IsGraphicReferencedBySelectable(ui::Graphic* graphic) {
    if (!graphic) return false;
    for (Transform* node = &graphic->transform(); node; node = node->parent())
        for (auto* selectable : node->gameObject().GetComponents<ui::Selectable>())
            if (selectable->targetGraphic.Get() == graphic) return true;
    return false;
}

void MobileSceneLookup::DestroySceneObject(GameObject* object) {
    if (!object) return;
    if (engine::Application::IsPlaying())
        engine::Destroy(object);
    else
        engine::DestroyImmediate(object);
}

}  // namespace virel::mobile
