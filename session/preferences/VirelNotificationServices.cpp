/*
 * Holds the process-wide service and inbox slots behind Install and Current, and converts inbox
 * ticks to date-times.
 */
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

// The slot shares ownership; Current hands out a bare pointer, null when nothing is installed,
// that must not be kept across another Install or a reset.
void VirelNotificationServices::Install(std::shared_ptr<VirelNotificationServices> services) {
    Installed() = std::move(services);
}

VirelNotificationServices* VirelNotificationServices::Current() { return Installed().get(); }

void VirelNotificationInbox::Install(std::shared_ptr<VirelNotificationInbox> inbox) {
    InstalledInbox() = std::move(inbox);
}

VirelNotificationInbox* VirelNotificationInbox::Current() { return InstalledInbox().get(); }

engine::DateTime VirelNotificationInboxItem::TicksToUtc(std::int64_t ticks) {
    // Zero, negative and too large ticks all end as the minimum date-time, so the constructor
    // below sees only 1 to MaxTicks.
    if (ticks <= 0 || ticks > engine::DateTime::MaxTicks) return engine::DateTime::MinValue();
    return engine::DateTime(ticks, engine::DateTimeKind::Utc);
}

}  // namespace virel::session
