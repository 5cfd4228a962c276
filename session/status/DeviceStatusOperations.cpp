// Single requests and the manufacturing operations that other screens call on the model.
#include "link/protocol/ByteHelper.h"
#include "link/protocol/MessageTypes.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "session/status/DeviceNameCut.h"
#include "session/status/DeviceStatus.h"

namespace virel::session {
namespace {
using Kyt::API::MessageTypes;
using Kyt::API::ToInt;

// With no link installed the request is dropped without a log, and the caller gets no result that
// would tell it.
void Send(MessageTypes type, int tube = -1, std::span<const std::uint8_t> data = {}) {
    if (DeviceStatusLink* link = DeviceStatusLink::Current()) link->SendData(ToInt(type), tube, data);
}

void SendText(MessageTypes type, std::string_view text) {
    if (DeviceStatusLink* link = DeviceStatusLink::Current()) link->SendData(ToInt(type), -1, text);
}

// The span borrows the text's bytes without copying them, so the text must stay alive for the
// whole send call.
std::span<const std::uint8_t> Utf8(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

void DeviceStatus::GetFirmwareVersion() { Send(MessageTypes::FIRMWARE_VERSION_REQUEST); }

void DeviceStatus::GetDeviceName() {
    // Checked here as well as in Send, because Send would drop the request without the warning.
    if (!DeviceStatusLink::Current()) {
        engine::Debug::LogWarning("[DeviceStatus] Cannot request device name because ConnectionManager.instance is null.");
        return;
    }
    Send(MessageTypes::DEVICE_NAME_REQUEST);
}

void DeviceStatus::GetDeviceSerial() { Send(MessageTypes::DEVICE_SERIAL_NUMBER_REQUEST); }
void DeviceStatus::GetDeviceVersion() { Send(MessageTypes::DEVICE_VERSION_REQUEST); }
void DeviceStatus::GetDeviceState() { Send(MessageTypes::DEVICE_STATE_REQUEST); }
void DeviceStatus::GetDeviceUpdate() { Send(MessageTypes::NO_COMMAND_1); }
void DeviceStatus::GetBurstCount(int tube) { Send(MessageTypes::CARTRIDGE_BURST_COUNT_REQUEST, tube); }
void DeviceStatus::GetSMaxT(int tube) { Send(MessageTypes::CARTRIDGE_S_MAX_T_REQUEST, tube); }
void DeviceStatus::GetChannelColor(int tube) { Send(MessageTypes::MFG_CARTRIDGE_SCENT_RGB_REQUEST, tube); }

void DeviceStatus::GetChannelData(int tube) {
    // A channel outside the active range sends nothing. Otherwise three separate requests go out,
    // and OnHandleResponse stores each reply on its own, so a channel record can be partly filled
    // for a while.
    if (tube < 0 || tube >= ActiveChannelCount()) return;
    GetChannelColor(tube);
    GetBurstCount(tube);
    Send(MessageTypes::CARTRIDGE_SCENT_NAME_REQUEST, tube);
}

void DeviceStatus::GetCartridgeFillDate() { Send(MessageTypes::CARTRIDGE_FILL_DATE_REQUEST); }
void DeviceStatus::GetCartridgeSerial() { Send(MessageTypes::CARTRIDGE_SERIAL_NUMBER_REQUEST); }
void DeviceStatus::GetCartridgeName() { Send(MessageTypes::CARTRIDGE_SCENT_PACK_NAME_REQUEST); }
// The same request as GetCartridgeName; the reply reaches HandleScentPackName in both cases.
void DeviceStatus::GetScentPackName() { Send(MessageTypes::CARTRIDGE_SCENT_PACK_NAME_REQUEST); }
void DeviceStatus::GetTMaxT(int tube) { Send(MessageTypes::MFG_CARTRIDGE_T_MAX_T_REQUEST, tube); }
void DeviceStatus::GetFreq(int tube) { Send(MessageTypes::MFG_CARTRIDGE_FREQ_REQUEST, tube); }
void DeviceStatus::GetCartridgeFirstUseDate() { Send(MessageTypes::CARTRIDGE_FIRST_USE_DATE_REQUEST); }

// The channel setters refuse channels the sized channel array does not hold.
void DeviceStatus::SetSMaxT(int tube, int value) {
    // While tubeData has not been sized, every channel is refused: nothing is sent and the local
    // record stays as it was.
    if (!IsTubeIndexInArray(tube)) return;
    const std::uint8_t low = static_cast<std::uint8_t>(value & 0xFF);
    Send(MessageTypes::CARTRIDGE_SET_S_MAX_T, tube, std::span<const std::uint8_t>(&low, 1));
    (*tubeData)[tube].sMaxT = value;
}

void DeviceStatus::SetBurstCount(int tube, int bursts) {
    if (!IsTubeIndexInArray(tube)) return;
    const std::uint8_t low = static_cast<std::uint8_t>(bursts & 0xFF);
    Send(MessageTypes::MFG_SET_CARTRIDGE_BURST_COUNT, tube, std::span<const std::uint8_t>(&low, 1));
}

void DeviceStatus::SetFreq(int tube, int value) {
    if (!IsTubeIndexInArray(tube)) return;
    // Three bytes carry 24 bits. The local frequency is not touched here; it changes when
    // SaveLocalFreq stores a value, for instance from a frequency reply.
    const auto bytes = Kyt::ByteHelper::ConvertIntTo3Bytes(value);
    Send(MessageTypes::MFG_SET_CARTRIDGE_FREQ, tube, bytes);
}

void DeviceStatus::SetTMaxT(int tube, int value) {
    if (!IsTubeIndexInArray(tube)) return;
    // The value also goes into the local record at once, without waiting for the device. A later
    // T-max reply for this channel overwrites it through SaveLocalTMaxT.
    const auto bytes = Kyt::ByteHelper::ConvertIntTo3Bytes(value);
    Send(MessageTypes::MFG_SET_CARTRIDGE_T_MAX_T, tube, bytes);
    (*tubeData)[tube].tMaxT = value;
}

void DeviceStatus::SetDeviceName(std::string_view name) {
    std::string cut = CutDeviceName(name, MAX_DEVICE_NAME_LENGTH);
    // A name that is empty after the cut changes nothing: the old name stays, no event is raised
    // and nothing is sent.
    if (cut.empty()) return;
    deviceName = std::move(cut);
    // Listeners hear the new name before the link is looked at, so the app shows it even when it
    // cannot be sent.
    OnDeviceNameChanged.Raise(deviceName);
    if (!DeviceStatusLink::Current()) {
        engine::Debug::LogWarning("[DeviceStatus] Cannot send device name because ConnectionManager.instance is null.");
        return;
    }
    // The stored, cut name is sent rather than the argument, so the app and the request carry the
    // same text.
    Send(MessageTypes::MFG_SET_DEVICE_NAME, -1, Utf8(deviceName));
}

void DeviceStatus::SetDeviceVersion(std::string_view text) {
    // The local copy below is replaced whether or not a link took the request.
    SendText(MessageTypes::MFG_SET_DEVICE_VERSION, text);
    deviceVersion = std::string(text);
}

void DeviceStatus::SetCartridgeFillDate(std::string_view text) {
    Send(MessageTypes::MFG_SET_CARTRIDGE_FILL_DATE, -1, Utf8(text));
    cartridgeFillDate = std::string(text);
}

void DeviceStatus::SetCartridgeSerial(std::string_view text) {
    SendText(MessageTypes::MFG_SET_CARTRIDGE_SERIAL_NUMBER, text);
    cartridgeSerial = std::string(text);
}

void DeviceStatus::SetDeviceSerial(std::string_view text) {
    SendText(MessageTypes::MFG_SET_DEVICE_SERIAL_NUMBER, text);
    deviceSerial = std::string(text);
}

void DeviceStatus::SaveLocalBurstCount(int tube, int bursts) {
    if (!IsTubeIndexInArray(tube)) return;
    (*tubeData)[tube].burstCount = bursts;
    // The limit itself still passes: 80000 leaves the flags alone, 80001 marks the channel and the
    // whole cartridge. This method sets the flags but does not reset them on a lower count.
    if (bursts > BURST_COUNT_WARNING) {
        burstCountGood = false;
        (*tubeData)[tube].isLow = true;
    }
}

void DeviceStatus::SaveLocalSMaxT(int tube, int value) {
    // Also the path for S-max replies. With 16 records, channel 16 is ignored without a log.
    if (IsTubeIndexInArray(tube)) (*tubeData)[tube].sMaxT = value;
}

void DeviceStatus::SaveLocalTMaxT(int tube, int value) {
    if (IsTubeIndexInArray(tube)) (*tubeData)[tube].tMaxT = value;
}

void DeviceStatus::SaveLocalFreq(int tube, int value) {
    if (IsTubeIndexInArray(tube)) (*tubeData)[tube].frequency = value;
}

void DeviceStatus::SetTubeName(int tube, std::string_view name) {
    // The tube number is written along with the name below, because a freshly sized record holds 0
    // there whatever its position.
    if (!IsTubeIndexInArray(tube)) {
        engine::Debug::Log("ERRROR, bad tube #: " + std::to_string(tube));
        return;
    }
    (*tubeData)[tube].name = std::string(name);
    (*tubeData)[tube].tube = tube;
}

}  // namespace virel::session
