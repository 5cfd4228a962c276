/*
 * Feeds scripts of one JSON command per line to a QaScriptHost through string streams, then checks
 * the answers against what a live scene observed. The fixture starts the engine on a scene with
 * two recording components, one for focus and pause events and one for touches. RunScript builds a
 * new host for each script and parses its output once Run has returned. The engine and its clock
 * carry on between scripts of one test, so elapsed time is measured from a value taken beforehand.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/host/QaScriptHost.h"
#include "platform/engine/Application.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "tests/support/EngineTest.h"

namespace virel::app {
namespace {

using json = nlohmann::ordered_json;

class AppEvents : public engine::Component {
    VIREL_COMPONENT("Test.AppEvents")
public:
    // Both kinds of event share one list, so a test can check their order relative to each other.
    std::vector<std::string> seen;

protected:
    void OnApplicationFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
};

// Records finger 0's phases as Update reads them.
class TouchReader : public engine::Component {
    VIREL_COMPONENT("Test.TouchReader")
public:
    std::vector<std::string> phases;
    // Filled together with phases, so the same index in both describes the same touch reading.
    std::vector<input::Vector2> positions;

protected:
    void Update() override {
        for (const auto& touch : input::Input::Touches()) {
            if (touch.fingerId != 0) continue;
            phases.push_back(input::TouchPhaseName(touch.phase));
            positions.push_back(touch.position);
        }
    }
};

class QaScriptHostTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The builder writes raw pointers into the fixture, while the components belong to their
        // game objects. The scene is registered before Start asks for it by name.
        engine::SceneManager::Register("ScriptScene", [this](engine::Scene&) {
            events = engine::GameObject::Create("events")->AddComponent<AppEvents>();
            touches = engine::GameObject::Create("touches")->AddComponent<TouchReader>();
        });
        engine::Engine::Start("ScriptScene");
    }

    // Runs the script and returns every answer line parsed.
    std::vector<json> RunScript(const std::string& script, std::optional<double> cap = std::nullopt,
                                QaScriptHost::CommandHandler driver = {}) {
        std::istringstream in(script);
        std::ostringstream out;
        QaScriptHost host(in, out, std::move(driver), cap);
        host.Run();
        std::vector<json> answers;
        std::istringstream lines(out.str());
        // The ordered JSON type keeps each answer's fields as written, which the tests comparing
        // dump() text depend on.
        for (std::string line; std::getline(lines, line);) answers.push_back(json::parse(line));
        return answers;
    }

    AppEvents* events = nullptr;
    TouchReader* touches = nullptr;
};

TEST_F(QaScriptHostTest, TapAndSwipeDriveFingerZeroAndAnswerAfterTheirFrames) {
    auto answers = RunScript(
        "{\"op\":\"tap\",\"x\":100,\"y\":200}\n"
        "{\"op\":\"swipe\",\"fromX\":100,\"fromY\":100,\"toX\":100,\"toY\":700,\"seconds\":0.1}\n"
        "{\"op\":\"tap\",\"x\":\"100\",\"y\":200}\n");
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0]["message"], "Tapped at (100, 200).");
    EXPECT_EQ(answers[0]["data"]["frames"], 2);
    EXPECT_EQ(answers[1]["message"], "Swiped from (100, 100) to (100, 700) in 0.1 s.");
    EXPECT_EQ(answers[1]["data"]["frames"], 7);
    EXPECT_EQ(answers[2]["success"], false);
    // The x here is a string, so the command is refused, and the phases below show that it sent no
    // touch.
    EXPECT_EQ(answers[2]["message"], "Invalid QA command: \"x\" must be a finite number.");

    // The tap takes two frames, Began and Ended. The swipe's 0.1 s is six steps of 1/60 s, which
    // gives Began, five Moved and Ended: the 7 frames answered above.
    std::vector<std::string> expected{"Began", "Ended", "Began"};
    for (int i = 0; i < 5; ++i) expected.push_back("Moved");
    expected.push_back("Ended");
    EXPECT_EQ(touches->phases, expected);
    EXPECT_EQ(touches->positions.front(), (input::Vector2{100, 200}));
    EXPECT_EQ(touches->positions.back(), (input::Vector2{100, 700}));
}

TEST_F(QaScriptHostTest, AdvanceRunsFramesForItsAppTimeAndAnswersWithTheClock) {
    const double start = engine::Time::UnscaledNow();
    auto answers = RunScript("{\"op\":\"advance\",\"seconds\":0.5}\n");
    ASSERT_EQ(answers.size(), 1u);
    const json& a = answers[0];
    EXPECT_EQ(a["op"], "advance");
    EXPECT_EQ(a["success"], true);
    EXPECT_EQ(a["message"], "Advanced 0.5 s.");
    EXPECT_TRUE(a["element"].is_null());
    EXPECT_EQ(a["data"]["seconds"], 0.5);
    // At 60 frames per second, 0.5 s is 30 frames.
    EXPECT_EQ(a["data"]["frames"], 30);
    // The clock still shows the answer's time after the script, so no further frame moved it once
    // the last command was answered.
    EXPECT_DOUBLE_EQ(a["data"]["time"].get<double>(), engine::Time::Realtime());
    // The host's own first frame comes before the first command.
    EXPECT_NEAR(engine::Time::UnscaledNow() - start, 31.0 / 60.0, 1e-9);
    // The answer keeps the field order of the record, "op" first.
    EXPECT_EQ(a.dump().rfind("{\"op\":\"advance\",\"success\":true,\"message\":", 0), 0u) << a.dump();
}

TEST_F(QaScriptHostTest, FocusAndPauseReachTheAppAndBadLinesAnswerAsFailuresWithoutEndingTheScript) {
    auto answers = RunScript(
        "{\"op\":\"focus\",\"hasFocus\":false}\n"
        "not json\n"
        "[1,2]\n"
        "\n"
        "{\"op\":\"fly\"}\n"
        "{\"op\":\"advance\",\"seconds\":-1}\n"
        "{\"op\":\"pause\",\"paused\":true}\n");
    // Seven lines give six answers, because the empty line is skipped without one. The indexes
    // below therefore count answers, not script lines.
    ASSERT_EQ(answers.size(), 6u);
    EXPECT_EQ(answers[0]["success"], true);
    EXPECT_EQ(answers[0]["data"]["frames"], 1);
    const struct {
        size_t index;
        const char* message;
    } failures[] = {
        {1, "Invalid QA command: the line is not JSON."},
        {2, "Invalid QA command: the line is not a JSON object."},
        {3, "Unknown QA command 'fly'."},
        {4, "Invalid QA command: \"seconds\" must be a finite number of at least 0."},
    };
    for (const auto& f : failures) {
        EXPECT_EQ(answers[f.index]["success"], false) << f.message;
        EXPECT_EQ(answers[f.index]["message"], f.message);
    }
    EXPECT_EQ(answers[5]["success"], true);
    // The pause comes after four bad lines and still reaches the app, in script order.
    EXPECT_EQ(events->seen, (std::vector<std::string>{"blur", "pause"}));
}

TEST_F(QaScriptHostTest, QuitAndTheTimeCapEndTheScript) {
    auto quit = RunScript("{\"op\":\"quit\"}\n{\"op\":\"advance\",\"seconds\":1}\n");
    // The quit itself is answered, but the advance after it is not run.
    ASSERT_EQ(quit.size(), 1u);
    EXPECT_EQ(quit[0]["success"], true);

    const double start = engine::Time::UnscaledNow();
    auto capped = RunScript("{\"op\":\"advance\",\"seconds\":5}\n{\"op\":\"advance\",\"seconds\":1}\n", 1.0);
    ASSERT_EQ(capped.size(), 1u);
    // Five seconds would be 300 frames. The 1 s cap cuts the first advance short, yet it still
    // gets its answer, and the second advance gets none.
    EXPECT_LT(capped[0]["data"]["frames"].get<int>(), 300);
    // The host's own first frame counts towards the cap, so the clock moves by 1 s in total and
    // not by 1 s plus a frame.
    EXPECT_NEAR(engine::Time::UnscaledNow() - start, 1.0, 1e-9);
}

TEST_F(QaScriptHostTest, OtherCommandsGoToTheDriverWithTheirArguments) {
    std::vector<json> received;
    auto driver = [&](const std::string& op, const nlohmann::json& command) -> std::optional<json> {
        // Returning nullopt declines the command, and the host then answers it as unknown, as the
        // click below shows.
        if (op != "get_element") return std::nullopt;
        received.push_back(command);
        return json{{"success", false}, {"message", "Target was not found."}, {"element", nullptr},
                                      {"data", nullptr}};
    };
    auto answers = RunScript("{\"op\":\"get_element\",\"target\":{\"name\":\"Play\"}}\n{\"op\":\"click\"}\n",
                             std::nullopt, driver);
    ASSERT_EQ(answers.size(), 2u);
    // The driver's result has no "op"; the host puts it in front and keeps the remaining fields in
    // the driver's order, nulls included.
    EXPECT_EQ(answers[0].dump(),
              "{\"op\":\"get_element\",\"success\":false,\"message\":\"Target was not found.\",\"element\":null,"
              "\"data\":null}");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0]["target"]["name"], "Play");
    EXPECT_EQ(answers[1]["message"], "Unknown QA command 'click'.");
}

}  // namespace
}  // namespace virel::app
