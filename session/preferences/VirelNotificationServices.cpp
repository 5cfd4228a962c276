#include "session/preferences/VirelNotificationServices.h"

#include "platform/engine/StaticReset.h"

namespace virel::session {
namespace {

std::shared_ptr<VirelNotificationServices>& Installed() {
    static std::shared_ptr<VirelNotificationServices> services;
    return services;
}

std::shared_ptr<VirelNotificationInbox>& InstalledInbox() {
    static std::shared_ptr<VirelNotificationInbox> inbox;
    return inbox;
}

[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] {
    Installed().reset();
    InstalledInbox().reset();
});

}  // namespace

void VirelNotificationServices::Install(std::shared_ptr<VirelNotificationServices> services) {
    Installed() = std::move(services);
}

VirelNotificationServices* VirelNotificationServices::Current() { return Installed().get(); }

void VirelNotificationInbox::Install(std::shared_ptr<VirelNotificationInbox> inbox) {
    InstalledInbox() = std::move(inbox);
}

VirelNotificationInbox* VirelNotificationInbox::Current() { return InstalledInbox().get(); }

}  // namespace virel::session
