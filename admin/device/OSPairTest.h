#pragma once
// Test component for the OS-paired connection style: connects to every device the link reports.
#include "platform/engine/Object.h"

namespace virel::admin {

class OSPairTest final : public engine::Component {
    VIREL_COMPONENT("Virel.OSPairTest")
protected:
    void Start() override;
};

}  // namespace virel::admin
