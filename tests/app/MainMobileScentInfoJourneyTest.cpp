// A returning owner opens a scent's info from both card kinds of the shipped phone scene (Home's
// top scents and the Scent Lab's cards), smells it and switches it off; the device log shows both
// writes reaching the simulated device.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/app/MobileJourney.h"

namespace virel::app {
namespace {

// The device log's frames written to the device's data characteristic, as hex.
std::vector<std::string> FramesReceived(const std::filesystem::path& deviceLog) {
    std::vector<std::string> frames;
    std::ifstream in(deviceLog);
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"direction\":\"received\"") == std::string::npos ||
            line.find("6e400002-b5a3-f393-e0a9-e50e24dcca9e") == std::string::npos)
            continue;
        const auto at = line.find("\"bytes\":\"");
        if (at != std::string::npos) frames.push_back(line.substr(at + 9, line.find('"', at + 9) - at - 9));
    }
    return frames;
}

bool AnyStartsWith(const std::vector<std::string>& frames, const std::string& prefix) {
    for (const auto& frame : frames)
        if (frame.compare(2, prefix.size(), prefix) == 0) return true;
    return false;
}

class MainMobileScentInfoJourneyTest : public testing::MobileJourneyTest {};

TEST_F(MainMobileScentInfoJourneyTest, BothCardKindsOpenTheDrawerAndItsWritesReachTheDevice) {
    Onboard();
    const struct {
        const char* tag;
        std::vector<std::string> toCards;  // from Home to the cards whose first info button is used
    } journeys[] = {
        {"home", {}},
        {"lab",
         {R"({"op":"click","target":{"name":"btn - Button Navigate to Scent L"}})", R"({"op":"advance","seconds":2})"}},
    };
    for (const auto& journey : journeys) {
        SCOPED_TRACE(journey.tag);
        std::vector<std::string> script = {R"({"op":"advance","seconds":10})"};
        script.insert(script.end(), journey.toCards.begin(), journey.toCards.end());
        for (const char* line : {
                 R"({"op":"click","target":{"name":"btn - Button Scent Category Info"}})",
                 R"({"op":"advance","seconds":2})",
                 R"({"op":"assert_visible","target":{"name":"Mobile Drawer Modal Scent Detail"}})",
                 R"({"op":"assert_visible","target":{"text":"Smell it!"}})",
                 R"({"op":"click","target":{"name":"btn - Mobile Button Smell it"}})",
                 R"({"op":"advance","seconds":2})",
                 R"({"op":"click","target":{"name":"tgr - Mobile Scent OnOff"}})",
                 R"({"op":"advance","seconds":1})",
                 R"({"op":"assert_visible","target":{"name":"Dialog Mobile Modal Check Unchec"}})",
                 R"({"op":"click","target":{"name":"btn - Button Got it"}})",
                 R"({"op":"advance","seconds":2})",
                 R"({"op":"assert_visible","target":{"text":"Scent Disabled"}})",
                 R"({"op":"click","target":{"name":"btn - Button Exit Modal"}})",
                 R"({"op":"advance","seconds":1})",
             })
            script.emplace_back(line);
        const auto deviceLog = dir / (std::string(journey.tag) + ".device.jsonl");
        LaunchClean(journey.tag, script, {"--device-log", deviceLog.string()});
        const auto frames = FramesReceived(deviceLog);
        EXPECT_TRUE(AnyStartsWith(frames, "14")) << "no odor command reached the device";
        // The switch-off: the channel's volume set to 0.
        bool mutedChannel = false;
        for (const auto& frame : frames)
            mutedChannel |= frame.size() == 12 && frame.compare(2, 6, "400200") == 0 && frame.compare(10, 2, "00") == 0;
        EXPECT_TRUE(mutedChannel) << "no channel was switched off on the device";
    }
}

}  // namespace
}  // namespace virel::app
