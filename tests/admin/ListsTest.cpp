// The library lists built from the authored AdminApp scene: Explore's order, the published cards'
// names, the new scent in both scent lists, what a data reset leaves and the bookmark fallbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/scene/AdminAppScene.h"
#include "admin/shell/AppManager.h"
#include "admin/shell/Binding.h"
#include "admin/shell/ScenePreview.h"
#include "admin/shell/ScentCards.h"
#include "admin/shell/ScreenStackConnect.h"
#include "admin/shell/UIManager.h"
#include "minigames/screens/ScreenStackShell.h"
#include "platform/engine/WallClock.h"
#include "platform/ui/scene/SceneDescription.h"
#include "tests/admin/AdminTestSupport.h"

namespace virel::admin {
namespace {

using Kyt::Data::OMD;
using Kyt::Data::SavedFormula;
using testing::Scene;

// Instantiates the whole authored scene for each test and reads the resulting lists back as plain
// strings, so that order and content can be compared in one expectation.
class ListsTest : public testing::AdminTest {
protected:
    // Builds the scene with the given user data already in the manager, as a loaded file would.
    void Build(std::vector<OMD> myScenes = {}, std::vector<OMD> bookmarks = {}) {
        // The data goes in before the scene is instantiated, since the lists are filled from it
        // while the interface starts up. Both arguments replace what the manager held, so omitting
        // one empties that list.
        data = SavedDataManager::Instance();
        data->MyScenes = std::move(myScenes);
        data->BookmarkedScenes = std::move(bookmarks);
        root = ui::SceneDescription::Instantiate(std::string_view("scenes/AdminApp"));
        ASSERT_NE(root, nullptr);
        // The device screens are siblings of the shell's screen under the stack.
        AttachAdminApp(*root);
        // Gives the components a few frames to start and fill their lists before a test looks at
        // them.
        Step(3);
        ui = UIManager::Instance();
    }
    // Object names in display order; a null list gives an empty result.
    static std::vector<std::string> Children(const ui::RectTransform* list) {
        std::vector<std::string> names;
        for (int i = 0; list && i < list->transform().childCount(); ++i)
            names.push_back(list->transform().GetChild(i)->gameObject().name());
        return names;
    }
    template <class Card>
    static std::vector<std::string> Titles(const ui::RectTransform* list) {
        std::vector<std::string> titles;
        for (int i = 0; list && i < list->transform().childCount(); ++i) {
            auto* card = list->transform().GetChild(i)->gameObject().GetComponent<Card>();
            // The card types keep their title in different fields, so the branch is chosen at
            // compile time. A card without a label yields "(none)" instead of being skipped, which
            // keeps positions in step with the list.
            if constexpr (std::is_same_v<Card, ScenePreview>)
                titles.push_back(card && card->sceneTitle ? card->sceneTitle->text : "(none)");
            else
                titles.push_back(card && card->scentName ? card->scentName->text : "(none)");
        }
        return titles;
    }
    static OMD Published(std::string name) {
        OMD scene = Scene(std::move(name));
        scene.IsPublished = true;
        return scene;
    }

