#pragma once
// What feedback reads of the device link and the device status model for the transport, the
// connection state and the firmware version it reports. The link and status-model code installs an
// implementation; while none is installed there is no link and no status model.
#include <memory>
#include <optional>
#include <string>

namespace virel::services {

struct VirelFeedbackLinkState {
    bool connected = false;
    bool serialConnected = false;
    bool bleConnected = false;
    bool companionBridgeConnected = false;
    std::string connectionType;  // the link's own text for its connection
};

class VirelFeedbackDeviceContext {
public:
    virtual ~VirelFeedbackDeviceContext() = default;

    // nullopt when there is no device link.
    virtual std::optional<VirelFeedbackLinkState> Link() const = 0;
    // The status model's firmware version text; nullopt when there is no status model.
    virtual std::optional<std::string> FirmwareVersion() const = 0;

    // A null pointer uninstalls. Tests start without one.
    static void Install(std::shared_ptr<VirelFeedbackDeviceContext> context);
    static VirelFeedbackDeviceContext* Current();
};

}  // namespace virel::services
