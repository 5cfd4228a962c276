// The per-frame poll: device, service and characteristic scans, the optional model-number read and
// the native error text. Never blocks.
#include <exception>
#include <memory>
#include <utility>

#include "link/windows/BleApi.h"
#include "link/windows/WinBLEManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/NativeLibrary.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"

namespace Kyt {
namespace {

using virel::engine::Debug;
using virel::engine::LogSafe;
namespace text = virel::engine::text;

using virel::engine::text::IsBlank;

bool ContainsIgnoringCase(const std::vector<std::string>& list, std::string_view value) {
    for (const auto& item : list)
        if (text::EqualsIgnoreCase(item, value)) return true;
    return false;
}

}  // namespace

// One exception escaping a poll latches the failure and ends polling for this component.
// PollModelRead catches errors from its own native calls, so the optional read cannot shut down
// the transport that way.
void WinBLEManager::Update() {
    if (!nativeApiAvailable_) return;
    try {
        PollDevices();
        PollServices();
        PollCharacteristics();
        PollModelRead();
        ReadNativeErrorText();
    } catch (const std::exception& e) {
        LatchFailure("poll/update", e.what());
    }
}

void WinBLEManager::PollDevices() {
    if (!isScanningDevices) return;
    nativeApiTouched_ = true;
    // Caps the work of one frame in a crowded area; remaining updates wait for the next frame.
    // Skipped repeats count towards the 64 as well.
    for (int i = 0; i < MaxDeviceUpdatesPerFrame; ++i) {
        BleRecords::DeviceUpdate update{};
        const ScanStatus status = BleApi::PollDevice(update, false);
        if (status == ScanStatus::FINISHED) {
            isScanningDevices = false;
            Debug::Log("WinBLE: Finished scanning devices", this);
            ReportFailedScan();
            return;
        }
        // Nothing is queued at the moment. isScanningDevices stays true, so polling resumes next
        // frame.
        if (status != ScanStatus::AVAILABLE) return;

        const std::uint64_t mac = update.mac;
        // A device may first be reported without a name. The empty name is stored and later
        // updates are still read until one brings a name; after that the MAC is skipped, so the
        // link hears of it at most once per scan and the cached connectable flag no longer
        // changes.
        if (deviceMacs.contains(mac) && !deviceName[mac].empty()) continue;
        if (deviceMacs.insert(mac).second) {
            deviceName[mac] = "";
            deviceIsConnectable[mac] = false;
        }
        deviceName[mac] = BleRecords::FieldText(update.name);
        deviceIsConnectable[mac] = update.isConnectable != 0;
        const std::string& name = deviceName[mac];
        IWinBleLink* link = ConnectionManagerRef.Get();
        if (name.empty() || !link || !link->IsSupportedBleDeviceName(name)) continue;
        const std::string id = BleRecords::FieldText(update.deviceID);
        auto device = std::make_shared<const WindowsBleDevice>(WindowsBleDevice{id, mac, name});
        Debug::Log("WinBLE: Supported BLE device found name='" + LogSafe(name) + "' " +
                       "mac=" + text::FormatInteger(mac, "X12") + " rssi=" + std::to_string(update.rssi) + ".",
                   this);
        link->OnAdvertisementReceived(name, id, std::move(device), static_cast<int>(update.rssi));
    }
}

void WinBLEManager::ReportFailedScan() {
    if (activeScanOperation_.empty()) return;
    // Taking the name out makes the report happen once per scan. It is already empty if the scan
    // was stopped by request.
    const std::string operation = std::exchange(activeScanOperation_, {});
    const std::string status = BleApi::GetError();
    if (status.empty() || status == "Ok") return;
    // Stored so that ReadNativeErrorText, later in the same frame, does not log the same text
    // again.
    lastError = status;
    Debug::LogWarning(operation + " failed: " + LogSafe(status), this);
    if (IWinBleLink* link = ConnectionManagerRef.Get()) link->RaiseBleInitError(status);
}

void WinBLEManager::PollServices() {
    if (!isScanningServices) return;
    nativeApiTouched_ = true;
    // Drains every queued service in one frame, without the cap used for devices. Any status but
    // AVAILABLE and FINISHED leaves the scan open for the next frame.
    for (;;) {
        BleRecords::Service service{};
        const ScanStatus status = BleApi::PollService(service, false);
        if (status == ScanStatus::AVAILABLE) {
            std::string uuid = BleRecords::FieldText(service.uuid);
            // The comparison must precede the move of uuid into servicesFound on the next line.
            if (uuid == Qim_Service) selectedServiceId = uuid;
            servicesFound.push_back(std::move(uuid));
            continue;
        }
        if (status != ScanStatus::FINISHED) return;
        break;
    }
    isScanningServices = false;
    Debug::Log("WinBLE: Finished scanning services", this);

    // Whether the native scan succeeded, and its error text when it did not.
    bool queried = false;
    bool succeeded = false;
    std::string scanError;
    // The empty call starts nothing. It uses RunNative to test the latch and to put the stored
    // reason into scanError; the actual query follows in its own try block.
    if (RunNative("Windows BLE service scan result", false, [] {}, &scanError)) {
        try {
            succeeded = BleApi::WasLastServiceScanSuccessful();
            queried = true;
            if (!succeeded) {
                // The replacement text is needed because an empty rejection further down means
                // acceptance: a failed scan whose error text was empty would otherwise be treated
                // as a success.
                scanError = BleApi::GetError();
                if (scanError.empty() || scanError == "Ok")
                    scanError = "Native service discovery completed without a successful result.";
            }
        } catch (const std::exception& e) {
            LatchFailure("service scan result", e.what());
            scanError = nativeApiUnavailableReason_;
        }
    }

    IWinBleLink* link = ConnectionManagerRef.Get();
    // A completion counts only if the link is still connecting to the very device selected here,
    // which keeps the late end of an abandoned attempt from completing another one.
    const bool ownAttempt = link && link->IsConnectAttemptRunning() && !IsBlank(selectedDeviceId) &&
                            text::EqualsIgnoreCase(link->ConnectingDeviceId(), selectedDeviceId);
    std::string rejection;
    if (!ownAttempt)
        rejection = "service scan completion did not belong to the active connect attempt";
    else if (!queried || !succeeded)
        rejection = scanError;
    else if (selectedServiceId.empty())
        rejection = "required Virel service was not found in the current scan";
    // A rejection is logged and the link is not called. Past this point link is known to be
    // non-null, since ownAttempt requires it.
    if (!rejection.empty()) {
        Debug::LogWarning("WinBLE: Rejecting service discovery completion; " + LogSafe(rejection) + ". deviceId='" +
                              LogSafe(selectedDeviceId) + "'.",
                          this);
        return;
    }
    // Announced before InitConnected so the link knows during connection that a model may follow.
    // StartModelRead comes after it, because it requires a connected link and takes the session id
    // from it.
    if (modelReadApiAvailable_ && ContainsIgnoringCase(servicesFound, DeviceInformationServiceUuid))
        link->ExpectDeviceModelReadOnNextConnection();
    link->InitConnected();
    StartModelRead();
}

void WinBLEManager::PollCharacteristics() {
    if (!isScanningCharacteristics) return;
    nativeApiTouched_ = true;
    for (;;) {
        BleRecords::Characteristic characteristic{};
        const ScanStatus status = BleApi::PollCharacteristic(characteristic, false);
        if (status == ScanStatus::AVAILABLE) {
            std::string uuid = BleRecords::FieldText(characteristic.uuid);
            std::string description = BleRecords::FieldText(characteristic.userDescription);
            // The fixed placeholder text would be the same key for every undescribed
            // characteristic, so the UUID is used instead. Two characteristics sharing a real
            // description share one entry, and the later one wins.
            characteristicNames[description == "no description available" ? uuid : description] = uuid;
            if (uuid == Qim_Sub_Characteristic) selectedCharacteristicId = uuid;
            charctersticsFound.push_back(std::move(uuid));
            continue;
        }
        if (status == ScanStatus::FINISHED) {
            isScanningCharacteristics = false;
            Debug::Log("WinBLE: Finished scanning characteristics", this);
        }
        return;
    }
}

void WinBLEManager::ReadNativeErrorText() {
    nativeApiTouched_ = true;
    std::string error = BleApi::GetError();
    // Logs changes only. The sequence "A", "A", "", "A" logs "A" twice: the empty text is
    // remembered too, so an error that returns after clearing is logged again.
    if (error == lastError) return;
    lastError = std::move(error);
    if (!lastError.empty()) Debug::Log("WinBLE (GetError): " + LogSafe(lastError), this);
}

// --- The optional model-number read ---

void WinBLEManager::StartModelRead() {
    IWinBleLink* link = ConnectionManagerRef.Get();
    if (!modelReadApiAvailable_ || !link || !link->IsConnectedOverBle() || IsBlank(selectedDeviceId)) return;
    // No pending state has to be withdrawn here, because PollServices announces a read only when
    // this same service is in the list.
    if (!ContainsIgnoringCase(servicesFound, DeviceInformationServiceUuid)) {
        Debug::Log("[Kyt BLE] Device Information Service not found; model remains unknown.", this);
        return;
    }
    const std::string device = selectedDeviceId;
    const std::uint32_t session = link->ConnectionSessionId();
    nativeApiTouched_ = true;
    try {
        BleApi::StartCharacteristicRead(device, DeviceInformationServiceUuid, ModelNumberCharacteristicUuid);
    } catch (const virel::engine::NativeEntryPointNotFound&) {
        // Remembered for the life of the component, so later connections skip the read. The main
        // latch is not touched, and the connection goes on without a model.
        modelReadApiAvailable_ = false;
        link->TrySetConnectedDeviceModelReadPending(false, session, device);
        Debug::LogWarning("[Kyt BLE] Native DLL does not support device-model reads; existing BLE connection remains active.",
                          this);
        return;
    } catch (const std::exception& e) {
        link->TrySetConnectedDeviceModelReadPending(false, session, device);
        Debug::LogWarning(std::string("[Kyt BLE] Could not start optional device-model read: ") + LogSafe(e.what()),
                          this);
        return;
    }
    // Stored only once the native read has started. PollModelRead compares device and session with
    // the link's current ones to notice that the connection has changed.
    modelReadDeviceId_ = device;
    modelReadSessionId_ = session;
    modelReadStartedAt_ = virel::engine::Time::UnscaledNow();
    modelReadActive_ = true;
    link->TrySetConnectedDeviceModelReadPending(true, session, device);
}

void WinBLEManager::PollModelRead() {
    if (!modelReadActive_) return;
    IWinBleLink* link = ConnectionManagerRef.Get();
    // A lost link, another session or another device makes the answer worthless, so the read is
    // cancelled rather than credited to the wrong connection.
    if (!link || !link->IsConnectedOverBle() || link->ConnectionSessionId() != modelReadSessionId_ ||
        !text::EqualsIgnoreCase(selectedDeviceId, modelReadDeviceId_)) {
        CancelModelRead();
        return;
    }
    // Checked before polling: a read started at 20 s is cancelled by the first poll at or after 25
    // s, even if its result has just arrived.
    if (virel::engine::Time::UnscaledNow() - modelReadStartedAt_ >= DeviceModelReadTimeoutSeconds) {
        Debug::Log("[Kyt BLE] Optional device-model read timed out; existing BLE connection remains active.", this);
        CancelModelRead();
        return;
    }
    BleRecords::BLEData data{};
    ScanStatus status;
    try {
        status = BleApi::PollCharacteristicRead(data, false);
    } catch (const virel::engine::NativeEntryPointNotFound&) {
        modelReadApiAvailable_ = false;
        Debug::LogWarning(
            "[Kyt BLE] Native DLL does not support device-model polling; existing BLE connection remains active.", this);
        // Ends without a native cancel, as the library has just shown that it lacks part of the
        // read interface.
        EndModelRead();
        return;
    } catch (const std::exception& e) {
        Debug::LogWarning(std::string("[Kyt BLE] Optional device-model read failed: ") + LogSafe(e.what()), this);
        EndModelRead();
        return;
    }
    if (status == ScanStatus::PROCESSING) return;
    // Copied because EndModelRead clears both members, while the checks and the final report below
    // still need them.
    const std::string device = modelReadDeviceId_;
    const std::uint32_t session = modelReadSessionId_;
    EndModelRead();
    // The size is tested before the buffer is used, and all three ids must match the request.
    // FINISHED without data counts as no model, not as an error.
    const bool valid = status == ScanStatus::AVAILABLE && data.size > 0 && data.size <= NativePayloadCapacity &&
                       text::EqualsIgnoreCase(BleRecords::FieldText(data.deviceId), device) &&
                       text::EqualsIgnoreCase(BleRecords::FieldText(data.serviceUuid), DeviceInformationServiceUuid) &&
                       text::EqualsIgnoreCase(BleRecords::FieldText(data.characteristicUuid),
                                              ModelNumberCharacteristicUuid);
    if (!valid) {
        Debug::Log("[Kyt BLE] Device model was unavailable; existing BLE connection remains active.", this);
        return;
    }
    // The length is given explicitly because the bytes need not end in a zero.
    link->TrySetConnectedDeviceModel(std::string(reinterpret_cast<const char*>(data.buf), data.size), session, device);
}

// Ends the read without the native cancel, telling the link it is no longer pending. The link takes
// the news only for a device it knows, so without a read there is nothing to tell.
void WinBLEManager::EndModelRead() {
    IWinBleLink* link = ConnectionManagerRef.Get();
    // Must run before the members below are cleared, since it reports with their values.
    if (link && !modelReadDeviceId_.empty())
        link->TrySetConnectedDeviceModelReadPending(false, modelReadSessionId_, modelReadDeviceId_);
    modelReadActive_ = false;
    modelReadDeviceId_.clear();
    modelReadSessionId_ = 0;
}

void WinBLEManager::CancelModelRead() {
    // ClearPendingWork calls this on every cleanup, often with no read running, so the native
    // cancel goes out only for an active read on a library that supports it and is still in use.
    if (modelReadActive_ && modelReadApiAvailable_ && nativeApiTouched_) {
        try {
            BleApi::CancelCharacteristicRead();
        } catch (const virel::engine::NativeEntryPointNotFound&) {
            modelReadApiAvailable_ = false;
        } catch (const std::exception& e) {
            Debug::LogWarning(
                std::string("[Kyt BLE] Optional device-model read cancellation failed: ") + LogSafe(e.what()), this);
        }
    }
    // Runs even when the native cancel failed, so the link is not left waiting for a model.
    EndModelRead();
}

}  // namespace Kyt
