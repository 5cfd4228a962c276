/*
 * Holds the installed hooks in one function-local shared pointer, which Install replaces and a
 * registered reset empties; Current hands out a non-owning pointer, null when nothing is
 * installed, so callers must test it at each use.
 */
#include "session/preferences/VirelPreferencesConnectionHooks.h"

#include "platform/engine/StaticReset.h"

namespace virel::session {
namespace {

std::shared_ptr<VirelPreferencesConnectionHooks>& Installed() {
    static std::shared_ptr<VirelPreferencesConnectionHooks> hooks;
    return hooks;
}

[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { Installed().reset(); });

}  // namespace

void VirelPreferencesConnectionHooks::Install(std::shared_ptr<VirelPreferencesConnectionHooks> hooks) {
    Installed() = std::move(hooks);
}

VirelPreferencesConnectionHooks* VirelPreferencesConnectionHooks::Current() { return Installed().get(); }

}  // namespace virel::session
