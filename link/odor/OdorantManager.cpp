/*
 * Collects odor commands in order of arrival and tracks which manager is live. Waking replaces the
 * earlier live manager, and destruction releases this object's claim.
 */
#include "link/odor/OdorantManager.h"

#include "platform/engine/SingleInstance.h"
#include "platform/engine/StaticReset.h"

namespace Kyt {
namespace {
using Instance = virel::engine::SingleInstance<OdorantManager>;
const bool g_reset = virel::engine::StaticReset::Register([] { OdorantManager::ResetRuntimeState(); });
}  // namespace

OdorantManager* OdorantManager::instance() { return Instance::Instance(); }

void OdorantManager::Awake() {
    (void)g_reset;
    // The manager that woke last is the live one.
    Instance::Reset();
    Instance::Claim(this);
}

void OdorantManager::OnDestroy() { Instance::Release(this); }

// Stores a copy, so later changes to the caller's command do not reach the list.
void OdorantManager::AddCommand(const OdorantCommand& command) { _commands.push_back(command); }

void OdorantManager::AddCommands(std::span<const OdorantCommand> commands) {
    _commands.insert(_commands.end(), commands.begin(), commands.end());
}

void OdorantManager::ResetRuntimeState() { Instance::Reset(); }

}  // namespace Kyt
