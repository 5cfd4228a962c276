// The older admin app's shell through `virel run --scene AdminApp`: Home at start, and Explore, My
// Scenes and My Scents after a tap on their footer button, with a save file of two scenes and two
// scents in the data folder, on a fixed date. Each frame is written to the test's temporary folder
// (the failure message names it); to regenerate a golden after an intended change, look at that
// frame and copy it to tests/app/golden/<name>.png.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <vector>

#include <nlohmann/json.hpp>

#include "admin/data/ResetPage.h"
#include "app/host/AppHost.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/WallClock.h"
#include "tests/app/AdminSceneRecords.h"
#include "tests/app/DeviceLogFrames.h"
#include "tests/app/GoldenFrame.h"
#include "tests/app/RunFolder.h"

namespace virel::app {
namespace {

// Runs the admin scene in-process through RunApp, with a fresh folder per test, and checks what a
// run leaves behind: its answers, last frame, save file, log or device log. UserScenes.dat is the
// state shared by test and app, so a test writes it before the run and reads it after. Scripted
// steps and answers are matched by position, so a step put in the middle shifts each index behind
// it. An assert_visible or assert_clickable step that must be refused is how the tests show that
// something is absent or disabled; such steps are expected to answer with success false.
constexpr const char* kSaveFile =
    R"({"UserScenes":[)"
    R"({"OMDSceneName":"Sunday Reset","TimedOdors":[{"odorName":"Cedar Night","formula":{"cartridgeName":"Default",)"
    R"("name":"Cedar Night","formulaDataList":[{"odor":"Cedar","intensity":200,"notes":""}],"hideScent":false,)"
    R"("SendRateInternal":1,"BurstCountInternal":3},"intensity":0.8,"duration":5,"timeStamp":2}],"MediaType":0,)"
    R"("CategoryType":7,"DateCreated":"03/09/2025","MediaFileName":"Forest_Stream","MediaFileExtension":".mp4",)"
    R"("MediaDirectory":"Assets/Streaming Assets/MediaLibraryAssets/Videos/Forest_Stream.mp4","IsPublished":false,)"
    R"("username":"Ada","userContent":true},)"
    R"({"OMDSceneName":"Beach Morning","TimedOdors":[],"MediaType":0,"CategoryType":3,"DateCreated":"02/21/2025",)"
    R"("MediaFileName":"Ocean_Sunset","MediaFileExtension":".mp4",)"
    R"("MediaDirectory":"Assets/Streaming Assets/MediaLibraryAssets/Videos/Ocean_Sunset.mp4","IsPublished":false,)"
    R"("username":"","userContent":true}],)"
    R"("UserScents":[{"cartridgeName":"Default","name":"Cedar Night","formulaDataList":[{"odor":"Cedar","intensity":200,)"
    R"("notes":""}],"hideScent":false,"SendRateInternal":1,"BurstCountInternal":3},)"
    R"({"cartridgeName":"Default","name":"Citrus Lift","formulaDataList":[{"odor":"Citrus","intensity":180,"notes":""}],)"
    R"("hideScent":false,"SendRateInternal":1,"BurstCountInternal":3}],)"
    R"("BookmarkedScenes":[],"PublishedScenes":[]})";

class AdminAppScreenTest : public ::testing::Test {
protected:
    // The folder is named after the running test, so tests do not share files. It is wiped first,
    // because a save file left by an earlier run would be loaded by the app and change what it
    // shows.
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("virel-AdminApp-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "data");
        // A Wednesday, so the dated texts stay the same.
        engine::WallClock::SetLocalOffset(engine::TimeSpan(0));
        // With the local offset at zero, local time equals UTC, so the app sees 10:00 on 2 April
        // 2025 whatever the machine's time zone.
        engine::WallClock::SetFixedUtc(engine::DateTime(2025, 4, 2, engine::DateTimeKind::Utc) + engine::TimeSpan(10, 0, 0));
    }
    // The clock settings belong to the process and not to the fixture, so without this the fixed
    // date would leak into the tests that run after this one.
    void TearDown() override {
        engine::WallClock::UseSystemClock();
        engine::WallClock::UseSystemLocalOffset();
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // run starts. It replaces any earlier content and needs the data folder that SetUp makes.
    void WriteSaveFile() { std::ofstream(dir_ / "data" / "UserScenes.dat") << kSaveFile; }
    // Builds the settings for one run; the frame name only decides the PNG's name. Runs in one
    // test share the data folder, which is how a later run sees what an earlier one saved. With
    // logOff set, a ScopedLogCapture still receives the messages, and several tests depend on
    // that.
    RunOptions Options(const std::string& frame) {
        RunOptions options;
        options.virtualClock = true;
        options.dataDir = (dir_ / "data").string();
        options.firstScene = "AdminApp";
        options.capturePath = (dir_ / (frame + ".png")).string();
        options.gameLinkPort.reset();
        options.logOff = true;
        return options;
    }
    // Waits for the shell to settle, taps a footer button and lets the panels slide.
    void TapFooter(RunOptions& options, const std::string& button) {
        // The script and the answers have fixed names, so a second call in the same test replaces
        // the script of the first. Read one run's answers before the next run starts.
        const auto script = dir_ / "script.jsonl";
        // The button name goes into the JSON unescaped. The lookup is by element name, so this
        // also serves buttons outside the footer, such as a bookmark button.
        std::ofstream(script) << R"({"op":"advance","seconds":1})" << "\n"
                              << R"({"op":"click","target":{"name":")" << button << R"("}})" << "\n"
                              << R"({"op":"advance","seconds":1})" << "\n";
        options.qaScript = script.string();
        options.qaOut = (dir_ / "answers.jsonl").string();
    }
    // The test's root folder. The app is given only its "data" subfolder; scripts, answers and
    // frames lie beside that, where they are not mixed up with the app's own files.
    std::filesystem::path dir_;
};

TEST_F(AdminAppScreenTest, HomeAtStartMatchesItsGolden) {
    RunOptions options = Options("Home");
    // There is no script here to carry the run forward, so its length is given directly: two
    // seconds, after which the frame is compared.
    options.forSeconds = 2;
    ASSERT_EQ(RunApp(options), 0);
    SCOPED_TRACE("frame " + options.capturePath);
    testing::ExpectMatchesGolden(options.capturePath, "AdminAppHome", 1080, 2340);
}

TEST_F(AdminAppScreenTest, ListPanelsMatchTheirGoldens) {
    const struct {
        const char* button;
        const char* golden;
    } cases[] = {{"Nav Explore", "AdminAppExplore"}, {"Nav My Scenes", "AdminAppMyScenes"}, {"Nav My Scents", "AdminAppMyScents"}};
    for (const auto& c : cases) {
        // Written again for each case, so that each run starts from the same two scenes and two
        // scents even if the previous run saved something.
        WriteSaveFile();
        RunOptions options = Options(c.golden);
        TapFooter(options, c.button);
        ASSERT_EQ(RunApp(options), 0) << c.button;
        const auto answers = engine::ReadFile(options.qaOut).value_or("");
        // Looks for the click's answer as raw text, so it depends on compact JSON with "success"
        // directly after "op". Without it, a tap that found no button would show up only as a
        // confusing difference between frames.
        EXPECT_NE(answers.find(R"("op":"click","success":true)"), std::string::npos) << answers;
        // Puts the frame's path into the failure message, so that the frame can be opened and, if
        // the change was intended, copied over the golden.
        SCOPED_TRACE("frame " + options.capturePath);
        testing::ExpectMatchesGolden(options.capturePath, c.golden, 1080, 2340);
    }
}

}  // namespace
}  // namespace virel::app

namespace virel::app {
namespace {

// Returns the raw text of the run's answers, or an empty text if the file can't be read. A search
// for a failure in an empty text finds nothing, so tests that need proof of each step also check
// the number of answers.
std::string Answers(const RunOptions& options) { return engine::ReadFile(options.qaOut).value_or(""); }

TEST_F(AdminAppScreenTest, ABookmarkTappedInOneRunIsLoadedByTheNext) {
    // No save file is written here, so the run starts without one and the bookmarked scene comes
    // from the app's own content.
    RunOptions first = Options("first");
    TapFooter(first, "bookmarkButton");
    engine::ScopedLogCapture log;
    ASSERT_EQ(RunApp(first), 0);
    EXPECT_TRUE(log->Contains("Save Successful"));
    const auto saved = engine::ReadFile(dir_ / "data" / "UserScenes.dat").value_or("");
    // The bracket directly before the scene makes this check that the bookmark is the first entry
    // of BookmarkedScenes, not merely that the scene's name occurs somewhere in the file.
    EXPECT_NE(saved.find(R"("BookmarkedScenes":[{"OMDSceneName":"Golden Hour Shore")"), std::string::npos) << saved;

    // Uses the same data folder as the first run but its own frame, and gets no script, so it only
    // starts, loads and ends after one second.
    RunOptions second = Options("second");
    second.forSeconds = 1;
    ASSERT_EQ(RunApp(second), 0);
    EXPECT_TRUE(log->Contains("Loading finished"));
}

TEST_F(AdminAppScreenTest, PairingFirstSwapsTheConnectButtonForTheDisconnectButton) {
    RunOptions options = Options("paired");
    // The eight seconds at the head of the script give the pairing time to finish. The second
    // assertion is meant to be refused: it asks for the connect button, which pairing has
    // replaced.
    options.pairFirst = true;
    const auto script = dir_ / "paired.jsonl";
    std::ofstream(script) << R"({"op":"advance","seconds":8})" << "\n"
                          << R"({"op":"assert_visible","target":{"name":"disconnectBtn"}})" << "\n"
                          << R"({"op":"assert_visible","target":{"name":"connectBtn"}})" << "\n";
    options.qaScript = script.string();
    options.qaOut = (dir_ / "paired-answers.jsonl").string();
    ASSERT_EQ(RunApp(options), 0);
    // One answer a line: the advance, then the two assertions in order.
    std::vector<nlohmann::json> answers;
    for (const std::string& line : engine::text::Split(Answers(options), "\n", true)) answers.push_back(nlohmann::json::parse(line));
    // Stops the test before the indexing below, which would reach past the end if the run gave
    // fewer answers.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_TRUE(answers[1]["success"].get<bool>()) << "the disconnect button shows: " << answers[1].dump();
    EXPECT_FALSE(answers[2]["success"].get<bool>()) << "the connect button is hidden: " << answers[2].dump();
}

TEST_F(AdminAppScreenTest, AScentCardsEditOpensTheScentCreatorWithTheDevicesChannelsAndMatchesItsGolden) {
    WriteSaveFile();
    RunOptions options = Options("ScentCreator");
    // Pairing comes first because the creator builds its rows from the channels of the connected
    // device.
    options.pairFirst = true;
    const auto script = dir_ / "creator.jsonl";
    std::ofstream(script) << R"({"op":"advance","seconds":8})" << "\n"
                          << R"({"op":"click","target":{"name":"Nav My Scents"}})" << "\n"
                          << R"({"op":"advance","seconds":1})" << "\n"
                          << R"({"op":"click","target":{"name":"openScentButton"}})" << "\n"
                          << R"({"op":"advance","seconds":1})" << "\n";
    options.qaScript = script.string();
    options.qaOut = (dir_ / "creator-answers.jsonl").string();
    ASSERT_EQ(RunApp(options), 0);
    // Five steps must give five answers. The count matters because the search on the next line
    // would find no failure in an empty or cut-off file either.
    EXPECT_EQ(engine::text::Split(Answers(options), "\n", true).size(), 5u) << Answers(options);
    EXPECT_EQ(Answers(options).find(R"("success":false)"), std::string::npos) << Answers(options);
    SCOPED_TRACE("frame " + options.capturePath);
    testing::ExpectMatchesGolden(options.capturePath, "AdminAppScentCreator", 1080, 2340);
}

// "Forest_Stream" with two cues, at 0 s for 1 s and at 1 s for 2 s.
constexpr const char* kTwoCueScene =
    R"({"UserScenes":[{"OMDSceneName":"Sunday Reset","TimedOdors":[)"
    R"({"odorName":"Cedar Night","formula":{"cartridgeName":"Default","name":"Cedar Night","formulaDataList":[)"
    R"({"odor":"Cedar","intensity":200,"notes":""}],"hideScent":false,"SendRateInternal":1,"BurstCountInternal":3},)"
    R"("intensity":0.8,"duration":1,"timeStamp":0},)"
    R"({"odorName":"Rain Walk","formula":{"cartridgeName":"Default","name":"Rain Walk","formulaDataList":[)"
    R"({"odor":"Rain","intensity":160,"notes":""}],"hideScent":false,"SendRateInternal":1,"BurstCountInternal":3},)"
    R"("intensity":0.6,"duration":2,"timeStamp":1}],"MediaType":0,"CategoryType":7,"DateCreated":"03/09/2025",)"
    R"("MediaFileName":"Forest_Stream","MediaFileExtension":".mp4",)"
    R"("MediaDirectory":"Assets/Streaming Assets/MediaLibraryAssets/Videos/Forest_Stream.mp4","IsPublished":false,)"
    R"("username":"Ada","userContent":true}],"UserScents":[],"BookmarkedScenes":[],"PublishedScenes":[]})";

TEST_F(AdminAppScreenTest, EditingASavedSceneOpensTheTimelineWithItsClipAndBlocksAndMatchesItsGolden) {
    std::ofstream(dir_ / "data" / "UserScenes.dat") << kTwoCueScene;
    RunOptions options = Options("Timeline");
    options.pairFirst = true;
    // Sets the script and answers paths in options, so it must come before RunApp, and
    // Answers(options) then reads the file belonging to these steps.
    testing::FollowQaSteps(options, dir_, "timeline", testing::OpenTheFirstSavedSceneOnTheTimeline());
    engine::ScopedLogCapture log;
    ASSERT_EQ(RunApp(options), 0);
    EXPECT_EQ(Answers(options).find(R"("success":false)"), std::string::npos) << Answers(options);
    // The save file holds a single scene, and the log gives it as 0.
    EXPECT_TRUE(log->Contains("CURRENT SCENE 0"));
    SCOPED_TRACE("frame " + options.capturePath);
    testing::ExpectMatchesGolden(options.capturePath, "AdminAppTimeline", 1080, 2340);
}

// Runs the script's lines and returns one answer a line.
std::vector<nlohmann::json> RunScript(RunOptions& options, const std::filesystem::path& dir, const std::vector<std::string>& lines) {
    // The name "steps" is the same for each call, so a second call in one test reuses the first
    // one's files. A caller that needs the first answers keeps the returned vector, not the file.
    testing::FollowQaSteps(options, dir, "steps", lines);
    std::vector<nlohmann::json> answers;
    // A failed run gives an empty list. Callers compare the number of answers with the number of
    // steps first, so the failure stops them there and not at an index out of range.
    if (RunApp(options) != 0) return answers;
    for (const std::string& line : engine::text::Split(Answers(options), "\n", true)) answers.push_back(nlohmann::json::parse(line));
    return answers;
}


TEST_F(AdminAppScreenTest, ANewSceneEmptiesTheEditorAndItsAddMediaButtonOpensTheMediaLibrary) {
    std::ofstream(dir_ / "data" / "UserScenes.dat") << kTwoCueScene;
    RunOptions options = Options("NewScene");
    options.pairFirst = true;
    std::vector<std::string> lines = testing::OpenTheFirstSavedSceneOnTheTimeline();
    // Marks where this test's own steps begin, so the checks below count from it and stay right if
    // the shared opening steps change in number. The offsets are those of the list below: +0 is
    // the first look for "Cedar Night", +4 the second one after CreateSceneButton, +8 the look for
    // AddMediaButton.
    const size_t opened = lines.size();
    // Both "Cedar Night" and the add-media button are looked at before the new scene is made. That
    // gives the later checks their meaning: the block was there and then went, and the button was
    // hidden and can then be clicked.
    for (const char* line : {R"({"op":"assert_visible","target":{"text":"Cedar Night"}})",
                             R"({"op":"assert_visible","target":{"name":"timelineAddMediaButton"}})",
                             R"({"op":"click","target":{"name":"CreateSceneButton"}})",
                             R"({"op":"advance","seconds":0.5})",
                             R"({"op":"assert_visible","target":{"text":"Cedar Night"}})",
                             R"({"op":"assert_visible","target":{"name":"Empty Label"}})",
                             R"({"op":"click","target":{"name":"timelineAddMediaButton"}})",
                             R"({"op":"advance","seconds":1})",
                             R"({"op":"assert_visible","target":{"name":"AddMediaButton"}})"})
        lines.emplace_back(line);
    const auto answers = RunScript(options, dir_, lines);
    ASSERT_EQ(answers.size(), lines.size()) << Answers(options);
    // Uses ASSERT, since nothing after this means much if the saved scene never opened on the
    // Timeline.
    for (size_t i = 0; i < opened; ++i) ASSERT_TRUE(answers[i]["success"].get<bool>()) << answers[i].dump();
    EXPECT_TRUE(answers[opened]["success"].get<bool>()) << "the saved scene's block shows: " << answers[opened].dump();
    EXPECT_FALSE(answers[opened + 1]["success"].get<bool>()) << "no add-media while a clip is loaded";
    EXPECT_TRUE(answers[opened + 2]["success"].get<bool>()) << answers[opened + 2].dump();
    EXPECT_FALSE(answers[opened + 4]["success"].get<bool>()) << "the blocks are gone: " << answers[opened + 4].dump();
    EXPECT_TRUE(answers[opened + 5]["success"].get<bool>()) << "the media is cleared: " << answers[opened + 5].dump();
    EXPECT_TRUE(answers[opened + 6]["success"].get<bool>()) << answers[opened + 6].dump();
    EXPECT_TRUE(answers[opened + 8]["success"].get<bool>()) << "the media library shows: " << answers[opened + 8].dump();
}

TEST_F(AdminAppScreenTest, AClipAddedFromTheMediaLibraryToANewSceneIsSavedUnderItsTypedName) {
    std::ofstream(dir_ / "data" / "UserScenes.dat") << kTwoCueScene;
    RunOptions options = Options("SaveNewScene");
    options.pairFirst = true;
    std::vector<std::string> lines = testing::OpenTheFirstSavedSceneOnTheTimeline();
    // The new scene is made from an editor that already holds a saved one. That is the case where
    // a save could land on the old scene, and the checks at the end look for both.
    for (const char* line : {R"({"op":"click","target":{"name":"CreateSceneButton"}})",
                             R"({"op":"advance","seconds":0.5})",
                             R"({"op":"click","target":{"name":"timelineAddMediaButton"}})",
                             R"({"op":"advance","seconds":1})",
                             R"({"op":"click","target":{"name":"addToSceneButton"}})",
                             R"({"op":"advance","seconds":3})",
                             R"({"op":"click","target":{"name":"timelineSaveButton"}})",
                             R"({"op":"advance","seconds":0.5})",
                             R"({"op":"set_text","target":{"name":"sceneNameInput"},"value":"Morning Walk"})",
                             R"({"op":"click","target":{"name":"Save"}})",
                             R"({"op":"advance","seconds":0.5})",
                             R"({"op":"assert_visible","target":{"name":"sceneNameInput"}})"})
        lines.emplace_back(line);
    engine::ScopedLogCapture log;
    const auto answers = RunScript(options, dir_, lines);
    ASSERT_EQ(answers.size(), lines.size()) << Answers(options);
    // The last step is left out because it must be refused: the name field has to be gone after
    // the save. Writing i + 1 < size() avoids subtracting from an unsigned size, which would wrap
    // round for an empty list.
    for (size_t i = 0; i + 1 < answers.size(); ++i) ASSERT_TRUE(answers[i]["success"].get<bool>()) << i << " " << answers[i].dump();
    EXPECT_FALSE(answers.back()["success"].get<bool>()) << "the save pop-up closes: " << answers.back().dump();
    EXPECT_TRUE(log->Contains("Saving video"));
    const auto saved = engine::ReadFile(dir_ / "data" / "UserScenes.dat").value_or("");
    // The new scene stands first in the list and has no cues, as only a clip was added. The search
    // text runs from the list's opening bracket, so it checks position, name and empty cue list at
    // once.
    EXPECT_NE(saved.find(R"("UserScenes":[{"OMDSceneName":"Morning Walk","TimedOdors":[])"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Sunday Reset"), std::string::npos) << "the edited scene stays: " << saved;
}

// The Scent Creator's name field on a saved scent whose ingredients are out of channel order: the
// clear button empties it; a forbidden character typed is cut at once, the warning shows while the
// field shakes and then goes; the saved scent keeps its cassette; and the form the save leaves is
// that of a new scent: no name, every row at 0 with empty fields in the channels' own order.
TEST_F(AdminAppScreenTest, TheScentCreatorsNameGuardCutsAForbiddenCharacterAndASaveLeavesANewScentsForm) {
    // Citrus before Lavender is the saved order, which differs from the channel order: Citrus is
    // on channel 5. "Starter Pack" differs from the "Default" used in the other save files, so a
    // save that put in a default cassette would be noticed.
    std::ofstream(dir_ / "data" / "UserScenes.dat")
        << R"({"UserScenes":[],"UserScents":[{"cartridgeName":"Starter Pack","name":"Cedar Night","formulaDataList":[)"
           R"({"odor":"Citrus","intensity":153,"notes":"top"},{"odor":"Lavender","intensity":102,"notes":"base"}],)"
           R"("hideScent":false,"SendRateInternal":1,"BurstCountInternal":3}],"BookmarkedScenes":[],"PublishedScenes":[]})";
    RunOptions options = Options("ScentCreatorName");
    options.pairFirst = true;
    const std::string creator = "AdminApp/Screens/Screen_QorDemo/Panels/Scent Creator/";
    // The row's channel number is appended to this, and a child's name after that, as in "Channel
    // Row 5/Note Input/Text".
    const std::string rows = creator + "Slider Scroll/Viewport/scentSlidersParent/Channel Row ";
    // Looks up by full path because the rows have children of the same names, and a name alone
    // would not say which row is meant.
    const auto get = [](const std::string& path) { return R"({"op":"get_element","target":{"path":")" + path + R"("}})"; };
    // Types into the name field through the same step as a user's input, so the guard runs on it.
    // The text is not escaped and must hold no quote or backslash.
    const auto type = [](const std::string& text) {
        return R"({"op":"set_text","target":{"name":"_inputField"},"value":")" + text + R"("})";
    };
    // The numbers in the notes between the lines are indices into this list and so into the
    // answers. The checks below use them as they stand, so a step added here means renumbering
    // those checks.
    std::vector<std::string> lines = {R"({"op":"advance","seconds":8})", R"({"op":"click","target":{"name":"Nav My Scents"}})",
                                      R"({"op":"advance","seconds":1})", R"({"op":"click","target":{"name":"openScentButton"}})",
                                      R"({"op":"advance","seconds":1})",
                                      // 5: Citrus (channel 5) comes first while the scent is loaded.
                                      get(rows + "5"), get(rows + "0"),
                                      // 7
                                      R"({"op":"click","target":{"name":"ClearNameButton"}})", get(creator + "_inputField/Text"),
                                      R"({"op":"advance","seconds":2})",
                                      // 10
                                      type("Cedar Dusk!"), R"({"op":"advance","seconds":0.1})", get(creator + "_inputField"),
                                      get(creator + "_inputField/Text"), R"({"op":"assert_visible","target":{"name":"Name Warning"}})",
                                      // 15
                                      R"({"op":"advance","seconds":2})", get(creator + "_inputField"),
                                      R"({"op":"assert_visible","target":{"name":"Name Warning"}})",
                                      // 18
                                      type("Cedar Dusk"), R"({"op":"click","target":{"name":"saveButton"}})",
                                      R"({"op":"advance","seconds":1})",
                                      // 21
                                      get(creator + "_inputField/Text"), R"({"op":"assert_visible","target":{"name":"Name Warning"}})"};
    // The list has 23 steps so far, so the first row's queries start at index 23.
    const size_t firstRow = lines.size();
    // Three queries for each of the 16 rows: the row itself for its position, then its intensity,
    // then its note. That adds 48 steps, for 71 in all, the last being the note of row 15 at index
    // 70.
    for (int k = 0; k < 16; ++k) {
        lines.push_back(get(rows + std::to_string(k)));
        lines.push_back(get(rows + std::to_string(k) + "/Intensity Input"));
        lines.push_back(get(rows + std::to_string(k) + "/Note Input/Text"));
    }
    const auto answers = RunScript(options, dir_, lines);
    ASSERT_EQ(answers.size(), lines.size()) << Answers(options);
    // Steps 17 and 22 look for the name warning when it must not show: once after it has run its
    // time, and once after the save has emptied the field. They are the only two that must be
    // refused.
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i]["success"].get<bool>(), i != 17 && i != 22) << i << " " << answers[i].dump();
    // These three read a field of one answer by its index. They serve only get_element steps,
    // because other answers need not hold an element.
    const auto top = [&](size_t i) { return answers[i]["element"]["screenRect"].value("topLeftY", 0.0); };
    const auto left = [&](size_t i) { return answers[i]["element"]["screenRect"].value("x", 0.0); };
    // The fallback is "?" and not an empty text, so an answer without a text can't pass where an
    // empty field is expected.
    const auto text = [&](size_t i) { return answers[i]["element"].value("text", std::string("?")); };
    // Index 5 asked for row 5 and index 6 for row 0. A smaller top value is higher on the screen,
    // so the Citrus row lies above the row of channel 0.
    EXPECT_LT(top(5), top(6)) << "the loaded scent's first ingredient leads";
    EXPECT_EQ(text(8), "") << "the clear button";
    EXPECT_EQ(text(13), "Cedar Dusk") << "the typed ! is cut";
    // The first position is taken 0.1 s after the forbidden character and the second one 2 s
    // later, at rest. The test needs only that they differ, not by how much.
    EXPECT_NE(left(12), left(16)) << "the field shakes while the warning shows";
    EXPECT_FALSE(answers[17]["success"].get<bool>()) << "the warning goes";
    EXPECT_EQ(text(21), "");
    EXPECT_FALSE(answers[22]["success"].get<bool>()) << "no warning for the name the save emptied";
    for (int k = 0; k < 16; ++k) {
        // Row k's three answers start at 23 + 3k: row 2 starts at 29, with its intensity at 30,
        // its note at 31 and the row above it at 26.
        const size_t at = firstRow + 3 * static_cast<size_t>(k);
        SCOPED_TRACE("row " + std::to_string(k));
        // Row 0 has none above it to compare with; index 20 is a time step and has no position.
        if (k > 0) {
            EXPECT_LT(top(at - 3), top(at)) << "rows in channel order";
        }
        EXPECT_EQ(text(at + 1), "0");
        EXPECT_EQ(text(at + 2), "");
    }
    // Parsed after the run, with an empty object if the file can't be read. The list is then null
    // with size 0, so the size check fails cleanly instead of the parser throwing.
    const auto saved = nlohmann::json::parse(engine::ReadFile(dir_ / "data" / "UserScenes.dat").value_or("{}"))["UserScents"];
    // Still one scent: the save changed the loaded scent under its new name and did not add a
    // second.
    ASSERT_EQ(saved.size(), 1u) << saved.dump();
    EXPECT_EQ(saved[0]["name"], "Cedar Dusk");
    EXPECT_EQ(saved[0]["cartridgeName"], "Starter Pack");
}

// The scene save pop-up's Save waits for a name; a forbidden character is cut with a warning.
TEST_F(AdminAppScreenTest, TheSceneSavePopUpsSaveWaitsForANameWithinTheAllowedCharacters) {
    std::ofstream(dir_ / "data" / "UserScenes.dat") << kTwoCueScene;
    RunOptions options = Options("SaveSceneName");
    options.pairFirst = true;
    std::vector<std::string> lines = testing::OpenTheFirstSavedSceneOnTheTimeline();
    // The refused steps are counted from here, past the shared opening steps.
    const size_t at = lines.size();
    // In the steps from here, +8 tries Save with no name, +9 types "Walk?", +10 reads the field,
    // +12 tries Save while the warning shows, +14 looks for the warning after 2 s, and +16 tries
    // Save with a good name.
    for (const char* line : {R"({"op":"click","target":{"name":"CreateSceneButton"}})",
                             R"({"op":"advance","seconds":0.5})",
                             R"({"op":"click","target":{"name":"timelineAddMediaButton"}})",
                             R"({"op":"advance","seconds":1})",
                             R"({"op":"click","target":{"name":"addToSceneButton"}})",
                             R"({"op":"advance","seconds":3})",
                             R"({"op":"click","target":{"name":"timelineSaveButton"}})",
                             R"({"op":"advance","seconds":0.5})",
                             R"({"op":"assert_clickable","target":{"name":"Save"}})",
                             R"({"op":"set_text","target":{"name":"sceneNameInput"},"value":"Walk?"})",
                             R"({"op":"get_element","target":{"path":"AdminApp/Screens/Screen_QorDemo/Popups/savePopUp/Sheet/sceneNameInput/Text"}})",
                             R"({"op":"assert_visible","target":{"name":"sceneNameWarning"}})",
                             R"({"op":"assert_clickable","target":{"name":"Save"}})",
                             R"({"op":"advance","seconds":2})",
                             R"({"op":"assert_visible","target":{"name":"sceneNameWarning"}})",
                             R"({"op":"set_text","target":{"name":"sceneNameInput"},"value":"Morning Walk"})",
                             R"({"op":"assert_clickable","target":{"name":"Save"}})"})
        lines.emplace_back(line);
    const auto answers = RunScript(options, dir_, lines);
    ASSERT_EQ(answers.size(), lines.size()) << Answers(options);
    // Save is refused at +12 although the field already reads "Walk": a name is there, but the
    // warning is still up. The refusal at +14 is the warning itself having gone.
    const std::vector<size_t> refused = {at + 8, at + 12, at + 14};
    for (size_t i = 0; i < answers.size(); ++i) {
        // A step should succeed exactly when its index is not in the list, so this one loop checks
        // both the steps that must work and the three that must not.
        const bool expected = std::find(refused.begin(), refused.end(), i) == refused.end();
        EXPECT_EQ(answers[i]["success"].get<bool>(), expected) << i << " " << answers[i].dump();
    }
    EXPECT_EQ(answers[at + 10]["element"].value("text", std::string("?")), "Walk");
}

TEST_F(AdminAppScreenTest, ConfirmingASceneCardsDeleteRemovesItFromMyScenesAndTheSaveFile) {
    std::ofstream(dir_ / "data" / "UserScenes.dat") << kTwoCueScene;
    RunOptions options = Options("DeleteScene");
    // The scene's card is looked for at index 3, before the delete, so that its absence at index
    // 10 shows a removal and not a panel that never listed it.
    const std::vector<std::string> lines = {
        R"({"op":"advance","seconds":1})",
        R"({"op":"click","target":{"name":"Nav My Scenes"}})",
        R"({"op":"advance","seconds":1})",
        R"({"op":"assert_visible","target":{"text":"Sunday Reset"}})",
        R"({"op":"click","target":{"name":"optionsModalButton"}})",
        R"({"op":"advance","seconds":0.5})",
        R"({"op":"click","target":{"name":"DeleteSceneConfirmationButton"}})",
        R"({"op":"advance","seconds":0.5})",
        R"({"op":"click","target":{"name":"DeleteSceneButton"}})",
        R"({"op":"advance","seconds":0.5})",
        R"({"op":"assert_visible","target":{"text":"Sunday Reset"}})",
        R"({"op":"assert_visible","target":{"text":"Delete this scene?"}})",
    };
    const auto answers = RunScript(options, dir_, lines);
    ASSERT_EQ(answers.size(), lines.size()) << Answers(options);
    // The first ten steps lead up to and through the delete, and one failing there makes the rest
    // meaningless, so they stop the test. The two steps after them must be refused.
    for (size_t i = 0; i < 10; ++i) ASSERT_TRUE(answers[i]["success"].get<bool>()) << i << " " << answers[i].dump();
    EXPECT_FALSE(answers[10]["success"].get<bool>()) << "the deleted scene's card is gone: " << answers[10].dump();
    EXPECT_FALSE(answers[11]["success"].get<bool>()) << "the modal closes: " << answers[11].dump();
    const auto saved = engine::ReadFile(dir_ / "data" / "UserScenes.dat").value_or("");
    EXPECT_EQ(saved.find("Sunday Reset"), std::string::npos) << saved;
    // Together with the check above, this shows that the scene is gone and that the file still
    // holds its scene list as an empty array.
    EXPECT_NE(saved.find(R"("UserScenes":[])"), std::string::npos) << saved;
}

// Turned to landscape, a scene card's options pop-up lies wholly in the list above the footer: each
// option takes a click there, and Edit opens the scene on the Timeline.
TEST_F(AdminAppScreenTest, InLandscapeASceneCardsOptionsCanBeClickedAndEditOpensTheTimeline) {
    std::ofstream(dir_ / "data" / "UserScenes.dat") << kTwoCueScene;
    RunOptions options = Options("LandscapeOptions");
    // Width before height: the other tests' 1080 by 2340 frame turned on its side. No golden is
    // compared here; the clicks are the check.
    options.screen = std::pair{2340, 1080};
    std::vector<std::string> lines = {R"({"op":"advance","seconds":8})", R"({"op":"click","target":{"name":"Nav My Scenes"}})",
                                      R"({"op":"advance","seconds":1})", R"({"op":"click","target":{"name":"optionsModalButton"}})",
                                      R"({"op":"advance","seconds":0.5})"};
    // The options are addressed by full path because their names are not unique in the app: the
    // Scent Creator also has a "saveButton".
    const std::string modal = "AdminApp/Screens/Screen_QorDemo/Panels/My Scenes (New)/toggleOneContent/Scroll/Viewport/"
                              "MySceneLibraryUI/myScenePreviewElement/myScenesModal/";
    // assert_clickable only asks whether a click would land and does not perform it. That is why
    // delete and publish can be tried here and the pop-up is still open for the real click on
    // Edit.
    for (const char* option : {"publishButton", "editButton", "saveButton", "DeleteSceneConfirmationButton"})
        lines.push_back(R"({"op":"assert_clickable","target":{"path":")" + modal + option + R"("}})");
    // "Cedar Night" is the name of a cue in the scene, so seeing it after the click means the
    // Timeline has its blocks.
    for (const char* line : {R"({"op":"click","target":{"name":"editButton"}})", R"({"op":"advance","seconds":3})",
                             R"({"op":"assert_visible","target":{"text":"Cedar Night"}})"})
        lines.emplace_back(line);
    engine::ScopedLogCapture log;
    const auto answers = RunScript(options, dir_, lines);
    ASSERT_EQ(answers.size(), lines.size()) << Answers(options);
    for (size_t i = 0; i < answers.size(); ++i) EXPECT_TRUE(answers[i]["success"].get<bool>()) << i << " " << answers[i].dump();
    EXPECT_TRUE(log->Contains("CURRENT SCENE 0"));
}

// Turned to landscape, the Timeline of a saved scene keeps everything on screen and clear of the
// no-device banner: the video's full-screen button, the blocks, play and the bottom buttons each take
// a click there; a block opens the creator tools, whose buttons are clear of the banner too, and Save
// asks to overwrite.
TEST_F(AdminAppScreenTest, InLandscapeTheTimelinesVideoBlocksPlayAndSaveAreOnScreenAndTakeAClick) {
    std::ofstream(dir_ / "data" / "UserScenes.dat") << kTwoCueScene;
    RunOptions options = Options("LandscapeTimeline");
    // The run is not paired, so the no-device banner is up and takes its share of the low screen.
    // That is the tight case this test is for.
    options.screen = std::pair{2340, 1080};
    std::vector<std::string> lines = testing::OpenTheFirstSavedSceneOnTheTimeline();
    // Targets are given as JSON objects because the blocks are found by their text and the buttons
    // by their name. The banner, noConnectionUI, is in the list too, which shows that it was on
    // screen while the others were tried.
    for (const char* target : {R"({"name":"fullscreenButton"})", R"({"text":"Cedar Night"})", R"({"text":"Rain Walk"})",
                               R"({"name":"MediaPlaybackButton"})",
                               R"({"name":"timelineCancelButton"})", R"({"name":"CreateSceneButton"})",
                               R"({"name":"timelineSaveButton"})", R"({"name":"noConnectionUI"})"})
        lines.push_back(std::string(R"({"op":"assert_clickable","target":)") + target + "}");
    // The creator tools are closed by their cancel button before Save is tapped, so Save is tried
    // from the plain Timeline. The pop-up's Overwrite button is only tested for a click, so the
    // saved scene is left as it was.
    for (const char* line : {R"({"op":"click","target":{"text":"Rain Walk"}})", R"({"op":"advance","seconds":1})",
                             R"({"op":"assert_clickable","target":{"name":"scentRemoveButton"}})",
                             R"({"op":"assert_clickable","target":{"name":"scentModalCancelButton"}})",
                             R"({"op":"click","target":{"name":"scentModalCancelButton"}})", R"({"op":"advance","seconds":1})",
                             R"({"op":"click","target":{"name":"timelineSaveButton"}})", R"({"op":"advance","seconds":0.5})",
                             R"({"op":"assert_clickable","target":{"name":"Overwrite"}})"})
        lines.emplace_back(line);
    const auto answers = RunScript(options, dir_, lines);
    ASSERT_EQ(answers.size(), lines.size()) << Answers(options);
    for (size_t i = 0; i < answers.size(); ++i) EXPECT_TRUE(answers[i]["success"].get<bool>()) << i << " " << answers[i].dump();
}

TEST_F(AdminAppScreenTest, TheEditorsVideoOpensFullScreenAndItsCloseButtonBringsItBack) {
    std::ofstream(dir_ / "data" / "UserScenes.dat") << kTwoCueScene;
    RunOptions options = Options("EditorFullScreen");
    options.pairFirst = true;
    std::vector<std::string> lines = testing::OpenTheFirstSavedSceneOnTheTimeline();
    // BlackBackground is looked for twice, once in full screen and once after the close button.
    // Time Slider at the end shows that the editor is back, and not just that the backdrop went.
    for (const char* line : {R"({"op":"click","target":{"name":"fullscreenButton"}})", R"({"op":"advance","seconds":0.5})",
                             R"({"op":"assert_visible","target":{"name":"BlackBackground"}})",
                             R"({"op":"click","target":{"name":"FullscreenMediaCloseButton"}})",
                             R"({"op":"advance","seconds":0.5})",
                             R"({"op":"assert_visible","target":{"name":"BlackBackground"}})",
                             R"({"op":"assert_visible","target":{"name":"Time Slider"}})"})
        lines.emplace_back(line);
    testing::FollowQaSteps(options, dir_, "editor-fullscreen", lines);
    ASSERT_EQ(RunApp(options), 0);
    std::vector<nlohmann::json> answers;
    for (const std::string& line : engine::text::Split(Answers(options), "\n", true)) answers.push_back(nlohmann::json::parse(line));
    // Seven opening steps and the seven added here. The indices below are fixed numbers, so a
    // change in the shared opening steps means changing 14, 12 and 13 together.
    ASSERT_EQ(answers.size(), 14u) << Answers(options);
    for (size_t i = 0; i < 12; ++i) EXPECT_TRUE(answers[i]["success"].get<bool>()) << answers[i].dump();
    // Index 12 is the second look for the backdrop and must be refused; index 13, the slider, must
    // succeed.
    EXPECT_FALSE(answers[12]["success"].get<bool>()) << "the backdrop is gone: " << answers[12].dump();
    EXPECT_TRUE(answers[13]["success"].get<bool>()) << answers[13].dump();
}

TEST_F(AdminAppScreenTest, ASceneCardsPreviewPlaysItFullScreenWithItsCuesAndMatchesItsGolden) {
    std::ofstream(dir_ / "data" / "UserScenes.dat") << kTwoCueScene;
    RunOptions options = Options("Fullscreen");
    options.pairFirst = true;
    // Records the frames that pass between app and device, so that the cues can be checked as the
    // device received them.
    options.deviceLog = (dir_ / "device.jsonl").string();
    const auto script = dir_ / "fullscreen.jsonl";
    // The controls fade out after the start; a tap on the picture brings them back.
    std::ofstream(script) << R"({"op":"advance","seconds":8})" << "\n"
                          << R"({"op":"click","target":{"name":"Nav My Scenes"}})" << "\n"
                          << R"({"op":"advance","seconds":1})" << "\n"
                          << R"({"op":"click","target":{"name":"previewMediaButton"}})" << "\n"
                          << R"({"op":"advance","seconds":3.5})" << "\n"
                          << R"({"op":"click","target":{"name":"backgroundButton"}})" << "\n"
                          << R"({"op":"advance","seconds":1})" << "\n";
    options.qaScript = script.string();
    options.qaOut = (dir_ / "fullscreen-answers.jsonl").string();
    ASSERT_EQ(RunApp(options), 0);
    EXPECT_EQ(Answers(options).find(R"("success":false)"), std::string::npos) << Answers(options);
    // Odor frames (type 20) reach the device: the first cue's formula byte 200, then the second's 160.
    std::vector<std::string> odors;
    for (const std::string& line : engine::text::Split(engine::ReadFile(options.deviceLog).value_or(""), "\n", true)) {
        const auto entry = nlohmann::json::parse(line);
        const std::string bytes = entry.value("bytes", "");
        // The bytes are written as hex, two digits each: "14" is 20, the odor type, and digits 8
        // to 11 are the fifth and sixth bytes. Only received frames count, as the log has a
        // direction for each entry.
        if (entry.value("direction", "") == "received" && bytes.starts_with("e314")) odors.push_back(bytes.substr(8, 4));
    }
    // Guards front() and back(), and asks for more than one frame per cue at least once over the
    // scene's three seconds.
    ASSERT_GE(odors.size(), 3u);
    // Hex c8 is 200, the formula's own intensity. Scaling by the cue's 0.8 would give 160, which
    // is a0 and would look like the second cue.
    EXPECT_EQ(odors.front(), "04c8");
    // Hex a0 is 160, again unscaled; 0.6 x 160 would be 96, or 60 in hex. The last frame belonging
    // to the second cue shows that playback moved on to it.
    EXPECT_EQ(odors.back(), "04a0");
    SCOPED_TRACE("frame " + options.capturePath);
    testing::ExpectMatchesGolden(options.capturePath, "AdminAppFullscreenPlayback", 1080, 2340);
}

// A kill mid-save leaves the atomic writes' temporaries beside the save file and its backup; the
// next start removes them (a live process's are left alone) and loads the save file as it was.
TEST_F(AdminAppScreenTest, AStartRemovesTheTemporariesAKilledSaveLeftBehind) {
    WriteSaveFile();
    // Above the kernel's largest process id: a process that cannot be running.
    const int gone = std::stoi(engine::ReadFile("/proc/sys/kernel/pid_max").value_or("4194304")) + 1;
    const auto data = dir_ / "data";
    // One temporary for the save file and one for its backup, as both names have to be recognised.
    // The process id stands between ".tmp." and the last number.
    const std::vector<std::string> leftovers = {"UserScenes.dat.tmp." + std::to_string(gone) + ".0",
                                                "UserScenes.dat.bak.tmp." + std::to_string(gone) + ".3"};
    // The content is cut off in the middle of a list, so it would not parse if the app took it for
    // a save file.
    for (const auto& name : leftovers) std::ofstream(data / name) << "{\"UserScenes\":[";
    // The app runs inside the test's process, so the test's own id is certain to belong to a live
    // process during the run.
    const std::string live = "UserScenes.dat.bak.tmp." + std::to_string(::getpid()) + ".0";
    std::ofstream(data / live) << "{";
    RunOptions options = Options("leftovers");
    options.forSeconds = 1;
    engine::ScopedLogCapture log;
    ASSERT_EQ(RunApp(options), 0);
    for (const auto& name : leftovers) EXPECT_FALSE(std::filesystem::exists(data / name)) << name;
    EXPECT_TRUE(std::filesystem::exists(data / live)) << "a running process's write is left alone";
    // Compares the whole file with the text written, so it also fails if the start merely rewrote
    // the same data in another layout.
    EXPECT_EQ(engine::ReadFile(data / "UserScenes.dat"), kSaveFile);
    EXPECT_TRUE(log->Contains("Loading finished"));
}

// Switching the editor between video and audio removes every block, and overwriting then stores
// a scene without its clip and scents: each asks first, and a cancel keeps everything.
TEST_F(AdminAppScreenTest, TheMediaSwitchAndAnOverwriteThatLosesTheScenesClipAndScentsAskFirst) {
    // Both rounds share these 16 steps. The switch is asked for twice: the first is cancelled and
    // the block must still show at +5, the second is confirmed and the block must be gone at +10.
    // Saving then leads to the second question, read at +15, which is left open for the steps that
    // follow.
    const std::vector<std::string> ask = {
        R"({"op":"click","target":{"name":"SelectTimelineMediaButton"}})",
        R"({"op":"advance","seconds":0.5})",
        R"({"op":"get_element","target":{"name":"NoticeText"}})",
        R"({"op":"click","target":{"name":"NoticeCancelButton"}})",
        R"({"op":"advance","seconds":0.5})",
        R"({"op":"assert_visible","target":{"text":"Cedar Night"}})",
        R"({"op":"click","target":{"name":"SelectTimelineMediaButton"}})",
        R"({"op":"advance","seconds":0.5})",
        R"({"op":"click","target":{"name":"NoticeOkButton"}})",
        R"({"op":"advance","seconds":1})",
        R"({"op":"assert_visible","target":{"text":"Cedar Night"}})",
        R"({"op":"click","target":{"name":"timelineSaveButton"}})",
        R"({"op":"advance","seconds":0.5})",
        R"({"op":"click","target":{"name":"Overwrite"}})",
        R"({"op":"advance","seconds":0.5})",
        R"({"op":"get_element","target":{"name":"NoticeText"}})",
    };
    const std::vector<std::string> cancel = {R"({"op":"click","target":{"name":"NoticeCancelButton"}})",
                                             R"({"op":"advance","seconds":0.5})"};
    const std::vector<std::string> overwrite = {R"({"op":"click","target":{"name":"NoticeOkButton"}})",
                                                R"({"op":"advance","seconds":0.5})"};
    // The cancelled round proves that the confirmed one's result comes from the answer to the last
    // question, as the steps before it are the same.
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "overwrite" : "cancel");
        // Each round starts from the full scene again, so the second does not depend on what the
        // first left in the file.
        std::ofstream(dir_ / "data" / "UserScenes.dat") << kTwoCueScene;
        RunOptions options = Options(confirmed ? "MediaSwitchOverwrite" : "MediaSwitchCancel");
        options.pairFirst = true;
        std::vector<std::string> lines = testing::OpenTheFirstSavedSceneOnTheTimeline();
        const size_t at = lines.size();
        lines.insert(lines.end(), ask.begin(), ask.end());
        // Each ending has two steps, so the offsets from at are the same in both rounds and one
        // set of checks serves them.
        const auto& last = confirmed ? overwrite : cancel;
        lines.insert(lines.end(), last.begin(), last.end());
        const auto answers = RunScript(options, dir_, lines);
        ASSERT_EQ(answers.size(), lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            // Step +10 looks for the block after the confirmed switch and must be refused, so it
            // is skipped here and checked on its own below.
            if (i == at + 10) continue;
            EXPECT_TRUE(answers[i]["success"].get<bool>()) << i << " " << answers[i].dump();
        }
        // The number in the text comes from the scene: it has two cues, and both would be lost.
        EXPECT_NE(answers[at + 2].dump().find("removes the 2 scents"), std::string::npos) << answers[at + 2].dump();
        EXPECT_FALSE(answers[at + 10]["success"].get<bool>()) << "the switch removed the blocks";
        EXPECT_NE(answers[at + 15].dump().find("no video or audio and no scents"), std::string::npos) << answers[at + 15].dump();
        const auto saved = nlohmann::json::parse(engine::ReadFile(dir_ / "data" / "UserScenes.dat").value_or("{}"));
        ASSERT_EQ(saved["UserScenes"].size(), 1u);
        // After a cancel the two cues are still in the file, although the editor had already
        // dropped them; after an overwrite none are left.
        EXPECT_EQ(saved["UserScenes"][0]["TimedOdors"].size(), confirmed ? 0u : 2u);
        // The scene starts with MediaType 0 and is stored with 1 once the switch has been saved.
        EXPECT_EQ(saved["UserScenes"][0]["MediaType"], confirmed ? 1 : 0);
    }
}

// From the editor's scent choice to the user's scent library, whose edit switch shows the cards'
// delete buttons: a confirmed delete removes that scent from the save file at once, and the
// library's back button returns to the editor.
TEST_F(AdminAppScreenTest, TheScentLibrarysEditSwitchDeletesASavedScentAndLeadsBack) {
    // Joins the two save files: the scene with cues, needed to open the Timeline, and the two
    // scents of the other one, since this scene's own file has no saved scents.
    auto save = nlohmann::json::parse(kTwoCueScene);
    save["UserScents"] = nlohmann::json::parse(kSaveFile)["UserScents"];
    std::ofstream(dir_ / "data" / "UserScenes.dat") << save.dump();
    RunOptions options = Options("DeleteScent");
    options.pairFirst = true;
    std::vector<std::string> lines = testing::OpenTheFirstSavedSceneOnTheTimeline();
    const size_t at = lines.size();
    // The delete button is looked for at +4, before the edit switch, and must be refused there.
    // The name is read at +7, before the delete, because the card is gone afterwards.
    for (const char* line : {R"({"op":"click","target":{"name":"scentAddInstructionButton"}})",
                             R"({"op":"advance","seconds":0.5})",
                             R"({"op":"click","target":{"name":"scentSelectionButton"}})",
                             R"({"op":"advance","seconds":1})",
                             R"({"op":"assert_visible","target":{"name":"deleteButton"}})",
                             R"({"op":"click","target":{"name":"EditUserScentsButton"}})",
                             R"({"op":"advance","seconds":0.5})",
                             R"({"op":"get_element","target":{"name":"scentName"}})",
                             R"({"op":"click","target":{"name":"deleteButton"}})",
                             R"({"op":"advance","seconds":0.5})",
                             R"({"op":"click","target":{"name":"Delete"}})",
                             R"({"op":"advance","seconds":0.5})",
                             R"({"op":"click","target":{"name":"ScentLibraryBackButton"}})",
                             R"({"op":"advance","seconds":1})",
                             R"({"op":"assert_visible","target":{"name":"Time Slider"}})"})
        lines.emplace_back(line);
    const auto answers = RunScript(options, dir_, lines);
    ASSERT_EQ(answers.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        // Step +4 is the one that must be refused; it has its own check below.
        if (i == at + 4) continue;
        EXPECT_TRUE(answers[i]["success"].get<bool>()) << i << " " << answers[i].dump();
    }
    EXPECT_FALSE(answers[at + 4]["success"].get<bool>()) << "no delete button before the edit switch";
    // Takes the name from the screen, so the test does not depend on which scent the library lists
    // first. It does need "scentName" and "deleteButton" to be found on the same card.
    const std::string deleted = answers[at + 7]["element"]["text"].get<std::string>();
    const auto saved = nlohmann::json::parse(engine::ReadFile(dir_ / "data" / "UserScenes.dat").value_or("{}"));
    // Two scents less one. The size check also keeps the index on the next line within the list.
    ASSERT_EQ(saved["UserScents"].size(), 1u) << saved.dump();
    EXPECT_NE(saved["UserScents"][0]["name"], deleted);
}

// The playhead takes taps: away from any block the tools offer a new scent, on the first block
// they edit it, and the play loop then starts there (Cedar at 0.8 x 200, then Rain at 0.6 x 160).
TEST_F(AdminAppScreenTest, ThePlayheadIsScrubbedToTheFirstBlockAndPlayStartsThere) {
    std::ofstream(dir_ / "data" / "UserScenes.dat") << kTwoCueScene;
    RunOptions options = Options("Scrub");
    options.pairFirst = true;
    std::vector<std::string> lines = testing::OpenTheFirstSavedSceneOnTheTimeline();
    // The test makes two runs. This first one opens the Timeline only to learn where the slider
    // lies on screen, as a tap needs coordinates and they depend on the layout.
    lines.emplace_back(R"({"op":"get_element","target":{"name":"Time Slider"}})");
    auto answers = RunScript(options, dir_, lines);
    ASSERT_EQ(answers.size(), lines.size());
    const auto box = answers.back()["element"]["screenRect"];
    ASSERT_TRUE(box.is_object()) << answers.back().dump();
    // Turns a share of the slider's width into a tap on its middle line. With a slider at x 100
    // and 800 wide, 0.6 gives x 580 and 0.01 gives x 108.
    const auto tapAt = [&](double fraction) {
        const double x = box["x"].get<double>() + fraction * box["width"].get<double>();
        return R"({"op":"tap","x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(box["centerY"].get<double>()) + "}";
    };
    // Takes the measuring step off again, so the second run repeats just the opening steps and
    // both runs reach the same layout.
    lines.pop_back();
    const size_t at = lines.size();
    // The tap at 0.6 goes first and the one at 0.01 second, because play starts from where the
    // playhead was left. The label is read after each tap, at +2 and +5, and play is pressed at
    // +6.
    for (const std::string& line : {tapAt(0.6), std::string(R"({"op":"advance","seconds":0.5})"),
                                    std::string(R"({"op":"get_element","target":{"name":"scentInstructionButtonStateLabel"}})"),
                                    tapAt(0.01), std::string(R"({"op":"advance","seconds":0.5})"),
                                    std::string(R"({"op":"get_element","target":{"name":"scentInstructionButtonStateLabel"}})"),
                                    std::string(R"({"op":"click","target":{"name":"MediaPlaybackButton"}})"),
                                    std::string(R"({"op":"advance","seconds":2.5})")})
        lines.push_back(line);
    // Set only now, so the log read below holds the frames of the second run.
    options.deviceLog = (dir_ / "scrub-device.jsonl").string();
    answers = RunScript(options, dir_, lines);
    ASSERT_EQ(answers.size(), lines.size());
    for (const auto& answer : answers) EXPECT_TRUE(answer["success"].get<bool>()) << answer.dump();
    EXPECT_EQ(answers[at + 2]["element"]["text"], "+ ADD SCENT") << "no block under the playhead";
    EXPECT_EQ(answers[at + 5]["element"]["text"], "+ EDIT SCENT") << "the first block under the playhead";
    const auto runs = testing::DistinctOdorRuns(testing::ReceivedOdorFrames(options.deviceLog));
    ASSERT_FALSE(runs.empty());
    // Cedar at 160 is the first cue with its intensity applied. Only the first entry is compared,
    // since the point is where play begins.
    EXPECT_EQ(runs.front(), (testing::OdorCommands{{"Cedar", 160}}));
}

// The reset page names the code it asks for; typed, it empties the user's scenes and scents.
TEST_F(AdminAppScreenTest, TheResetPageNamesItsCodeAndTheCodeResets) {
    WriteSaveFile();
    RunOptions options = Options("Reset");
    // Taken from the app's own constant, so the test keeps following the code if it is changed.
    const std::string code = std::to_string(admin::EmailSender::Passcode);
    // Step 5 reads the page's text before the code is typed, so the code is checked as something
    // the page shows and not as an echo of the input.
    const std::vector<std::string> lines = {
        R"({"op":"advance","seconds":1})",
        R"({"op":"click","target":{"name":"Nav Settings"}})",
        R"({"op":"advance","seconds":1})",
        R"({"op":"click","target":{"name":"OpenResetModalButton"}})",
        R"({"op":"advance","seconds":0.5})",
        R"({"op":"get_element","target":{"name":"subheader"}})",
        R"({"op":"set_text","target":{"name":"inputField"},"value":")" + code + R"("})",
        R"({"op":"click","target":{"name":"confirmButton"}})",
        R"({"op":"advance","seconds":0.5})",
    };
    const auto answers = RunScript(options, dir_, lines);
    ASSERT_EQ(answers.size(), lines.size());
    for (const auto& answer : answers) EXPECT_TRUE(answer["success"].get<bool>()) << answer.dump();
    // Index 5 is the subheader's answer. The code may stand anywhere in the text, so the wording
    // around it can change.
    EXPECT_NE(answers[5]["element"]["text"].get<std::string>().find(code), std::string::npos) << answers[5].dump();
    const auto saved = nlohmann::json::parse(engine::ReadFile(dir_ / "data" / "UserScenes.dat").value_or("{}"));
    // The save file started with two scenes and two scents, so empty lists here are the work of
    // the reset.
    EXPECT_TRUE(saved["UserScenes"].empty()) << saved.dump();
    EXPECT_TRUE(saved["UserScents"].empty()) << saved.dump();
}

}  // namespace
}  // namespace virel::app
