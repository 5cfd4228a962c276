/*
 * Builds outgoing frames from a message type, a channel and parameter bytes, and turns incoming
 * notifications into events. Built frames are returned, not sent. Incoming bytes are split by
 * their fourth byte: framed messages go through the connect check and, for types above 2, to
 * MessageQueueManager for matching with requests, while the rest are firmware-transfer notices or
 * bad input. Odor frames take their content from the live OdorantManager instead of the parameter.
 */
#include "link/protocol/KytMessage.h"

#include <algorithm>

#include "link/odor/OdorantManager.h"
#include "link/protocol/ByteHelper.h"
#include "link/protocol/DeviceLink.h"
#include "link/protocol/MessageQueueManager.h"
#include "link/protocol/MessageTypes.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"

namespace Kyt {
namespace {
using virel::engine::Debug;
using Span = std::span<const std::uint8_t>;

const bool g_reset = virel::engine::StaticReset::Register([] { KytMessage::ResetRuntimeState(); });

// Builds header and payload in one allocation.
class FrameBuilder {
public:
    // The length byte is written before the payload, so the Add calls must supply exactly
    // payloadSize bytes, and payloadSize must be at most 255. Type 27 on channel 3 with value 100
    // becomes 0, 27, 2, 0, 3, 100.
    FrameBuilder(std::uint8_t first, int type, std::size_t payloadSize) {
        bytes_.reserve(KytMessage::kHeaderSize + payloadSize);
        bytes_ = {first, static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(payloadSize), 0};
    }
    FrameBuilder& Add(std::uint8_t b) {
        bytes_.push_back(b);
        return *this;
    }
    FrameBuilder& Add(Span bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // Moves the bytes out, so a builder makes one frame.
    Frame Build() { return Frame(std::move(bytes_)); }

private:
    Bytes bytes_;
};

Frame Refuse(int type, std::string_view reason) {
    Debug::LogError("KytMessage cannot build " + API::MessageTypeName(type) + ": " + std::string(reason));
    return {};
}

Frame TooBig(int type, std::size_t payloadSize) {
    return Refuse(type, "a payload of " + std::to_string(payloadSize) + " bytes does not fit one frame (at most " +
                            std::to_string(KytMessage::MaxPayloadBytes()) + ").");
}

// Bytes outside ASCII read as '?'.
std::string AsciiText(Span bytes) {
    // Starting from all '?' means that just the ASCII bytes need copying: 0x41, 0xC3 reads as
    // "A?".
    std::string out(bytes.size(), '?');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] < 0x80) out[i] = static_cast<char>(bytes[i]);
    return out;
}

// A view, not a copy: the text must outlive the returned span.
Span AsBytes(std::string_view text) { return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}; }

// The result refers to the manager's own list, so it must not be kept across a change to that
// list. The static empty list gives the reference something to refer to when no manager is live.
const std::vector<OdorantCommand>& PendingCommands() {
    static const std::vector<OdorantCommand> none;
    OdorantManager* manager = OdorantManager::instance();
    return manager ? manager->_commands : none;
}

Frame OdorFrame(std::span<const OdorantCommand* const> commands) {
    // The sizes are summed first because the length goes into the header ahead of the packets. An
    // empty batch gives a header with length 0.
    std::size_t size = 0;
    for (const OdorantCommand* c : commands) size += c->Packet.size();
    FrameBuilder frame(KytMessage::kOdorantCommandsHeader, API::ToInt(API::MessageTypes::ODORANT_COMMANDS), size);
    for (const OdorantCommand* c : commands) frame.Add(c->Packet);
    return frame.Build();
}

}  // namespace

std::size_t KytMessage::MaxPayloadBytes() {
    std::size_t limit = kMaxLengthByte;
    if (IDeviceLink* link = DeviceLink::Current()) {
        const int write = link->GetMaxWritePayloadBytes();
        if (write > 0) {
            const auto size = static_cast<std::size_t>(write);
            // The write size includes the header: 20 leaves 16 for the payload, and 300 is still
            // held to 255 by the length byte. A write size of 4 or less gives 0 instead of
            // wrapping around below zero.
            limit = std::min(limit, size > kHeaderSize ? size - kHeaderSize : 0);
        }
    }
    return limit;
}

