/*
 * Holds the one installed shell in a function-local static, which Install replaces, Current lends
 * out as a plain pointer without sharing ownership, and a static reset empties.
 */
#include "minigames/screens/ScreenStackShell.h"

#include "platform/engine/StaticReset.h"

namespace virel::minigames {
namespace {

std::shared_ptr<ScreenStackShell>& Installed() {
    static std::shared_ptr<ScreenStackShell> shell;
    return shell;
}

[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { Installed().reset(); });

}  // namespace

void ScreenStackShell::Install(std::shared_ptr<ScreenStackShell> shell) { Installed() = std::move(shell); }

ScreenStackShell* ScreenStackShell::Current() { return Installed().get(); }

}  // namespace virel::minigames
