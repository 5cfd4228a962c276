#pragma once
// The manufacturing menu with its pages inside "Screen_MFG", and the mixer page of "Screen_Mixer".
#include "platform/engine/Object.h"

namespace virel::admin {

void BuildManufacturingPages(engine::GameObject& mfgScreen);

}  // namespace virel::admin
