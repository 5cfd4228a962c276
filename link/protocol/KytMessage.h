#pragma once
// The frame codec of the device protocol. A frame is a 4-byte header (0, or 227 for odor
// commands; the type; the payload length; 0) and the payload. The one-byte length and the link's
// write size bound every frame: nothing is ever cut, odor commands are spread over several frames
// and a payload that cannot fit is refused.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/protocol/Frame.h"
#include "platform/engine/Event.h"

namespace Kyt {

class KytMessage {
public:
    static constexpr std::size_t kHeaderSize = 4;
    static constexpr std::size_t kMaxLengthByte = 255;
    static constexpr std::uint8_t kOdorantCommandsHeader = 227;

    // The frame of the type as its layout says; an absent frame (after an error line) for a type
    // without a layout, a parameter that does not fit the layout, or a payload too big for a frame.
    // ODORANT_COMMANDS takes the pending commands of the live OdorantManager; when they need more
    // than one frame use CreateOdorantCommandFrames.
    static Frame CreateMessage(int messageType, int tube, std::span<const std::uint8_t> paramData = {});
    // The same from the UTF-8 bytes of the text.
    static Frame CreateMessage(int messageType, int tube, std::string_view str);
    // The pending odor commands in list order, in as many ODORANT_COMMANDS frames as they need (at
    // most nine commands a frame).
    // A command too long for any frame is refused on its own; no pending commands give one empty
    // odor frame.
    static std::vector<Frame> CreateOdorantCommandFrames();
    // The most payload bytes one frame may carry: the length byte's limit, or less when the link
    // reports a smaller write size.
    static std::size_t MaxPayloadBytes();

    // The bytes of one data notification, on the main thread.
    static void ReceiveMessage(std::span<const std::uint8_t> buff);

    static void ResetRuntimeState();

    // A DEVICE_SAVE_CSV_RESPONSE arrived: the link sends its next CSV line.
    static inline virel::engine::Callback<KytMessage> OnCSVCanUpload;
    // The device asks for firmware-transfer data from a position (0 when the slow mode starts).
    static inline virel::engine::Callback<KytMessage, int> OnUploadData;
    static inline virel::engine::Callback<KytMessage> OnDoneUpdating;
    // Scent name, channel.
    static inline virel::engine::Callback<KytMessage, const std::string&, int> OnScentNameReceived;
    static inline virel::engine::Callback<KytMessage, const std::string&> OnCartridgeNameReceived;

private:
    static void ReceiveUnframed(std::span<const std::uint8_t> buff);
    static void ReceiveFramed(std::span<const std::uint8_t> buff);
};

}  // namespace Kyt
