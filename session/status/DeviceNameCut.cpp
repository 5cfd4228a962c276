#include "session/status/DeviceNameCut.h"

#include "link/protocol/KytMessage.h"
#include "platform/engine/Text.h"

namespace virel::session {

std::string CutDeviceName(std::string_view name, int maxCharacters) {
    std::string cut = engine::text::FirstCodePoints(engine::text::Trim(name), maxCharacters);
    const std::size_t budget = Kyt::KytMessage::MaxPayloadBytes();
    while (cut.size() > budget) {
        // Drop the last character: its continuation bytes and its lead byte.
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
        if (!cut.empty()) cut.pop_back();
    }
    return cut;
}

}  // namespace virel::session
