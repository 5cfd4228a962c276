/*
 * Decides how many image bytes go into each upload packet, from the configured size and the write
 * limit the BLE link reports. The sizing rules share one measure: LargestChunkForBudget builds
 * real packets and finds the largest chunk whose packet fits a budget. ResolveUploadChunkSize
 * picks the starting size, the fit and reduce methods shrink it between packets, and the first
 * packet has a rule of its own. The image hash has to be set beforehand, because it takes part in
 * the measurement and without it nothing is found to fit.
 */
#include <algorithm>
#include <exception>

#include "firmware/dfu/CBORWriter.h"
#include "firmware/dfu/MCUBootDFU.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

namespace virel::firmware {
namespace {

using engine::Debug;
using engine::RuntimePlatform;

constexpr int kDefaultChunkSize = 180;

}  // namespace

// False means the limit is unknown: there is no link object, the link cannot tell, or the query
// threw. The exception stops here, so an install goes on with the configured sizes.
bool MCUBootDFU::TryGetBleWritePayloadLimit(int& maxWritePayloadBytes) {
    maxWritePayloadBytes = 0;
    auto* link = Kyt::ConnectionManager::instance();
    if (!link) return false;
    try {
        return link->TryGetMaxBleWritePayloadBytes(SMPServiceUuid, SMPCharacteristicUuid, maxWritePayloadBytes);
    } catch (const std::exception& e) {
        Debug::LogWarning(std::string("[MCUBootDFU] Unable to query BLE write payload limit: ") + e.what(), this);
        maxWritePayloadBytes = 0;
        return false;
    }
}

// The value is passed on unchecked, so a scene setting of 0 or less comes through;
// ResolveUploadChunkSize replaces it.
int MCUBootDFU::ConfiguredChunkSize() const {
    if (!usePlatformChunkSizeOverrides) return chunkSize;
    switch (engine::Application::Platform()) {
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::WindowsEditor: return windowsChunkSize;
        case RuntimePlatform::Android: return androidChunkSize;
        case RuntimePlatform::OSXPlayer:
        case RuntimePlatform::OSXEditor:
        case RuntimePlatform::IPhonePlayer: return appleChunkSize;
        default: return otherPlatformChunkSize;
    }
}

// Binary search over chunk sizes, measured on packets filled with zeros, since CBOR length
// prefixes grow with the values they describe and a fixed overhead would be wrong at the edges. 0
// means that no chunk fits, the budget is not positive or the hash is still missing.
int MCUBootDFU::LargestChunkForBudget(int payloadBudget, int totalFirmwareSize, bool firstPacket) {
    if (payloadBudget <= 0 || _fullImageSha256.empty()) return 0;
    // A later packet is measured with the offset at the image size, the highest it can reach, so
    // its number takes the most bytes and a real packet with the same chunk is no longer. Offset 0
    // would give the first packet's form.
    const int offset = firstPacket ? 0 : std::max(1, totalFirmwareSize);
    // For a budget of 236 the search starts at 118; if that packet fits, 119 to 236 is tried next,
    // otherwise 1 to 117.
    int lo = 1, hi = payloadBudget, best = 0;
    Bytes zeros;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        zeros.assign(static_cast<size_t>(mid), 0);
        const Bytes body =
            CBORWriter::BuildImageUploadRequest(offset, zeros, totalFirmwareSize, _fullImageSha256, 0, false);
        const size_t packet = BuildSMPPacket(body, OpWrite, CommandImageUpload, GroupImage, 0, 0, SmpVersion).size();
        if (packet <= static_cast<size_t>(payloadBudget)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

int MCUBootDFU::CalculateMaxFirmwareChunkForPayloadBudget(int payloadBudget, int totalFirmwareSize) {
    return LargestChunkForBudget(payloadBudget, totalFirmwareSize, false);
}

// A known limit of at least the trusted minimum, and the budget below it.
bool MCUBootDFU::TryGetTrustedPayloadBudget(int& limit, int& budget) {
    if (!TryGetBleWritePayloadLimit(limit) || limit < minimumTrustedBleWritePayloadBytes) return false;
    // A limit of 244 with a margin of 8 leaves 236. A negative margin counts as 0, so the budget
    // does not exceed the limit.
    budget = limit - std::max(0, bleWritePayloadSafetyMarginBytes);
    return true;
}

int MCUBootDFU::ResolveUploadChunkSize(int totalFirmwareSize) {
    const int configured = ConfiguredChunkSize();
    int size = configured;
    int limit = 0;
    if (useBleWritePayloadLimitForChunkSize && TryGetBleWritePayloadLimit(limit)) {
        if (limit < minimumTrustedBleWritePayloadBytes) {
            if (logDfuMetrics)
                Debug::Log("[MCUBootDFU] Ignoring small/unknown BLE payload limit " + std::to_string(limit) +
                               "; keeping configured chunk size.",
                           this);
        } else {
            const int budget = limit - std::max(0, bleWritePayloadSafetyMarginBytes);
            const int fitted = CalculateMaxFirmwareChunkForPayloadBudget(budget, totalFirmwareSize);
            if (fitted >= 1) {
                // The automatic maximum can only lift the size, and the fitted size caps it. With
                // 180 configured and a maximum of 240, a fitted 400 gives 240, a fitted 200 gives
                // 200 and a fitted 150 gives 150; with 300 configured, a fitted 400 gives 300.
                size = std::min(fitted, std::max(configured, std::min(fitted, std::max(1, maxAutomaticChunkSize))));
                if (logDfuMetrics)
                    Debug::Log("[MCUBootDFU] BLE payload limit: maxWritePayload=" + std::to_string(limit) +
                                   ", budget=" + std::to_string(budget) + ", fittedChunk=" + std::to_string(fitted) +
                                   ", selectedChunk=" + std::to_string(size) + ".",
                               this);
            }
        }
    }
    // Reached with a configured size of 0 or less when no trusted limit supplied a fitted one.
    if (size <= 0) {
        Debug::LogWarning("[MCUBootDFU] Invalid chunk size " + std::to_string(size) + "; falling back to 180 bytes.",
                          this);
        size = kDefaultChunkSize;
    }
    return size;
}

// Only shrinks: true means the size was changed, false that it already fits or that no usable
// limit is known.
bool MCUBootDFU::TryFitUploadChunkToKnownPayloadLimit(int& uploadChunkSize, int totalFirmwareSize,
                                                      std::string_view reason) {
    int limit = 0, budget = 0;
    if (!useBleWritePayloadLimitForChunkSize || !TryGetTrustedPayloadBudget(limit, budget)) return false;
    const int fitted = CalculateMaxFirmwareChunkForPayloadBudget(budget, totalFirmwareSize);
    if (fitted <= 0 || fitted >= uploadChunkSize) return false;
    Debug::LogWarning("[MCUBootDFU] Fitting DFU chunk size from " + std::to_string(uploadChunkSize) + " to " +
                          std::to_string(fitted) + ". maxWritePayload=" + std::to_string(limit) +
                          ", budget=" + std::to_string(budget) + ", reason=" + engine::LogSafe(reason),
                      this);
    uploadChunkSize = fitted;
    return true;
}

// A true result makes the size strictly smaller and a size of 1 gives false, so retry loops built
// on this end. When no link limit helps, the default settings take 240 to the fallback 180, 180 to
// 172, and 5 to 1.
bool MCUBootDFU::TryReduceUploadChunkSize(int& uploadChunkSize, int totalFirmwareSize, std::string_view reason) {
    if (uploadChunkSize <= 1) return false;
    if (TryFitUploadChunkToKnownPayloadLimit(uploadChunkSize, totalFirmwareSize, reason)) return true;
    int candidate = std::max(1, uploadChunkSize - std::max(8, bleWritePayloadSafetyMarginBytes));
    if (fallbackChunkSize > 0 && fallbackChunkSize < uploadChunkSize) candidate = std::min(candidate, fallbackChunkSize);
    const int next = std::min(candidate, uploadChunkSize - 1);
    Debug::Log("[MCUBootDFU] Reducing DFU chunk size from " + std::to_string(uploadChunkSize) + " to " +
                   std::to_string(next) + ". reason=" + engine::LogSafe(reason),
               this);
    uploadChunkSize = next;
    return true;
}

// The first packet also carries "len" and "sha"; on a link with a trusted limit it carries no more
// than fits, so an update can succeed on links below the 230-byte first packet.
int MCUBootDFU::ResolveFirstPacketImageBytes(int totalFirmwareSize) {
    // Starts from 162 bytes, or the whole image when it is shorter, and goes down only if a
    // trusted limit demands it. If not even one byte fits, the unfitted size is kept.
    int bytes = std::min(FirstPacketMaxImageBytes, totalFirmwareSize);
    int limit = 0, budget = 0;
    if (TryGetTrustedPayloadBudget(limit, budget)) {
        const int fitted = LargestChunkForBudget(budget, totalFirmwareSize, true);
        if (fitted >= 1) bytes = std::min(bytes, fitted);
    }
    return bytes;
}

}  // namespace virel::firmware
