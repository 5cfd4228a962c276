// The owner opens every Settings page, the firmware details, the feedback form, the cassette drawer
// and calibration's intensity page: each icon is a drawn picture, never a letter or an arrow typed
// in its place.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/MobileJourney.h"
#include "tests/app/MobileOnboardingScript.h"

namespace virel::app {
namespace {

constexpr const char* kSnapshot = R"({"op":"get_ui_snapshot","maxItems":5000})";
constexpr const char* kSettle = R"({"op":"advance","seconds":1})";

// A visible text that is one letter or an arrow, check or exclamation glyph, or that ends in a
// typed arrow ("Proceed  >"), stands in for an icon.
bool StandsInForAnIcon(const std::string& text) {
    static const std::vector<std::string> glyphs = {"<", ">", "^", "v", "!", "✓", "×"};
    for (const auto& glyph : glyphs)
        if (text == glyph || (text.size() > glyph.size() + 1 && text.ends_with(" " + glyph))) return true;
    return text.size() == 1 && std::isalpha(static_cast<unsigned char>(text[0]));
}

// Every visible text of each snapshot answer that stands in for an icon, with its path.
std::vector<std::string> LettersForIcons(const testing::JourneyRun& run) {
    std::vector<std::string> found;
    for (const auto& line : run.answers) {
        const auto answer = nlohmann::json::parse(line);
        if (answer.value("op", "") != "get_ui_snapshot") continue;
        for (const auto& element : answer.at("elements")) {
            if (!element.at("visible").get<bool>() || !element.at("text").is_string()) continue;
            const auto text = element.at("text").get<std::string>();
            if (StandsInForAnIcon(text)) found.push_back("\"" + text + "\" at " + element.at("path").get<std::string>());
        }
    }
    return found;
}

class MainMobileIconsJourneyTest : public testing::MobileJourneyTest {};

TEST(MainMobileIconGlyphTest, LettersAndTypedArrowsAreCaughtButWordsAreNot) {
    for (const char* text : {"H", "V", "<", ">", "v", "^", "!", "✓", "Proceed  >"}) EXPECT_TRUE(StandsInForAnIcon(text)) << text;
    for (const char* text : {"On", "Off", "Dim", "80%", "--", "", "Proceed", "Level 4"})
        EXPECT_FALSE(StandsInForAnIcon(text)) << text;
}

TEST_F(MainMobileIconsJourneyTest, SettingsPagesDrawEveryIcon) {
    Onboard();
    const std::vector<std::string> script = {
        R"({"op":"advance","seconds":10})",
        R"({"op":"click","target":{"name":"btn - Button Navigate to App Pre"}})",
        kSettle,
        kSnapshot,
        R"({"op":"click","target":{"name":"Current Virel Card"}})",
        kSettle,
        R"({"op":"click","target":{"name":"Latest Firmware Details Card"}})",
        kSettle,
        kSnapshot,
        R"({"op":"click","target":{"name":"Device Settings Back Button"}})",
        kSettle,
        R"({"op":"click","target":{"name":"Send Feedback Row"}})",
        kSettle,
        R"({"op":"assert_visible","target":{"name":"Include System Information Row"}})",
        kSnapshot,
    };
    const auto run = Launch("settings", script);
    ExpectClean(run, script.size());
    EXPECT_EQ(LettersForIcons(run), std::vector<std::string>{});
}

// The cassette drawer on Home: its close button is a drawn cross, and closing it leads back to Home.
TEST_F(MainMobileIconsJourneyTest, TheCassetteDrawerClosesWithItsDrawnCross) {
    Onboard();
    const std::vector<std::string> script = {
        R"({"op":"advance","seconds":10})",
        R"({"op":"click","target":{"name":"btn - Button See Cassette Detail"}})",
        kSettle,
        R"({"op":"assert_visible","target":{"name":"Icon Exit"}})",
        kSnapshot,
        R"({"op":"click","target":{"name":"btn - Button Exit Modal"}})",
        kSettle,
        R"({"op":"assert_clickable","target":{"name":"btn - Button See Cassette Detail"}})",
    };
    const auto run = Launch("cassette", script);
    ExpectClean(run, script.size());
    EXPECT_EQ(LettersForIcons(run), std::vector<std::string>{});
}

TEST_F(MainMobileIconsJourneyTest, CalibrationDrawsItsIcons) {
    std::vector<std::string> script = testing::kOnboardingToFirmwareCheck;
    script.emplace_back(R"({"op":"advance","seconds":5})");
    const auto& rest = testing::kOnboardingFromAlmostThere;
    for (const auto& line : rest) {
        script.push_back(line);
        if (line.find("\"Level 4\"") != std::string::npos) script.emplace_back(kSnapshot);
    }
    const auto run = Launch("calibration", script);
    ExpectClean(run, script.size());
    EXPECT_EQ(LettersForIcons(run), std::vector<std::string>{});
}

}  // namespace
}  // namespace virel::app
