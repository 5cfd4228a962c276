#pragma once
// The record types a catalogue entry refers to.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "link/odor/OdorAsset.h"
#include "platform/ui/graphics/Sprite.h"

namespace virel::session {

using OdorAsset = Kyt::OdorAsset;
using FormulaData = Kyt::Data::FormulaData;
using OdorAssetPtr = std::shared_ptr<const OdorAsset>;

// A picture is a UI sprite, loaded from its built-in PNG asset.
using OdorPicturePtr = std::shared_ptr<ui::Sprite>;
// None when the asset is missing or broken.
inline OdorPicturePtr LoadOdorPicture(std::string_view assetName) { return ui::Sprite::Load(assetName); }

}  // namespace virel::session
