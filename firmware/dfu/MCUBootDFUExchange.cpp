/*
 * Frames SMP requests, sends them over the connection and puts the notifications back together
 * into replies. SendSMPCommandAndAwait clears the exchange state, sends, and then polls once a
 * frame; OnSMPNotificationReceived fills the shared buffer and ends that wait by storing the
 * matching reply and clearing _awaitingResponse. There is one set of state, so a second request
 * must not start before the first has ended. Callers find the outcome in _lastCompleteResponse,
 * which is empty when the wait ended without a reply.
 */
#include <stdexcept>

#include "firmware/dfu/MCUBootDFU.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"

namespace virel::firmware {
namespace {

using Kyt::ConnectionManager;
using engine::Debug;
using engine::Time;

constexpr size_t kHeaderBytes = 8;
// Offset of the sequence number in the header, the byte by which a reply is matched to its
// request.
constexpr size_t kSequenceByte = 6;

}  // namespace

// The payload length goes in as 16 bits, high byte first, so a payload must stay below 65536
// bytes. 300 bytes are written as 0x01, 0x2C, and GetExpectedLength reads them back the same way.
MCUBootDFU::Bytes MCUBootDFU::BuildSMPPacket(std::span<const std::uint8_t> cborPayload, int op, int commandId,
                                             int groupId, int flags, int seq, int version) {
    const size_t length = cborPayload.size();
    Bytes packet;
    packet.reserve(kHeaderBytes + length);
    // The version sits from bit 3 up and the operation in the low three bits: version 1 with a
    // write (2) gives 0x0A.
    packet.push_back(static_cast<std::uint8_t>((version << 3) | (op & 7)));
    packet.push_back(static_cast<std::uint8_t>(flags));
    packet.push_back(static_cast<std::uint8_t>(length >> 8));
    packet.push_back(static_cast<std::uint8_t>(length));
    packet.push_back(static_cast<std::uint8_t>(groupId >> 8));
    packet.push_back(static_cast<std::uint8_t>(groupId));
    packet.push_back(static_cast<std::uint8_t>(seq));
    packet.push_back(static_cast<std::uint8_t>(commandId));
    packet.insert(packet.end(), cborPayload.begin(), cborPayload.end());
    return packet;
}

// A length field of 0x01, 0x2C means 300 body bytes and a result of 308. The cap stops a corrupt
// header from making the receiver collect up to 65535 bytes.
int MCUBootDFU::GetExpectedLength(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderBytes) throw std::invalid_argument("Invalid McuMgrHeader: less than 8 bytes.");
    const int length = (bytes[2] << 8) | bytes[3];
    if (length > MaxReplyBodyBytes) throw std::invalid_argument("Invalid McuMgrHeader: length too large.");
    return static_cast<int>(kHeaderBytes) + length;
}

// Looks at the connection alone; it does not tell whether the SMP characteristic is subscribed.
bool MCUBootDFU::CheckBLEReady() {
    ConnectionManager* link = ConnectionManager::instance();
    if (!link) {
        Debug::LogError("[MCUBootDFU] No ConnectionManager found in scene!", this);
        return false;
    }
    if (!link->isConnected) {
        Debug::LogWarning("[MCUBootDFU] Not connected to any BLE device.", this);
        return false;
    }
    return true;
}

// The group comes before the command here but after it in BuildSMPPacket. The span is read only to
// build the packet, so the caller's body has to live until then; the steps keep it in their own
// frame across the await.
engine::Routine MCUBootDFU::Exchange(std::span<const std::uint8_t> body, int op, int group, int command) {
    Bytes packet = BuildSMPPacket(body, op, command, group, 0, NextSequenceNumber(), SmpVersion);
    auto exchange = SendSMPCommandAndAwait(std::move(packet));
    co_await std::move(exchange);
}

