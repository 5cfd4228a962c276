/*
 * Holds the fixed table of characteristics the device serves and finds entries by UUID, after
 * bringing the requested UUID into the table's lower-case full form.
 */
#include "sim/Gatt.h"

#include <cctype>

#include "platform/engine/Text.h"

namespace virel::sim {
namespace gatt {

const std::vector<Characteristic>& Profile() {
    // Built on the first call and constant from then on, so the pointers Find returns stay valid.
    // The flags are write, notify, read.
    static const std::vector<Characteristic> profile = {
        {kPrimaryService, kWrite, true, false, false},
        {kPrimaryService, kData, false, true, false},
        {kPrimaryService, kReady, false, true, true},
        {kPrimaryService, kErrorStatus, false, true, true},
        {kBatteryService, kBatteryLevel, false, true, true},
        {kSmpService, kSmpCharacteristic, true, true, false},
    };
    return profile;
}

std::string NormalizeUuid(std::string_view uuid) {
    std::string out;
    for (char c : uuid) {
        if (c == '{' || c == '}' || std::isspace(static_cast<unsigned char>(c))) continue;
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    // The two steps chain: "2a19" grows to "00002a19" and then gets the base suffix. Other lengths
    // stay as they are.
    if (out.size() == 4) out = "0000" + out;
    if (out.size() == 8) out += "-0000-1000-8000-00805f9b34fb";
    return out;
}

const Characteristic* Find(std::string_view characteristic) {
    const std::string wanted = NormalizeUuid(characteristic);
    for (const auto& c : Profile())
        if (c.uuid == wanted) return &c;
    return nullptr;
}

}  // namespace gatt

std::string HexText(const Bytes& bytes) { return engine::text::ToHex(bytes); }

}  // namespace virel::sim