// Fills each frame greedily, in list order. The batch holds pointers into the pending list, which
// must stay unchanged until OdorFrame has copied the bytes. The list is not cleared here, so a
// second call builds the same commands again.
std::vector<Frame> KytMessage::CreateOdorantCommandFrames() {
    (void)g_reset;
    const auto& pending = PendingCommands();
    const std::size_t budget = MaxPayloadBytes();
    std::vector<Frame> frames;
    std::vector<const OdorantCommand*> batch;
    std::size_t batchSize = 0;
    for (const OdorantCommand& command : pending) {
        const std::size_t size = command.Packet.size();
        // Skipping an oversized command here also guarantees that the batch is not empty when the
        // check below closes a frame.
        if (size > budget) {
            Debug::LogError("KytMessage cannot send the odor command " + command.ToString() + ": its " +
                            std::to_string(size) + " bytes do not fit one frame (at most " + std::to_string(budget) +
                            ").");
            continue;
        }
        // With a budget of 255 and packets of 30 bytes, eight fit (240); the ninth would make 270,
        // so it starts a new frame. With packets of 10 bytes the limit of nine commands closes the
        // frame first.
        if (batchSize + size > budget || batch.size() == static_cast<std::size_t>(OdorantManager::_maxCommandsPerPacket)) {
            frames.push_back(OdorFrame(batch));
            batch.clear();
            batchSize = 0;
        }
        batch.push_back(&command);
        batchSize += size;
    }
    // Sends off the last open batch, or one empty frame when nothing was pending. If commands were
    // pending but all were refused, the result has no frames.
    if (!batch.empty() || pending.empty()) frames.push_back(OdorFrame(batch));
    return frames;
}

Frame KytMessage::CreateMessage(int messageType, int tube, std::string_view str) {
    Debug::Log("NEW CreateMessage, string passed in");
    return CreateMessage(messageType, tube, AsBytes(str));
}

Frame KytMessage::CreateMessage(int messageType, int tube, std::span<const std::uint8_t> param) {
    (void)g_reset;
    // Keeps the low eight bits: a tube of 257 becomes channel 1.
    const auto channel = static_cast<std::uint8_t>(tube);
    switch (messageType) {
        // These types are a header alone; tube and param are ignored.
        case 4: case 6: case 8: case 10: case 12: case 14: case 17: case 30: case 32: case 34: case 56:
            return FrameBuilder(0, messageType, 0).Build();
        case 16: case 21:
            // Without a parameter the value 2 is sent; bytes after the first are ignored.
            return FrameBuilder(0, messageType, 1).Add(param.empty() ? std::uint8_t{2} : param[0]).Build();
        case 23: case 25: case 28: case 46: case 48: case 50:
            return FrameBuilder(0, messageType, 1).Add(channel).Build();
        case 27:
            if (param.size() != 1) return Refuse(messageType, "the value must be exactly one byte.");
            return FrameBuilder(0, messageType, 2).Add(channel).Add(param[0]).Build();
        case 36:
            // Resets the channel's count: the value is always written as zero.
            return FrameBuilder(0, messageType, 4).Add(channel).Add(0).Add(0).Add(0).Build();
        case 37:
            // The channel takes one payload byte, so with a limit of 255 the parameter may have
            // 254.
            if (param.size() + 1 > MaxPayloadBytes()) return TooBig(messageType, param.size() + 1);
            return FrameBuilder(0, messageType, param.size() + 1).Add(channel).Add(param).Build();
        case 38: case 47: {
            if (param.size() > 3) return Refuse(messageType, "the value must be at most three bytes.");
            // A shorter value is a smaller number: pad on the high side.
            FrameBuilder frame(0, messageType, 4);
            frame.Add(channel);
            // The value is big-endian, so the zeros must come before it: channel 5 with bytes 1, 2
            // gives the payload 5, 0, 1, 2.
            for (std::size_t i = param.size(); i < 3; ++i) frame.Add(0);
            return frame.Add(param).Build();
        }
        case 40: case 41: case 42: case 43: case 44: case 45: case 58: case 208:
            // Here param is the whole payload; tube is ignored.
            if (param.size() > MaxPayloadBytes()) return TooBig(messageType, param.size());
            return FrameBuilder(0, messageType, param.size()).Add(param).Build();
        case 20: {
            auto frames = CreateOdorantCommandFrames();
            // One return value can carry one frame. No frames means that each pending command was
            // refused and logged, and several are refused as a whole so that none of them is lost
            // unnoticed.
            if (frames.size() == 1) return frames.front();
            if (frames.empty()) return {};
            return Refuse(messageType, "the pending commands need " + std::to_string(frames.size()) +
                                           " frames; build them with CreateOdorantCommandFrames.");
        }
        case 251:
            // A chunk has no header and so no length byte to limit it. The Raw kind tells the
            // queue not to read a message type from its bytes.
            return Frame::Raw(Bytes(param.begin(), param.end()));
        default:
            Debug::Log("Not a valid case");
            return {};
    }
}

