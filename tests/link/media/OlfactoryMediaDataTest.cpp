/*
 * Checks how a scene becomes JSON text and is read back, and how that text is stored in and loaded
 * from .omd files. Most tests start from SceneWithOneCue, change the fields under test, write the
 * scene with OMDToJSON and compare either the exact text or the scene that JSONToOMD returns. The
 * file tests take the same scene through SaveOMDAsByteFile and LoadOMDFile in a temporary folder
 * of their own. Text that does not fit the layout must end in OmdFormatError, while a missing file
 * is only a false result, and in both cases the caller's record stays as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "link/media/OMD.h"
#include "link/media/OlfactoryMediaDataHandler.h"
#include "platform/engine/Files.h"

namespace Kyt::Data {
namespace {

namespace fs = std::filesystem;

// A picture compared by identity only: the scene never looks inside its avatar.
std::shared_ptr<virel::ui::Texture2D> SomePicture() {
    // The returned pointer shares ownership of the int but holds its address under the texture
    // type, so it must never be dereferenced. Two pictures alive at the same time have different
    // addresses and therefore compare unequal.
    auto owner = std::make_shared<int>(0);
    return {owner, reinterpret_cast<virel::ui::Texture2D*>(owner.get())};
}

// Nearly every field differs from its default, so a key lost in writing or reading shows up in a
// comparison. The floats are exact in binary, which leaves rounding to the tests that set their
// own values.
OMD SceneWithOneCue() {
    SavedFormula formula("Forest walk", {FormulaData("Pine", 80), FormulaData("Moss", 20)}, true, 0.5f, 3);
    formula.formulaDataList[1].notes = "a \"soft\" base";
    // The avatar is null because the JSON has no key for it; with a picture set, a scene read back
    // from text could not equal this one.
    return OMD("Morning", {TimedOdor("Opening", formula, 0.75f, 2.5f, 12.25f)}, MediaType::Audio,
               CategoryType::MemoryBoosting, "2024-05-01", "intro", ".mp4", "/clips/", true, "ana", nullptr, true);
}

class OmdFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder, so tests of this fixture running at the same time
        // do not remove each other's files.
        dir_ = fs::temp_directory_path() /
               ("omd-test-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted run may have left, since TearDown does not run after a crash.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST(OmdJsonTest, WritesEveryKeyInTheFileOrderWithoutSpaces) {
    // The whole text is compared, which fixes key names, key order and the absence of spaces.
    // Enumerations are written as numbers, Audio as 1 and MemoryBoosting as 8, and a whole float
    // keeps its fraction, so a burst count of 3 reads 3.0.
    EXPECT_EQ(OlfactoryMediaDataHandler::OMDToJSON(SceneWithOneCue()),
              R"({"OMDSceneName":"Morning","TimedOdors":[{"odorName":"Opening","formula":{"cartridgeName":"Default",)"
              R"("name":"Forest walk","formulaDataList":[{"odor":"Pine","intensity":80,"notes":""},)"
              R"({"odor":"Moss","intensity":20,"notes":"a \"soft\" base"}],"hideScent":true,"SendRateInternal":0.5,)"
              R"("BurstCountInternal":3.0},"intensity":0.75,"duration":2.5,"timeStamp":12.25}],"MediaType":1,)"
              R"("CategoryType":8,"DateCreated":"2024-05-01","MediaFileName":"intro","MediaFileExtension":".mp4",)"
              R"("MediaDirectory":"/clips/","IsPublished":true,"username":"ana","userContent":true})");
}

TEST(OmdJsonTest, ASceneWithoutCuesWritesEmptyTextsAndAnEmptyArrayAndReadsBackEqual) {
    const OMD empty;
    const std::string json = OlfactoryMediaDataHandler::OMDToJSON(empty);
    EXPECT_EQ(json,
              R"({"OMDSceneName":"","TimedOdors":[],"MediaType":0,"CategoryType":0,"DateCreated":"",)"
              R"("MediaFileName":"","MediaFileExtension":"","MediaDirectory":"","IsPublished":false,"username":"",)"
              R"("userContent":false})");
    EXPECT_EQ(OlfactoryMediaDataHandler::JSONToOMD(json), empty);
}

TEST(OmdJsonTest, RoundTripsEveryFieldIncludingFloatsThatAreNotExactInBinary) {
    OMD scene = SceneWithOneCue();
    // Neither 0.1 nor 1234.567 has an exact binary form, and 1e-7 below needs an exponent. The
    // second cue also covers a default formula and the comma between list entries.
    scene.TimedOdors[0].intensity = 0.1f;
    scene.TimedOdors[0].timeStamp = 1234.567f;
    scene.TimedOdors.push_back(TimedOdor("Second", SavedFormula(), 1, 0, 1e-7f));
    const std::string json = OlfactoryMediaDataHandler::OMDToJSON(scene);
    // Comparing the scenes alone would not catch a float written with the digits of a double:
    // 0.10000000149011612 reads back as the same float.
    EXPECT_NE(json.find(R"("intensity":0.1,)"), std::string::npos) << json;
    EXPECT_EQ(OlfactoryMediaDataHandler::JSONToOMD(json), scene);
}

// Files written before the direct writer came from the library's tree dump: the same bytes must
// come out, so parsing the text and dumping it again in the compact form changes nothing.
TEST(OmdJsonTest, WritesTextsAndNumbersExactlyAsTheLibrarysCompactDump) {
    struct TextCase {
        std::string text;
        std::string written;
    };
    const TextCase texts[] = {
        {"quote \" and back\\slash", R"("quote \" and back\\slash")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\x01\x1f\x7f/", 4) + std::string(1, '\0'), "\"\\u0001\\u001f\x7f/\\u0000\""},
        {"Dü 香 \xF0\x9F\x8C\xB2", "\"Dü 香 \xF0\x9F\x8C\xB2\""},
        // Bytes that are not UTF-8 become U+FFFD, as the library writes them.
        {"a\xFF" "b\xE2\x82", "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\""},
        {"\xC0\xAF\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    struct FloatCase {
        float value;
        const char* written;
    };
    // The table covers both sides of the switch to exponents: 123456 is written out with ".0", but
    // 1e7 becomes 1e+07. Exponents have at least two digits, negative zero keeps its sign, and the
    // last entry is the largest finite float.
    const FloatCase floats[] = {{0.1f, "0.1"},        {3, "3.0"},           {-0.0f, "-0.0"},
                                {1e-7f, "1e-07"},     {1234.567f, "1234.567"}, {1e7f, "1e+07"},
                                {123456.f, "123456.0"}, {-2.5e-3f, "-0.0025"}, {3.4028235e38f, "3.4028235e+38"}};
    OMD scene = SceneWithOneCue();
    for (const auto& c : texts) {
        scene.OMDSceneName = c.text;
        // The same text also goes into a nested note, so top-level and nested strings are both
        // checked.
        scene.TimedOdors[0].formula.formulaDataList[0].notes = c.text;
        const std::string json = OlfactoryMediaDataHandler::OMDToJSON(scene);
        EXPECT_NE(json.find("{\"OMDSceneName\":" + c.written + ","), std::string::npos) << json;
        // The closing brace belongs to the search because notes is the last key of its object;
        // without it, a longer value with the same beginning might pass.
        EXPECT_NE(json.find("\"notes\":" + c.written + "}"), std::string::npos) << json;
        // The strict handler throws on invalid UTF-8, so the replacement characters must already
        // be in the written text.
        EXPECT_EQ(OmdJson::parse(json).dump(-1, ' ', false, OmdJson::error_handler_t::strict), json);
    }
    // Starts over because the last text held invalid bytes. They come back as U+FFFD, and the
    // comparison of whole scenes below would fail on them.
    scene = SceneWithOneCue();
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus sign is applied.
    scene.TimedOdors[0].formula.formulaDataList[0].intensity = -2147483647 - 1;
    for (const auto& c : floats) {
        scene.TimedOdors[0].timeStamp = c.value;
        scene.TimedOdors[0].formula.BurstCountInternal = c.value;
        const std::string json = OlfactoryMediaDataHandler::OMDToJSON(scene);
        EXPECT_NE(json.find(std::string("\"timeStamp\":") + c.written + "}"), std::string::npos) << json;
        EXPECT_NE(json.find(std::string("\"BurstCountInternal\":") + c.written + "}"), std::string::npos) << json;
        EXPECT_EQ(OmdJson::parse(json).dump(), json);
        EXPECT_EQ(OlfactoryMediaDataHandler::JSONToOMD(json), scene) << json;
    }
    // JSON has no form for NaN or infinity, so both are written as null.
    scene.TimedOdors[0].duration = std::numeric_limits<float>::quiet_NaN();
    scene.TimedOdors[0].intensity = std::numeric_limits<float>::infinity();
    const std::string json = OlfactoryMediaDataHandler::OMDToJSON(scene);
    EXPECT_NE(json.find(R"("intensity":null,"duration":null,)"), std::string::npos) << json;
    // A formula written alone must match the one inside a scene, byte for byte.
    EXPECT_EQ(OlfactoryMediaDataHandler::FormulaToJSON(scene.TimedOdors[0].formula),
              OmdJson(OmdJson::parse(json)["TimedOdors"][0]["formula"]).dump());
}

TEST(OmdJsonTest, AFloatThatCouldNotBeWrittenReadsBackAsUnsetAndTheRestOfTheSceneSurvives) {
    OMD scene = SceneWithOneCue();
    scene.TimedOdors[0].intensity = std::numeric_limits<float>::quiet_NaN();
    scene.TimedOdors[0].duration = std::numeric_limits<float>::infinity();
    // Negative infinity takes the same path as the other two, this time inside the nested formula.
    scene.TimedOdors[0].formula.SendRateInternal = -std::numeric_limits<float>::infinity();
    const std::string json = OlfactoryMediaDataHandler::OMDToJSON(scene);
    ASSERT_NE(json.find(R"("intensity":null)"), std::string::npos) << json;

    const OMD loaded = OlfactoryMediaDataHandler::JSONToOMD(json);
    ASSERT_EQ(loaded.TimedOdors.size(), 1u);
    // Null counts as unset: these two fields read back as 0, while the send rate below returns to
    // whatever a new formula starts with.
    EXPECT_EQ(loaded.TimedOdors[0].intensity, 0.0f);
    EXPECT_EQ(loaded.TimedOdors[0].duration, 0.0f);
    EXPECT_EQ(loaded.TimedOdors[0].formula.SendRateInternal, SavedFormula().SendRateInternal);
    // The fields next to the null ones must keep their values, so one bad number does not cost the
    // cue.
    EXPECT_EQ(loaded.TimedOdors[0].timeStamp, 12.25f);
    EXPECT_EQ(loaded.TimedOdors[0].formula.formulaDataList, scene.TimedOdors[0].formula.formulaDataList);
    EXPECT_EQ(loaded.OMDSceneName, "Morning");
}

TEST(OmdJsonTest, ReadsKeysInAnyOrderSkipsUnknownOnesAndDefaultsMissingOnes) {
    // The unknown key holds an object with an array inside, so skipping it means stepping over a
    // whole nested value. The time stamp is written as the integer 4 and must still be read into a
    // float.
    const OMD scene = OlfactoryMediaDataHandler::JSONToOMD(
        R"({"extra":{"nested":[1,2]},"userContent":true,"MediaType":1,"TimedOdors":[{"timeStamp":4,)"
        R"("formula":{"formulaDataList":[{"intensity":7}]}}],"OMDSceneName":"Late"})");
    EXPECT_EQ(scene.OMDSceneName, "Late");
    EXPECT_EQ(scene.MediaType, MediaType::Audio);
    EXPECT_EQ(scene.CategoryType, CategoryType::Focus);
    EXPECT_TRUE(scene.userContent);
    EXPECT_FALSE(scene.IsPublished);
    EXPECT_EQ(scene.MediaDirectory, "");
    ASSERT_EQ(scene.TimedOdors.size(), 1u);
    EXPECT_EQ(scene.TimedOdors[0].timeStamp, 4.0f);
    EXPECT_EQ(scene.TimedOdors[0].odorName, "");
    // Read from a file, a formula has no cartridge unless the file names one.
    EXPECT_EQ(scene.TimedOdors[0].formula.cartridgeName, "");
    ASSERT_EQ(scene.TimedOdors[0].formula.formulaDataList.size(), 1u);
    EXPECT_EQ(scene.TimedOdors[0].formula.formulaDataList[0].intensity, 7);
}

// Hand-made files may hold any number: one that names no value keeps the default instead of being
// converted out of range (1e20 into an int is undefined).
TEST(OmdJsonTest, EnumerationNumbersThatNameNoValueKeepTheDefault) {
    struct Case {
        const char* media;
        const char* category;
        MediaType mediaType;
        CategoryType categoryType;
    };
    // Video and Focus are the defaults here. A whole number written as 1.0 is accepted, but 1.5 is
    // not. 9 is still a category and 10 is past the end. 18446744073709551615 is the largest
    // unsigned 64-bit value, which a careless conversion could turn into -1.
    for (const Case& c : {Case{"1", "9", MediaType::Audio, CategoryType::None},
                          Case{"1.0", "8", MediaType::Audio, CategoryType::MemoryBoosting},
                          Case{"2", "10", MediaType::Video, CategoryType::Focus},
                          Case{"-1", "1.5", MediaType::Video, CategoryType::Focus},
                          Case{"1e20", "18446744073709551615", MediaType::Video, CategoryType::Focus}}) {
        const OMD scene = OlfactoryMediaDataHandler::JSONToOMD(std::string(R"({"MediaType":)") + c.media +
                                                               R"(,"CategoryType":)" + c.category + "}");
        EXPECT_EQ(scene.MediaType, c.mediaType) << c.media;
        EXPECT_EQ(scene.CategoryType, c.categoryType) << c.category;
    }
}

TEST(OmdJsonTest, TextThatIsNotASceneOfTheLayoutIsAFormatError) {
    // The list runs from text that is no JSON, through a root of the wrong kind, to wrong types
    // deep inside a cue. An enumeration given as a word is an error, unlike an unknown number,
    // which falls back to the default.
    for (const char* bad : {"", "not json", "[]", R"({"TimedOdors":{}})", R"({"TimedOdors":[5]})",
                            R"({"OMDSceneName":3})", R"({"IsPublished":"yes"})", R"({"MediaType":"Video"})",
                            R"({"TimedOdors":[{"formula":{"formulaDataList":[{"odor":1}]}}]})"}) {
        EXPECT_THROW(OlfactoryMediaDataHandler::JSONToOMD(bad), OmdFormatError) << bad;
    }
}

TEST(OmdJsonTest, NamesThatCouldReachOutsideTheirFolderAreRefused) {
    struct Case {
        const char* json;
        bool accepted;
    };
    // Both kinds of slash are refused, and so are names that are just "." or "..". The doubled
    // backslash is JSON's escape for a single one. With an empty file name, the extension ".."
    // would make the joined name ".." as well.
    const Case cases[] = {
        {R"({"MediaFileName":"../secret"})", false},
        {R"({"MediaFileName":"..\\secret"})", false},
        {R"({"MediaFileName":"clips/intro"})", false},
        {R"({"MediaFileName":".."})", false},
        {R"({"MediaFileName":"","MediaFileExtension":".."})", false},
        {R"({"MediaFileExtension":"/../x"})", false},
        {R"({"OMDSceneName":"../Morning"})", false},
        {R"({"OMDSceneName":"."})", false},
        // Dots inside a name are no path component.
        {R"({"OMDSceneName":"Mr. Smith...","MediaFileName":"intro..v2","MediaFileExtension":".mp4"})", true},
        // The folder is a path by design; only names are held to one folder.
        {R"({"MediaDirectory":"Streaming Assets/Scenes/My Clip/","MediaFileName":"intro"})", true},
    };
    for (const auto& c : cases) {
        if (c.accepted)
            EXPECT_NO_THROW(OlfactoryMediaDataHandler::JSONToOMD(c.json)) << c.json;
        else
            EXPECT_THROW(OlfactoryMediaDataHandler::JSONToOMD(c.json), OmdFormatError) << c.json;
    }
}

TEST(OmdPathTest, MediaPackedInsideTheAppIsAddressedRelativeToThePackedFiles) {
    OMD scene;
    scene.MediaDirectory = "Streaming Assets/Scenes/My Clip/";
    scene.MediaFileName = "intro";
    scene.MediaFileExtension = ".mp4";
    // GetDirectory leaves out the marker folder and removes blanks, so "My Clip" becomes "MyClip".
    // The two file paths below keep the directory as it was entered.
    EXPECT_EQ(scene.GetDirectory(), "Scenes/MyClip/");
    EXPECT_EQ(scene.GetNameWithExtension(), "intro.mp4");
    EXPECT_EQ(scene.GetVisualMediaFilePath(), "Streaming Assets/Scenes/My Clip/intro.mp4");
    EXPECT_EQ(scene.GetOlfactoryMediaFilePath(), "Streaming Assets/Scenes/My Clip/intro.omd");

    // Without the marker "Streaming Assets/" a directory is returned unchanged, blanks included.
    // With it, the text in front is dropped, and a second marker ends the result, which leaves
    // "a/" in the third case. The last case has no slash after the marker and so does not count.
    const std::pair<const char*, const char*> directories[] = {
        {"/data/My Clips/", "/data/My Clips/"},
        {"/app/Streaming Assets/Scenes/A B/", "Scenes/AB/"},
        {"Streaming Assets/a/Streaming Assets/b/", "a/"},
        {"/app/Streaming Assets", "/app/Streaming Assets"},
    };
    for (const auto& [directory, expected] : directories) {
        scene.MediaDirectory = directory;
        EXPECT_EQ(scene.GetDirectory(), expected) << directory;
    }
}

TEST_F(OmdFileTest, SavedScenesLoadBackWithEveryFieldAndTheCallersAvatar) {
    const fs::path path = dir_ / "intro.omd";
    OMD saved = SceneWithOneCue();
    saved.userAvatar = SomePicture();
    ASSERT_TRUE(OlfactoryMediaDataHandler::SaveOMDAsByteFile(saved, path));
    const auto bytes = virel::engine::ReadFile(path);
    ASSERT_TRUE(bytes.has_value());
    // The whole file is compared with the JSON text, so extra bytes at either end would fail.
    EXPECT_EQ(*bytes, OlfactoryMediaDataHandler::OMDToJSON(saved));  // no byte-order mark

    OMD loaded;
    // This picture differs from the saved one, so the check below notices if loading clears or
    // replaces the avatar.
    const auto callersAvatar = SomePicture();
    loaded.userAvatar = callersAvatar;
    ASSERT_TRUE(OlfactoryMediaDataHandler::LoadOMDFile(path, loaded));
    EXPECT_EQ(loaded.userAvatar, callersAvatar);
    // The avatar takes part in comparing scenes, so it is made equal first and only the loaded
    // fields decide.
    loaded.userAvatar = saved.userAvatar;
    EXPECT_EQ(loaded, saved);
}

TEST_F(OmdFileTest, AMissingFileGivesFalseAndLeavesTheRecordUntouched) {
    // The record starts out filled, so a load that reset it before finding the file missing would
    // be noticed.
    OMD scene = SceneWithOneCue();
    const OMD before = scene;
    EXPECT_FALSE(OlfactoryMediaDataHandler::LoadOMDFile(dir_ / "missing.omd", scene));
    EXPECT_EQ(scene, before);
}

TEST_F(OmdFileTest, ABrokenFileIsAnErrorAndLeavesTheRecordUntouched) {
    const fs::path path = dir_ / "broken.omd";
    // The text is valid JSON and its good scene name comes before the refused file name. A reader
    // that filled the caller's record as it went would already have changed the name when it
    // threw. The temporary stream closes at the end of the statement, so the text is on disk
    // before the load.
    std::ofstream(path) << R"({"OMDSceneName":"x","MediaFileName":"../../etc/passwd"})";
    OMD scene = SceneWithOneCue();
    const OMD before = scene;
    EXPECT_THROW(OlfactoryMediaDataHandler::LoadOMDFile(path, scene), OmdFormatError);
    EXPECT_EQ(scene, before);
}

TEST_F(OmdFileTest, WritesReplaceTheFileAndAFolderThatIsMissingIsAFileError) {
    const fs::path path = dir_ / "scene.omd";
    // The longer content goes first: if the second write did not cut the file, "abnger" would
    // remain.
    const std::uint8_t longer[] = {'l', 'o', 'n', 'g', 'e', 'r'};
    const std::uint8_t shorter[] = {'a', 'b'};
    ASSERT_TRUE(OlfactoryMediaDataHandler::SaveFile(path, longer));
    ASSERT_TRUE(OlfactoryMediaDataHandler::SaveFile(path, shorter));
    EXPECT_EQ(virel::engine::ReadFile(path), "ab");
    // Saving does not create missing folders and reports the failure by an exception, whereas
    // loading a missing file returns false.
    EXPECT_THROW(OlfactoryMediaDataHandler::SaveFile(dir_ / "no-such-folder" / "scene.omd", shorter),
                 fs::filesystem_error);
}

}  // namespace
}  // namespace Kyt::Data
