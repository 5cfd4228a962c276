/*
 * Holds the one installed implementation in a shared pointer. Current hands out a copy, so a
 * caller that keeps it across a wait is unaffected by a later Install or static reset.
 */
#include "session/firmware/VirelFirmwareUpdateServices.h"

#include "platform/engine/StaticReset.h"

namespace virel::session {
namespace {

// Built on first use, so start-up code in other translation units cannot reach it before
// construction.
std::shared_ptr<VirelFirmwareUpdateServices>& Installed() {
    static std::shared_ptr<VirelFirmwareUpdateServices> services;
    return services;
}

[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { Installed().reset(); });

}  // namespace

void VirelFirmwareUpdateServices::Install(std::shared_ptr<VirelFirmwareUpdateServices> services) {
    Installed() = std::move(services);
}

std::shared_ptr<VirelFirmwareUpdateServices> VirelFirmwareUpdateServices::Current() { return Installed(); }

}  // namespace virel::session
