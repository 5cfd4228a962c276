#pragma once
// The setup screen's units bind their references from one table of paths below the screen: a
// reference that left the screen is forgotten, a missing one is looked for again on every bind,
// and what is not found is logged once.
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"

namespace virel::desktop {

template <class Refs>
struct ScreenPath {
    std::variant<engine::Ref<engine::GameObject> Refs::*, engine::Ref<ui::Button> Refs::*, engine::Ref<ui::Label> Refs::*,
                 engine::Ref<ui::RectTransform> Refs::*, engine::Ref<ui::Slider> Refs::*>
        field;
    std::string_view path;
    // The object gets a button when the scene gave it none.
    bool addButton = false;
};

inline bool IsBelowScreen(const engine::Transform* transform, const engine::Transform& screen) {
    for (const engine::Transform* t = transform; t; t = t->parent())
        if (t == &screen) return true;
    return false;
}

// Null-tolerant; an object already in that state is left alone.
inline void SetActiveIfChanged(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object && object->activeSelf() != active) object->SetActive(active);
}

// The paths of the table not found are added to missing.
template <class Refs>
void BindScreenPaths(const engine::Transform& screen, Refs& refs, const std::vector<ScreenPath<Refs>>& table,
                     std::vector<std::string_view>& missing) {
    for (const ScreenPath<Refs>& entry : table) {
        std::visit(
            [&](auto field) {
                auto& ref = refs.*field;
                using Target = std::remove_pointer_t<decltype(ref.Get())>;
                if (ref && !IsBelowScreen(&ref->transform(), screen)) ref = nullptr;
                if (ref) return;
                engine::Transform* found = screen.Find(entry.path);
                if (!found) {
                    missing.push_back(entry.path);
                    return;
                }
                engine::GameObject& go = found->gameObject();
                if constexpr (std::is_same_v<Target, engine::GameObject>) {
                    ref = &go;
                } else if constexpr (std::is_same_v<Target, ui::RectTransform>) {
                    ref = ui::RectTransform::Of(go);
                } else if constexpr (std::is_same_v<Target, ui::Button>) {
                    ui::Button* button = go.GetComponent<ui::Button>();
                    if (!button && entry.addButton) button = go.AddComponent<ui::Button>();
                    ref = button;
                } else {
                    ref = go.GetComponent<Target>();
                }
            },
            entry.field);
    }
}

// what names the kind of object in the log line; logged says whether this unit has logged before.
inline void LogMissingScreenPathsOnce(bool& logged, std::string_view what, const std::vector<std::string_view>& missing,
                                      const engine::Object& context) {
    if (logged) return;
    logged = true;
    for (std::string_view path : missing)
        engine::Debug::LogWarning("[DesktopSetupFlowController] " + std::string(what) + " not found: '" +
                                      std::string(path) + "'.",
                                  &context);
}

}  // namespace virel::desktop
