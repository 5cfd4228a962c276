#pragma once
// The record types a catalogue entry refers to.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace virel::session {

// TEMPORARY stand-in for the link's odor record, field for field; replaced by the link's type.
struct FormulaData {
    std::string odor;
    int intensity = 0;
    std::string notes;

    FormulaData() = default;
    FormulaData(std::string odor_, int intensity_) : odor(std::move(odor_)), intensity(intensity_) {}
};
struct OdorAsset {
    std::string name;
    std::string cartridgeName;
    std::uint32_t mixCount = 0;
    std::string odorName;
    std::vector<FormulaData> formulasData;
};
using OdorAssetPtr = std::shared_ptr<const OdorAsset>;

// TEMPORARY: a picture is named by its built-in sprite asset until the UI toolkit's sprite lands.
using OdorPicturePtr = std::shared_ptr<const std::string>;

}  // namespace virel::session
