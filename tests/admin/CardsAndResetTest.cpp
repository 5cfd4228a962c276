/*
 * Drives cards and the reset page by raising button events, then checks the managers, the log and
 * the files on disk. The objects are built by hand with only the children each component needs,
 * and those children exist before the component is enabled. Bookmark changes need a Step before
 * the file is read; a reset does not.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "admin/data/EditableScentManager.h"
#include "admin/data/ImportCSV.h"
#include "admin/data/ResetPage.h"
#include "admin/shell/AppManager.h"
#include "admin/shell/ScenePreview.h"
#include "admin/shell/ScentCards.h"
#include "admin/shell/UIManager.h"
#include "platform/engine/Log.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/text/Label.h"
#include "tests/admin/AdminTestSupport.h"

namespace virel::admin {
namespace {

using Kyt::Data::SavedFormula;
using testing::Scene;

class CardsAndResetTest : public testing::AdminTest {
protected:
    ui::Button* AddButton(ui::RectTransform* parent, const char* name) {
        return ui::RectTransform::Create(name, parent)->gameObject().AddComponent<ui::Button>();
    }
};

TEST_F(CardsAndResetTest, ACardEnabledAgainHoldsOneHandlerPerButton) {
    ui::RectTransform* card = ui::RectTransform::Create("Card");
    ui::Button* open = AddButton(card, "openScentButton");
    ui::Button* share = AddButton(card, "shareButton");
    card->gameObject().AddComponent<ImportCSV>();
    auto* preview = card->gameObject().AddComponent<MyScentPreview>();
    preview->InitializeUserPreviewScent("Mint", SavedFormula("Mint", {}, false, 1, 1));
    // Each round disables and enables the card again. Handlers added on every enable without being
    // removed would answer one click four times.
    for (int i = 0; i < 3; ++i) {
        card->gameObject().SetActive(false);
        card->gameObject().SetActive(true);
    }
    // Starts after the toggling, so only messages from the two clicks are counted.
    engine::ScopedLogCapture log;
    open->onClick.Raise();
    share->onClick.Raise();
    EXPECT_EQ(EditableScentManager::Instance()->_savedFormula.name, "Mint");
    EXPECT_EQ(log->CountContaining("Wants to export"), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "Mint.odor"));
}

TEST_F(CardsAndResetTest, ABookmarkAddedOnACardIsInTheFileAtTheEndOfTheFrame) {
    ui::RectTransform* card = ui::RectTransform::Create("Card");
    ui::Button* bookmark = AddButton(card, "modalBookmarkButton");
    auto* preview = card->gameObject().AddComponent<ScenePreview>();
    preview->SetupVisuals(Scene("Dawn"), "Dawn", "Focus", "0m 20s", "03/14/2025", nullptr, nullptr, "", false);
    bookmark->onClick.Raise();
    EXPECT_TRUE(preview->isBookmarked);
    // The click changes the card at once, but the file is written when the frame ends.
    Step();
    const auto root = nlohmann::json::parse(FileText());
    // Asserted rather than expected, because the next line indexes the first entry.
    ASSERT_EQ(root["BookmarkedScenes"].size(), 1u);
    EXPECT_EQ(root["BookmarkedScenes"][0]["OMDSceneName"], "Dawn");

    bookmark->onClick.Raise();
    Step();
    EXPECT_TRUE(nlohmann::json::parse(FileText())["BookmarkedScenes"].empty());
}

class ResetPageTest : public CardsAndResetTest {
protected:
    void SetUp() override {
        CardsAndResetTest::SetUp();
        ui::RectTransform* page = ui::RectTransform::Create("Reset page");
        // Kept inactive while it is put together, so EmailSender first becomes active when the
        // input, the button and both hints are in place.
        page->gameObject().SetActive(false);
        input = ui::RectTransform::Create("inputField", page)->gameObject().AddComponent<ui::InputField>();
        confirm = AddButton(page, "confirmButton");
        wrongPin = &ui::RectTransform::Create("wrongPin", page)->gameObject();
        noContent = &ui::RectTransform::Create("noContent", page)->gameObject();
        wrongPin->SetActive(false);
        noContent->SetActive(false);
        page->gameObject().AddComponent<EmailSender>();
        page->gameObject().SetActive(true);
        // Fetched after the base SetUp has redirected the data folder.
        data = SavedDataManager::Instance();
    }
    // Acts like a user typing a code and pressing the button. No frame is stepped, so what the
    // tests check afterwards happened within the click.
    void Confirm(const char* code) {
        input->SetText(code);
        confirm->onClick.Raise();
    }
    ui::InputField* input = nullptr;
    ui::Button* confirm = nullptr;
    engine::GameObject* wrongPin = nullptr;
    engine::GameObject* noContent = nullptr;
    SavedDataManager* data = nullptr;
};

TEST_F(ResetPageTest, TheExactPasscodeEmptiesTheUsersContentAndWritesAtOnce) {
    data->SaveOMDToLibrary(Scene("Secret garden"));
    data->SaveScentToUserLibrary(SavedFormula("Mint", {}, false, 1, 1));
    data->SaveBookmark(Scene("Secret garden"));
    // Added directly to the published list, which a reset must leave alone; the file is checked
    // for this entry below.
    data->UserPublishedScenes.push_back(Scene("Secret garden"));
    engine::ScopedLogCapture log;
    // Codes with a space before or after, one cut short and a different one: input is neither
    // trimmed nor matched by prefix.
    for (const char* wrong : {" 8250", "8250 ", "825", "0000"}) {
        Confirm(wrong);
        EXPECT_TRUE(wrongPin->activeSelf()) << wrong;
        EXPECT_EQ(data->MyScenes.size(), 1u) << wrong;
    }
    Confirm("8250");
    EXPECT_TRUE(data->MyScenes.empty());
    EXPECT_TRUE(data->UserScents.empty());
    EXPECT_TRUE(data->BookmarkedScenes.empty());
    // Read without a Step, which shows that the reset does not wait for the end of the frame.
    const auto root = nlohmann::json::parse(FileText());
    EXPECT_TRUE(root["UserScenes"].empty());
    EXPECT_EQ(root["PublishedScenes"].size(), 1u);
    // Only counts are logged. The next two checks make sure that neither scene names nor the
    // entered code reach the log, including during the failed attempts.
    EXPECT_TRUE(log->Contains("Reset cleared 1 scenes, 1 scents, 1 bookmarks."));
    EXPECT_FALSE(log->Contains("Secret garden"));
    EXPECT_FALSE(log->Contains("8250"));
}

TEST_F(ResetPageTest, NothingToResetShowsTheHintWhateverThePasscode) {
    // Even the right code only brings up the hint when there is no content, and no save file is
    // created.
    Confirm("8250");
    EXPECT_TRUE(noContent->activeSelf());
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    data->SaveBookmark(Scene("Only a bookmark"));
    Confirm("8250");
    EXPECT_TRUE(data->BookmarkedScenes.empty()) << "a bookmark alone is content";
}

}  // namespace
}  // namespace virel::admin
