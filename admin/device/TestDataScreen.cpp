/*
 * Fills two pickers, one with message names and one with channel numbers, and sends the chosen
 * message over the current link. A pick is stored in activeMessage, activeMessageType and
 * activeTube, and SendTestData reads the last two together with the input field. The message table
 * is the single source for both the picker's names and the numeric type that goes out. Output
 * setters write to labels and skip a label that is not assigned.
 */
#include "admin/device/TestDataScreen.h"

#include "admin/widgets/Fades.h"
#include "admin/widgets/QuorvexWidgets.h"
#include "link/connection/ConnectionManager.h"
#include "link/protocol/ByteHelper.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/Text.h"

namespace virel::admin {
namespace {
using Quorvex_DropDown::DropDownSelection;

constexpr int kSetDeviceName = 40;
// The table lists this number under two names, MFG_SET_CARTRIDGE_SCENT_VERSION and
// MFG_SET_CARTRIDGE_FREQ. The send tests the number alone, so both names take the three-byte path.
constexpr int kSetFrequency = 38;
// The largest unsigned value in 24 bits: 2^24 - 1.
constexpr std::int64_t kMaxThreeBytes = 16'777'215;

// Gives null both for an unassigned object and for one without the drop-down component, so callers
// need a single test.
DropDownSelection* Picker(const engine::Ref<engine::GameObject>& go) {
    return go ? go->GetComponent<DropDownSelection>() : nullptr;
}
}  // namespace

// Built once, on the first call, and then shared, so the returned reference stays valid between
// calls. Names are unique but types are not: 17, for instance, appears twice, so a type cannot be
// turned back into one name.
const std::vector<std::pair<std::string, int>>& MyScreen_Test_Data::MessageList() {
    static const std::vector<std::pair<std::string, int>> list{
        {"FIRMWARE_VERSION_REQUEST", 4}, {"DEVICE_NAME_REQUEST", 6}, {"DEVICE_SERIAL_NUMBER_REQUEST", 8},
        {"DEVICE_VERSION_REQUEST", 10}, {"DEVICE_BATTERY_LEVEL_REQUEST", 12}, {"DEVICE_STATE_REQUEST", 14},
        {"DEVICE_SET_STATE", 16}, {"DEVICE_GET_PRESSURE_REQUEST", 17}, {"DEVICE_DEBUGMODE_REQUEST", 17},
        {"ODORANT_COMMAND", 19}, {"ODORANT_COMMANDS", 20}, {"DEVICE_UPDATE_FIRMWARE_REQUEST", 21},
        {"CARTRIDGE_FIRE_COUNT_REQUEST", 23}, {"CARTRIDGE_BURST_COUNT_REQUEST", 23},
        {"CARTRIDGE_S_MAX_T_REQUEST", 25}, {"CARTRIDGE_SET_S_MAX_T", 27}, {"CARTRIDGE_SCENT_NAMES_REQUEST", 28},
        {"CARTRIDGE_SCENT_NAME_REQUEST", 28}, {"CARTRIDGE_FILL_DATE_REQUEST", 30},
        {"CARTRIDGE_SERIAL_NUMBER_REQUEST", 32}, {"CARTRIDGE_SCENT_PACK_NAME_REQUEST", 34},
        {"MFG_SET_CARTRIDGE_FIRE_COUNT", 36}, {"MFG_SET_CARTRIDGE_BURST_COUNT", 36},
        {"MFG_SET_CARTRIDGE_SCENT_NAMES", 37}, {"MFG_SET_CARTRIDGE_SCENT_VERSION", 38},
        {"MFG_SET_CARTRIDGE_FREQ", 38}, {"MFG_SET_CARTRIDGE_SCENT_RGB", 39}, {"MFG_SET_DEVICE_NAME", 40},
        {"MFG_SET_DEVICE_VERSION", 41}, {"MFG_SET_CARTRIDGE_FILL_DATE", 42},
        {"MFG_SET_CARTRIDGE_SCENT_PACK_NAME", 43}, {"MFG_SET_CARTRIDGE_SERIAL_NUMBER", 44},
        {"MFG_SET_DEVICE_SERIAL_NUMBER", 45}, {"MFG_CARTRIDGE_SCENT_RGB_REQUEST", 46},
        {"MFG_SET_CARTRIDGE_SCALAR", 47}, {"MFG_SET_CARTRIDGE_T_MAX_T", 47}, {"MFG_CARTRIDGE_SCALAR_REQUEST", 48},
        {"MFG_CARTRIDGE_T_MAX_T_REQUEST", 48}, {"MFG_CARTRIDGE_SCENT_VERSION_REQUEST", 50},
        {"MFG_CARTRIDGE_FREQ_REQUEST", 50}, {"DEVICE_SET_MAX_VALVE_TIME", 55},
        {"CARTRIDGE_FIRST_USE_DATE_REQUEST", 56}, {"MFG_SET_CARTRIDGE_FIRST_USE_DATE", 58},
    };
    return list;
}

std::vector<std::string> MyScreen_Test_Data::MessageNames() {
    std::vector<std::string> names;
    for (const auto& [name, type] : MessageList()) names.push_back(name);
    return names;
}

// The upper bound is included, which gives nine entries, "0" to "8". OnTubeChange parses the same
// text back into a number.
std::vector<std::string> MyScreen_Test_Data::ChannelNames() {
    std::vector<std::string> names;
    for (int i = 0; i <= 8; ++i) names.push_back(std::to_string(i));
    return names;
}

MyScreen_Test_Data* MyScreen_Test_Data::instance() { return engine::SingleInstance<MyScreen_Test_Data>::Instance(); }
void MyScreen_Test_Data::Awake() { engine::SingleInstance<MyScreen_Test_Data>::Claim(this); }
void MyScreen_Test_Data::OnDestroy() { engine::SingleInstance<MyScreen_Test_Data>::Release(this); }

// In both blocks the handler is added before the picker is filled, so a selection reported during
// filling already reaches this screen. Either picker may be missing without affecting the other.
void MyScreen_Test_Data::Init() {
    if (DropDownSelection* messages = Picker(messageSelectButton)) {
        messages->OnChange.Add(*this, [this](const std::string& name) { OnMessageChange(name); });
        messages->Init(MessageNames());
    }
    if (DropDownSelection* tubes = Picker(tubeSelectButton)) {
        tubes->OnChange.Add(*this, [this](const std::string& text) { OnTubeChange(text); });
        tubes->Init(ChannelNames());
    }
}

// The type is looked up by exact name. A name that is not in the table still becomes activeMessage
// but leaves the previous activeMessageType in place.
void MyScreen_Test_Data::OnMessageChange(const std::string& name) {
    activeMessage = name;
    for (const auto& [n, type] : MessageList())
        if (n == name) activeMessageType = type;
}

// Text that does not parse as an integer leaves the earlier channel selected.
void MyScreen_Test_Data::OnTubeChange(const std::string& text) {
    int value = 0;
    if (engine::text::TryParseInt(text, value)) activeTube = value;
}

// Builds the payload from the message type, then sends. Types other than the two tested here go
// out with an empty payload, whatever the input field holds.
void MyScreen_Test_Data::SendTestData() {
    std::vector<std::uint8_t> payload;
    const std::string input = inputText ? inputText->text() : std::string();
    if (activeMessageType == kSetDeviceName) {
        // The characters are copied byte for byte, without trimming, a terminator or a length
        // prefix.
        payload.assign(input.begin(), input.end());
    } else if (activeMessageType == kSetFrequency) {
        // Parsed in 64 bits so that the range test sees the number before it is narrowed: 16777215
        // passes, while 16777216 is refused.
        std::int64_t value = 0;
        // A value the three bytes cannot hold is refused, not cut.
        if (!engine::text::TryParseInt(engine::text::Trim(input), value) || value < 0 || value > kMaxThreeBytes) {
            // The refusal is shown on the result label and nothing is sent.
            SetResultText(OutOfRange);
            return;
        }
        // The range test above guarantees that the cast to int loses nothing.
        const auto bytes = Kyt::ByteHelper::ConvertIntTo3Bytes(static_cast<int>(value));
        payload.assign(bytes.begin(), bytes.end());
    }
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    // Without a manager, or with a connection type other than these two strings, the call ends
    // with no message on the screen.
    if (!link || (link->connectionType != "BLE" && link->connectionType != "USB")) return;
    link->SendData(activeMessageType, activeTube, payload, false);
}

void MyScreen_Test_Data::SetSentText(std::string_view text) {
    if (ui::Label* l = sentText.Get()) l->text = std::string(text);
}
void MyScreen_Test_Data::SetResultText(std::string_view text) {
    if (ui::Label* l = resultText.Get()) l->text = std::string(text);
}
void MyScreen_Test_Data::SetReadableResultText(std::string_view text) {
    if (ui::Label* l = readableResultText.Get()) l->text = std::string(text);
}
// The dots are added here, so callers pass the bare text: "Reading" is shown as "Reading...".
void MyScreen_Test_Data::UpdateRefreshText(std::string_view text) {
    if (ui::Label* l = refreshText.Get()) l->text = std::string(text) + "...";
}
void MyScreen_Test_Data::FadeAwayRefresh() {
    if (engine::GameObject* panel = refreshing.Get()) FadeOutAndHide(*panel, 0.25f);
}

}  // namespace virel::admin
