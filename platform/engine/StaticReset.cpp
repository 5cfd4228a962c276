/*
 * Keeps reset hooks under a mutex and runs them on demand.
 */
#include "platform/engine/StaticReset.h"

#include <mutex>
#include <vector>

namespace virel::engine {
namespace {
// Built on first use, so static initialisers elsewhere can register in any order.
std::mutex& HooksMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& Hooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
}  // namespace

bool StaticReset::Register(std::function<void()> hook) {
    std::lock_guard lock(HooksMutex());
    Hooks().push_back(std::move(hook));
    return true;
}

void StaticReset::RunAll() {
    std::vector<std::function<void()>> copy;
    {
        // Copied so that hooks run unlocked and may call Register themselves.
        std::lock_guard lock(HooksMutex());
        copy = Hooks();
    }
    for (auto& hook : copy) hook();
}

}  // namespace virel::engine
