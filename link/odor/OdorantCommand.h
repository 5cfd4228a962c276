#pragma once
// One odor-play command and its wire packet: algorithm, intensity, UTF-8 odor name, 0x0A.
#include <cstdint>
#include <string>

#include "link/protocol/Frame.h"

namespace Kyt::API {

enum class OdorantAlgorithm : std::uint8_t { ADD = 0, SUBTRACT = 1, MIN = 2, Max = 3, AVERAGE = 4 };

}  // namespace Kyt::API

namespace Kyt {

class OdorAsset;

class OdorantCommand {
public:
    OdorantCommand(const OdorAsset& odorAsset, API::OdorantAlgorithm algorithm, std::uint8_t intensity);
    OdorantCommand(std::string name, std::string odor, API::OdorantAlgorithm algorithm, std::uint8_t intensity,
                   int stringID);

    // A copy of the packet bytes.
    Bytes GetPacket() const { return Packet; }
    // Re-sends at a new level without rebuilding: sets Intensity and packet byte 1.
    void UpdateIntensity(std::uint8_t intensity);
    // "N:<name> A:<algorithm> I:<intensity>"
    std::string ToString() const;
    // "<name>,Ambient|Burst,<intensity>"
    std::string ToCsv() const;

    std::string Name;
    std::string OdorString;
    std::uint8_t Algorithm = 0;
    std::uint8_t Intensity = 0;
    int StringID = -1;
    int StringByteSize = 0;
    Bytes Packet;
    int PacketSize = 0;

    static constexpr std::uint8_t kSeparator = 0x0A;

private:
    void BuildPacket();
};

}  // namespace Kyt