engine::Routine MCUBootDFU::SendSMPCommandAndAwait(Bytes smpPacket) {
    if (!CheckBLEReady()) {
        _lastCompleteResponse.reset();
        co_return;
    }
    // Reset before sending, so a reply that arrives during Send is matched against this request
    // and is not wiped afterwards.
    _partialResponseBuffer.clear();
    _lastCompleteResponse.reset();
    _awaitingResponse = true;
    _responseReady = false;
    inFlightSequence_ = smpPacket.size() > kSequenceByte ? smpPacket[kSequenceByte] : 0;
    const double realStart = Time::Realtime();
    _currentCommandWaitSeconds = 0;
    if (verboseDfuLogging) Debug::Log("[MCUBootDFU] Sending SMP packet: " + engine::text::ToHex(smpPacket), this);
    ConnectionManager::instance()->Send(smpPacket, SMPServiceUuid, SMPCharacteristicUuid);

    // The deadline uses Time::Now and the measured wait uses Time::Realtime, so the two need not
    // agree.
    const double deadline = Time::Now() + CommandTimeoutSeconds;
    while (_awaitingResponse && Time::Now() < deadline - engine::kTimeEpsilon) {
        int limit = 0;
        // The limit is asked for again each frame, as it may become known only after the send. A
        // 230-byte packet under a limit of 200 ends the wait at once, without a reply and without
        // counting as a timeout.
        if (TryGetBleWritePayloadLimit(limit) && limit > 0 && limit < static_cast<int>(smpPacket.size())) {
            Debug::LogWarning("[MCUBootDFU] BLE rejected an oversized SMP packet (" + std::to_string(smpPacket.size()) +
                                  " bytes; negotiated maximum " + std::to_string(limit) +
                                  " bytes). Retrying with a fitted chunk size.",
                              this);
            _awaitingResponse = false;
            break;
        }
        co_await engine::NextFrame{};
    }
    if (_awaitingResponse) {
        Debug::LogWarning("[MCUBootDFU] Timed out waiting for SMP response!", this);
        _awaitingResponse = false;
        ++_dfuCommandTimeouts;
    }
    inFlightSequence_.reset();
    _currentCommandWaitSeconds = Time::Realtime() - realStart;
}

void MCUBootDFU::OnSMPNotificationReceived(const Bytes& data) {
    if (data.empty()) {
        Debug::LogWarning("OnSMPNotificationReceived got null or zero-length data; ignoring.", this);
        return;
    }
    _partialResponseBuffer.insert(_partialResponseBuffer.end(), data.begin(), data.end());
    if (verboseDfuLogging)
        Debug::Log("[OnSMPNotificationReceived] received " + engine::text::ToHex(data), this);
    bool complete = false;
    // A 28-byte reply may come as 20 and 8 bytes: the first call reads an expected length of 28
    // and leaves the loop, the second completes the reply.
    while (!complete && _partialResponseBuffer.size() >= kHeaderBytes) {
        int expected = 0;
        try {
            expected = GetExpectedLength(_partialResponseBuffer);
        } catch (const std::invalid_argument& e) {
            Debug::LogError(std::string("SMP header parse error: ") + e.what(), this);
            return;
        }
        if (_partialResponseBuffer.size() < static_cast<size_t>(expected)) break;
        Bytes reply(_partialResponseBuffer.begin(), _partialResponseBuffer.begin() + expected);
        // Bytes after this reply stay in the buffer, where they may be the start of the next one.
        _partialResponseBuffer.erase(_partialResponseBuffer.begin(), _partialResponseBuffer.begin() + expected);
        // A late reply to an earlier request must not answer the one in flight.
        if (inFlightSequence_ && reply[kSequenceByte] != *inFlightSequence_) {
            Debug::LogWarning("[MCUBootDFU] Dropping an SMP reply of sequence " + std::to_string(reply[kSequenceByte]) +
                                  " while sequence " + std::to_string(*inFlightSequence_) + " is in flight.",
                              this);
            // The awaited reply may follow in the same bytes, so the loop looks further.
            continue;
        }
        _lastCompleteResponse = std::move(reply);
        _awaitingResponse = false;
        _responseReady = true;
        complete = true;
    }
    if (verboseDfuLogging) {
        if (complete)
            Debug::Log("[OnSMPNotificationReceived] complete reply " + engine::text::ToHex(*_lastCompleteResponse), this);
        else
            Debug::Log("[OnSMPNotificationReceived] not enough bytes yet, still waiting…", this);
    }
}

}  // namespace virel::firmware
