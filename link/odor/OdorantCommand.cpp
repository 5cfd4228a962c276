/*
 * Keeps one odor command's readable fields and its ready-to-send bytes side by side. Construction
 * fills the fields and then builds the packet; a later change of intensity patches both.
 */
#include "link/odor/OdorantCommand.h"

#include "link/odor/OdorAsset.h"

namespace Kyt {

OdorantCommand::OdorantCommand(const OdorAsset& odorAsset, API::OdorantAlgorithm algorithm, std::uint8_t intensity)
    : OdorantCommand(odorAsset.GetName(), odorAsset.odorName, algorithm, intensity, -1) {}

OdorantCommand::OdorantCommand(std::string name, std::string odor, API::OdorantAlgorithm algorithm,
                               std::uint8_t intensity, int stringID)
    : Name(std::move(name)),
      OdorString(std::move(odor)),
      Algorithm(static_cast<std::uint8_t>(algorithm)),
      Intensity(intensity),
      StringID(stringID) {
    BuildPacket();
}

void OdorantCommand::BuildPacket() {
    StringByteSize = static_cast<int>(OdorString.size());  // std::string holds UTF-8 bytes
    // Clearing first lets the packet be built again without appending to old bytes.
    Packet.clear();
    Packet.reserve(OdorString.size() + 3);
    Packet.push_back(Algorithm);
    // Intensity must stay at index 1, because UpdateIntensity overwrites that byte in place.
    Packet.push_back(Intensity);
    Packet.insert(Packet.end(), OdorString.begin(), OdorString.end());
    Packet.push_back(kSeparator);
    // The three extra bytes are algorithm, intensity and separator: the odor "Mint" gives 4 + 3 =
    // 7 bytes.
    PacketSize = StringByteSize + 3;
}

void OdorantCommand::UpdateIntensity(std::uint8_t intensity) {
    Intensity = intensity;
    if (Packet.size() > 1) Packet[1] = intensity;
}

std::string OdorantCommand::ToString() const {
    return "N:" + Name + " A:" + std::to_string(Algorithm) + " I:" + std::to_string(Intensity);
}

std::string OdorantCommand::ToCsv() const {
    const char* kind = Algorithm == static_cast<std::uint8_t>(API::OdorantAlgorithm::AVERAGE) ? "Ambient" : "Burst";
    return Name + "," + kind + "," + std::to_string(Intensity);
}

}  // namespace Kyt
