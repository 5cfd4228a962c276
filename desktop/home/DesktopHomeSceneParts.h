#pragma once
// How the home screen's units find and complete the designed objects they work on: by path below
// the home object, by exact name (depth first, inactive included), adding a component only when it
// is missing, so every step can run again without building anything twice.
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Values.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"

namespace virel::desktop::home_parts {

// The object at path below root; an empty path finds nothing.
engine::GameObject* At(engine::GameObject& root, std::string_view path);
// The first direct child with exactly this name.
engine::GameObject* DirectChild(engine::GameObject& parent, std::string_view name);

template <class T>
T* Ensure(engine::GameObject& go) {
    T* component = go.GetComponent<T>();
    return component ? component : go.AddComponent<T>();
}

// Every descendant (root excluded) with exactly this name.
std::vector<engine::GameObject*> AllNamed(engine::GameObject& root, std::string_view name);

// The T of every object in root's subtree (root included) with exactly this name.
template <class T>
std::vector<engine::Ref<T>> ComponentsNamed(engine::GameObject& root, std::string_view name) {
    std::vector<engine::Ref<T>> found;
    root.VisitSubtree(true, [&](engine::GameObject& go) {
        if (go.name() == name)
            if (T* c = go.GetComponent<T>()) found.emplace_back(c);
        return true;
    });
    return found;
}

// An invisible hit area: white at alpha 0.001 that still catches the pointer.
ui::Image* MakeHitImage(engine::GameObject& go);

// The rounded outline drawn beneath a top navigation button's content, in a child of that name.
void EnsureTopNavigationBorder(ui::Button& button, std::string_view name, engine::Color outline);
// A child that ignores layout and stretches over its parent, inset 0.5 on every side.
engine::GameObject* EnsureStretchedChild(engine::GameObject& parent, std::string_view name);
ui::RoundedImage* StyleBorder(engine::GameObject& go, float radius, engine::Color fill, engine::Color outline);
void DisableOutline(engine::GameObject& go);
void RebuildLayout(ui::Button* button);

}  // namespace virel::desktop::home_parts
