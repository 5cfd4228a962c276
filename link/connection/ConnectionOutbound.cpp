// Frames to the device, odor play behind the readiness gate, and the odor-definition upload.
#include "link/connection/ConnectionInternal.h"
#include "link/connection/ConnectionManager.h"
#include "link/log/OdorLatencyMetrics.h"
#include "link/odor/OdorAsset.h"
#include "link/odor/OdorIntensityUtility.h"
#include "link/odor/OdorantCommand.h"
#include "link/odor/OdorantManager.h"
#include "link/protocol/KytMessage.h"
#include "link/protocol/MessageQueueManager.h"
#include "link/protocol/MessageTypes.h"

namespace Kyt {
namespace {
using Category = API::KytLogCategory;
using API::MessageTypes;
using detail::Bool;
using Metrics = Helper::OdorLatencyMetrics;

constexpr int kOdorantCommands = API::ToInt(MessageTypes::ODORANT_COMMANDS);

}  // namespace

// Gate shared by the send paths. A missing connection is refused silently, while a connected but
// inactive link also leaves a log line naming the context, so a dropped packet can be traced.
bool ConnectionManager::CanDispatchOutboundPacket(std::string_view context) const {
    if (!isConnected) return false;
    if (IsLinkActive()) return true;
    LogLifecycleShutdownSkip(context);
    return false;
}

void ConnectionManager::LogLifecycleShutdownSkip(std::string_view context) const {
    KytLog::Info(Category::Connection,
                 std::string(context) + " skipped because ConnectionManager is shutting down or inactive. " +
                     "lifecycle=" + Bool(_isLifecycleShuttingDown) + ", playing=" + Bool(detail::IsAppPlaying()) +
                     ", active=" + Bool(isActiveAndEnabled()),
                 this);
}

void ConnectionManager::SendData(int messageType) { SendData(messageType, -1, std::span<const std::uint8_t>{}); }

void ConnectionManager::SendData(int messageType, int tube) {
    SendData(messageType, tube, std::span<const std::uint8_t>{});
}

// Queues frames rather than writing them. For odorant commands the tube and data arguments are
// ignored, because the frames are built from the pending commands; other types become one frame. A
// frame that tests false is not queued.
void ConnectionManager::SendData(int messageType, int tube, std::span<const std::uint8_t> data, bool) {
    if (!CanDispatchOutboundPacket("SendData " + API::MessageTypeName(messageType))) return;
    if (messageType == kOdorantCommands) {
        // Payloads are never cut: the pending commands go out in as many frames as they need.
        for (const Frame& frame : KytMessage::CreateOdorantCommandFrames())
            if (frame) MessageQueueManager::Add(frame);
        return;
    }
    if (Frame frame = KytMessage::CreateMessage(messageType, tube, data)) MessageQueueManager::Add(frame);
}

// Text payloads go through CreateMessage as a single frame. The splitting into several frames
// exists in the byte overload alone, which is the one PlayOdorByteInternal reaches.
void ConnectionManager::SendData(int messageType, int tube, std::string_view str, bool) {
    if (!CanDispatchOutboundPacket("SendData " + API::MessageTypeName(messageType))) return;
    if (Frame frame = KytMessage::CreateMessage(messageType, tube, str)) MessageQueueManager::Add(frame);
}

// Writes straight to the device instead of queueing, so it runs the gate itself and does not rely
// on the check made in SendData.
void ConnectionManager::Send(const Frame& packet) {
    if (!CanDispatchOutboundPacket("Send")) return;
    TryWakeIfSleeping();
    // Outside BLE_STATE, or with neither a device object nor the Windows transport, the packet is
    // dropped without a log line.
    if (deviceState == DeviceState::BLE_STATE && (kytBLEDevice || WindowsTransport())) WriteToDevice(packet.span());
    Metrics::MarkPluginDispatchEnd(Metrics::GetCurrentCommandId());
}

void ConnectionManager::Send(std::span<const std::uint8_t> packet, std::string_view serviceUuid,
                             std::string_view characteristicUuid) {
    if (!CanDispatchOutboundPacket("Send to characteristic")) return;
    TryWakeIfSleeping();
    if (deviceState == DeviceState::BLE_STATE && (kytBLEDevice || WindowsTransport()))
        WriteToDeviceCharacteristic(packet, serviceUuid, characteristicUuid);
}

void ConnectionManager::TryWakeIfSleeping() { (void)CanDispatchOutboundPacket("Wake write"); }

// Asks with empty service and characteristic ids. A result of 0 means that no limit could be
// obtained, so callers must not use it as a chunk size.
int ConnectionManager::GetMaxWritePayloadBytes() const {
    int bytes = 0;
    return TryGetMaxBleWritePayloadBytes({}, {}, bytes) ? bytes : 0;
}

void ConnectionManager::RequestBatteryLevel() {
    // Over BLE no request frame is sent; the message is meant for the other kinds of connection.
    if (IsBleConnected()) return;
    SendData(API::ToInt(MessageTypes::DEVICE_BATTERY_LEVEL_REQUEST));
}

// --- Odor play ---

bool ConnectionManager::PlayOdor(const OdorAsset* odorToPlay, float intensity) {
    // The public play variants differ in how they turn intensity into a byte. The last argument is
    // the name that later appears in the dispatch log.
    return PlayOdorByteInternal(odorToPlay, OdorIntensityUtility::ByteScaleFloatToByte(intensity), "PlayOdor");
}

bool ConnectionManager::PlayOdorByte(const OdorAsset* odorToPlay, std::uint8_t intensity) {
    return PlayOdorByteInternal(odorToPlay, intensity, "PlayOdorByte");
}

bool ConnectionManager::PlayOdorNormalized(const OdorAsset* odorToPlay, float intensity) {
    return PlayOdorByteInternal(odorToPlay, OdorIntensityUtility::NormalizedToByte(intensity), "PlayOdorNormalized");
}

// Checks run before any state changes, so a false result leaves the pending commands and readiness
// flags untouched. True means the command was handed to SendData, not that the device has played
// it.
bool ConnectionManager::PlayOdorByteInternal(const OdorAsset* odorToPlay, std::uint8_t intensity,
                                             std::string_view source) {
    if (!odorToPlay) {
        KytLog::Warning(Category::Connection, "PlayOdor called with null OdorAsset.", this);
        return false;
    }
    if (!isConnected) {
        KytLog::Warning(Category::Connection, "PlayOdor attempted while not connected.", this);
        return false;
    }
    // Both flags must be true. After one accepted play the local flag is false, so a second call
    // is refused until that flag is set again, even if the global flag stays true.
    if (!bIsDeviceReady || !bIsDeviceReadyLocal) {
        // Formatted only when shown: a client may send many commands while the device is busy.
        if (KytLog::IsEnabled(KytLog::Level::Warning, Category::Connection))
            KytLog::Warning(Category::Connection,
                            std::string("PlayOdor attempted when device is not yet ready to play an odor. ") +
                                "globalReady=" + Bool(bIsDeviceReady) + ", localReady=" + Bool(bIsDeviceReadyLocal) +
                                ", effectiveReady=" + Bool(CanAcceptNextOdorCommand()),
                            this);
        return false;
    }
    // Nothing may be reported as played that cannot be sent.
    if (!CanDispatchOutboundPacket("SendData " + API::MessageTypeName(kOdorantCommands))) return false;
    OdorantManager* manager = OdorantManager::instance();
    if (!manager) {
        KytLog::Warning(Category::Connection, "PlayOdor cannot queue the odor command: no OdorantManager.", this);
        return false;
    }
    const OdorantCommand command(*odorToPlay, API::OdorantAlgorithm::AVERAGE, intensity);
    // The command must be pending before SendData runs, since the frames are built from the
    // manager's list and not from an argument.
    manager->AddCommand(command);
    SendData(kOdorantCommands);
    MarkOdorCommandDispatchStarted(source);
    // Clearing has to follow SendData, which has built its frames by then. Without it the next
    // play would send this command again.
    manager->ClearCommands();
    return true;
}

// Closes the local half of the readiness gate after a dispatch and tells listeners if that changed
// the effective state.
void ConnectionManager::MarkOdorCommandDispatchStarted(std::string_view source) {
    // Must be read before the flag is cleared, as it decides whether this is a real change from
    // ready to not ready.
    const bool before = CanAcceptNextOdorCommand();
    bIsDeviceReadyLocal = false;
    if (KytLog::IsEnabled(KytLog::Level::Info, Category::Connection))
        KytLog::Info(Category::Connection,
                     std::string(source) + " dispatched odor command. " + "effectiveReady " + Bool(before) + "->" +
                         Bool(false) + ", " + "globalReady=" + Bool(bIsDeviceReady) +
                         ", localReady=" + Bool(bIsDeviceReadyLocal),
                     this);
    // Raised after the flag is cleared, so a listener that checks readiness sees the new state. If
    // the effective state was already false, no event goes out.
    if (before) OnDeviceReadyStateChanged.Raise(false);
}

// --- Odor-definition upload ---

std::string ConnectionManager::GetFormulaDataAsCSVFromOdorAsset(const OdorAsset& asset) {
    std::string out;
    for (const auto& formula : asset.formulasData) {
        // The comma goes before every pair but the first, so there is none at the end. With
        // integer intensities, rose at 40 and mint at 60 give "rose,40,mint,60"; no formulas give
        // an empty string.
        if (!out.empty()) out += ',';
        out += formula.odor + "," + std::to_string(formula.intensity);
    }
    return out;
}

void ConnectionManager::DeivceManagedMultiUploadCsv() { CSVMultiUploadStart(OdorAssetsToUpload); }

void ConnectionManager::CSVMultiUploadStart(std::vector<std::shared_ptr<const OdorAsset>> assets) {
    // Tested before StopCsvUpload, so a call made while uploading is not permitted leaves a
    // running upload alone. Such a call is not remembered for later.
    if (assets.empty() || !bcanUploadCSV) return;
    StopCsvUpload();
    csvUploadRoutine_ = StartCoroutine(CsvUploadRoutine(std::move(assets)));
}

void ConnectionManager::StopCsvUpload() {
    if (csvUploadRoutine_) StopCoroutine(csvUploadRoutine_);
    csvUploadRoutine_ = {};
}

// Sends one line per asset and uses bcanUploadCSV as a permit between lines. The vector is taken
// by value, so the routine keeps its own list and shares ownership of the assets across
// suspensions.
virel::engine::Routine ConnectionManager::CsvUploadRoutine(std::vector<std::shared_ptr<const OdorAsset>> assets) {
    for (std::size_t index = 0; index < assets.size();) {
        // Waiting does not advance the index, so the same asset is tried again on the next frame
        // until the permit returns.
        if (!bcanUploadCSV) {
            co_await virel::engine::NextFrame{};
            continue;
        }
        const auto& asset = assets[index];
        // A null asset or one without formulas yields an empty string and is skipped without using
        // up the permit.
        const std::string formula = asset ? GetFormulaDataAsCSVFromOdorAsset(*asset) : std::string();
        if (!formula.empty()) {
            // The odor name leads the line: an asset named Forest with the formula text "rose,40"
            // becomes "Forest,rose,40".
            const std::string line = virel::engine::text::ToAscii(asset->odorName + "," + formula);
            if (line.size() > 1) {
                if (ConnectionManager* live = instance())
                    live->SendData(API::ToInt(MessageTypes::DEVICE_SAVE_CSV_FILE), -1,
                                   std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
                KytLog::Verbose(Category::Messages, line, this);
                // Taking the permit makes the next asset wait until code outside this routine sets
                // it again. After the last line the loop ends without waiting, leaving the flag
                // false.
                bcanUploadCSV = false;
            }
        }
        ++index;
    }
    // Drops the handle of the finished routine, so a later StopCsvUpload has nothing to stop.
    csvUploadRoutine_ = {};
}

virel::engine::Routine ConnectionManager::AppleMultiCSVUploadSolution() {
    // The asset list and the permit are read after this delay, so their values at that moment
    // decide whether an upload starts.
    co_await virel::engine::WaitForSeconds{3};
    DeivceManagedMultiUploadCsv();
}

}  // namespace Kyt
