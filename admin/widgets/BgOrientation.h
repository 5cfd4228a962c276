#pragma once
// Switches a background between its landscape and portrait pictures after the orientation
// component.
#include "platform/engine/Object.h"

namespace virel::admin {

class BgOrientation final : public engine::Component {
    VIREL_COMPONENT("Virel.BgOrientation")
public:
    void ChangeOrientation();

    engine::Ref<engine::GameObject> landscapeBG, portraitBG, landscapeSmoke, portraitSmoke;
};

}  // namespace virel::admin
