#include "link/helper/GradientColor.h"

#include "platform/engine/StaticReset.h"

namespace Kyt {
namespace {
using namespace virel::engine;
const bool g_reset = StaticReset::Register([] { GradientColor::ResetRuntimeState(); });
}  // namespace

void GradientColor::Init() {
    (void)g_reset;
    colorKey = {{Color::red, 0.0f}, {Color::yellow, 0.5f}, {Color::green, 1.0f}};
    alphaKey = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    gradient.emplace();
    gradient->SetKeys(colorKey, alphaKey);
}

void GradientColor::ResetRuntimeState() {
    gradient.reset();
    colorKey.clear();
    alphaKey.clear();
}

}  // namespace Kyt
