/*
 * Holds the one installed link and hands it out through Current, which answers null once the owner
 * given at Install has expired, so callers must fetch the link each time and expect none.
 */
#include "session/status/DeviceStatusLink.h"

#include <memory>

#include "platform/engine/Object.h"
#include "platform/engine/StaticReset.h"

namespace virel::session {
namespace {

struct Installed {
    DeviceStatusLink* link = nullptr;
    bool owned = false;
    std::weak_ptr<const void> owner;
};

Installed& TheLink() {
    static Installed installed;
    return installed;
}

[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { TheLink() = Installed{}; });

}  // namespace

void DeviceStatusLink::Install(DeviceStatusLink* link, const engine::Object* owner) {
    TheLink() = Installed{link, owner != nullptr, owner ? owner->AliveToken() : std::weak_ptr<const void>{}};
}

void DeviceStatusLink::Uninstall(const DeviceStatusLink* link) {
    // A link that was already replaced must not remove its successor, so another pointer changes
    // nothing.
    if (TheLink().link == link) TheLink() = Installed{};
}

DeviceStatusLink* DeviceStatusLink::Current() {
    const Installed& i = TheLink();
    if (i.owned && i.owner.expired()) return nullptr;
    return i.link;
}

}  // namespace virel::session
