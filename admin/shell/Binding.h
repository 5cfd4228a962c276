#pragma once
// Authored parts found by object name under a card or page, and click handlers that a component
// attaches when enabled and detaches when disabled (one handler per control while shown).
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"

namespace virel::admin {

// The first object of that name in root's subtree (root included, inactive ones too).
engine::GameObject* FindNamed(engine::GameObject& root, std::string_view name);

template <class T>
T* FindNamedComponent(engine::GameObject& root, std::string_view name) {
    engine::GameObject* found = FindNamed(root, name);
    return found ? found->GetComponent<T>() : nullptr;
}

class ClickBindings {
public:
    ClickBindings() = default;
    // A copied component starts with no handlers attached.
    ClickBindings(const ClickBindings&) {}
    ClickBindings& operator=(const ClickBindings&) = delete;
    ~ClickBindings() { Clear(); }

    void Add(const engine::Ref<ui::Button>& button, const engine::Object& owner, std::function<void()> handler) {
        if (!button) return;
        entries_.emplace_back(button, button->onClick.Add(owner, std::move(handler)));
    }
    void Clear() {
        for (auto& [button, id] : entries_)
            if (button) button->onClick.Remove(id);
        entries_.clear();
    }

private:
    std::vector<std::pair<engine::Ref<ui::Button>, engine::ListenerId>> entries_;
};

}  // namespace virel::admin
