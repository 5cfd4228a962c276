// The device's own signals: readiness, battery, error status and sleep.
#include <algorithm>
#include <cmath>

#include "link/connection/ConnectionInternal.h"
#include "link/connection/ConnectionManager.h"
#include "link/log/OdorLatencyMetrics.h"
#include "link/protocol/MessageTypes.h"

namespace Kyt {
namespace {
using Category = API::KytLogCategory;
using detail::Bool;
using Metrics = Helper::OdorLatencyMetrics;

bool ContainsSleepCode(std::span<const std::uint8_t> data) {
    return std::find(data.begin(), data.end(), ConnectionManager::SLEEP_ERROR_CODE) != data.end();
}

}  // namespace

void ConnectionManager::RaiseRawCharacteristicNotification(std::string_view characteristicUuid,
                                                           std::span<const std::uint8_t> data) {
    if (detail::IsBlank(characteristicUuid)) return;
    RawCharacteristicNotificationReceived.Raise(std::string(characteristicUuid), Bytes(data.begin(), data.end()));
}

void ConnectionManager::OnDeviceReadyStateNotify(std::span<const std::uint8_t> data) {
    if (data.empty()) return;
    const std::uint8_t value = data[0];
    if (value != 0 && value != 1) {
        KytLog::Warning(Category::Connection, "Ignoring unknown ready notify value=" + std::to_string(value) + ".",
                        this);
        return;
    }
    const bool before = CanAcceptNextOdorCommand();
    if (value == 1) {
        bIsDeviceReady = true;
        bIsDeviceReadyLocal = true;
        bIsSubbedToReadyState = true;
        bIsDeviceSleeping = false;
    } else {
        bIsDeviceReady = false;
        bIsDeviceReadyLocal = true;
        Metrics::MarkNotReadyReceived(Metrics::GetCurrentCommandId());
    }
    const bool after = CanAcceptNextOdorCommand();
    KytLog::Info(Category::Connection,
                 "Ready notify value=" + std::to_string(value) + " " + "effectiveReady " + Bool(before) + "->" +
                     Bool(after) + ", " + "globalReady=" + Bool(bIsDeviceReady) +
                     ", localReady=" + Bool(bIsDeviceReadyLocal),
                 this);
    if (before != after) OnDeviceReadyStateChanged.Raise(after);
    if (value == 1) ResumeQueueFromSubscription("ready-state", false);
}

void ConnectionManager::OnBatteryLevelNotify(std::span<const std::uint8_t> data) {
    if (data.empty()) return;
    SetBatteryPercent(data[0], "ble-bas");
}

void ConnectionManager::SetBatteryPercent(int percent, std::string_view source) {
    percent = std::clamp(percent, 0, 100);
    if (percent == lastBatteryPercent_) return;
    lastBatteryPercent_ = percent;
    KytLog::Info(Category::Connection,
                 "Battery percent " + std::to_string(percent) + "% via " + std::string(source) + ".", this);
    OnBatteryPercentChanged.Raise(percent);
    BatteryPercentChanged.Raise(percent);
}

void ConnectionManager::ClearBatteryPercentCache() { lastBatteryPercent_ = UnknownBatteryPercent; }

void ConnectionManager::RaiseErrorUpdateResponse(std::span<const std::uint8_t> data) {
    latestErrorStatusBytes_.assign(data.begin(), data.end());
    ++errorStatusVersion_;
    if (deviceState == DeviceState::BLE_STATE) bHasReceivedErrorStatusNotification = true;
    OnErrorUpdateResponse.Raise(Bytes(data.begin(), data.end()));
}

void ConnectionManager::RaiseFirmwareUpdateResponse(std::span<const std::uint8_t> data) {
    OnFirmwareUpdateResponse.Raise(Bytes(data.begin(), data.end()));
}

void ConnectionManager::OnOwnErrorUpdate(const Bytes& data) {
    if (data.empty()) return;
    bIsDeviceSleeping = ContainsSleepCode(data);
}

void ConnectionManager::OnQueueResponse(const Frame& reply) {
    bIsDeviceSleeping = false;
    if (reply.size() > 4 && reply[1] == API::ToInt(API::MessageTypes::DEVICE_BATTERY_LEVEL_RESPONSE)) {
        // Nearest integer in single precision; ties go to the even one.
        const float scaled = static_cast<float>(reply[4]) * 100.0f / 255.0f;
        SetBatteryPercent(static_cast<int>(std::nearbyint(scaled)), "protocol");
    }
}

}  // namespace Kyt
