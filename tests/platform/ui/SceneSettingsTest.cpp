// Scene settings: each field type takes the written form and the older one, from a scene's block
// and from a command line, and refuses what does not fit without touching the field.
#include <gtest/gtest.h>

#include "platform/ui/scene/SceneSettings.h"

namespace virel::ui {
namespace {

using nlohmann::json;

// Checks how SceneSettings turns a name and a value into a change to a small struct. Parse takes a
// JSON value and ParseText a command line's text; both return a Parsed, which holds either an
// Apply to run on a Tuning or a Refusal with the reason. Neither is given a Tuning, so nothing is
// written until the Apply runs. TuningSettings supplies the shared table of names, and Applied
// runs a result on a fresh struct for the tests to look at.
struct Tuning {
    // The defaults differ from the values the accepting cases expect, so a setting that was parsed
    // but not applied fails its check. Tint starts with alpha 0, which makes an alpha of 1 proof
    // that it was filled in.
    bool enabled = false;
    int steps = 5;
    float seconds = 1;
    std::string title = "old";
    engine::Color tint{0, 0, 0, 0};
    engine::Vector2 size{1, 1};
    std::vector<int> records;
    std::shared_ptr<int> font;
};

using Settings = SceneSettings<Tuning>;

const Settings& TuningSettings() {
    static const Settings settings = [] {
        Settings s;
        s.Field("enabled", &Tuning::enabled)
            .Field("steps", &Tuning::steps)
            .Field("seconds", &Tuning::seconds)
            .Field("title", &Tuning::title)
            .Field("tint", &Tuning::tint)
            .Field("size", &Tuning::size)
            .BlockOnly("records",
                       [](const json& v) -> std::optional<Settings::Apply> {
                           // An empty result from this reader becomes Refusal::BadValue, as the
                           // records row with the text 3,4 shows.
                           if (!v.is_array()) return std::nullopt;
                           // Captured by copy because the lambda runs after this reader has
                           // returned, when the reference may no longer be valid.
                           return [v](Tuning& t) { t.records = v.get<std::vector<int>>(); };
                       })
            .Unsettable("font");
        return s;
    }();
    return settings;
}

// Applies the value to a fresh Tuning; nullopt when it was refused.
std::optional<Tuning> Applied(const Settings::Parsed& parsed) {
    const auto* apply = std::get_if<Settings::Apply>(&parsed);
    if (!apply) return std::nullopt;
    Tuning t;
    (*apply)(t);
    return t;
}

TEST(SceneSettingsTest, EachTypeTakesTheWrittenAndTheOlderForm) {
    // Text numbers may have spaces around them and around the comma. Floats are compared exactly
    // since 0.25 and 1.5 are exact in binary; the hex alpha 0x80 is 128/255, about 0.502, hence
    // the range 0.5 to 0.51.
    const struct {
        const char* name;
        json value;
        std::function<bool(const Tuning&)> took;
    } cases[] = {
        {"enabled", true, [](const Tuning& t) { return t.enabled; }},
        {"enabled", "true", [](const Tuning& t) { return t.enabled; }},
        {"enabled", "1", [](const Tuning& t) { return t.enabled; }},
        {"enabled", 1, [](const Tuning& t) { return t.enabled; }},
        {"steps", 7, [](const Tuning& t) { return t.steps == 7; }},
        {"steps", 7.0, [](const Tuning& t) { return t.steps == 7; }},
        {"steps", " 7 ", [](const Tuning& t) { return t.steps == 7; }},
        {"seconds", 0.25, [](const Tuning& t) { return t.seconds == 0.25f; }},
        {"seconds", "0.25", [](const Tuning& t) { return t.seconds == 0.25f; }},
        {"title", "new", [](const Tuning& t) { return t.title == "new"; }},
        {"tint", "#FF000080", [](const Tuning& t) { return t.tint.r == 1 && t.tint.a > 0.5f && t.tint.a < 0.51f; }},
        {"tint", json::array({0, 0, 1}), [](const Tuning& t) { return t.tint.b == 1 && t.tint.a == 1; }},
        {"size", json::array({375, 812}), [](const Tuning& t) { return t.size.x == 375 && t.size.y == 812; }},
        {"size", "375,812", [](const Tuning& t) { return t.size.x == 375 && t.size.y == 812; }},
        {"size", " 1.5 , 2 ", [](const Tuning& t) { return t.size.x == 1.5f && t.size.y == 2; }},
        {"records", json::array({3, 4}), [](const Tuning& t) { return t.records == std::vector<int>{3, 4}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.value.dump());
        const std::optional<Tuning> t = Applied(TuningSettings().Parse(c.name, c.value));
        ASSERT_TRUE(t.has_value());
        EXPECT_TRUE(c.took(*t));
    }
}

TEST(SceneSettingsTest, ACommandLineTextReadsLikeTheBlocksTextForm) {
    EXPECT_TRUE(Applied(TuningSettings().ParseText("enabled", "1"))->enabled);
    EXPECT_EQ(Applied(TuningSettings().ParseText("steps", "9"))->steps, 9);
    EXPECT_EQ(Applied(TuningSettings().ParseText("size", "3,4"))->size.y, 4);
    // Text stays text for a string field even when it looks like a number; the JSON number 12 is
    // refused for it below.
    EXPECT_EQ(Applied(TuningSettings().ParseText("title", "12"))->title, "12");
}

TEST(SceneSettingsTest, AValueThatDoesNotFitIsRefusedAndSaysWhy) {
    // Among the near misses, 1e12 is whole but beyond an int, true is not taken as a number, and a
    // vector refuses one number, three numbers or a quoted element.
    const struct {
        const char* name;
        json value;
    } bad[] = {
        {"enabled", "yes"},  {"enabled", 2},          {"steps", 2.5},          {"steps", "many"},
        {"steps", 1e12},     {"seconds", "fast"},     {"seconds", true},       {"title", 12},
        {"tint", "red"},     {"tint", "#00FF00"},      {"tint", json::array()}, {"size", "1,2,3"},
        {"size", "1"},       {"size", json::array({1})}, {"size", json::array({"1", 2})}, {"records", "3,4"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.value.dump());
        const Settings::Parsed parsed = TuningSettings().Parse(c.name, c.value);
        // Asserted first, as std::get throws when the variant holds the other alternative.
        ASSERT_TRUE(std::holds_alternative<Settings::Refusal>(parsed));
        EXPECT_EQ(std::get<Settings::Refusal>(parsed), Settings::Refusal::BadValue);
    }
    // A known name can still be refused for where it comes from: records works in a block but not
    // as text, while font can be set from neither. Both differ from a name that was not
    // registered.
    const struct {
        Settings::Parsed parsed;
        Settings::Refusal why;
    } refusals[] = {
        {TuningSettings().Parse("missing", true), Settings::Refusal::UnknownName},
        {TuningSettings().ParseText("records", "[3]"), Settings::Refusal::NotSettableHere},
        {TuningSettings().Parse("font", "Inter"), Settings::Refusal::NotSettableHere},
        {TuningSettings().ParseText("font", "Inter"), Settings::Refusal::NotSettableHere},
    };
    for (const auto& r : refusals) {
        ASSERT_TRUE(std::holds_alternative<Settings::Refusal>(r.parsed));
        EXPECT_EQ(std::get<Settings::Refusal>(r.parsed), r.why);
    }
}

}  // namespace
}  // namespace virel::ui
