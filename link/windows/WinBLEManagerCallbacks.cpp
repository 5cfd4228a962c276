// The native callbacks and what they lead to on the main thread: notifications and disconnects.
#include <algorithm>
#include <string>
#include <vector>

#include "link/helper/MainThreadDispatcher.h"
#include "link/protocol/KytMessage.h"
#include "link/windows/WinBLEManager.h"
#include "link/windows/WinBleCallbacks.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"

namespace Kyt {
namespace {

using virel::engine::Debug;
using virel::engine::LogSafe;
namespace text = virel::engine::text;

using virel::engine::text::IsBlank;

// A null pointer becomes an empty id, which HandleNativeDisconnect then treats as meaning the
// selected device.
std::string ZeroTerminated(const char16_t* value) {
    if (!value) return {};
    return text::Utf16ToUtf8(std::u16string_view(value));
}

// Case-sensitive, so the notification UUIDs compared with it must arrive in the lower-case form of
// the constants; the battery branch lowers the text first.
bool Contains(std::string_view haystack, std::string_view needle) { return haystack.find(needle) != std::string::npos; }

}  // namespace

// The id is copied before posting, since the native pointer is not kept past the callback.
// instance_ is looked up later, on the main thread, so a shutdown in between simply drops the
// event.
void WinBleCallbacks::OnDeviceDisconnected(const char16_t* deviceId) {
    std::string id = ZeroTerminated(deviceId);
    Helper::MainThreadDispatcher::ExecuteOnMainThread([id = std::move(id)] {
        WinBLEManager* self = WinBLEManager::instance_.Get();
        if (self && self->ConnectionManagerRef) self->HandleNativeDisconnect(id);
    });
}

void WinBleCallbacks::OnDataChanged(const BleRecords::BLEData* data) {
    if (!data) return;
    if (data->size <= 0) {
        Debug::Log("WinBLE: data.buf is null or size=" + std::to_string(data->size) + ". Skipping.");
        return;
    }
    constexpr int kCapacity = WinBLEManager::NativePayloadCapacity;
    // Bounds the copy below: a reported size of 600 is logged and only the first 512 bytes are
    // taken, so nothing is read past the record's buffer.
    if (data->size > kCapacity)
        Debug::LogWarning("WinBLE: received invalid size=" + std::to_string(data->size) + " for the " +
                          std::to_string(kCapacity) + "-byte managed buffer; truncating.");
    // The record is only valid during the callback.
    std::vector<std::uint8_t> bytes(data->buf, data->buf + std::min<int>(data->size, kCapacity));
    std::string device = BleRecords::FieldText(data->deviceId);
    std::string characteristic = BleRecords::FieldText(data->characteristicUuid);
    Helper::MainThreadDispatcher::ExecuteOnMainThread(
        [bytes = std::move(bytes), device = std::move(device), characteristic = std::move(characteristic)] {
            if (WinBLEManager* self = WinBLEManager::instance_.Get())
                self->DispatchNotification(device, characteristic, bytes);
        });
}

void WinBLEManager::DispatchNotification(const std::string& deviceId, const std::string& uuid,
                                         const std::vector<std::uint8_t>& bytes) {
    IWinBleLink* link = ConnectionManagerRef.Get();
    if (!link || !link->IsConnected()) return;
    // A blank device id is accepted as belonging to the active device; only a different, non-blank
    // id marks the data as stale.
    if (!IsBlank(deviceId) && !text::EqualsIgnoreCase(deviceId, selectedDeviceId)) {
        Debug::Log("WinBLE: Ignored stale notification for a non-active device. callbackDeviceId='" +
                       LogSafe(deviceId) + "', activeDeviceId='" + LogSafe(selectedDeviceId) + "', characteristic='" +
                       LogSafe(uuid) + "'.",
                   this);
        return;
    }
    // Raised before the sorting by UUID, so listeners to raw data also get notifications that no
    // branch below recognises.
    link->RaiseRawCharacteristicNotification(uuid, bytes);
    const std::string first = bytes.empty() ? std::string() : std::to_string(bytes[0]);
    if (Contains(uuid, Qim_Sub_Characteristic)) {
        KytMessage::ReceiveMessage(bytes);
    } else if (Contains(uuid, Qim_Sub_ReadyStateCharacteristic)) {
        link->OnDeviceReadyStateNotify(bytes);
        Debug::Log("WinBLE: Ready State Received value=" + first, this);
    } else if (Contains(uuid, SMPCharacteristicUuid)) {
        link->RaiseFirmwareUpdateResponse(bytes);
        Debug::Log("WinBLE: Firmware Update Received", this);
    } else if (Contains(uuid, Qim_Sub_ErrorUpdates)) {
        link->RaiseErrorUpdateResponse(bytes);
        Debug::Log("WinBLE: Error Update Received", this);
    } else if (Contains(text::ToLowerInvariant(uuid), BatteryLevelCharacteristic) ||
               Contains(text::ToLowerInvariant(uuid), "2a19")) {
        // Reached by the full battery UUID or anything containing "2a19" in either letter case, so
        // a short form such as "2A19" works too.
        link->OnBatteryLevelNotify(bytes);
        Debug::Log("WinBLE: Battery Level Received value=" + first, this);
    } else {
        Debug::Log("WinBLE: Received data from unknown characteristic: " + LogSafe(uuid), this);
    }
}

void WinBLEManager::HandleNativeDisconnect(const std::string& deviceId) {
    // Has to come first: Disconnect has already emptied selectedDeviceId, so the stale check below
    // would let this callback through. Only the confirmation event is raised, and the link is not
    // told of a second disconnect.
    if (Consume(expectedLocalDisconnect_, deviceId)) {
        Debug::Log(
            "WinBLE: Ignored native disconnect callback already handled by the local disconnect path. deviceId='" +
                LogSafe(deviceId) + "'.",
            this);
        OnLocalDisconnectConfirmed.Raise(deviceId);
        return;
    }
    // Filters only when both ids are known; if either is blank, the callback is taken as real.
    if (!IsBlank(selectedDeviceId) && !IsBlank(deviceId) && !text::EqualsIgnoreCase(selectedDeviceId, deviceId)) {
        Debug::Log("WinBLE: Ignored stale disconnect callback for a non-active device. callbackDeviceId='" +
                       LogSafe(deviceId) + "', activeDeviceId='" + LogSafe(selectedDeviceId) + "'.",
                   this);
        return;
    }
    // A blank callback id never matches an expectation, so such a disconnect gets the ordinary
    // reason even inside the restart window.
    const bool firmwareRestart = Consume(expectedFirmwareRestart_, deviceId);
    // Taken before ClearPendingWork empties selectedDeviceId. The cleanup result is ignored on
    // purpose of order here: state is cleared and the link informed even when the native call is
    // refused or fails.
    const std::string cleanUp = IsBlank(deviceId) ? selectedDeviceId : deviceId;
    RunNative("Windows BLE unexpected-disconnect cleanup", false, [&] { BleApi::CleanUpDevice(cleanUp); });
    ClearPendingWork(true);
    if (IWinBleLink* link = ConnectionManagerRef.Get()) {
        // Queued ahead of Disconnected so the reason is already in place when the link handles the
        // loss.
        link->QueueDisconnectReason(firmwareRestart ? "ExpectedFirmwareRestart" : "WinBleDeviceDisconnectCallback");
        link->Disconnected();
    }
}

}  // namespace Kyt
