#pragma once
// A named scent: authored as a data asset or made at run time. Shared by reference.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Object.h"

namespace Kyt::Data {

// One ingredient of a scent formula.
struct FormulaData {
    std::string odor;
    int intensity = 0;
    std::string notes;

    FormulaData() = default;
    FormulaData(std::string odor_, int intensity_) : odor(std::move(odor_)), intensity(intensity_) {}

    bool operator==(const FormulaData&) const = default;
};

}  // namespace Kyt::Data

namespace Kyt {

class OdorAsset final : public virel::engine::Object {
public:
    OdorAsset() = default;
    explicit OdorAsset(std::string assetName) : name(std::move(assetName)) {}

    // The asset's own (engine object) name; odor commands built from it carry it as their label.
    std::string GetName() const override { return name; }

    std::string name;
    std::string cartridgeName;
    std::uint32_t mixCount = 0;
    // The name the device knows the scent by.
    std::string odorName;
    std::vector<Data::FormulaData> formulasData;
};

}  // namespace Kyt
