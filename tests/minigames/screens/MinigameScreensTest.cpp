// The minigame screens of the screen stack in their scene "MinigameScreens".
#include <gtest/gtest.h>

#include "minigames/screens/MinigamesMenu.h"
#include "minigames/screens/ScentMatchGame.h"
#include "minigames/screens/ScreenManager.h"
#include "tests/minigames/MinigameTestSupport.h"

namespace virel::minigames::testing {
namespace {

using Phase = ScentMatchGame::GamePhase;

class MinigameScreensTest : public MinigamesTest {
protected:
    void LoadScreens() {
        Load("MinigameScreens");
        stack = ScreenManager::instance();
        ASSERT_NE(stack, nullptr);
        // The argument includes inactive objects, which is needed because the game screen is
        // hidden while the menu shows. at(0) throws if the scene lacks the screen, so no test goes
        // on with a null pointer.
        game = engine::FindObjectsOfType<ScentMatchGame>(true).at(0);
        menu = engine::FindObjectsOfType<MinigamesMenu>(true).at(0);
    }
    // Searches one screen's own document. Both screens have a device-status-label, so the name
    // alone would not say which is meant.
    Element* In(MinigameScreen& screen, const char* name) { return screen.uiDocument->rootVisualElement()->Q(name); }
    // Goes through the menu's button, so LoadScreens must have run and the menu must be the shown
    // screen. The two frames let the stack switch and the game bind its elements before uiReady is
    // checked.
    void OpenGame() {
        Tap(*menu->uiDocument, In(*menu, "btn-play-match"));
        Step(2);
        ASSERT_TRUE(game->uiReady);
    }

