#pragma once
// A saved scent formula, a scent cue on a media timeline: value records stored in scene files and
// the older app's save file.
#include <string>
#include <utility>
#include <vector>

#include "link/odor/OdorAsset.h"

namespace Kyt::Data {

struct SavedFormula {
    std::string cartridgeName;
    std::string name;
    std::vector<FormulaData> formulaDataList;
    bool hideScent = false;
    // Seconds between bursts when the scene editor plays the formula.
    float SendRateInternal = 0;
    float BurstCountInternal = 0;

    SavedFormula() = default;
    SavedFormula(std::string name_, std::vector<FormulaData> formulaDataList_, bool hideScent_, float sendRateInternal,
                 float burstCountInternal)
        : cartridgeName("Default"),
          name(std::move(name_)),
          formulaDataList(std::move(formulaDataList_)),
          hideScent(hideScent_),
          SendRateInternal(sendRateInternal),
          BurstCountInternal(burstCountInternal) {}

    bool operator==(const SavedFormula&) const = default;
};

struct TimedOdor {
    std::string odorName;
    SavedFormula formula;
    float intensity = 0;
    // Seconds of media time.
    float duration = 0;
    float timeStamp = 0;

    TimedOdor() = default;
    TimedOdor(std::string odorName_, SavedFormula formula_, float intenisty, float duration_, float timeStamp_)
        : odorName(std::move(odorName_)),
          formula(std::move(formula_)),
          intensity(intenisty),
          duration(duration_),
          timeStamp(timeStamp_) {}

    bool operator==(const TimedOdor&) const = default;
};

}  // namespace Kyt::Data
