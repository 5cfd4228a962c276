// Scene records of the older admin app as its save file and its archives hold them, for tests
// that hand the app scenes of their own. Channel names come from the simulated device's cassette.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/DeviceDescription.h"
#include "tests/app/DeviceLogFrames.h"

namespace virel::app::testing {

// QA steps from the app's start to the first saved scene open on the Timeline: My Scenes, the
// card's options, Edit.
inline std::vector<std::string> OpenTheFirstSavedSceneOnTheTimeline() {
    return {R"({"op":"advance","seconds":8})",   R"({"op":"click","target":{"name":"Nav My Scenes"}})",
            R"({"op":"advance","seconds":1})",   R"({"op":"click","target":{"name":"optionsModalButton"}})",
            R"({"op":"advance","seconds":0.5})", R"({"op":"click","target":{"name":"editButton"}})",
            R"({"op":"advance","seconds":3})"};
}

inline std::string Channel(int index) {
    return sim::DefaultDeviceDescription().cartridge->channels.at(static_cast<size_t>(index)).name;
}

// A cue of these ingredients from `at` for `seconds`.
inline nlohmann::json Cue(const std::string& name, float at, float seconds, const OdorCommands& ingredients,
                          float intensity = 1) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [odor, value] : ingredients) list.push_back({{"odor", odor}, {"intensity", value}, {"notes", ""}});
    return {{"odorName", name},
            {"formula",
             {{"cartridgeName", "Default"}, {"name", name}, {"formulaDataList", list}, {"hideScent", false},
              {"SendRateInternal", 1}, {"BurstCountInternal", 3}}},
            {"intensity", intensity},
            {"duration", seconds},
            {"timeStamp", at}};
}

}  // namespace virel::app::testing
