#pragma once
// The record types a catalogue entry refers to.
//
// TEMPORARY stand-ins, each to be replaced by its real type when that lands on main:
//   the odor record:  #include "link/odor/OdorAsset.h", then
//                     using OdorAsset = Kyt::OdorAsset; using FormulaData = Kyt::Data::FormulaData;
//                     (and virel_link in session/CMakeLists.txt);
//   the picture:      using OdorPicturePtr = std::shared_ptr<const ui::Sprite>, loaded with ui::Sprite::Load.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace virel::session {

// Field for field the link's odor record.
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

// A picture is named by its built-in sprite asset.
using OdorPicturePtr = std::shared_ptr<const std::string>;
inline OdorPicturePtr LoadOdorPicture(std::string_view assetName) {
    return std::make_shared<const std::string>(assetName);
}

}  // namespace virel::session
