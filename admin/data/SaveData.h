#pragma once
// The content of the save file "UserScenes.dat": one compact JSON object with the user's scenes,
// scents, bookmarks and published scenes, keys in declaration order.
#include <string>
#include <string_view>
#include <vector>

#include "link/media/OMD.h"

namespace virel::admin {

struct SaveData {
    std::vector<Kyt::Data::OMD> UserScenes;
    std::vector<Kyt::Data::SavedFormula> UserScents;
    std::vector<Kyt::Data::OMD> BookmarkedScenes;
    std::vector<Kyt::Data::OMD> PublishedScenes;

    std::string ToJson() const;
    // Missing keys leave their list as it is, unknown keys are skipped. Throws
    // Kyt::Data::OmdFormatError for text that is not a save file; the record is then unchanged.
    void LoadFromJson(std::string_view json);
};

}  // namespace virel::admin
