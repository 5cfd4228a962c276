#pragma once
// What the analytics recorder reads of the device link and the device status model when it adds the
// common parameters to an event. The link and status-model code installs an implementation; while
// none is installed there is no link and no device, so events carry transport "None", connection
// style "unknown", connection state "none" and an empty firmware version and scent pack.
#include <memory>
#include <optional>
#include <string>

namespace virel::services {

// How a BLE flow finds its device: scanning, a device the operating system already has connected, or
// the platform's companion-device pairing dialog.
enum class VirelAnalyticsBleStyle { Scan, OS, InApp };

struct VirelAnalyticsLinkState {
    bool serialState = false;  // the link is set up for a serial device
    VirelAnalyticsBleStyle bleStyle = VirelAnalyticsBleStyle::Scan;
    // Member name of the transport carrying the link: "None", "NativeBle", "Serial" or "CompanionWebSocket".
    std::string activeTransportMode = "None";
    bool connected = false;
    bool connecting = false;  // a connect attempt or a serial auto-connect is in progress
};

struct VirelAnalyticsDeviceState {
    std::string firmwareVersion;
    std::string scentPackName;
};

class VirelAnalyticsDeviceContext {
public:
    virtual ~VirelAnalyticsDeviceContext() = default;

    // The link the recorder is bound to, else the live one; nullopt when there is none.
    virtual std::optional<VirelAnalyticsLinkState> Link() const = 0;
    // The device status model's values; nullopt when there is no model.
    virtual std::optional<VirelAnalyticsDeviceState> Device() const = 0;

    // A null pointer uninstalls. Tests start without one.
    static void Install(std::shared_ptr<VirelAnalyticsDeviceContext> context);
    static VirelAnalyticsDeviceContext* Current();
};

}  // namespace virel::services
