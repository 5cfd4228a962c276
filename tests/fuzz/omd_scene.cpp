// A ".omd" scene file (imported in an archive or kept in the library). The app writes the format
// too: a scene read once reads back the same from what the app writes of it.
#include "link/media/OlfactoryMediaDataHandler.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    virel::fuzz::Quiet();
    using Kyt::Data::OlfactoryMediaDataHandler;
    Kyt::Data::OMD scene;
    try {
        scene = OlfactoryMediaDataHandler::JSONToOMD(virel::fuzz::Text(data, size));
    } catch (const Kyt::Data::OmdFormatError&) {
        return 0;
    }
    // Names from a file never reach outside its folder.
    FUZZ_CHECK(OlfactoryMediaDataHandler::IsPlainFileName(scene.OMDSceneName));
    FUZZ_CHECK(OlfactoryMediaDataHandler::IsPlainFileName(scene.MediaFileName));
    const std::string written = OlfactoryMediaDataHandler::OMDToJSON(scene);
    const Kyt::Data::OMD again = OlfactoryMediaDataHandler::JSONToOMD(written);
    FUZZ_CHECK(OlfactoryMediaDataHandler::OMDToJSON(again) == written);
    return 0;
}
