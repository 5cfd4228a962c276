/*
 * Starts, stops and tears down the native BLE work, while polling and callback handling build on
 * the state set here. Scans, subscriptions, writes and disconnects pass through RunNative, which
 * turns exceptions into a latched failure that blocks later calls. Adapter queries and teardown
 * have their own handlers, and teardown logs errors without latching so that it can finish. Start
 * publishes the instance before registering callbacks, and Shutdown withdraws it before asking the
 * library to quit. nativeApiTouched_ records that the library may have been used, so an untouched
 * one gets no teardown calls.
 */
#include "link/windows/WinBLEManager.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "link/helper/MainThreadDispatcher.h"
#include "link/windows/BleApi.h"
#include "link/windows/WinBleCallbacks.h"
#include "link/windows/WindowsBleRuntimeGuard.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"

namespace Kyt {
namespace {

using virel::engine::Debug;
using virel::engine::LogSafe;
namespace text = virel::engine::text;

// instance_ and callbacksRegistered_ are static and outlive a single component, so their reset is
// hooked up during static initialisation.
const bool g_reset = virel::engine::StaticReset::Register([] { WinBLEManager::ResetRuntimeState(); });

// Same UUID as the default Qim_Service but without braces. It only filters the device scan;
// PollServices compares against Qim_Service, so changing that member does not change this filter.
constexpr const char* kRequiredService = "6e400001-b5a3-f393-e0a9-e50e24dcca9e";

using virel::engine::text::IsBlank;

std::string Message(const std::exception& error) { return error.what(); }

}  // namespace

virel::engine::Ref<WinBLEManager> WinBLEManager::instance_;
// Static because the native registration functions take no component: there is one set of
// callbacks, whichever instance registered it.
bool WinBLEManager::callbacksRegistered_ = false;

// 1. A latched failure refuses the call with its reason. 2. Any error from the call latches the
// failure. 3. With a status check, a native error text fails the operation.
bool WinBLEManager::RunNative(std::string_view operation, bool statusCheck, const std::function<void()>& call,
                              std::string* error) {
    auto fail = [&](std::string text) {
        if (error) *error = std::move(text);
        return false;
    };
    // A refused call makes no native call and leaves nativeApiTouched_ alone. With the reason "X."
    // and the operation "Windows BLE scan", the caller gets "X. Windows BLE scan was not started."
    if (!nativeApiAvailable_) {
        std::string text = nativeApiUnavailableReason_;
        if (!IsBlank(operation)) text += " " + std::string(operation) + " was not started.";
        Debug::LogWarning(text, this);
        return fail(std::move(text));
    }
    // Set before the call, so a call that throws halfway still makes Shutdown send the native
    // quit.
    nativeApiTouched_ = true;
    try {
        call();
    } catch (const std::exception& e) {
        LatchFailure(operation, Message(e));
        return fail(nativeApiUnavailableReason_);
    }
    if (statusCheck) {
        std::string status;
        try {
            status = BleApi::GetError();
        } catch (const std::exception& e) {
            LatchFailure("error read", Message(e));
            return fail(nativeApiUnavailableReason_);
        }
        // Unlike an exception, an error text fails just this operation and leaves the latch open,
        // so the next call is tried again. Both an empty text and "Ok" mean success.
        if (!status.empty() && status != "Ok") {
            Debug::LogWarning("Windows BLE native " + std::string(operation) + " failed: " + LogSafe(status), this);
            return fail(std::move(status));
        }
    }
    // Clears a text left from an earlier attempt, so a caller reusing one string does not read an
    // old error after a success.
    if (error) error->clear();
    return true;
}

// Nothing sets the latch back to true, so from here on this component refuses native work and
// Update stops polling. The blank-reason fallback keeps the text shown to callers meaningful.
void WinBLEManager::DisableNativeApi(std::string reason) {
    if (IsBlank(reason)) reason = "Windows BLE native API is unavailable.";
    nativeApiAvailable_ = false;
    nativeApiUnavailableReason_ = std::move(reason);
    Debug::LogWarning(nativeApiUnavailableReason_, this);
}

void WinBLEManager::LatchFailure(std::string_view operation, std::string_view message) {
    DisableNativeApi("Windows BLE native DLL " + std::string(operation) + " failed: " + std::string(message));
}

bool WinBLEManager::IsRuntimeAvailable(std::string* reason) const {
    if (reason) *reason = nativeApiAvailable_ ? std::string() : nativeApiUnavailableReason_;
    return nativeApiAvailable_;
}

// --- Lifecycle ---

void WinBLEManager::Awake() {
    (void)g_reset;
    std::string reason;
    // Latching here, before any native call, makes Start return early: the component never becomes
    // instance_, and its shutdown leaves the library alone.
    if (WindowsBleRuntimeGuard::IsUnsupportedHost(reason)) {
        DisableNativeApi(reason);
        return;
    }
    if (const std::string warning = WindowsBleRuntimeGuard::DetectionWarning(); !warning.empty())
        Debug::LogWarning(warning, this);
}

void WinBLEManager::Start() {
    if (!nativeApiAvailable_) return;
    // The dispatcher and instance_ must both be ready before RegisterCallbacks, because a callback
    // may fire as soon as it is registered, posts its work to the dispatcher and finds the
    // component through instance_.
    Helper::MainThreadDispatcher::Init();
    instance_ = this;
    nativeShutdown_ = false;
    RegisterCallbacks();
}

void WinBLEManager::OnEnable() {
    // Restores the callbacks after an OnDisable. Before Start has set instance_ the test fails,
    // and Start does the registration itself.
    if (instance_ == this && !nativeShutdown_ && !callbacksRegistered_) RegisterCallbacks();
}

// Reversible, unlike Shutdown: instance_ and selectedDeviceId are kept so OnEnable can register
// again, while scans, subscriptions and found services are dropped.
void WinBLEManager::OnDisable() {
    if (nativeShutdown_) return;
    if (instance_ == this) UnregisterCallbacks();
    if (nativeApiTouched_) UnsubscribeAll();
    StopNativeScanFor("lifecycle disable");
    ClearPendingWork(false);
}

void WinBLEManager::OnDestroy() { Shutdown(); }

void WinBLEManager::OnApplicationQuit() { Shutdown(); }

void WinBLEManager::Shutdown() {
    if (nativeShutdown_) return;
    // Set first, because both OnDestroy and OnApplicationQuit lead here and the second call must
    // do nothing.
    nativeShutdown_ = true;
    // Only the registered instance removes the shared callbacks, so destroying another component
    // does not cut off the live one. Clearing instance_ makes work already queued on the main
    // thread find no component and end quietly.
    if (instance_ == this) {
        instance_.Reset();
        UnregisterCallbacks();
    }
    if (nativeApiTouched_) UnsubscribeAll();
    StopNativeScanFor("native shutdown");
    // This does not look at the availability latch: a library that failed after being used is
    // still asked to quit, and an exception from it is only logged.
    if (nativeApiTouched_) {
        try {
            BleApi::Quit();
        } catch (const std::exception& e) {
            Debug::LogWarning("WinBLE: Native quit skipped: " + LogSafe(Message(e)), this);
        }
        nativeApiTouched_ = false;
    }
    ClearScanCaches();
    // Must follow the clearing of nativeApiTouched_: CancelModelRead, called from here, then skips
    // its native cancel, which would otherwise reach the library after Quit.
    ClearPendingWork(true);
}

// With a live instance the callbacks are removed natively; without one only the flag is cleared,
// so the next registration starts fresh.
void WinBLEManager::ResetRuntimeState() {
    if (WinBLEManager* self = instance_.Get())
        self->UnregisterCallbacks();
    else
        callbacksRegistered_ = false;
    instance_.Reset();
}

void WinBLEManager::RegisterCallbacks() {
    UnregisterCallbacks();
    nativeApiTouched_ = true;
    try {
        BleApi::RegisterDeviceDisconnectCallback(&WinBleCallbacks::OnDeviceDisconnected);
        // Connection completion comes from the service scan, not from the library.
        BleApi::RegisterDeviceConnectedCallback(nullptr);
        BleApi::RegisterDataChangedCallback(&WinBleCallbacks::OnDataChanged);
        callbacksRegistered_ = true;
    } catch (const std::exception& e) {
        LatchFailure("callback registration", Message(e));
    }
}

void WinBLEManager::UnregisterCallbacks() {
    // Makes the call harmless when nothing is registered, which lets RegisterCallbacks call it
    // unconditionally.
    if (!callbacksRegistered_) return;
    try {
        BleApi::RegisterDeviceDisconnectCallback(nullptr);
        BleApi::RegisterDeviceConnectedCallback(nullptr);
        BleApi::RegisterDataChangedCallback(nullptr);
    } catch (const std::exception& e) {
        Debug::LogWarning("WinBLE: Native callback unregister skipped: " + LogSafe(Message(e)), this);
    }
    // Cleared even after an exception, so OnEnable or Start can register again instead of assuming
    // the old callbacks are in place.
    callbacksRegistered_ = false;
}

// An exception here is logged but does not latch, since callers continue with scan stops,
// disconnects or quitting afterwards.
void WinBLEManager::UnsubscribeAll() {
    if (!nativeApiAvailable_) return;
    nativeApiTouched_ = true;
    try {
        BleApi::UnsubscribeAllCharacteristics();
    } catch (const std::exception& e) {
        Debug::LogWarning("WinBLE: Native unsubscribe skipped: " + LogSafe(Message(e)), this);
    }
}

void WinBLEManager::StopNativeScanFor(std::string_view reason) {
    if (nativeApiTouched_ && nativeApiAvailable_) {
        try {
            BleApi::StopDeviceScan();
        } catch (const std::exception& e) {
            Debug::LogWarning(
                "WinBLE: Native scan stop skipped during " + std::string(reason) + ": " + LogSafe(Message(e)), this);
        }
    }
    // The scan state is dropped even if the native stop was skipped or threw, so polling ends.
    // Emptying the operation name also keeps ReportFailedScan silent about a scan that was stopped
    // on purpose.
    isScanningDevices = false;
    activeScanOperation_.clear();
}

// --- Scans ---

void WinBLEManager::ClearScanCaches() {
    // The three caches share the MAC as key and must be cleared together. PollDevices skips a MAC
    // whose name is known, so a leftover entry would hide that device from the link in the next
    // scan.
    deviceMacs.clear();
    deviceName.clear();
    deviceIsConnectable.clear();
}

bool WinBLEManager::StartScan(std::string_view operation, bool paired, std::string* error) {
    // A running scan of either kind counts as success. Asking for paired devices during an
    // ordinary scan therefore returns true and leaves the ordinary scan going.
    if (isScanningDevices) {
        if (error) error->clear();
        return true;
    }
    ClearScanCaches();
    const bool started = RunNative(
        operation, true,
        [paired] {
            if (paired) {
                BleApi::StartPairedDeviceScan();
            } else {
                // The filter list has no length argument; nullptr marks its end and must stay
                // last.
                const char* const required[] = {kRequiredService, nullptr};
                BleApi::StartDeviceScan(required, 0);
            }
        },
        error);
    if (!started) return false;
    // Set only after a successful start, because PollDevices polls as long as this is true. The
    // operation name is kept for the message ReportFailedScan writes when the scan finishes with
    // an error.
    isScanningDevices = true;
    activeScanOperation_ = std::string(operation);
    Debug::Log(paired ? "WinBLE: scanning for paired devices" : "WinBLE: scanning devices", this);
    return true;
}

bool WinBLEManager::StartDeviceScan(std::string* error) { return StartScan("Windows BLE scan", false, error); }

bool WinBLEManager::StartPairedDeviceScan(std::string* error) {
    return StartScan("Windows paired-device BLE scan", true, error);
}

bool WinBLEManager::StopDeviceScan(std::string* error) {
    if (!isScanningDevices) {
        activeScanOperation_.clear();
        ClearScanCaches();
        if (error) error->clear();
        return true;
    }
    const bool stopped = RunNative("Windows BLE scan stop", false, [] { BleApi::StopDeviceScan(); }, error);
    // Local state is reset whether or not the native stop worked, so a new scan can be started;
    // the return value is what tells the caller of a failure.
    isScanningDevices = false;
    activeScanOperation_.clear();
    ClearScanCaches();
    if (stopped) Debug::Log("WinBLE: scanning devices stopped", this);
    return stopped;
}

bool WinBLEManager::StartStopDeviceScan(std::string* error) {
    return isScanningDevices ? StopDeviceScan(error) : StartDeviceScan(error);
}

// The toggle looks only at whether a scan runs, not at its kind: called during an ordinary scan,
// it stops that one and starts no paired scan.
bool WinBLEManager::StartStopPairedDeviceScan(std::string* error) {
    return isScanningDevices ? StopDeviceScan(error) : StartPairedDeviceScan(error);
}

void WinBLEManager::StartServiceScan() {
    if (isScanningServices) return;
    servicesFound.clear();
    // Must be empty at the start: PollServices fills it when the required service turns up, and an
    // empty value at the end of the scan means the service was not found.
    selectedServiceId.clear();
    selectedCharacteristicId.clear();
    const std::string device = selectedDeviceId;
    if (RunNative("Windows BLE service scan", false, [&] { BleApi::ScanServices(device); }))
        isScanningServices = true;
}

void WinBLEManager::StartCharacteristicScan() {
    if (isScanningCharacteristics) return;
    charctersticsFound.clear();
    const std::string device = selectedDeviceId;
    // Needs the service chosen by a finished service scan, so PollServices has to have set
    // selectedServiceId first.
    const std::string service = selectedServiceId;
    if (RunNative("Windows BLE characteristic scan", false, [&] { BleApi::ScanCharacteristics(device, service); }))
        isScanningCharacteristics = true;
}

// --- Subscribe, send, write ---

bool WinBLEManager::Subscribe(std::string_view characteristic) { return Subscribe(Qim_Service, characteristic); }

bool WinBLEManager::Subscribe(std::string_view service, std::string_view characteristic) {
    bool subscribed = false;
    const bool ran = RunNative("Windows BLE subscribe", false, [&] {
        subscribed = BleApi::SubscribeCharacteristic(selectedDeviceId, service, characteristic, false);
    });
    // Two results are combined: ran says the call did not throw, subscribed is the library's own
    // answer. A later failed subscribe leaves the flag set; ClearPendingWork resets it.
    if (ran && subscribed) isSubscribed = true;
    return ran && subscribed;
}

bool WinBLEManager::SendData(std::span<const std::uint8_t> payload) {
    return SendPayload(payload, Qim_Service, Qim_Write_Characteristic, "Windows BLE send");
}

bool WinBLEManager::SendData(std::span<const std::uint8_t> payload, std::string_view service,
                             std::string_view characteristic) {
    return SendPayload(payload, service, characteristic, "Windows BLE send");
}

bool WinBLEManager::Write() {
    // Four leading bytes plus seven packets of eight bytes give 4 + 7 * 8 = 60.
    std::vector<std::uint8_t> frame = {227, 20, 56, 0};
    for (int packet = 1; packet <= 7; ++packet) {
        const std::uint8_t intensity = packet == 1 ? 98 : 0;
        // Packet 3, for example, becomes 4, 0, 'U', 'U', 'I', 'D', '3', 0x0A. Adding to '0' yields
        // a digit only up to 9, so a longer loop would need another way to write the number.
        const std::uint8_t bytes[] = {4, intensity, 'U', 'U', 'I', 'D', static_cast<std::uint8_t>('0' + packet), 0x0A};
        frame.insert(frame.end(), std::begin(bytes), std::end(bytes));
    }
    return SendPayload(frame, Qim_Service, Qim_Write_Characteristic, "Windows BLE write");
}

bool WinBLEManager::SendPayload(std::span<const std::uint8_t> payload, std::string_view service,
                                std::string_view characteristic, std::string_view operation) {
    if (payload.empty()) {
        Debug::LogWarning("Windows BLE send was skipped because the payload is empty.", this);
        return false;
    }
    // Protects the memcpy below. A payload of 512 bytes passes and one of 513 is refused as a
    // whole, never shortened.
    if (payload.size() > static_cast<std::size_t>(NativePayloadCapacity)) {
        Debug::LogError("Windows BLE send was rejected because the " + std::to_string(payload.size()) +
                            "-byte payload exceeds the " + std::to_string(NativePayloadCapacity) + "-byte native buffer.",
                        this);
        return false;
    }
    if (IsBlank(selectedDeviceId) || IsBlank(service) || IsBlank(characteristic)) {
        Debug::LogWarning(
            "Windows BLE send was skipped because its device, service, or characteristic identifier is missing.", this);
        return false;
    }
    // Zero-initialised, so the buffer past the payload holds zeros rather than stack contents. The
    // size check above keeps the cast to int16_t lossless.
    BleRecords::BLEData data{};
    std::memcpy(data.buf, payload.data(), payload.size());
    data.size = static_cast<std::int16_t>(payload.size());
    BleRecords::SetFieldText(data.deviceId, selectedDeviceId);
    BleRecords::SetFieldText(data.serviceUuid, service);
    BleRecords::SetFieldText(data.characteristicUuid, characteristic);
    bool sent = false;
    const bool ran = RunNative(operation, false, [&] { sent = BleApi::SendData(data, false); });
    return ran && sent;
}

// Zero means no usable answer: latched failure, no selected device, an exception or a non-positive
// native result. Otherwise the result is capped at what SendPayload accepts, so 244 stays 244 and
// 600 becomes 512.
std::int32_t WinBLEManager::GetMaxWritePayloadBytes(std::string_view service, std::string_view characteristic) {
    if (!nativeApiAvailable_ || IsBlank(selectedDeviceId)) return 0;
    const std::string_view s = IsBlank(service) ? std::string_view(Qim_Service) : service;
    const std::string_view c = IsBlank(characteristic) ? Qim_Write_Characteristic : characteristic;
    nativeApiTouched_ = true;
    try {
        const std::int32_t bytes = BleApi::GetMaxWritePayloadBytes(selectedDeviceId, s, c);
        return bytes > 0 ? std::min(bytes, NativePayloadCapacity) : 0;
    } catch (const std::exception& e) {
        LatchFailure("payload-size query", Message(e));
        return 0;
    }
}

// --- Disconnects ---

void WinBLEManager::Disconnect() {
    // A disconnect asked for here replaces an expected firmware restart, so a later callback is
    // not reported under that reason.
    expectedFirmwareRestart_ = {};
    UnsubscribeAll();
    if (!IsBlank(selectedDeviceId)) {
        const std::string device = selectedDeviceId;
        // Recorded before the native call so the callback it causes finds the expectation.
        // Requested at 100 s, it holds until 110 s. The id is stored separately because
        // selectedDeviceId is emptied below, and the stale-device check cannot filter a callback
        // without it.
        expectedLocalDisconnect_ = {device, virel::engine::Time::UnscaledNow() +
                                                ExpectedLocalDisconnectCallbackLifetimeSeconds};
        if (!RunNative("Windows BLE disconnect", false, [&] { BleApi::Disconnect(device); }))
            expectedLocalDisconnect_ = {};
    }
    ClearPendingWork(true);
}

// Unlike Disconnect, this leaves both expectations as they are. With false, no native disconnect
// is sent, yet the selected device is still forgotten.
void WinBLEManager::CancelPendingOperations(bool disconnectSelectedDevice) {
    StopDeviceScan();
    UnsubscribeAll();
    if (disconnectSelectedDevice && !IsBlank(selectedDeviceId)) {
        const std::string device = selectedDeviceId;
        RunNative("Windows BLE disconnect", false, [&] { BleApi::Disconnect(device); });
    }
    ClearPendingWork(true);
}

bool WinBLEManager::PrepareForExpectedFirmwareRestart() {
    if (IsBlank(selectedDeviceId)) {
        Debug::LogWarning("WinBLE: Cannot prepare for a firmware restart without an active device ID.", this);
        return false;
    }
    // Sends nothing to the device; it only opens a time window. Called at 100 s, a disconnect at
    // 114 s is reported as an expected restart, one at 116 s as an ordinary one.
    expectedFirmwareRestart_ = {selectedDeviceId, virel::engine::Time::UnscaledNow() +
                                                      ExpectedFirmwareRestartDisconnectLifetimeSeconds};
    Debug::Log("WinBLE: Expecting firmware-restart disconnect for deviceId='" + LogSafe(selectedDeviceId) + "'.", this);
    return true;
}

// Single use: a match or an expiry empties the expectation, while a callback for another device
// leaves it waiting. With until at 110, a callback at exactly 110 still matches. A negative until
// marks an empty expectation.
bool WinBLEManager::Consume(Expectation& expectation, std::string_view callbackDeviceId) const {
    if (expectation.until < 0 || IsBlank(expectation.deviceId) ||
        virel::engine::Time::UnscaledNow() > expectation.until) {
        expectation = {};
        return false;
    }
    if (!text::EqualsIgnoreCase(expectation.deviceId, callbackDeviceId)) return false;
    expectation = {};
    return true;
}

// Leaves the device-scan flag and caches alone; the scan stop functions own those. Callers that
// still need the device id must copy or use it before passing true.
void WinBLEManager::ClearPendingWork(bool includeDevice) {
    CancelModelRead();
    isScanningServices = false;
    isScanningCharacteristics = false;
    isSubscribed = false;
    servicesFound.clear();
    charctersticsFound.clear();
    selectedServiceId.clear();
    selectedCharacteristicId.clear();
    if (includeDevice) {
        selectedDeviceId.clear();
        ConnectedDevicesName.clear();
    }
}

// --- Adapter queries ---

bool WinBLEManager::IsBLESupported() {
    // False covers both no support and a latched failure; IsRuntimeAvailable tells them apart.
    // Unlike RunNative, a refused query logs nothing.
    if (!nativeApiAvailable_) return false;
    nativeApiTouched_ = true;
    try {
        return BleApi::IsBLESupported();
    } catch (const std::exception& e) {
        LatchFailure("support check", Message(e));
        return false;
    }
}

bool WinBLEManager::IsBLEEnabled() {
    if (!nativeApiAvailable_) return false;
    nativeApiTouched_ = true;
    try {
        return BleApi::IsBluetoothEnabled();
    } catch (const std::exception& e) {
        LatchFailure("enabled check", Message(e));
        return false;
    }
}

std::string WinBLEManager::GetDeviceName(std::string_view deviceId) {
    constexpr std::string_view kUnknown = "Unknown Device";
    if (!nativeApiAvailable_) return std::string(kUnknown);
    nativeApiTouched_ = true;
    try {
        std::string name;
        return BleApi::GetDeviceName(deviceId, name, 256) ? name : std::string(kUnknown);
    } catch (const std::exception& e) {
        LatchFailure("device-name lookup", Message(e));
        return std::string(kUnknown);
    }
}

std::string WinBLEManager::MacToString(std::uint64_t mac) {
    std::string out;
    // Walks the low 48 bits from the highest byte down, so 0xA1B2C3D4E506 gives
    // "a1:b2:c3:d4:e5:06". The counter must be signed, since the loop ends when shift reaches -8.
    for (int shift = 40; shift >= 0; shift -= 8) {
        if (!out.empty()) out += ':';
        out += text::FormatInteger(static_cast<std::uint8_t>(mac >> shift), "x2");
    }
    return out;
}

}  // namespace Kyt
