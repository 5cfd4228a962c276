/*
 * Checks how saved scenes, scents and bookmarks reach the save file and come back from it. Most
 * tests change the lists of the SavedDataManager, save either directly or by letting a frame end,
 * and then read the file's text or parse it. A second group prepares a file first and looks at
 * what the manager makes of it, so there the file must exist before Instance() is first called.
 * The rest cover failed writes, damaged files, the JSON conversion without a manager, and the
 * names and folder of exported files.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "admin/data/ExportFileName.h"
#include "admin/data/FileManager.h"
#include "admin/data/SavedDataManager.h"
#include "link/media/OlfactoryMediaDataHandler.h"
#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "tests/admin/AdminTestSupport.h"

namespace virel::admin {
namespace {

using Kyt::Data::FormulaData;
using Kyt::Data::OMD;
using Kyt::Data::SavedFormula;
using Kyt::Data::TimedOdor;
using testing::Scene;

// Adds nothing to the base fixture; it only gives these tests a group name of their own.
class SaveDataTest : public testing::AdminTest {};

// Returns the keys in the order they stand in the text. That works only with ordered_json, as the
// plain json type sorts its keys.
std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

TEST_F(SaveDataTest, FirstSaveWithoutAFileWritesTheFourEmptyLists) {
    SavedDataManager* data = SavedDataManager::Instance();
    EXPECT_TRUE(data->MyScenes.empty());
    ASSERT_TRUE(data->SaveJsonData());
    // Compares the exact text, so the key order, the empty lists and the lack of white space are
    // all fixed here.
    EXPECT_EQ(FileText(), R"({"UserScenes":[],"UserScents":[],"BookmarkedScenes":[],"PublishedScenes":[]})");
}

TEST_F(SaveDataTest, WritesEveryObjectsKeysInDeclarationOrderWithEmptyListsAndTexts) {
    SavedDataManager* data = SavedDataManager::Instance();
    OMD withCue = Scene("With cue");
    SavedFormula formula("Pine walk", {FormulaData("Pine", 200)}, false, 0.5f, 3);
    withCue.TimedOdors.push_back(TimedOdor("Pine", formula, 0.75f, 2, 4.5f));
    // The scene with a cue is saved last and expected at index 0: new scenes go to the front of
    // the list.
    data->SaveOMDToLibrary(Scene("No cues"));
    data->SaveOMDToLibrary(withCue);
    data->SaveScentToUserLibrary(formula);
    ASSERT_TRUE(data->SaveJsonData());

    const std::string text = FileText();
    // Empty lists and texts must still be written; a writer that leaves out empty values would
    // drop these keys.
    EXPECT_NE(text.find(R"("TimedOdors":[])"), std::string::npos);
    EXPECT_NE(text.find(R"("notes":"")"), std::string::npos);

    const auto root = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(Keys(root), (std::vector<std::string>{"UserScenes", "UserScents", "BookmarkedScenes", "PublishedScenes"}));
    const auto& scene = root["UserScenes"][0];
    EXPECT_EQ(Keys(scene), (std::vector<std::string>{"OMDSceneName", "TimedOdors", "MediaType", "CategoryType",
                                                     "DateCreated", "MediaFileName", "MediaFileExtension",
                                                     "MediaDirectory", "IsPublished", "username", "userContent"}));
    EXPECT_EQ(scene["OMDSceneName"], "With cue") << "the second scene saved is first";
    EXPECT_EQ(Keys(scene["TimedOdors"][0]),
              (std::vector<std::string>{"odorName", "formula", "intensity", "duration", "timeStamp"}));
    EXPECT_EQ(Keys(root["UserScents"][0]), (std::vector<std::string>{"cartridgeName", "name", "formulaDataList",
                                                                      "hideScent", "SendRateInternal",
                                                                      "BurstCountInternal"}));
    EXPECT_EQ(Keys(root["UserScents"][0]["formulaDataList"][0]), (std::vector<std::string>{"odor", "intensity", "notes"}));
}

TEST_F(SaveDataTest, LoadsAFileWithoutPublishedScenesAndWithKeysItDoesNotKnow) {
    // The file lacks PublishedScenes and holds two keys the reader does not know, "colour" inside
    // a scene and "Extra" at the top. Neither may stop the load: the missing list becomes empty
    // and the other keys are passed over.
    ASSERT_TRUE(engine::WriteFile(SaveFile(), std::string_view(
        R"({"UserScenes":[{"OMDSceneName":"Dawn","MediaFileName":"Forest_Stream","colour":"red"}],)"
        R"("UserScents":[],"BookmarkedScenes":[{"OMDSceneName":"Dawn"}],"Extra":{"a":[1,2]}})")));
    engine::ScopedLogCapture log;
    SavedDataManager* data = SavedDataManager::Instance();
    ASSERT_EQ(data->MyScenes.size(), 1u);
    EXPECT_EQ(data->MyScenes[0].OMDSceneName, "Dawn");
    EXPECT_EQ(data->BookmarkedScenes.size(), 1u);
    EXPECT_TRUE(data->UserPublishedScenes.empty());
    EXPECT_TRUE(log->Contains("Loading finished"));
}

TEST_F(SaveDataTest, RemovingABookmarkByPositionRemovesTheFirstEqualEntry) {
    SavedDataManager* data = SavedDataManager::Instance();
    for (const char* name : {"A", "B", "A"}) data->SaveBookmark(Scene(name));
    // Position 2 only picks the value "A"; the first entry equal to it, at position 0, is the one
    // removed. That leaves B, A, whereas removing position 2 itself would leave A, B.
    data->RemoveBookmarkFromList(2);
    ASSERT_EQ(data->BookmarkedScenes.size(), 2u);
    EXPECT_EQ(data->BookmarkedScenes[0].OMDSceneName, "B");
    EXPECT_EQ(data->BookmarkedScenes[1].OMDSceneName, "A");
}

TEST_F(SaveDataTest, AWriteThatFailsBeforeItsRenameLeavesTheOldFile) {
    SavedDataManager* data = SavedDataManager::Instance();
    data->SaveOMDToLibrary(Scene("Kept"));
    ASSERT_TRUE(data->SaveJsonData());
    const std::string before = FileText();

    data->SaveOMDToLibrary(Scene("Lost"));
    // Affects one write only, which is why the save further down succeeds without any reset.
    storage::FailNextWriteBeforeRename();
    engine::ScopedLogCapture log;
    EXPECT_FALSE(data->SaveJsonData());
    EXPECT_EQ(FileText(), before);
    EXPECT_FALSE(log->Contains("Save Successful"));
    // One failure gives one error entry, and no success message beside it.
    EXPECT_EQ(log->Messages(engine::LogType::Error).size(), 1u);
    EXPECT_TRUE(data->IsDirty()) << "the change still waits for a write";

    ASSERT_TRUE(data->SaveJsonData());
    EXPECT_NE(FileText().find("Lost"), std::string::npos);
    // The backup holds the content from before the last successful save, so the failed attempt in
    // between did not disturb it.
    EXPECT_EQ(engine::ReadFile(folder_ / "UserScenes.dat.bak"), before) << "the previous content is kept";
}

TEST_F(SaveDataTest, ACorruptFileIsMovedAsideAndNeverOverwritten) {
    // Ends in the middle of a string, as a file does when its writing was cut short.
    const std::string corrupt = R"({"UserScenes":[{"OMDSceneName":"Half)";
    ASSERT_TRUE(engine::WriteFile(SaveFile(), std::string_view(corrupt)));
    engine::ScopedLogCapture log;
    SavedDataManager* data = SavedDataManager::Instance();
    EXPECT_TRUE(data->MyScenes.empty());
    EXPECT_EQ(log->Messages(engine::LogType::Error).size(), 1u);

    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
        if (entry.path().filename().string().starts_with("UserScenes.dat.corrupt-")) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    // The moved file's name is the prefix followed by exactly 14 characters.
    EXPECT_EQ(aside[0].filename().string().size(), std::string("UserScenes.dat.corrupt-").size() + 14);

    data->SaveOMDToLibrary(Scene("New"));
    ASSERT_TRUE(data->SaveJsonData());
    // A later save creates a new UserScenes.dat and leaves the moved file byte for byte as it was,
    // so its contents can still be recovered.
    EXPECT_EQ(engine::ReadFile(aside[0]), corrupt);
}

TEST_F(SaveDataTest, ChangesTheFileMustGetAreWrittenAtTheEndOfTheFrame) {
    SavedDataManager* data = SavedDataManager::Instance();
    data->SaveOMDToLibrary(Scene("Dawn"));
    data->SetScenePublished(Scene("Dawn"));
    // Nothing is on disk yet: the changes only mark the data as dirty, and the end of the frame
    // run by Step writes them together.
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    Step();
    const auto root = nlohmann::json::parse(FileText());
    EXPECT_EQ(root["UserScenes"][0]["IsPublished"], true);

    // Deleting takes two calls: the first names the scene, the second removes it from the list and
    // leaves the write to the end of the frame.
    data->SetPendingSceneToDelete(Scene("Dawn"));
    data->RemovePendingScene();
    Step();
    EXPECT_TRUE(nlohmann::json::parse(FileText())["UserScenes"].empty());
    EXPECT_FALSE(data->IsDirty());
}

TEST_F(SaveDataTest, ClearUserDataKeepsThePublishedListAndWritesAtOnce) {
    SavedDataManager* data = SavedDataManager::Instance();
    data->SaveOMDToLibrary(Scene("Mine"));
    data->SaveScentToUserLibrary(SavedFormula("Mint", {}, false, 1, 1));
    data->SaveBookmark(Scene("Mine"));
    data->UserPublishedScenes.push_back(Scene("Shown"));
    data->ClearUserData();
    // Read without a Step in between, so ClearUserData must have written the file before it
    // returned.
    const auto root = nlohmann::json::parse(FileText());
    EXPECT_TRUE(root["UserScenes"].empty());
    EXPECT_TRUE(root["UserScents"].empty());
    EXPECT_TRUE(root["BookmarkedScenes"].empty());
    EXPECT_EQ(root["PublishedScenes"][0]["OMDSceneName"], "Shown");
}

// Works on SaveData alone, without the manager or a data folder.
TEST(SaveDataJsonTest, EveryListReadsBackFromOneParseAndEntriesThatAreNoRecordsAreRefused) {
    SaveData data;
    OMD dawn = Scene("Dawn \"early\"");
    SavedFormula formula("Pine walk", {FormulaData("Pine", 200), FormulaData("Moss", 7)}, true, 0.95f, 3);
    // The quotes in the scene name, the line break and the accented letter here all need correct
    // escaping or encoding to survive the round trip.
    formula.formulaDataList[1].notes = "soft\nbase é";
    // Values such as 0.1f and 0.95f have no exact decimal form that is short, so the writer must
    // give enough digits for the same float to be read back.
    dawn.TimedOdors = {TimedOdor("Pine", formula, 0.8f, 2, 0.1f), TimedOdor("Moss", SavedFormula(), 1, 0.5f, 7.25f)};
    dawn.MediaType = Kyt::Data::MediaType::Audio;
    data.UserScenes = {dawn, Scene("Dusk")};
    data.UserScents = {formula, SavedFormula()};
    data.BookmarkedScenes = {Scene("Dusk")};
    data.PublishedScenes = {dawn};

    SaveData loaded;
    loaded.LoadFromJson(data.ToJson());
    EXPECT_EQ(loaded.UserScenes, data.UserScenes);
    EXPECT_EQ(loaded.UserScents, data.UserScents);
    EXPECT_EQ(loaded.BookmarkedScenes, data.BookmarkedScenes);
    EXPECT_EQ(loaded.PublishedScenes, data.PublishedScenes);

    // Covers wrong types at several depths, a media name that leads out of its folder, a root that
    // is no object, and text that is no JSON.
    for (const char* bad : {R"({"UserScenes":[5]})", R"({"UserScenes":{}})", R"({"UserScents":[{"name":4}]})",
                            R"({"BookmarkedScenes":[{"TimedOdors":[{"duration":"long"}]}]})",
                            R"({"PublishedScenes":[{"MediaFileName":"../x"}]})", "[]", "{"}) {
        SaveData before = data;
        EXPECT_THROW(before.LoadFromJson(bad), Kyt::Data::OmdFormatError) << bad;
        // A refused document must leave the scenes alone. Where only PublishedScenes is present
        // and bad, the absent UserScenes would load as an empty list, so this also shows that the
        // list is not replaced before the rest has been read.
        EXPECT_EQ(before.UserScenes, data.UserScenes) << bad;
    }
}

// Each forbidden character becomes one underscore, so "what?*" turns into "what__". Dots are kept,
// which is why "../up" gives ".._up", but a name that is empty, blank or just "." or ".." names no
// file and yields nullopt.
TEST(ExportFileNameTest, ReplacesCharactersAFileNameCannotHoldAndRefusesEmptyNames) {
    const struct {
        const char* name;
        std::optional<std::string> expected;
    } cases[] = {
        {"Forest walk", "Forest walk"}, {"../up", ".._up"},    {"a/b\\c", "a_b_c"}, {"what?*", "what__"},
        {"  ", std::nullopt},           {".", std::nullopt},   {"..", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SanitizeExportFileName(c.name), c.expected) << c.name;
}

TEST_F(SaveDataTest, ExportsStayInsideTheExportFolder) {
    SavedDataManager* data = SavedDataManager::Instance();
    data->SaveOMDToLibrary(Scene("../../escape"));
    data->SaveScentToUserLibrary(SavedFormula("Mint/Leaf", {}, false, 1, 1));
    ASSERT_TRUE(data->ExportOmdByName("../../escape"));
    ASSERT_TRUE(data->ExportScentByName("Mint/Leaf"));
    // Both slashes are replaced, so the name stays one path component and the file cannot leave
    // the export folder.
    EXPECT_TRUE(std::filesystem::exists(folder_ / "OMD Exports" / ".._.._escape.omd"));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "OMD Exports" / "Mint_Leaf.scent"));
    EXPECT_FALSE(FileManager::ExportOMDFile("..", "{}"));
    EXPECT_FALSE(data->ExportOmdByName("no such scene")) << "an unknown name exports no \".omd\" file";
}

}  // namespace
}  // namespace virel::admin
