#include "platform/engine/FrameHooks.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"

namespace virel::engine {
namespace {

// Shared, so a running hook stays alive while it registers others or the hooks are reset, without
// copying its function (and what it holds) every frame.
using Hook = std::shared_ptr<const std::function<void()>>;

std::vector<std::pair<FrameHookPoint, Hook>>& Hooks() {
    static std::vector<std::pair<FrameHookPoint, Hook>> hooks;
    return hooks;
}

const bool g_resetRegistered = StaticReset::Register([] { Hooks().clear(); });

}  // namespace

void FrameHooks::Register(FrameHookPoint point, std::function<void()> hook) {
    (void)g_resetRegistered;
    Hooks().emplace_back(point, std::make_shared<const std::function<void()>>(std::move(hook)));
}

void FrameHooks::Run(FrameHookPoint point) {
    // A hook may register another; that one runs from the next frame on.
    const size_t count = Hooks().size();
    for (size_t i = 0; i < count && i < Hooks().size(); ++i) {
        if (Hooks()[i].first != point) continue;
        const Hook hook = Hooks()[i].second;
        try {
            (*hook)();
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
}

}  // namespace virel::engine
