#include "link/protocol/MessageTypes.h"

#include <array>
#include <string_view>

#include "platform/engine/Text.h"

namespace Kyt::API {
namespace {

// Indexed by id; empty for ids that are not members. Where an id has two names, the first listed.
constexpr std::array<std::string_view, 256> BuildNames() {
    std::array<std::string_view, 256> n{};
    n[0] = "NONE";
    n[1] = "SERIAL_HEARTBEAT_INFO";
    n[2] = "DEVICE_APP_CONNECT_RESPONSE";
    n[3] = "DEVICE_APP_DISCONNECT_RESPONSE";
    n[4] = "FIRMWARE_VERSION_REQUEST";
    n[5] = "FIRMWARE_VERSION_RESPONSE";
    n[6] = "DEVICE_NAME_REQUEST";
    n[7] = "DEVICE_NAME_RESPONSE";
    n[8] = "DEVICE_SERIAL_NUMBER_REQUEST";
    n[9] = "DEVICE_SERIAL_NUMBER_RESPONSE";
    n[10] = "DEVICE_VERSION_REQUEST";
    n[11] = "DEVICE_VERSION_RESPONSE";
    n[12] = "DEVICE_BATTERY_LEVEL_REQUEST";
    n[13] = "DEVICE_BATTERY_LEVEL_RESPONSE";
    n[14] = "DEVICE_STATE_REQUEST";
    n[15] = "DEVICE_STATE_RESPONSE";
    n[16] = "DEVICE_SET_STATE";
    n[17] = "DEVICE_GET_PRESSURE_REQUEST";
    n[18] = "DEVICE_GET_PRESSURE_RESPONSE";
    n[19] = "ODORANT_COMMAND";
    n[20] = "ODORANT_COMMANDS";
    n[21] = "NO_COMMAND_1";
    n[22] = "NO_COMMAND_2";
    n[23] = "CARTRIDGE_FIRE_COUNT_REQUEST";
    n[24] = "CARTRIDGE_FIRE_COUNT_RESPONSE";
    n[25] = "CARTRIDGE_S_MAX_T_REQUEST";
    n[26] = "CARTRIDGE_S_MAX_T_RESPONSE";
    n[27] = "CARTRIDGE_SET_S_MAX_T";
    n[28] = "CARTRIDGE_SCENT_NAMES_REQUEST";
    n[29] = "CARTRIDGE_SCENT_NAMES_RESPONSE";
    n[30] = "CARTRIDGE_FILL_DATE_REQUEST";
    n[31] = "CARTRIDGE_FILL_DATE_RESPONSE";
    n[32] = "CARTRIDGE_SERIAL_NUMBER_REQUEST";
    n[33] = "CARTRIDGE_SERIAL_NUMBER_RESPONSE";
    n[34] = "CARTRIDGE_SCENT_PACK_NAME_REQUEST";
    n[35] = "CARTRIDGE_SCENT_PACK_NAME_RESPONSE";
    n[36] = "MFG_SET_CARTRIDGE_FIRE_COUNT";
    n[37] = "MFG_SET_CARTRIDGE_SCENT_NAMES";
    n[38] = "MFG_SET_CARTRIDGE_SCENT_VERSION";
    n[39] = "MFG_SET_CARTRIDGE_SCENT_RGB";
    n[40] = "MFG_SET_DEVICE_NAME";
    n[41] = "MFG_SET_DEVICE_VERSION";
    n[42] = "MFG_SET_CARTRIDGE_FILL_DATE";
    n[43] = "MFG_SET_CARTRIDGE_SCENT_PACK_NAME";
    n[44] = "MFG_SET_CARTRIDGE_SERIAL_NUMBER";
    n[45] = "MFG_SET_DEVICE_SERIAL_NUMBER";
    n[46] = "MFG_CARTRIDGE_SCENT_RGB_REQUEST";
    n[47] = "MFG_SET_CARTRIDGE_SCALAR";
    n[48] = "MFG_CARTRIDGE_SCALAR_REQUEST";
    n[49] = "MFG_CARTRIDGE_SCALAR_RESPONSE";
    n[50] = "MFG_CARTRIDGE_SCENT_VERSION_REQUEST";
    n[51] = "MFG_CARTRIDGE_SCENT_VERSION_RESPONSE";
    n[55] = "DEVICE_SET_MAX_VALVE_TIME";
    n[56] = "CARTRIDGE_FIRST_USE_DATE_REQUEST";
    n[57] = "CARTRIDGE_FIRST_USE_DATE_RESPONSE";
    n[58] = "MFG_SET_CARTRIDGE_FIRST_USE_DATE";
    n[59] = "NO_COMMAND_3";
    n[60] = "SERIAL_ERROR_CODE_RESPONSE";
    n[208] = "DEVICE_SAVE_CSV_FILE";
    n[209] = "DEVICE_SAVE_CSV_RESPONSE";
    n[210] = "DEVICE_DELETE_CSV_FILE";
    n[211] = "DEVICE_DELETE_CSV_RESPONSE";
    n[212] = "DEVICE_CSV_FILE_EXISTS";
    n[213] = "DEVICE_CSV_EXISTS_RESPONSE";
    n[251] = "BLE_OTA_LOAD_DATA";
    return n;
}

constexpr auto kNames = BuildNames();

}  // namespace

std::string MessageTypeName(int messageType) {
    if (messageType >= 0 && messageType < static_cast<int>(kNames.size()) && !kNames[messageType].empty())
        return std::string(kNames[messageType]);
    return "0x" + virel::engine::text::FormatInteger(messageType, "X2");
}

}  // namespace Kyt::API
