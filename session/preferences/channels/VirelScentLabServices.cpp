/*
 * Answers whether a scent is switched on by asking the one installed implementation, or the
 * preference store when none is installed, with the installed pointer shared by all callers until
 * it is replaced or reset.
 */
#include "session/preferences/channels/VirelScentLabServices.h"

#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "platform/storage/KeyValueStore.h"

namespace virel::session {
namespace {

// Created on first use, so it does not depend on the order in which static objects are
// initialised.
std::shared_ptr<VirelScentLabServices>& Installed() {
    static std::shared_ptr<VirelScentLabServices> services;
    return services;
}

[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { Installed().reset(); });

}  // namespace

void VirelScentLabServices::Install(std::shared_ptr<VirelScentLabServices> services) {
    Installed() = std::move(services);
}

VirelScentLabServices* VirelScentLabServices::Current() { return Installed().get(); }

bool VirelScentLabServices::QueryScentEnabled(std::string_view scentName) {
    if (VirelScentLabServices* services = Current()) return services->IsScentEnabled(scentName);
    return ReadStoredScentEnabled(scentName);
}

std::string VirelScentLabServices::BuildScentEnabledPreferenceKey(std::string_view scentName) {
    // Trimming and lower-casing give " Rose " and "rose" the same key.
    return std::string(ScentEnabledPreferencePrefix) + engine::text::ToLowerInvariant(engine::text::Trim(scentName));
}

bool VirelScentLabServices::ReadStoredScentEnabled(std::string_view scentName) {
    if (engine::text::Trim(scentName).empty()) return true;
    const std::string key = BuildScentEnabledPreferenceKey(scentName);
    return !storage::Prefs::HasKey(key) || storage::Prefs::GetInt(key) == 1;
}

}  // namespace virel::session
