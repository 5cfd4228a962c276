// Imports into the older admin app through `virel run --scene AdminApp --pick-file`: scent files on
// My Scents and scene archives on My Scenes. What the save file holds after each, and what the
// user is told on screen when a file is refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/host/AppHost.h"
#include "platform/engine/Files.h"
#include "platform/engine/Text.h"
#include "tests/app/AdminSceneRecords.h"
#include "tests/app/DeviceLogFrames.h"
#include "tests/app/LiveQaScript.h"
#include "tests/app/PairedScreenRunTest.h"

namespace virel::app {
namespace {

class AdminImportRunTest : public testing::PairedScreenRunTest {
protected:
    // App time given to an archive's extraction worker, far more than it takes on a loaded machine.
    static constexpr double kWorkerBound = 60;

    void SetUp() override {
        PairedScreenRunTest::SetUp();
        options.pairFirst = false;
        options.firstScene = "AdminApp";
        options.gameLinkPort.reset();
    }
    std::filesystem::path File(const std::string& name, const std::string& content) {
        const auto path = dir / "in" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // Taps the panel's import button once per picked file, reading the notice after each. A scene
    // archive is extracted on a worker thread whose real time does not follow the virtual clock:
    // noticeAfterWorker advances frames until its notice shows (within a bound) before reading it.
    std::vector<nlohmann::json> Import(const std::string& tab, const std::string& button,
                                       const std::vector<std::filesystem::path>& files, bool noticeAfterWorker = false) {
        for (const auto& file : files) options.pickFiles.push_back(file.string());
        testing::LiveQaScript run(options, dir, "import");
        run.Do(R"({"op":"advance","seconds":1})");
        run.Do(R"({"op":"click","target":{"name":")" + tab + R"("}})");
        run.Do(R"({"op":"advance","seconds":1})");
        constexpr auto kNoticeText = R"({"op":"get_element","target":{"name":"NoticeText"}})";
        std::vector<nlohmann::json> notices;
        for ([[maybe_unused]] const auto& file : files) {
            run.Do(R"({"op":"click","target":{"name":")" + button + R"("}})");
            if (noticeAfterWorker) {
                run.AdvanceUntil(kNoticeText, kWorkerBound);
            } else {
                run.Do(R"({"op":"advance","seconds":0.5})");
            }
            const auto element = run.Ask(kNoticeText);
            // The notice's text when it shows; null when the import went through.
            const bool shown = testing::Succeeded(run.Ask(R"({"op":"click","target":{"name":"NoticeOkButton"}})"));
            notices.push_back(shown ? element["element"]["text"] : nlohmann::json());
        }
        EXPECT_EQ(run.Finish(), 0);
        return notices;
    }
    // A zip archive of these entries (name, bytes), entries at its root.
    std::filesystem::path Zip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
        const auto path = dir / "in" / name;
        const auto parts = dir / "zip-parts" / name;
        std::filesystem::create_directories(parts);
        std::filesystem::create_directories(path.parent_path());
        std::string script = "import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w') as z:\n";
        for (size_t i = 0; i < entries.size(); ++i) {
            std::ofstream(parts / std::to_string(i), std::ios::binary) << entries[i].second;
            script += "    z.write(sys.argv[2] + '/" + std::to_string(i) + "', '" + entries[i].first + "')\n";
        }
        std::ofstream(parts / "zip.py") << script;
        const std::string command = "/usr/bin/python3 '" + (parts / "zip.py").string() + "' '" + path.string() + "' '" + parts.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }
    nlohmann::json SaveFile() const {
        return nlohmann::json::parse(engine::ReadFile(std::filesystem::path(options.dataDir) / "UserScenes.dat").value_or("{}"));
    }
};

TEST_F(AdminImportRunTest, MalformedScentFilesAreRefusedOnScreenAndNothingCarriesOverBetweenImports) {
    const std::vector<std::filesystem::path> files = {
        File("pack.odor", "Forest Pack\n1\nCedar Walk\nCedar, 200, "),
        File("odd.csv", "Odd, Pine, 10, Moss"),
        File("empty.csv", ""),
        File("name-only.csv", "Solo"),
        File("pairs.csvi", "Tri, Pine, 10\n1.5\n2"),
        File("short.odor", "Pack\n2\nGarden\n"),
        File("mint.csv", "\xEF\xBB\xBFMint Lift, Mint, 120"),
        File("loud.json", R"({"name":"Loud","formulaDataList":[{"odor":"Rose","intensity":1e30}]})"),
    };
    const auto notices = Import("Nav My Scents", "ImportScentButton", files);
    ASSERT_EQ(notices.size(), files.size());
    for (size_t i : {0u, 6u, 7u}) EXPECT_TRUE(notices[i].is_null()) << files[i] << ": " << notices[i];
    for (size_t i = 1; i <= 5; ++i) {
        ASSERT_TRUE(notices[i].is_string()) << files[i];
        EXPECT_NE(notices[i].get<std::string>().find(files[i].filename().string()), std::string::npos) << notices[i];
    }
    const auto scents = SaveFile()["UserScents"];
    ASSERT_EQ(scents.size(), 3u) << scents.dump();
    // Newest first.
    EXPECT_EQ(scents[2]["name"], "Cedar Walk");
    EXPECT_EQ(scents[2]["cartridgeName"], "Forest Pack");
    EXPECT_EQ(scents[1]["name"], "Mint Lift") << "no byte-order mark";
    EXPECT_EQ(scents[1]["cartridgeName"], "") << "the .odor's cartridge does not carry over";
    EXPECT_EQ(scents[1]["formulaDataList"], nlohmann::json::parse(R"([{"odor":"Mint","intensity":120,"notes":""}])"));
    EXPECT_EQ(scents[0]["formulaDataList"][0]["intensity"], 255);
}

TEST_F(AdminImportRunTest, AnArchiveThatCannotBeImportedIsRefusedOnScreen) {
    const std::vector<std::filesystem::path> files = {
        File("notazip.omf", "plain text"),
        Zip("noscene.omf", {{"other.omd", "{}"}}),
        Zip("broken.omf", {{"broken.omd", "{not json"}}),
    };
    const auto notices = Import("Nav My Scenes", "AddSceneButton", files, true);
    ASSERT_EQ(notices.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        ASSERT_TRUE(notices[i].is_string()) << files[i];
        EXPECT_NE(notices[i].get<std::string>().find("could not be imported"), std::string::npos) << notices[i];
    }
    EXPECT_TRUE(SaveFile().value("UserScenes", nlohmann::json::array()).empty());
}

// An archive made on another device, with a clip of its own: the card shows the scene's own title,
// category, length, date and author, also after a restart, and its play sends the scene's cues.
TEST_F(AdminImportRunTest, AnArchiveWithItsOwnClipShowsItsOwnCardAndPlaysItsCues) {
    using testing::Channel;
    const nlohmann::json scene = {
        {"OMDSceneName", "Lake Dawn"},
        {"TimedOdors", nlohmann::json::array({testing::Cue("Calm", 0, 2, {{Channel(2), 120}}),
                                              testing::Cue("Lift", 3, 2, {{Channel(5), 90}})})},
        {"MediaType", 0}, {"CategoryType", 7}, {"DateCreated", "07/01/2026"}, {"MediaFileName", "Lake_Dawn"},
        {"MediaFileExtension", ".mp4"}, {"MediaDirectory", "/elsewhere/ImportedContent/Lake Dawn"},
        {"IsPublished", false}, {"username", "Noor"}, {"userContent", true}};
    const auto archive = Zip("Lake Dawn.omf", {{"Lake_Dawn.mp4", R"({"width":640,"height":360,"frameRate":30,"frameCount":360,"audioTrackCount":0})"},
                                               {"Lake Dawn.omd", scene.dump()}});
    options.pairFirst = true;
    const std::vector<std::string> cardTexts = {"sceneTitle", "categoryText", "durationText", "dateText", "usernameText"};
    const std::vector<std::string> expectedTexts = {"Lake Dawn", "Sleep", "0m 12s", "07/01/2026", "Noor"};
    const std::vector<testing::OdorCommands> expectedRuns = {{{Channel(2), 120}}, {{Channel(5), 90}}};
    // Opens My Scenes (importing the archive when asked), reads the first card and plays it.
    const auto walk = [&](bool import, const std::string& log) {
        options.deviceLog = (dir / log).string();
        if (import) options.pickFiles = {archive.string()};
        std::vector<std::string> texts;
        {
            testing::LiveQaScript run(options, dir, import ? "import-script" : "restart-script");
            run.Do(R"({"op":"advance","seconds":8})");
            run.Do(R"({"op":"click","target":{"name":"Nav My Scenes"}})");
            run.Do(R"({"op":"advance","seconds":1})");
            if (import) {
                run.Do(R"({"op":"click","target":{"name":"AddSceneButton"}})");
                // The card comes once the worker has extracted the archive.
                const auto card = run.AdvanceUntil(R"({"op":"get_element","target":{"name":"sceneTitle"}})", kWorkerBound);
                EXPECT_TRUE(testing::Succeeded(card)) << "no card after the import";
            }
            for (const auto& name : cardTexts) {
                const auto answer = run.Do(R"({"op":"get_element","target":{"name":")" + name + R"("}})");
                texts.push_back(answer["element"].is_object() ? answer["element"].value("text", "") : "");
            }
            run.Do(R"({"op":"click","target":{"name":"previewMediaButton"}})");
            run.Do(R"({"op":"advance","seconds":6})");
            EXPECT_EQ(run.Finish(), 0);
        }
        EXPECT_EQ(texts, expectedTexts) << (import ? "after the import" : "after a restart");
        EXPECT_EQ(testing::DistinctOdorRuns(testing::ReceivedOdorFrames(options.deviceLog)), expectedRuns)
            << (import ? "after the import" : "after a restart");
    };
    walk(true, "import.jsonl");
    const auto stored = SaveFile()["UserScenes"];
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(std::filesystem::path(stored[0]["MediaDirectory"].get<std::string>()),
              std::filesystem::path(options.dataDir) / "ImportedContent" / "Lake Dawn");
    walk(false, "restart.jsonl");
}

}  // namespace
}  // namespace virel::app
