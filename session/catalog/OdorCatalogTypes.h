#pragma once
// The record types a catalogue entry refers to.
//
// The picture is named by its built-in sprite asset until the UI toolkit's sprites exist.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "link/odor/OdorAsset.h"

namespace virel::session {

using OdorAsset = Kyt::OdorAsset;
using FormulaData = Kyt::Data::FormulaData;
using OdorAssetPtr = std::shared_ptr<const OdorAsset>;

// A picture is named by its built-in sprite asset.
using OdorPicturePtr = std::shared_ptr<const std::string>;
inline OdorPicturePtr LoadOdorPicture(std::string_view assetName) {
    return std::make_shared<const std::string>(assetName);
}

}  // namespace virel::session