void KytMessage::ReceiveMessage(std::span<const std::uint8_t> buff) {
    (void)g_reset;
    if (buff.empty()) {
        Debug::Log("Bad Message 0: null or empty");
        return;
    }
    // The size test must come first, because it makes reading buff[3] valid.
    if (buff.size() < kHeaderSize || buff[3] != 0) {
        ReceiveUnframed(buff);
        return;
    }
    ReceiveFramed(buff);
}

// Needs at least one byte, which ReceiveMessage has checked. The first byte selects the notice, as
// there is no full header to read.
void KytMessage::ReceiveUnframed(std::span<const std::uint8_t> buff) {
    switch (buff[0]) {
        case 15:
            Debug::Log("OTA Progress Update: " + virel::engine::LogSafe(std::string(buff.begin() + 1, buff.end())));
            return;
        case 170:
            if (buff.size() < 2) {
                Debug::LogWarning("Received OTA mode packet that is too short.");
            } else if (buff[1] == 1) {
                Debug::Log("Received First call to UploadData Fast Mode");
            } else {
                Debug::Log("Received First call to UploadData Slow Mode");
                // Slow mode has no position packet yet, so the transfer is started from 0 here;
                // fast mode is just logged.
                OnUploadData.Raise(0);
            }
            return;
        case 241: {
            if (buff.size() < 3) {
                Debug::LogWarning("Received OTA upload position packet that is too short.");
                return;
            }
            // The position is two bytes, high byte first: 1, 2 means 258, and the largest is
            // 65535.
            const int position = buff[1] << 8 | buff[2];
            OnUploadData.Raise(position);
            Debug::Log("Received call for Update Data Pos: " + std::to_string(position));
            return;
        }
        case 242:
            Debug::Log("OTA Progress Update: 100% Transfer Complete");
            // The flag is cleared before the event, so that requests added by a handler already
            // follow the normal reply and ordering rules.
            MessageQueueManager::bIsDoingOTA = false;
            OnDoneUpdating.Raise();
            return;
        default:
            Debug::Log(buff.size() < kHeaderSize ? "Bad Message 1: <4" : "Bad Message 3: header does not end in 0");
            Debug::Log(ByteHelper::CovertToReadableByteString(buff));
            Debug::Log(virel::engine::LogSafe(AsciiText(buff)));
            return;
    }
}

void KytMessage::ReceiveFramed(std::span<const std::uint8_t> buff) {
    const int type = buff[1];
    IDeviceLink* link = DeviceLink::Current();
    const bool isConnect = type == API::ToInt(API::MessageTypes::DEVICE_APP_CONNECT_RESPONSE);
    if (isConnect) {
        // Returning before the mark below is set leaves a later connect response free to be
        // processed.
        if (!link || !link->IsConnected()) {
            Debug::Log("DEVICE_APP_CONNECT_RESPONSE received before ConnectionManager is connected; deferring.");
            return;
        }
        // A repeated connect response stops here until the flag is reset, for example by a
        // disconnect.
        if (MessageQueueManager::HasProcessedDeviceAppConnect()) return;
        MessageQueueManager::MarkDeviceAppConnectProcessed();
    }
    // The frame takes its own copy of the bytes, because buff is a view and the queue handles the
    // reply later.
    if (type > 2) MessageQueueManager::HandleResponse(Frame(Bytes(buff.begin(), buff.end())));

    Debug::Log(API::MessageTypeName(type) + " : " + ByteHelper::CovertToReadableByteString(buff));

    const Span payload = buff.subspan(kHeaderSize);
    // The length byte may claim more than arrived: read only what is there.
    const std::size_t length = std::min<std::size_t>(buff[2], payload.size());
    switch (type) {
        case 2:
            link->DeivceManagedMultiUploadCsv();
            break;
        case 29:
            // The first payload byte is the channel and the rest is the name: a length of 6 gives
            // a name of five bytes. The length check keeps both payload[0] and length - 1 in
            // range.
            if (length >= 1) OnScentNameReceived.Raise(AsciiText(payload.subspan(1, length - 1)), payload[0]);
            break;
        case 35:
            OnCartridgeNameReceived.Raise(AsciiText(payload.first(length)));
            break;
        case 209:
            OnCSVCanUpload.Raise();
            break;
        default:
            break;
    }
}

void KytMessage::ResetRuntimeState() {
    OnCSVCanUpload.RemoveAll();
    OnUploadData.RemoveAll();
    OnDoneUpdating.RemoveAll();
    OnScentNameReceived.RemoveAll();
    OnCartridgeNameReceived.RemoveAll();
}

}  // namespace Kyt