    ScreenManager* stack = nullptr;
    ScentMatchGame* game = nullptr;
    MinigamesMenu* menu = nullptr;
};

TEST_F(MinigameScreensTest, TheMenuOpensTheGameAndItsBackButtonsReturn) {
    LoadScreens();
    ASSERT_EQ(stack->activeScreen.Get(), &menu->gameObject());
    EXPECT_TRUE(menu->uiReady);
    EXPECT_EQ(engine::Screen::Width(), 2340) << "landscape while shown";
    EXPECT_EQ(Text(In(*menu, "device-status-label")), "No device — games use text hints");
    EXPECT_TRUE(In(*menu, "device-status-dot")->ClassListContains("device-disconnected"));

    log->Clear();
    OpenGame();
    EXPECT_TRUE(log->Contains("[MinigamesMenu] Manual click -> button 'btn-play-match'"));
    EXPECT_EQ(stack->activeScreen.Get(), &game->gameObject());
    EXPECT_EQ(game->phase, Phase::Menu);
    EXPECT_EQ(Text(In(*game, "device-indicator")), "No device");
    EXPECT_EQ(Text(In(*game, "device-status-label")), "No device — text hints will show");

    Tap(*game->uiDocument, In(*game, "btn-back"));
    Step(2);
    EXPECT_EQ(stack->activeScreen.Get(), &menu->gameObject());
}

TEST_F(MinigameScreensTest, TheDeviceStatusFollowsTheLinkWhileAScreenIsShown) {
    LoadScreens();
    ASSERT_EQ(Text(In(*menu, "device-status-label")), "No device — games use text hints");
    ConnectReady();
    Step(1);
    EXPECT_EQ(Text(In(*menu, "device-status-label")), "Device connected");
    EXPECT_TRUE(In(*menu, "device-status-dot")->ClassListContains("device-connected"));
    OpenGame();
    EXPECT_EQ(Text(In(*game, "device-indicator")), "Scent active");
    link->Disconnect();
    // The drop of the link takes some time to reach the screen, unlike the single frame that was
    // enough after ConnectReady.
    Run(0.5);
    EXPECT_EQ(Text(In(*game, "device-indicator")), "No device");
    EXPECT_EQ(Text(In(*game, "device-status-label")), "No device — text hints will show");
}

TEST_F(MinigameScreensTest, OnePressActsOnceAndALabelInsideACardResolvesToTheCard) {
    LoadScreens();
    OpenGame();
    // The press deals by hand; the release's toolkit click must not deal again.
    input::InputInjection::Tap(ScreenCentre(*game->uiDocument, *In(*game, "btn-explorer")));
    Step(1);
    ASSERT_EQ(game->phase, Phase::Playing);
    // A copy of the card pointers. A second deal would make new cards, so comparing the pointers
    // shows it even if the same scents came up in the same order.
    const auto dealt = game->cards;
    Step(1);
    EXPECT_EQ(game->cards, dealt) << "dealt once";

    auto card = game->cards.at(3);
    log->Clear();
    // The label is the element under the press, yet the log line and firstFlipped must name the
    // card that holds it.
    Tap(*game->uiDocument, card->label);
    EXPECT_TRUE(log->Contains("[ScentMatch] Manual click → card '" + card->odorKey + "'"));
    EXPECT_EQ(card->state, ScentMatchGame::CardState::Revealing);
    EXPECT_EQ(game->firstFlipped, card);
}

TEST_F(MinigameScreensTest, APressOnAnUnnamedOrUnwiredButtonDoesNothingByHand) {
    LoadScreens();
    OpenGame();
    // The panel takes ownership through the shared pointer made in Add. The raw pointer is kept
    // for the taps below and stays valid as long as the panel holds the button.
    auto* unnamed = new uidoc::Button(std::string(), "extra");
    In(*game, "menu-panel")->Add(std::shared_ptr<Element>(unnamed));
    auto* unwired = new uidoc::Button("btn-unwired", "extra");
    In(*game, "menu-panel")->Add(std::shared_ptr<Element>(unwired));
    Step(1);
    for (Element* button : {static_cast<Element*>(unnamed), static_cast<Element*>(unwired)}) {
        log->Clear();
        Tap(*game->uiDocument, button);
        // The log line is the sign that the press was handled by hand, so it must be missing for
        // both buttons, and the phase must not change.
        EXPECT_FALSE(log->Contains("Manual click"));
        EXPECT_EQ(game->phase, Phase::Menu);
    }
}

TEST_F(MinigameScreensTest, TheSniffingCountdownAndTheResultsLine) {
    LoadScreens();
    OpenGame();
    game->StartGame(ScentMatchGame::ClueMode::Explorer);
    game->OnCardClicked(game->cards[0]);
    // One frame short of a second leaves 2 - 0.983 = 1.017 s, shown as 1.0. The bar is then within
    // 1 of its middle, 50.
    Run(1.0 - 1.0 / 60);
    EXPECT_EQ(Text(In(*game, "cooldown-label")), "Sniffing... 1.0s");
    EXPECT_NEAR(In(*game, "cooldown-fill")->style.width->value, 50, 1.0);
    Run(1.1);
    EXPECT_FALSE(game->isCooldown);
    EXPECT_EQ(game->cards[0]->state, ScentMatchGame::CardState::FaceUp);

    // Starting again while a card is open drops that card with the old deck, so the full game
    // below begins without a first card.
    game->StartGame(ScentMatchGame::ClueMode::Explorer);
    for (int p = 0; p < game->totalPairs; ++p) {
        std::vector<ScentMatchGame::CardPtr> pair;
        for (const auto& c : game->cards)
            if (c->pairId == p) pair.push_back(c);
        game->OnCardClicked(pair[0]);
        Fast(2.05);
        game->OnCardClicked(pair[1]);
        Fast(2.05);
    }
    EXPECT_EQ(game->phase, Phase::Results);
    // 8 pairs at 25 points each give 200.
    EXPECT_EQ(Text(In(*game, "results-score")), "Score: 200 pts  (Explorer mode — 25 pts/match)");
    EXPECT_EQ(Text(In(*game, "results-accuracy")), "Accuracy: 100%");
    Tap(*game->uiDocument, In(*game, "btn-play-again"));
    EXPECT_EQ(game->phase, Phase::Menu);
}

TEST_F(MinigameScreensTest, FivePairsLayTenCardsOutInThreeRows) {
    LoadScreens();
    auto data = std::make_shared<session::OdorCatalogData>();
    for (const char* key : {"Pine", "Rose", "Mint", "Cedar", "Amber"}) {
        auto entry = std::make_shared<session::OdorCatalogDatabase::OdorCatalogEntry>();
        entry->odorKey = key;
        auto asset = std::make_shared<Kyt::OdorAsset>(key);
        asset->odorName = key;
        entry->odorAsset = asset;
        data->entries.push_back(entry);
    }
    // The small catalog has to be in place, with its lookup rebuilt, before StartGame picks the
    // scents.
    game->odorCatalog->catalogOverride = data;
    game->odorCatalog->RebuildLookup();
    OpenGame();
    log->Clear();
    game->StartGame(ScentMatchGame::ClueMode::Master);
    EXPECT_TRUE(log->Contains("[ScentMatch] Only found 5 scents, need 8. Using what's available."));
    ASSERT_EQ(game->cards.size(), 10u);
    for (const auto& card : game->cards) {
        // Ten cards of width 24 go four to a row, and 10 / 4 rounds up to 3 rows. Each row gets a
        // third of 100 less 2, about 31.33.
        EXPECT_NEAR(card->element->style.height->value, 100.0f / 3 - 2, 1e-4);
        EXPECT_FLOAT_EQ(card->element->style.width->value, 24);
    }
    // Master shows "?" on a turned card.
    game->OnCardClicked(game->cards[0]);
    EXPECT_TRUE(Shown(game->cards[0]->label));
    EXPECT_FALSE(Shown(game->cards[0]->scentNameLabel));
}

}  // namespace
}  // namespace virel::minigames::testing
