#include "platform/engine/FrameHooks.h"

#include <utility>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"

namespace virel::engine {
namespace {

std::vector<std::pair<FrameHookPoint, std::function<void()>>>& Hooks() {
    static std::vector<std::pair<FrameHookPoint, std::function<void()>>> hooks;
    return hooks;
}

const bool g_resetRegistered = StaticReset::Register([] { Hooks().clear(); });

}  // namespace

void FrameHooks::Register(FrameHookPoint point, std::function<void()> hook) {
    (void)g_resetRegistered;
    Hooks().emplace_back(point, std::move(hook));
}

void FrameHooks::Run(FrameHookPoint point) {
    // A hook may register another; that one runs from the next frame on.
    const size_t count = Hooks().size();
    for (size_t i = 0; i < count && i < Hooks().size(); ++i) {
        if (Hooks()[i].first != point) continue;
        const std::function<void()> hook = Hooks()[i].second;
        try {
            hook();
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
}

}  // namespace virel::engine
