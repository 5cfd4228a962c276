#pragma once
// What the device-settings messages, the critical-metadata resolver and the firmware-restart record
// read of the device link and of the device status model: the narrow view they need, owned here so
// that these session pieces stand before the link's connection object and the status model do.
// Those install themselves as the current link and status model; tests install fakes.
#include <cstdint>
#include <string>
#include <string_view>

namespace virel::session {

// The transport that actually carries the link.
enum class KytConnectionTransportMode : int { None = 0, NativeBle = 1, Serial = 2, CompanionWebSocket = 3 };

std::string_view TransportModeName(KytConnectionTransportMode mode);

class VirelDeviceLinkView {
public:
    virtual ~VirelDeviceLinkView() = default;

    virtual bool IsConnected() const = 0;
    // The link component is active and enabled.
    virtual bool IsActiveAndEnabled() const = 0;
    // 10 for the model "Virel Core", else 16.
    virtual int ActiveScentChannelCount() const = 0;
    // Raised at every new link; 0 before the first.
    virtual std::uint32_t ConnectionSessionId() const = 0;
    virtual KytConnectionTransportMode ActiveTransportMode() const = 0;
};

class VirelDeviceStatusView {
public:
    virtual ~VirelDeviceStatusView() = default;

    // Binds the model to the link's current session (clearing its data when the session is new);
    // false when that is not possible.
    virtual bool BeginConnectionSession(VirelDeviceLinkView& link) = 0;
    virtual bool IsBoundToCurrentConnectionSession() const = 0;
    // "ERROR" after a failed query.
    virtual std::string FirmwareVersion() const = 0;
    virtual std::string DeviceName() const = 0;
    virtual std::string DeviceVersion() const = 0;
    // The link's scent channel count while it is connected, else 16.
    virtual int ActiveChannelCount() const = 0;
    // Each queues one query to the device.
    virtual void GetFirmwareVersion() = 0;
    virtual void GetDeviceName() = 0;
};

class VirelConnectedDevice {
public:
    // The link object and the status model, or null. Main thread only.
    static VirelDeviceLinkView* Link();
    static VirelDeviceStatusView* Status();
    // A null pointer uninstalls; the owner uninstalls before it goes away.
    static void InstallLink(VirelDeviceLinkView* link);
    static void InstallStatus(VirelDeviceStatusView* status);
};

}  // namespace virel::session
