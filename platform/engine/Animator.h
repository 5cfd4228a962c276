#pragma once
// Stand-in for an animation state machine: it plays nothing and records the state names asked
// for, in order.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"

namespace virel::engine {

class Animator final : public Component {
    VIREL_COMPONENT("Engine.Animator")
    VIREL_CLONEABLE(Animator)
public:
    void Play(std::string_view stateName) { played_.emplace_back(stateName); }
    const std::vector<std::string>& Played() const { return played_; }
    // The state played last; empty before any.
    std::string Current() const { return played_.empty() ? std::string() : played_.back(); }

protected:
    void OnCloned(const CloneMap& map) override {
        Component::OnCloned(map);
        played_.clear();
    }

private:
    std::vector<std::string> played_;
};

}  // namespace virel::engine