    // All three stay null until Build has run, apart from tests that fetch data earlier
    // themselves.
    SavedDataManager* data = nullptr;
    engine::GameObject* root = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(ListsTest, ExploreListsTheBuiltInScenesThenThePublishedOnesNamedSpawnAndDatedToday) {
    // Fixed before Build, because the cards take today's date while they are created. It differs
    // from the date in Scene, so a card showing the stored date would fail.
    engine::WallClock::SetFixedUtc(engine::DateTime(2025, 4, 2, engine::DateTimeKind::Utc));
    // The private scene sits between the published ones to show that it is filtered out and the
    // order of the rest is kept: three built-in scenes plus two give five cards.
    Build({Published("Mine, shared"), Scene("Mine, private"), Published("Also shared")});
    using Names = std::vector<std::string>;
    EXPECT_EQ(Titles<ScenePreview>(ui->exploreScenesRoot.Get()),
              (Names{"Forest Stream Reset", "Golden Hour Shore", "Meadow Focus", "Mine, shared", "Also shared"}));
    const auto names = Children(ui->exploreScenesRoot.Get());
    ASSERT_EQ(names.size(), 5u);
    EXPECT_NE(names[2], "spawn") << "built-in cards keep the template's name";
    EXPECT_EQ(names[3], "spawn");
    EXPECT_EQ(names[4], "spawn");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ui->exploreScenesRoot->transform().GetChild(i)->gameObject().GetComponent<ScenePreview>()->dateText->text,
                  "04/02/2025");
}

TEST_F(ListsTest, ANewScentIsFirstInBothScentListsAndTheNewScentTileStaysLast) {
    Build();
    data->SaveScentToUserLibrary(SavedFormula("Older", {}, false, 1, 1));
    // The older scent arrives through a full rebuild and the newer one through AddNewUserScent, so
    // both ways of filling the lists must agree on the order.
    ui->ReinitializeFormulas();
    Step();
    data->SaveScentToUserLibrary(SavedFormula("Newest", {}, false, 1, 1));
    ui->AddNewUserScent();
    using Names = std::vector<std::string>;
    EXPECT_EQ(Titles<MyScentPreview>(ui->MyScentRoot.Get()), (Names{"Newest", "Older"}));
    const auto library = Children(ui->UserScentLibraryUI.Get());
    // Two scents plus the tile for creating a new one.
    ASSERT_EQ(library.size(), 3u);
    EXPECT_EQ(library.back(), "newScentElement");
    EXPECT_EQ(ui->UserScentLibraryUI->transform().GetChild(0)->gameObject().GetComponent<UserScentLibraryPreview>()->scentName->text,
              "Newest");
}

TEST_F(ListsTest, ClearingUserContentLeavesExploreAndTheMediaLibrary) {
    data = SavedDataManager::Instance();
    // Set directly, as Build fills in only scenes and bookmarks.
    data->UserScents = {SavedFormula("Mint", {}, false, 1, 1)};
    Build({Published("Shared")}, {Scene("Kept")});
    const size_t explore = Children(ui->exploreScenesRoot.Get()).size();
    const size_t videos = Children(ui->VideoLibraryUI.Get()).size();
    const size_t audio = Children(ui->AudioLibraryUI.Get()).size();
    // Three built-in scenes and the one published here. Exact counts make sure the later
    // comparisons do not merely match empty lists.
    ASSERT_EQ(explore, 4u);
    ASSERT_EQ(videos, 3u);
    ASSERT_EQ(audio, 1u);
    ui->ClearUserContent();
    // The scent library must be completely empty here, so the tile for a new scent goes too; the
    // rebuild below brings it back.
    for (auto* list : {ui->MySceneLibraryUI.Get(), ui->UserScentLibraryUI.Get(), ui->MyScentRoot.Get(), ui->bookmarkRoot.Get()})
        EXPECT_TRUE(Children(list).empty()) << list->gameObject().name();
    EXPECT_EQ(Children(ui->exploreScenesRoot.Get()).size(), explore);
    EXPECT_EQ(Children(ui->VideoLibraryUI.Get()).size(), videos);
    EXPECT_EQ(Children(ui->AudioLibraryUI.Get()).size(), audio);
    ui->ReinitializeFormulas();
    EXPECT_EQ(Children(ui->UserScentLibraryUI.Get()).back(), "newScentElement") << "the tile comes back last";
}

TEST_F(ListsTest, ABookmarkWithoutAUserNameShowsTheFallbackName) {
    // Only this bookmark gets a user name; the other keeps what Scene leaves, so the two cards
    // cover both cases.
    OMD named = Scene("Signed");
    named.username = "Ada";
    Build({}, {Scene("Anonymous"), named});
    const std::string fallback = AppManager::Instance()->fallbackUsername;
    // With an empty fallback, a label that was never filled would also match.
    ASSERT_FALSE(fallback.empty());
    const auto* list = ui->bookmarkRoot.Get();
    ASSERT_EQ(list->transform().childCount(), 2);
    EXPECT_EQ(list->transform().GetChild(0)->gameObject().GetComponent<ScenePreview>()->usernameText->text, fallback);
    EXPECT_EQ(list->transform().GetChild(1)->gameObject().GetComponent<ScenePreview>()->usernameText->text, "Ada");
}

// The host's hook: the shell's connect button makes the screen stack load its intro screen.
TEST_F(ListsTest, TheConnectButtonLoadsTheIntroScreenThroughTheInstalledHook) {
    // Installed before the scene is built, so the hook is in place by the time the button is
    // pressed.
    InstallScreenStackShell();
    // The scene carries the real intro screen.
    Build();
    engine::GameObject* intro = FindNamed(*root, "Screen_Intro");
    engine::GameObject* shell = FindNamed(*root, "Screen_QorDemo");
    ASSERT_NE(intro, nullptr);
    EXPECT_FALSE(intro->activeSelf());
    EXPECT_TRUE(shell->activeSelf());
    // The screens are checked without a Step, so the switch has to happen within the click itself.
    FindNamedComponent<ui::Button>(*root, "connectBtn")->onClick.Raise();
    EXPECT_TRUE(intro->activeSelf());
    EXPECT_FALSE(shell->activeSelf());
    // The hook is not tied to the fixture, so it is removed here to keep it from reaching later
    // tests.
    minigames::ScreenStackShell::Install(nullptr);
}

}  // namespace
}  // namespace virel::admin
