#include "session/preferences/VirelNotificationServices.h"

#include "platform/engine/StaticReset.h"

namespace virel::session {
namespace {

std::shared_ptr<VirelNotificationServices>& Installed() {
    static std::shared_ptr<VirelNotificationServices> services;
    return services;
}

[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { Installed().reset(); });

}  // namespace

void VirelNotificationServices::Install(std::shared_ptr<VirelNotificationServices> services) {
    Installed() = std::move(services);
}

VirelNotificationServices* VirelNotificationServices::Current() { return Installed().get(); }

}  // namespace virel::session
