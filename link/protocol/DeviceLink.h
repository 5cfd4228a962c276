#pragma once
// What the codec and the request queue need of the device link. The link component implements it
// and binds itself while it lives; with nothing bound, frames are paced and traced but not written.
#include "link/protocol/Frame.h"

namespace virel::engine {
class Object;
}

namespace Kyt {

class IDeviceLink {
public:
    virtual ~IDeviceLink() = default;
    // Writes one finished frame to the device at once.
    virtual void Send(const Frame& frame) = 0;
    virtual bool IsConnected() const = 0;
    // Starts the upload of the odor definitions as CSV lines (after DEVICE_APP_CONNECT_RESPONSE).
    virtual void DeivceManagedMultiUploadCsv() = 0;
    // The largest payload one write may carry; 0 when the link does not know it.
    virtual int GetMaxWritePayloadBytes() const = 0;
};

class DeviceLink {
public:
    // With an owner, the binding reads as absent once the owner is destroyed.
    static void Bind(IDeviceLink* link, const virel::engine::Object* owner = nullptr);
    // Forgets link when it is the bound one.
    static void Unbind(const IDeviceLink* link);
    static IDeviceLink* Current();
    static void Reset();
};

}  // namespace Kyt
