#pragma once
// The listeners of a cloneable view component. A clone is made with its original's copy
// constructor, but the listeners belong to the original: a copy starts with none.
#include "platform/engine/Event.h"

namespace virel::views {

class ViewSubscriptions : public engine::SubscriptionGroup {
public:
    ViewSubscriptions() = default;
    ViewSubscriptions(const ViewSubscriptions&) : engine::SubscriptionGroup() {}
    ViewSubscriptions& operator=(const ViewSubscriptions&) {
        Clear();
        return *this;
    }
    ViewSubscriptions(ViewSubscriptions&&) noexcept = default;
    ViewSubscriptions& operator=(ViewSubscriptions&&) noexcept = default;
};

}  // namespace virel::views
