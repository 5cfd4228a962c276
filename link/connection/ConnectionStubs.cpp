// What this Android build has of the serial transport, the companion bridge and the firmware hooks.
#include "link/connection/ConnectionInternal.h"
#include "link/connection/ConnectionManager.h"
#include "link/protocol/MessageQueueManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"

namespace Kyt {
namespace {
using Category = API::KytLogCategory;
constexpr std::string_view kCompanionDesktopOnly = "Companion WebSocket bridge is desktop-only.";

ConnectionManager::SerialAutoConnectScript& SerialScript() {
    static ConnectionManager::SerialAutoConnectScript script;
    return script;
}

[[maybe_unused]] const bool kResetRegistered = virel::engine::StaticReset::Register([] { SerialScript() = {}; });
}  // namespace

void ConnectionManager::SetSerialAutoConnectScript(SerialAutoConnectScript script) {
    SerialScript() = std::move(script);
}

void ConnectionManager::ReportSerialAutoConnectFailed(std::string_view reason) {
    lastSerialAutoConnectFailureReason_ = std::string(reason);
    OnSerialAutoConnectFailed.Raise(std::string(reason));
}

void ConnectionManager::ReportSerialUnavailable() {
    OnConnectionAttemptStarted.Raise(DeviceState::SERIAL_STATE, bleStyle, "serial_auto_connect_unavailable");
    ReportSerialAutoConnectFailed(SerialFailureNativeUnavailable);
}

bool ConnectionManager::AutoConnectSerialBlocking(int, bool, bool) {
    ReportSerialUnavailable();
    return false;
}

bool ConnectionManager::AutoConnectSerial(int, bool) {
    ReportSerialUnavailable();
    return false;
}

virel::engine::Task<bool> ConnectionManager::AutoConnectSerialAsync(int baudRate, bool) {
    if (const SerialAutoConnectScript& script = SerialScript()) return script(*this, baudRate);
    ReportSerialUnavailable();
    return virel::engine::Task<bool>::FromResult(false);
}

virel::engine::Task<bool> ConnectionManager::AutoConnectSerialAsync(int baudRate, bool logDetails, bool) {
    return AutoConnectSerialAsync(baudRate, logDetails);
}

void ConnectionManager::StartSerialAutoConnect() { ReportSerialUnavailable(); }

void ConnectionManager::ApplySerialInspectorToggles(bool) {
    _preferredTransport = DeviceState::BLE_STATE;
    deviceState = DeviceState::BLE_STATE;
}

void ConnectionManager::ConnectCompanionBridge() { OnCompanionBridgeUnavailable.Raise(std::string(kCompanionDesktopOnly)); }

void ConnectionManager::DisconnectCompanionBridge() {
    OnCompanionBridgeUnavailable.Raise(std::string(kCompanionDesktopOnly));
}

void ConnectionManager::RetryCompanionBridge() { OnCompanionBridgeUnavailable.Raise(std::string(kCompanionDesktopOnly)); }

bool ConnectionManager::ReadCompanionGattCharacteristic(std::string_view) {
    KytLog::Warning(Category::Connection, "Companion GATT read is desktop-only.", this);
    return false;
}

void ConnectionManager::SetIsDoingOTA(bool bIsDoingOTA) { MessageQueueManager::bIsDoingOTA = bIsDoingOTA; }

// Nothing in this build schedules the firmware error time-out, so there is nothing to cancel.
void ConnectionManager::CancelFirmwareErrorTimeout() {}

void ConnectionManager::Connect(std::string_view str) {
    KytLog::Info(Category::Connection, "Connect requested. target=" + virel::engine::LogSafe(str), this);
    if (deviceState == DeviceState::BLE_STATE) activeDeviceName = std::string(str);
}

void ConnectionManager::CleanQimButtons() {
    virel::engine::GameObject* holder = deviceHolder.Get();
    if (!holder) return;
    auto& t = holder->transform();
    for (int i = 0; i < t.childCount(); ++i) virel::engine::Destroy(&t.GetChild(i)->gameObject());
}

}  // namespace Kyt
