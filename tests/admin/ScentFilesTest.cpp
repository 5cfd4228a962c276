/*
 * Runs scent import and export through ImportCSV with real files under the fixture's folder_. An
 * import test writes a file, passes its path to OnSuccessImport and reads the outcome from
 * SavedDataManager's UserScents, where a new scent lands at index 0. An export test calls
 * OnExportBtnClicked, which writes an .odor file into folder_, and the picker then places a copy
 * in the export folder. The picker is driven through static functions, so its folder or queued
 * answers must be set before the button handler runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/data/ImportCSV.h"
#include "admin/data/SavedDataManager.h"
#include "link/media/OlfactoryMediaDataHandler.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/files/NativeFilePicker.h"
#include "tests/admin/AdminTestSupport.h"

namespace virel::admin {
namespace {

namespace fs = std::filesystem;
using files::NativeFilePicker;
using Kyt::Data::FormulaData;
using Kyt::Data::SavedFormula;

FormulaData Ingredient(std::string odor, int intensity, std::string notes = "") {
    FormulaData data(std::move(odor), intensity);
    data.notes = std::move(notes);
    return data;
}

SavedFormula ForestWalk() {
    return SavedFormula("Forest Walk", {Ingredient("Pine", 128, "fresh"), Ingredient("Moss", 64)}, false, 0.5f, 3);
}

class ScentFilesTest : public testing::AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        importer_ = engine::GameObject::Create("ImportScentButton")->AddComponent<ImportCSV>();
    }
    // Input files go into the "in" subfolder, apart from exports, which land directly in folder_.
    // A repeated name must replace the earlier content: upper.CSV is written twice with different
    // text in one test.
    fs::path Write(const std::string& name, const std::string& content) {
        const fs::path path = folder_ / "in" / name;
        EXPECT_TRUE(engine::CreateFolders(path.parent_path()));
        EXPECT_TRUE(engine::WriteFile(path, content));
        return path;
    }
    // Returns the live list, so sizes and indexes are read afresh after an import. Inserting into
    // the vector can invalidate references to its elements.
    const std::vector<SavedFormula>& Scents() { return SavedDataManager::Instance()->UserScents; }

    ImportCSV* importer_ = nullptr;
};

TEST_F(ScentFilesTest, OdorExportWritesTheFourLinesAndImportsBack) {
    const fs::path out = folder_ / "exports";
    ASSERT_TRUE(engine::CreateFolders(out));
    NativeFilePicker::SetExportFolder(out.string());
    engine::ScopedLogCapture log;
    importer_->OnExportBtnClicked(ForestWalk());
    const fs::path file = folder_ / "Forest Walk.odor";
    // The lines are cartridge name, ingredient count, scent name and ingredients. Each ingredient
    // gives odor, intensity and notes, so Moss with empty notes leaves the text ending in a comma
    // and a space. "Default" is written for a formula that was given no cartridge name.
    EXPECT_EQ(engine::ReadFile(file), "Default\n2\nForest Walk\nPine, 128, fresh, Moss, 64, ");
    // The file in folder_ is there straight after the call; the copy in the export folder is
    // checked after two steps.
    Step(2);
    EXPECT_EQ(engine::ReadFile(out / "Forest Walk.odor"), engine::ReadFile(file));
    EXPECT_TRUE(log->Contains("Exported File"));

    importer_->OnSuccessImport({file.string()});
    ASSERT_EQ(Scents().size(), 1u);
    EXPECT_EQ(Scents()[0].name, "Forest Walk");
    EXPECT_EQ(Scents()[0].cartridgeName, "Default");
    EXPECT_EQ(Scents()[0].formulaDataList, (std::vector<FormulaData>{Ingredient("Pine", 128), Ingredient("Moss", 64)}));
    // Stored in the save file at once.
    EXPECT_NE(FileText().find("Forest Walk"), std::string::npos);
}

// A csv holds a name and then odor and intensity pairs, and one leftover or non-numeric field
// refuses the whole file. A csvi uses triples with notes, followed by two number lines. In a.odor,
// Rose at 0 is dropped and Lily at 5 is kept, although neither has a notes field, so stepping
// through the fields in threes would not give this result.
TEST_F(ScentFilesTest, EachFormatReadsWhatItCarries) {
    struct Case {
        const char* file;
        const char* content;
        bool stored;
        const char* name;
        std::vector<FormulaData> ingredients;
    };
    // Extensions are matched with case: upper.CSV is refused when it holds csv text but accepted
    // when it holds JSON, whose keys match in any case. JSON intensities are clamped to 0 to 255,
    // so 1e30 becomes 255 and -4 becomes 0, and that zero entry stays in the list.
    const std::vector<Case> cases{
        {"a.odor", "Pack\r\n2\r\nGarden\r\nFresh Cut, 10, green, Rose , 0, Lily, 5\r\nignored", true, "Garden",
         {Ingredient("Fresh Cut", 10), Ingredient("Lily", 5)}},
        {"short.odor", "Pack\n2\nGarden", false, "", {}},
        {"count.odor", "Pack\ntwo\nGarden\nRose, 5", false, "", {}},
        {"three-lines.odor", "Pack\n2\nGarden\n", false, "", {}},
        {"a.csv", "Mint, Pine, 10,Moss ,20", true, "Mint", {Ingredient("Pine", 10), Ingredient("Moss", 20)}},
        {"bom.csv", "\xEF\xBB\xBFMint, Pine, 10", true, "Mint", {Ingredient("Pine", 10)}},
        {"empty.csv", "", false, "", {}},
        {"name-only.csv", " Solo", false, "", {}},
        {"unpaired.csv", "Odd, Pine", false, "", {}},
        {"odd.csv", "Odd, Pine, 10, Moss", false, "", {}},
        {"bad.csv", "Bad, Pine, ten", false, "", {}},
        {"a.csvi", "Tri, Pine, 10, fresh\n1.5\n2", true, "Tri", {Ingredient("Pine", 10, " fresh")}},
        {"pairs.csvi", "Tri, Pine, 10\n1.5\n2", false, "", {}},
        {"norate.csvi", "Tri, Pine, 10, fresh\n1.5", false, "", {}},
        {"upper.CSV", "Mint, Pine, 10", false, "", {}},
        {"upper.CSV", R"({"Name":"Json","FORMULADATALIST":[{"Odor":"Rose","INTENSITY":7}]})", true, "Json",
         {Ingredient("Rose", 7)}},
        {"huge.json", R"({"name":"Loud","formulaDataList":[{"odor":"Rose","intensity":1e30},{"odor":"Mint","intensity":-4}]})",
         true, "Loud", {Ingredient("Rose", 255), Ingredient("Mint", 0)}},
        {"noext", R"({"name":"Plain","formulaDataList":[]})", false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.content);
        // The list keeps growing from case to case, so a case is judged by the change in size and
        // not by the size itself.
        const std::size_t before = Scents().size();
        importer_->OnSuccessImport({Write(c.file, c.content).string()});
        ASSERT_EQ(Scents().size(), before + (c.stored ? 1 : 0));
        // After a refusal, index 0 still holds an earlier scent, or nothing, so there is nothing
        // to compare.
        if (!c.stored) continue;
        EXPECT_EQ(Scents()[0].name, c.name);
        EXPECT_EQ(Scents()[0].formulaDataList, c.ingredients);
    }
}

TEST_F(ScentFilesTest, CsviRoundTripKeepsRatesAndTwoImportsKeepTheirOwnIngredients) {
    const std::string json = Kyt::Data::OlfactoryMediaDataHandler::FormulaToJSON(ForestWalk());
    importer_->OnSuccessImport({Write("walk.csvi", ImportCSV::JSONtoCSVi(json)).string()});
    importer_->OnSuccessImport({Write("mint.csv", "Mint, Spearmint, 40").string()});
    ASSERT_EQ(Scents().size(), 2u);
    // This reference points into the vector and must not be used after the next import; its last
    // use is before pack.odor is read.
    const SavedFormula& walk = Scents()[1];
    EXPECT_EQ(walk.name, "Forest Walk");
    // Notes keep the space that follows the comma, so "fresh" returns as " fresh" and empty notes
    // return as a single space.
    EXPECT_EQ(walk.formulaDataList, (std::vector<FormulaData>{Ingredient("Pine", 128, " fresh"), Ingredient("Moss", 64, " ")}));
    EXPECT_EQ(walk.SendRateInternal, 0.5f);
    EXPECT_EQ(walk.BurstCountInternal, 3.0f);
    // Nothing of the csvi carries over into the csv.
    EXPECT_EQ(Scents()[0].formulaDataList, std::vector<FormulaData>{Ingredient("Spearmint", 40)});
    EXPECT_EQ(Scents()[0].SendRateInternal, 0.0f);
    EXPECT_EQ(Scents()[0].BurstCountInternal, 0.0f);

    // An .odor's cartridge name does not carry over either.
    importer_->OnSuccessImport({Write("pack.odor", "Forest Pack\n1\nCedar\nCedar, 20, ").string()});
    importer_->OnSuccessImport({Write("rose.csv", "Rose, Rose, 30").string()});
    ASSERT_EQ(Scents().size(), 4u);
    EXPECT_EQ(Scents()[1].cartridgeName, "Forest Pack");
    EXPECT_EQ(Scents()[0].cartridgeName, "");
}

TEST_F(ScentFilesTest, RefusedFilesAndNamesStoreAndWriteNothing) {
    engine::ScopedLogCapture log;
    importer_->OnSuccessImport({});
    EXPECT_TRUE(log->Contains("Import File: NO valid File Path"));
    // The text starts as a well-formed name and pair of 12 characters, and the padding takes the
    // file 12 bytes over MaxFileBytes.
    importer_->OnSuccessImport({Write("big.csv", "Big, Pine, 1" + std::string(ImportCSV::MaxFileBytes, ' ')).string()});
    importer_->OnSuccessImport({(folder_ / "missing.csv").string()});
    EXPECT_TRUE(Scents().empty());

    NativeFilePicker::SetExportFolder((folder_ / "in").string());
    importer_->OnExportBtnClicked(SavedFormula(" ", {}, false, 0, 0));
    EXPECT_TRUE(NativeFilePicker::ExportCalls().empty());
    // A name with separators stays one file inside the data folder.
    importer_->OnExportBtnClicked(SavedFormula("../x", {}, false, 0, 0));
    // The slash becomes an underscore while the dots stay, so "../x" is written as ".._x.odor".
    EXPECT_TRUE(fs::exists(folder_ / ".._x.odor"));
    EXPECT_FALSE(fs::exists(folder_.path().parent_path() / "x.odor"));
    EXPECT_FALSE(importer_->OnSuccessExport({}));
    EXPECT_TRUE(log->Contains("Attempted To Export with null path."));
}

TEST_F(ScentFilesTest, TheImportButtonImportsThePickedFile) {
    const fs::path file = Write("picked.csv", "Picked, Pine, 3");
    // The answers are used in order: the first click gets the file and the second gets the
    // cancellation, which must leave the list at one scent.
    NativeFilePicker::QueuePickAnswers({NativeFilePicker::PickAnswer::Picked(file.string()),
                                        NativeFilePicker::PickAnswer::Cancelled()});
    engine::ScopedLogCapture log;
    importer_->OnImportBtnClicked();
    Step(2);
    EXPECT_TRUE(log->Contains("Picked file: " + file.string()));
    ASSERT_EQ(Scents().size(), 1u);
    EXPECT_EQ(Scents()[0].name, "Picked");
    ASSERT_FALSE(NativeFilePicker::PickCalls().empty());
    EXPECT_EQ(NativeFilePicker::PickCalls()[0].allowedFileTypes, (std::vector<std::string>{"image/*", "text/*"}));

    importer_->OnImportBtnClicked();
    Step(2);
    EXPECT_TRUE(log->Contains("Operation cancelled"));
    EXPECT_EQ(Scents().size(), 1u);
}

}  // namespace
}  // namespace virel::admin
