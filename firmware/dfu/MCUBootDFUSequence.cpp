/*
 * Runs the whole install as one coroutine: preflight, image check, comparison with the active
 * image, upload, marking for test and restart. RunDfuGuarded admits one run at a time, GuardedRun
 * turns exceptions into a failure event, and PerformDfuSequence takes the steps in order. The
 * steps talk to the device through one exchange at a time and read the answer from
 * _lastCompleteResponse, which the next request replaces. Finalization and restart report through
 * a StepResult in the caller's frame, and the sequence turns a failed one into an event.
 */
#include <algorithm>
#include <exception>
#include <stdexcept>

#include "firmware/dfu/CBORReader.h"
#include "firmware/dfu/CBORWriter.h"
#include "firmware/dfu/MCUBootDFU.h"
#include "platform/cbor/Cbor.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"

namespace virel::firmware {

using Kyt::ConnectionManager;
using engine::Debug;
using engine::Time;

// Marks a run as the active one for as long as its frame lives, however it ends.
struct DfuRunScope {
    // Looked up again in the destructor, because the component may be gone before the coroutine
    // frame is.
    engine::Ref<MCUBootDFU> dfu;
    std::uint64_t run;
    DfuRunScope(MCUBootDFU* owner, std::uint64_t id) : dfu(owner), run(id) {
        owner->isDfuInProgress_ = true;
        owner->activeRun_ = id;
    }
    ~DfuRunScope() {
        // The run number is compared so that an old frame ending late cannot clear the mark of a
        // newer run.
        if (MCUBootDFU* owner = dfu.Get(); owner && owner->activeRun_ == run) {
            owner->isDfuInProgress_ = false;
            owner->activeRun_ = 0;
        }
    }
    // A copy would clear the mark when it is destroyed, while the run still goes on.
    DfuRunScope(const DfuRunScope&) = delete;
    DfuRunScope& operator=(const DfuRunScope&) = delete;
};

namespace {

constexpr size_t kHeaderBytes = 8;
const std::string kNoResponse = "Empty or invalid SMP response.";
const std::string kAlreadyActive =
    "SelectedFirmwareAlreadyActive: MCUboot cannot activate the exact same image hash. Install a different signed "
    "firmware image first, then install this image again.";

// Keeps what follows the last "::", so std::runtime_error becomes runtime_error and a name without
// a namespace stays whole.
std::string ShortTypeName(const std::exception& e) {
    const std::string full = engine::ExceptionTypeName(e);
    const auto at = full.rfind("::");
    return at == std::string::npos ? full : full.substr(at + 2);
}

// A reply shorter than the header gives an empty span, since taking a subspan past the end is
// undefined behaviour. Malformed CBOR can throw cbor::CborDecodeError; GetCurrentFirmwareHash
// catches it around its own call, and otherwise it travels up to GuardedRun during an install.
cbor::Value DecodeBody(const MCUBootDFU::Bytes& reply) {
    return cbor::Decode(std::span(reply).subspan(std::min(reply.size(), kHeaderBytes)));
}

// Byte strings as hex, for log lines.
cbor::Value Printable(const cbor::Value& value) {
    // Goes down through arrays and objects, because dump would write a nested hash as a list of
    // numbers.
    if (value.is_binary()) return engine::text::ToHex(value.get_binary());
    if (value.is_array() || value.is_object()) {
        cbor::Value out = value.is_array() ? cbor::Value::array() : cbor::Value::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (value.is_array())
                out.push_back(Printable(*it));
            else
                out[it.key()] = Printable(*it);
        }
        return out;
    }
    return value;
}

std::string Describe(const cbor::Value& value) {
    // The replace handler swaps invalid UTF-8 from the device for a replacement character. The
    // default handler would throw, and a mere log line would end the install.
    return engine::LogSafe(Printable(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string Hex(const MCUBootDFU::Bytes& bytes) { return engine::text::ToHex(bytes); }

}  // namespace

// ---- the guard ----

engine::Routine MCUBootDFU::PerformDFU(Bytes firmwareData) {
    // With false, an image the device already runs counts as success.
    auto run = RunDfuGuarded(std::move(firmwareData), false);
    co_await std::move(run);
}

// Refuses a second run, gives an accepted one its number and returns when that run has ended,
// however it ended. The refusal matters because the exchange state, the sequence number and the
// image hash are members that two installs would overwrite for each other.
engine::Routine MCUBootDFU::RunDfuGuarded(Bytes firmwareData, bool requireActualInstallation) {
    if (isDfuInProgress_) {
        // The running install goes on; every listener hears of the refused one.
        Debug::LogWarning("[MCUBootDFU] DfuAlreadyInProgress", this);
        NotifyDfuFailed("DfuAlreadyInProgress");
        co_return;
    }
    // Numbers start at 1, so 0 in activeRun_ means that no run is active.
    const std::uint64_t run = ++runCount_;
    auto body = GuardedRun(std::move(firmwareData), requireActualInstallation, run);
    // On an inactive object the run is awaited inside the caller's routine and is not started as a
    // coroutine of this component.
    if (!gameObject().activeInHierarchy()) {
        co_await std::move(body);
        co_return;
    }
    // The run lives on this component, so it never outlives it; the caller waits for its end.
    StartCoroutine(std::move(body));
    engine::Ref<MCUBootDFU> self(this);
    // Holds while DfuRunScope marks this run. It relies on StartCoroutine having entered
    // GuardedRun, which sets the mark; if that came later, the wait would end at once. The
    // reference is tested first, so a destroyed component ends the wait without activeRun_ being
    // read.
    auto running = [self, run] { return self && self->activeRun_ == run; };
    engine::WaitWhile wait{running};
    co_await wait;
}

engine::Routine MCUBootDFU::GuardedRun(Bytes firmwareData, bool requireActualInstallation, std::uint64_t run) {
    // Declared outside the try, so IsDfuInProgress is still true while the handlers below raise
    // the failure event. It also clears the mark when the coroutine is destroyed before its end.
    DfuRunScope scope(this, run);
    try {
        auto sequence = PerformDfuSequence(std::move(firmwareData), requireActualInstallation);
        co_await std::move(sequence);
    } catch (const std::exception& e) {
        Debug::LogException(e, this);
        // A listener receives, for instance, UnhandledDfuException:runtime_error; the exception
        // itself goes to the log.
        NotifyDfuFailed("UnhandledDfuException:" + ShortTypeName(e));
    } catch (...) {
        Debug::LogException(std::current_exception(), this);
        NotifyDfuFailed("UnhandledDfuException:Exception");
    }
}

// ---- the sequence ----

engine::Routine MCUBootDFU::EnsureSmpSubscriptionReady() {
    // Waits up to 3 seconds for a connection and then gives up quietly; the caller finds out
    // through CheckBLEReady.
    const double deadline = Time::Now() + 3;
    auto connected = [] {
        auto* link = ConnectionManager::instance();
        return link && link->isConnected;
    };
    while (!connected() && Time::Now() < deadline - engine::kTimeEpsilon) co_await engine::NextFrame{};
    if (!connected()) co_return;
    // Started on its own and not awaited, so the install waits a fixed half second and does not
    // learn the outcome. Replies come as notifications, so without a subscription the requests
    // that follow would time out.
    StartCoroutine(TrySubscribe());
    co_await engine::WaitForSeconds{0.5};
}

// Each early exit raises its event before it returns, so listeners hear how the run ended. No
// image data is sent before the image has been checked and compared with the active one, and the
// tests that need no link come before the wait for it, apart from the full image check.
engine::Routine MCUBootDFU::PerformDfuSequence(Bytes data, bool requireActualInstallation) {
    _lastReportedProgress = 0;
    nextSequence_ = 0;
    NotifyDfuStage(MCUBootDfuStage::Preparing, "Preparing secure firmware transfer...");
    // The fields GetHashedImageSize reads end at byte 16, so a shorter file is turned down before
    // the battery and the link are looked at.
    if (data.size() < 16) {
        NotifyDfuFailed("InvalidFirmwarePayload");
        co_return;
    }
    int battery = -1;
    std::string batteryError;
    if (!TryValidateBatteryForDfu(battery, batteryError)) {
        Debug::LogWarning("[MCUBootDFU] Firmware update preflight rejected. batteryPercent=" + std::to_string(battery) +
                              ", reason=" + batteryError,
                          this);
        NotifyDfuFailed(batteryError);
        co_return;
    }
    auto subscription = EnsureSmpSubscriptionReady();
    co_await std::move(subscription);
    if (!CheckBLEReady()) {
        Debug::LogError("BLE not connected or SMP characteristic not ready!", this);
        NotifyDfuFailed("BLE not connected or SMP characteristic not ready.");
        co_return;
    }

    NotifyDfuStage(MCUBootDfuStage::Verifying, "Verifying Virel and firmware...");
    std::string invalid;
    try {
        // Tested before the hashing. It also keeps the size, at most 8388608, within the int that
        // offsets and totals use later.
        if (data.size() > MaxImageBytes)
            throw std::invalid_argument("Firmware image of " + std::to_string(data.size()) +
                                        " bytes is larger than the image slot (" + std::to_string(MaxImageBytes) +
                                        " bytes).");
        // The hash is needed later for the comparison with slot 0, for the packets that
        // LargestChunkForBudget measures and for the check of slot 1 after the upload. Computing
        // it also proves the image bounds, which the TLV check on the next line takes for granted.
        _fullImageSha256 = ComputeMCUBootImageHash(data);
        CheckImageHashTlv(data, _fullImageSha256);
    } catch (const std::invalid_argument& e) {
        invalid = e.what();
    }
    if (!invalid.empty()) {
        Debug::LogError("[MCUBootDFU] Firmware image validation failed: " + invalid, this);
        NotifyDfuFailed("InvalidFirmwareImage:" + invalid);
        co_return;
    }
    // Cleared so that a hash from an earlier run is not compared. If the device does not tell its
    // hash, this stays empty and the install goes on without the comparison.
    _currentFirmwareHash.reset();
    auto current = GetCurrentFirmwareHash();
    co_await std::move(current);
    Debug::Log("[PerformDFU] New firmware SHA256: " + Hex(_fullImageSha256), this);
    if (_currentFirmwareHash && *_currentFirmwareHash == _fullImageSha256) {
        // The same match is a failure when the caller demands a real installation, and otherwise a
        // success without any transfer.
        if (requireActualInstallation) {
            Debug::LogWarning("[PerformDFU] " + kAlreadyActive, this);
            NotifyDfuFailed(kAlreadyActive);
            co_return;
        }
        Debug::Log("[PerformDFU] The uploaded firmware is identical to the existing firmware. No update needed.", this);
        OnDfuFinished.Raise(true);
        co_return;
    }

    NotifyDfuStage(MCUBootDfuStage::Transferring, "Starting firmware transfer...");
    NotifyDfuProgress(0, "Starting firmware transfer...");
    Debug::Log("[MCUBootDFU] Starting DFU...", this);
    co_await engine::NextFrame{};

    // The upload, one packet in flight at a time.
    const int total = static_cast<int>(data.size());
    // The next image byte to send. It changes only when a packet is accepted, so a retry starts
    // from the same position.
    int offset = 0;
    int chunks = 0;
    int size = ResolveUploadChunkSize(total);
    // Reset here, so a timeout of the earlier image-list request is left out of the upload
    // metrics.
    _dfuCommandTimeouts = 0;
    double waitSum = 0, waitMax = 0;
    const double uploadStart = Time::Realtime();
    // The expected count rounds up and takes no account of the first packet's own size: 100000
    // bytes at 180 give 556.
    if (logDfuMetrics)
        Debug::Log("[MCUBootDFU] Upload metrics start: firmwareBytes=" + std::to_string(total) +
                       ", chunkSize=" + std::to_string(size) +
                       ", expectedChunks~=" + std::to_string((total + std::max(1, size) - 1) / std::max(1, size)) +
                       ", platform=" + engine::RuntimePlatformName(engine::Application::Platform()) + ".",
                   this);
    while (true) {
        // The link may settle its write limit only after the first exchange, so the size is fitted
        // again before each later packet. It can only shrink; nothing in this loop raises it
        // again.
        if (chunks >= 1)
            TryFitUploadChunkToKnownPayloadLimit(size, total,
                                                 "Applying the negotiated BLE write limit before the next upload packet");
        // An image of 1000 bytes with a size of 180 goes out as 162, four times 180 and a last
        // 118. Since chunks counts accepted packets, a repeated first packet is again sized by the
        // first-packet rule.
        const int bytes = std::min(chunks == 0 ? ResolveFirstPacketImageBytes(total) : size, total - offset);
        const bool finalChunk = offset + bytes >= total;
        const Bytes body = CBORWriter::BuildImageUploadRequest(
            offset, std::span(data).subspan(static_cast<size_t>(offset), static_cast<size_t>(bytes)), total,
            _fullImageSha256, 1, verboseDfuLogging && chunks < 2);
        // A retry takes a new sequence number too, so a late reply to the failed attempt is not
        // taken for its answer.
        Bytes packet = BuildSMPPacket(body, OpWrite, CommandImageUpload, GroupImage, 0, NextSequenceNumber(), SmpVersion);
        const size_t packetLength = packet.size();
        auto exchange = SendSMPCommandAndAwait(std::move(packet));
        co_await std::move(exchange);
        waitSum += _currentCommandWaitSeconds;
        waitMax = std::max(waitMax, _currentCommandWaitSeconds);

        if (_lastCompleteResponse && _lastCompleteResponse->size() >= kHeaderBytes) {
            const auto reply = CBORReader::ParseImageUploadResponse(*_lastCompleteResponse);
            if (reply.rc == 0) {
                // The device's offset decides where to go on. After bytes 162 to 341 a reply of
                // 342 continues, while 162 makes the same bytes go out again; min holds a value
                // beyond the image at its end. Without a positive offset the packet is taken as
                // stored in full.
                offset = reply.off > 0 ? std::min(reply.off, total) : offset + bytes;
                ++chunks;
                const float progress = static_cast<float>(offset) / static_cast<float>(total);
                NotifyDfuProgress(progress, "Uploading Firmware: " + engine::text::FormatNumber(progress * 100.0, "F1") + "%");
                const bool done = finalChunk || offset >= total;
                // Logs the first accepted packet, every 25th and the last, so a long upload does
                // not flood the log.
                if (logDfuMetrics && (chunks == 1 || chunks % 25 == 0 || done))
                    Debug::Log("[MCUBootDFU] Upload progress: chunk=" + std::to_string(chunks) + ", offset=" +
                                   std::to_string(offset) + "/" + std::to_string(total) + ", progress=" +
                                   engine::text::FormatNumber(progress * 100.0, "F1") + "%, lastWait=" +
                                   engine::text::FormatNumber(_currentCommandWaitSeconds, "F3") + "s.",
                               this);
                if (done) break;
                continue;
            }
            // The device refusing the image itself (its size or header): a smaller chunk changes nothing.
            const bool imageRefused = offset == 0 && reply.rc == SmpRcInvalid;
            // Other errors are answered with a reduced size and another attempt at the same
            // offset. With the default settings and no usable link limit, 180 goes down in steps
            // of 8 and reaches 1 after 23 reductions; the next failure ends the run.
            if (imageRefused || !TryReduceUploadChunkSize(size, total, reply.error)) {
                NotifyDfuProgress(0, "Image Upload failed");
                Debug::LogError("[MCUBootDFU] Image Upload failed: " + engine::LogSafe(reply.error), this);
                NotifyDfuFailed(reply.error);
                co_return;
            }
            continue;
        }
        // A timeout, a packet above the link's limit and a lost connection all arrive here without
        // a reply. They draw on the same shrinking size as refused packets, so the number of
        // attempts stays limited.
        if (!TryReduceUploadChunkSize(size, total, "No SMP response for packet length " + std::to_string(packetLength))) {
            NotifyDfuProgress(0, "Image Upload failed");
            Debug::LogError("[MCUBootDFU] Image Upload failed: " + kNoResponse, this);
            NotifyDfuFailed(kNoResponse);
            co_return;
        }
    }

    NotifyDfuStage(MCUBootDfuStage::Finalizing, "Finalizing firmware update...");
    StepResult marked;
    // The result pointer refers to this coroutine's frame, which stays alive across the await. The
    // same holds for the reset step below.
    auto revert = RevertPendingSlot1IfNeeded(&marked);
    co_await std::move(revert);
    if (!marked.ok) {
        const std::string text = marked.text.empty() ? "Firmware image state could not be finalized." : marked.text;
        Debug::LogError("[MCUBootDFU] Firmware finalization failed: " + engine::LogSafe(text), this);
        // Done before the failure event, so a listener that reacts to it finds the clean-up
        // already attempted. The clean-up sends requests of its own; the reason was copied into
        // text beforehand.
        auto clear = ClearSlot1AfterFailedFinalization();
        co_await std::move(clear);
        NotifyDfuFailed("FirmwareFinalizationFailed:" + text);
        co_return;
    }

    NotifyDfuStage(MCUBootDfuStage::Restarting, "Restarting Virel...");
    StepResult reset;
    // The restart has to follow the marking, since the boot loader decides at start-up which image
    // to boot.
    auto restart = ResetDevice(&reset);
    co_await std::move(restart);
    if (!reset.ok) {
        const std::string text = reset.text.empty() ? "Device restart was not acknowledged." : reset.text;
        Debug::LogError("[MCUBootDFU] Firmware restart failed: " + engine::LogSafe(text), this);
        NotifyDfuFailed("FirmwareRestartFailed:" + text);
        co_return;
    }

    NotifyDfuProgress(1, "Firmware Update Complete");
    // The waits of failed attempts are in the sum while chunks counts accepted packets, so retries
    // raise the average.
    if (logDfuMetrics)
        Debug::Log("[MCUBootDFU] Upload metrics complete: firmwareBytes=" + std::to_string(total) +
                       ", chunks=" + std::to_string(chunks) + ", chunkSize=" + std::to_string(size) +
                       ", uploadSeconds=" + engine::text::FormatNumber(Time::Realtime() - uploadStart, "F1") +
                       ", avgResponseWait=" + engine::text::FormatNumber(chunks ? waitSum / chunks : 0.0, "F3") +
                       "s, slowestResponseWait=" + engine::text::FormatNumber(waitMax, "F3") +
                       "s, timeouts=" + std::to_string(_dfuCommandTimeouts) + ".",
                   this);
    Debug::Log("[MCUBootDFU] DFU sequence finished!", this);
    // Raised once the reset was acknowledged or the link was gone; whether the new image boots is
    // not checked here.
    OnDfuFinished.Raise(true);
}

// ---- steps ----

engine::Routine MCUBootDFU::ReadImageList() {
    // An empty map is the whole request. The reply stays in _lastCompleteResponse, where
    // GetCurrentFirmwareHash and RevertPendingSlot1IfNeeded decode it again, so no other exchange
    // may come in between.
    const Bytes body = cbor::Encode(cbor::Value::object());
    auto exchange = Exchange(body, OpRead, GroupImage, CommandImageState);
    co_await std::move(exchange);
    if (!_lastCompleteResponse) {
        Debug::Log("[ReadImageList] No SMP response.", this);
        co_return;
    }
    const auto reply = CBORReader::ParseSimpleResponse(*_lastCompleteResponse);
    Debug::Log("[ReadImageList] rc=" + std::to_string(reply.rc) + " error=" + engine::LogSafe(reply.error), this);
    if (reply.rc == -2) co_return;
    const cbor::Value map = DecodeBody(*_lastCompleteResponse);
    if (map.is_object() && map.contains("images")) {
        std::string lines;
        if (map["images"].is_array())
            for (const auto& image : map["images"]) lines += "\n" + Describe(image);
        else
            lines = "\n" + Describe(map["images"]);
        Debug::Log("[ReadImageList] images:" + lines, this);
    } else {
        Debug::Log("[ReadImageList] No 'images' in response: " + Describe(map), this);
    }
}

// The early exits only log and leave _currentFirmwareHash empty, which the install treats as
// unknown and not as a reason to stop.
engine::Routine MCUBootDFU::GetCurrentFirmwareHash() {
    auto read = ReadImageList();
    co_await std::move(read);
    if (!_lastCompleteResponse) {
        Debug::Log("[GetCurrentFirmwareHash] No response from ReadImageList.", this);
        co_return;
    }
    cbor::Value map;
    try {
        map = DecodeBody(*_lastCompleteResponse);
    } catch (const cbor::CborDecodeError& e) {
        Debug::Log("[GetCurrentFirmwareHash] CBOR decode error: " + engine::LogSafe(e.what()), this);
        co_return;
    }
    if (!map.is_object() || !map.contains("images")) {
        Debug::Log("[GetCurrentFirmwareHash] No 'images' in the response.", this);
        co_return;
    }
    if (!map["images"].is_array()) {
        Debug::Log("[GetCurrentFirmwareHash] 'images' is not an array?", this);
        co_return;
    }
    for (const auto& image : map["images"]) {
        // Slot 0 holds the running image, slot 1 the uploaded one. If several entries name slot 0,
        // the last one with a hash is kept.
        if (cbor::GetInteger(image, "slot") != 0) continue;
        if (auto hash = cbor::GetBytes(image, "hash")) {
            _currentFirmwareHash = *hash;
            Debug::Log("[GetCurrentFirmwareHash] Current firmware SHA256: " + Hex(*hash), this);
        } else {
            Debug::Log("[GetCurrentFirmwareHash] No 'hash' key found for slot 0!", this);
        }
    }
}

// Reads the image list again after the upload, checks that slot 1 holds this image and marks it
// for test unless it is already confirmed. The result starts as failed, so an exit that only sets
// a text counts as a failure with that reason.
engine::Routine MCUBootDFU::RevertPendingSlot1IfNeeded(StepResult* result) {
    *result = {};
    auto read = ReadImageList();
    co_await std::move(read);
    if (!_lastCompleteResponse || _lastCompleteResponse->size() < kHeaderBytes) {
        Debug::LogWarning("[RevertPendingSlot1IfNeeded] No response from ReadImageList.", this);
        result->text = "No image-list response after upload.";
        co_return;
    }
    const auto reply = CBORReader::ParseSimpleResponse(*_lastCompleteResponse);
    // Any rc but 0 ends the step before the body is searched for images, and the device's own
    // error text is preferred to the bare number.
    if (reply.rc != 0) {
        result->text = reply.error.empty() ? "Image-list request failed with rc=" + std::to_string(reply.rc) + "."
                                           : reply.error;
        Debug::LogError("[RevertPendingSlot1IfNeeded] " + engine::LogSafe(result->text), this);
        co_return;
    }
    const cbor::Value map = DecodeBody(*_lastCompleteResponse);
    if (!map.is_object() || !map.contains("images")) {
        Debug::Log("[RevertPendingSlot1IfNeeded] No 'images' in the response.", this);
        result->text = "Image-list response did not contain images.";
        co_return;
    }
    const cbor::Value& images = map["images"];
    if (!images.is_array()) {
        Debug::LogWarning("[RevertPendingSlot1IfNeeded] 'images' is not an array?", this);
        result->text = "Image-list response was malformed.";
        co_return;
    }
    // Points into map, which lives in this coroutine's frame and so outlasts every use below. The
    // first entry for slot 1 is taken.
    const cbor::Value* slot1 = nullptr;
    for (const auto& image : images)
        if (cbor::GetInteger(image, "slot") == 1) {
            slot1 = &image;
            break;
        }
    if (!slot1) {
        Debug::LogError("[RevertPendingSlot1IfNeeded] Uploaded slot-1 image was not present in the image list.", this);
        result->text = "Uploaded slot-1 image was not present after transfer.";
        co_return;
    }
    // Image lists may leave out false flags: only a confirmed image is ready without marking.
    const bool pending = cbor::GetBool(*slot1, "pending").value_or(false);
    const bool confirmed = cbor::GetBool(*slot1, "confirmed").value_or(false);
    // With both flags absent, pending and confirmed read as false and this is true, so the image
    // gets marked. Confirmed without pending is the one combination that gives false.
    const bool needsMarking = pending || !confirmed;
    const auto hash = cbor::GetBytes(*slot1, "hash");
    if (needsMarking) Debug::Log("[RevertPendingSlot1IfNeeded] Found unconfirmed image in slot=1. Reverting...", this);
    // The hash is needed twice: to prove which image slot 1 holds and to name it in the marking
    // request.
    if (!hash) {
        Debug::LogWarning("[RevertPendingSlot1IfNeeded] Image has no 'hash' but is unconfirmed!", this);
        result->text = "Uploaded slot-1 image has no hash.";
        co_return;
    }
    // Slot 1 must hold the image just uploaded before anything is marked or restarted.
    if (*hash != _fullImageSha256) {
        Debug::LogError("[RevertPendingSlot1IfNeeded] Slot-1 image hash " + Hex(*hash) +
                            " does not match the firmware image " + Hex(_fullImageSha256) + ".",
                        this);
        result->text = "Uploaded slot-1 image hash does not match the firmware image.";
        co_return;
    }
    if (!needsMarking) {
        Debug::Log("[RevertPendingSlot1IfNeeded] Slot-1 image state is already ready for restart.", this);
        result->ok = true;
        co_return;
    }
    // What the line above calls reverting is this: the new image is marked for test.
    Debug::Log("[RevertPendingSlot1IfNeeded] Slot 1 holds the image just uploaded; marking it for test, so the "
               "restart boots it.",
               this);
    auto mark = SendConfirmFalseRequest(*hash, result);
    co_await std::move(mark);
}

engine::Routine MCUBootDFU::SendConfirmFalseRequest(Bytes hash, StepResult* result) {
    // A confirm value of false asks for a test boot: MCUboot starts the image once and goes back
    // to the old one at the following reset unless the new one has been confirmed.
    const Bytes body = CBORWriter::BuildImageConfirmFalseRequest(hash);
    auto exchange = Exchange(body, OpWrite, GroupImage, CommandImageState);
    co_await std::move(exchange);
    // A missing reply is parsed as empty bytes, so this step relies on the parser giving a
    // non-zero rc for them.
    const auto reply = CBORReader::ParseSimpleResponse(_lastCompleteResponse ? *_lastCompleteResponse : Bytes{});
    if (reply.rc == 0) {
        Debug::Log("[SendConfirmFalseRequest] Reverted old pending image successfully.", this);
        *result = {true, ""};
    } else {
        Debug::LogError("[SendConfirmFalseRequest] Revert request failed: " + engine::LogSafe(reply.error), this);
        *result = {false, reply.error};
    }
}

// Tries the erase first and the confirmation of slot 0 only if that fails. The outcome goes to the
// log alone, because the caller raises the failure event either way.
engine::Routine MCUBootDFU::ClearSlot1AfterFailedFinalization() {
    StepResult erased;
    auto erase = EraseImageSlot(1, &erased);
    co_await std::move(erase);
    if (erased.ok) {
        Debug::Log("[MCUBootDFU] Slot 1 erased after the failed finalization: the next restart keeps the current "
                   "firmware.",
                   this);
        co_return;
    }
    StepResult confirmed;
    // Names the running image by the hash read before the upload; if none was found then, an empty
    // one is passed.
    auto confirm = ConfirmImage(_currentFirmwareHash.value_or(Bytes{}), &confirmed);
    co_await std::move(confirm);
    if (confirmed.ok)
        Debug::Log("[MCUBootDFU] Slot 1 could not be erased; slot 0 confirmed instead: the next restart keeps the "
                   "current firmware.",
                   this);
    else
        Debug::LogError("[MCUBootDFU] Slot 1 could be neither erased nor slot 0 confirmed: the next restart may boot "
                        "the uploaded image.",
                        this);
}

engine::Routine MCUBootDFU::ResetDevice(StepResult* result) {
    *result = {};
    const Bytes body = CBORWriter::BuildResetRequest();
    // The link and the listeners are told before the request goes out, because the disconnect can
    // follow at once and has to be taken as part of the update.
    if (auto* link = ConnectionManager::instance()) link->PrepareForExpectedFirmwareRestart();
    OnDfuRestartRequested.Raise();
    Debug::Log("[MCUBootDFU] Device reset requested; a BLE restart is now expected.", this);
    auto exchange = Exchange(body, OpWrite, GroupOs, CommandOsReset);
    co_await std::move(exchange);
    // Kept apart from rc to tell a refusal from silence: a refusal fails the step right away,
    // while silence gets the grace period below.
    const bool replied = _lastCompleteResponse && _lastCompleteResponse->size() >= kHeaderBytes;
    const auto reply = CBORReader::ParseSimpleResponse(_lastCompleteResponse ? *_lastCompleteResponse : Bytes{});
    if (replied && reply.rc == 0) {
        Debug::Log("[MCUBootDFU] Reset command accepted, device should reboot.", this);
        result->ok = true;
        co_return;
    }
    if (replied) {
        result->text = reply.error.empty() ? "Device reset request returned an invalid response." : reply.error;
        Debug::LogError("[MCUBootDFU] Device reset request failed: " + engine::LogSafe(result->text), this);
        co_return;
    }
    // The device may drop the link before its reply gets out.
    const double grace = Time::Realtime() + 1.5;
    // Polled for up to 1.5 seconds of real time after the command's own wait has ended. A missing
    // link object counts as disconnected.
    auto connected = [] {
        auto* link = ConnectionManager::instance();
        return link && link->isConnected;
    };
    while (connected() && Time::Realtime() < grace - engine::kTimeEpsilon) co_await engine::NextFrame{};
    if (!connected()) {
        Debug::Log("[MCUBootDFU] Reset response was interrupted by the expected BLE disconnect; restart validation "
                   "will confirm the installed version.",
                   this);
        result->ok = true;
        co_return;
    }
    // Still connected and without a reply, so the device is taken as not restarting.
    result->text = kNoResponse;
    Debug::LogError("[MCUBootDFU] Device reset request failed: " + result->text, this);
}

}  // namespace virel::firmware
