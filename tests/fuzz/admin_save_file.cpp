// The admin app's save file "UserScenes.dat". What the app writes of a file it read reads back the
// same.
#include "admin/data/SaveData.h"
#include "link/media/OlfactoryMediaDataHandler.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    virel::fuzz::Quiet();
    virel::admin::SaveData save;
    try {
        save.LoadFromJson(virel::fuzz::Text(data, size));
    } catch (const Kyt::Data::OmdFormatError&) {
        // A refused file leaves the record as it was: empty.
        FUZZ_CHECK(save.UserScenes.empty() && save.UserScents.empty() && save.BookmarkedScenes.empty() &&
                   save.PublishedScenes.empty());
        return 0;
    }
    const std::string written = save.ToJson();
    virel::admin::SaveData again;
    again.LoadFromJson(written);
    FUZZ_CHECK(again.ToJson() == written);
    return 0;
}
