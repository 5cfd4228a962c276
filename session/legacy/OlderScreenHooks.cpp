/*
 * Keeps a plain pointer to the installed hooks without owning them, so the installer must
 * uninstall them before they are destroyed.
 */
#include "session/legacy/OlderScreenHooks.h"

#include "platform/engine/StaticReset.h"

namespace virel::session {
namespace {
OlderScreenHooks* g_hooks = nullptr;
[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { g_hooks = nullptr; });
}  // namespace

OlderScreenHooks* OlderScreenHooks::Current() { return g_hooks; }
void OlderScreenHooks::Install(OlderScreenHooks* hooks) { g_hooks = hooks; }
void OlderScreenHooks::Uninstall(OlderScreenHooks* hooks) {
    // An earlier implementation torn down late must not remove its successor.
    if (g_hooks == hooks) g_hooks = nullptr;
}

}  // namespace virel::session
