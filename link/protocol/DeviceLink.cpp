/*
 * Holds the one link that the protocol code writes to. Bind replaces whatever was bound before,
 * and Current gives null once a named owner is gone.
 */
#include "link/protocol/DeviceLink.h"

#include <memory>

#include "platform/engine/Object.h"
#include "platform/engine/StaticReset.h"

namespace Kyt {
namespace {

struct Binding {
    IDeviceLink* link = nullptr;
    bool owned = false;
    std::weak_ptr<const void> owner;
};

Binding& TheBinding() {
    static Binding binding;
    return binding;
}

const bool g_reset = virel::engine::StaticReset::Register([] { DeviceLink::Reset(); });

}  // namespace

void DeviceLink::Bind(IDeviceLink* link, const virel::engine::Object* owner) {
    (void)g_reset;
    Binding& b = TheBinding();
    b.link = link;
    // The flag tells a destroyed owner from no owner at all, since an empty weak_ptr also reports
    // expired.
    b.owned = owner != nullptr;
    b.owner = owner ? owner->AliveToken() : std::weak_ptr<const void>{};
}

void DeviceLink::Unbind(const IDeviceLink* link) {
    // A late call for a replaced link leaves the newer binding alone.
    if (TheBinding().link == link) Reset();
}

IDeviceLink* DeviceLink::Current() {
    const Binding& b = TheBinding();
    if (b.owned && b.owner.expired()) return nullptr;
    return b.link;
}

void DeviceLink::Reset() { TheBinding() = Binding{}; }

}  // namespace Kyt
