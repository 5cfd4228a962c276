#pragma once
// One click handler per button: wiring a button again replaces the handler it had from here, so
// rebinding after a scene reload never stacks a second call.
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"

namespace virel::desktop {

class ButtonClickWiring {
public:
    void Wire(ui::Button* button, const engine::Object& owner, std::function<void()> handler) {
        if (!button) return;
        std::erase_if(wired_, [button](const Wired& w) { return !w.button || w.button.Get() == button; });
        wired_.push_back({button, button->onClick.Subscribe(owner, std::move(handler))});
    }
    void Clear() { wired_.clear(); }

private:
    struct Wired {
        engine::Ref<ui::Button> button;
        engine::Subscription click;
    };
    std::vector<Wired> wired_;
};

}  // namespace virel::desktop
