// The standalone memory game in its scene "Minigames", on the simulated device through the real
// link, on the virtual clock with a seeded random source.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "link/odor/OdorantManager.h"
#include "platform/engine/Assets.h"
#include "tests/minigames/MinigameTestSupport.h"
#include "tests/support/TempFolder.h"

namespace virel::minigames::testing {
namespace {

using CardPtr = ScentMatchApp::CardPtr;
using ClueMode = ScentMatchApp::ClueMode;
using CardState = ScentMatchApp::CardState;

// Loading is a separate step, not part of SetUp, so a test chooses whether the link is up first:
// ConnectReady then LoadGame for a ready device, LoadGame alone to play without one. Taps then go
// through Turn, Match and Miss, which advance the clock themselves, or straight to OnCardClicked
// where a test must look at the time in between.
class ScentMatchAppTest : public MinigamesTest {
protected:
    void LoadGame() {
        Load("Minigames");
        auto apps = engine::FindObjectsOfType<ScentMatchApp>();
        ASSERT_EQ(apps.size(), 1u);
        app = apps[0];
        document = app->uiDocument.Get();
        ASSERT_NE(document, nullptr);
        ASSERT_NE(Find("home"), nullptr);
    }
    Element* Find(const char* name) const { return document->rootVisualElement()->Q(name); }
    std::string TextOf(const char* name) const { return Text(Find(name)); }

    // Both cards of a pair in deck order. Callers index [0] and [1] unchecked, so pairId must be
    // one that was dealt, 0 to 7 in a full game.
    std::vector<CardPtr> PairOf(int pairId) const {
        std::vector<CardPtr> pair;
        for (const auto& c : app->cards)
            if (c->pairId == pairId) pair.push_back(c);
        return pair;
    }
    // Gives the first card with that scent, or null when it was not dealt, so callers assert on
    // the result before they tap.
    CardPtr CardOf(const std::string& key) const {
        for (const auto& c : app->cards)
            if (c->odorKey == key) return c;
        return nullptr;
    }
    // Turns a card and waits out its 2 s pause.
    void Turn(const CardPtr& card) {
        app->OnCardClicked(card);
        Fast(2.05);
    }
    // A move that finds pair p.
    void Match(int p) {
        auto pair = PairOf(p);
        Turn(pair[0]);
        // The second pause ends inside this call, so after the eighth pair the results are already
        // on screen when it returns.
        Turn(pair[1]);
    }
    // A move of two cards of different pairs, waited out until both are face down again.
    void Miss(int a, int b) {
        Turn(PairOf(a)[0]);
        Turn(PairOf(b)[0]);
        // A mismatch closes 1.5 s after the second pause. Turn has used 0.05 s of that, so this
        // ends 0.15 s after the cards turn back.
        Fast(1.6);
    }

    ScentMatchApp* app = nullptr;
    uidoc::UiDocument* document = nullptr;
};

TEST_F(ScentMatchAppTest, TappingThePineCardPlaysItOnceOnAReadyDevice) {
    ConnectReady();
    LoadGame();
    Tap(*document, Find("btn-play"));
    ASSERT_EQ(app->currentView, ScentMatchApp::View::Game);
    CardPtr pine = CardOf("Pine");
    ASSERT_NE(pine, nullptr);
    // Drops what connecting left in the record, so the count of one below belongs to this tap.
    device->ClearRecords();
    Tap(*document, pine->element);
    // Long enough for the command to reach the device but shorter than the 2 s pause, which is why
    // the card is still Revealing below.
    Run(0.5);
    const auto frames = OdorFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], Hex({0xE3, 0x14, 0x07, 0x00, 0x04, 0xC8, 0x50, 0x69, 0x6E, 0x65, 0x0A}));
    EXPECT_EQ(pine->state, CardState::Revealing);
    EXPECT_EQ(pine->clickCount, 1);
}

TEST_F(ScentMatchAppTest, WithoutADeviceNothingReachesTheDeviceAndTheShippedSceneLogsNothing) {
    LoadGame();
    // The overlay registers itself even when switched off; the missing root is what marks it as
    // off.
    ScentDebugOverlay* overlay = ScentDebugOverlay::instance();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->overlayRoot, nullptr) << "the shipped scene builds no scent log";
    app->StartGame(ClueMode::Discovery);
    CardPtr pine = CardOf("Pine");
    ASSERT_NE(pine, nullptr);
    log->Clear();
    app->OnCardClicked(pine);
    EXPECT_FALSE(log->Contains("[Kyt BLE]"));
    // Discovery shows the name and the hint.
    EXPECT_TRUE(Shown(pine->nameLabel));
    EXPECT_TRUE(Shown(pine->hintLabel));
    EXPECT_FALSE(Shown(pine->questionLabel));
    // Runs past the whole pause, so a send that came late would be caught too.
    Run(2.1);
    EXPECT_TRUE(device->ReceivedFrames().empty());
}

TEST_F(ScentMatchAppTest, StopScentDropsQueuedCommandsAndSendsNothing) {
    ConnectReady();
    LoadGame();
    auto asset = std::make_shared<Kyt::OdorAsset>("Rose");
    asset->odorName = "Rose";
    // No time passes between this and StopScent, so the command is still waiting in the queue when
    // the stop comes.
    Kyt::OdorantManager::instance()->AddCommand(Kyt::OdorantCommand(*asset, Kyt::API::OdorantAlgorithm::AVERAGE, 100));
    device->ClearRecords();
    app->StopScent();
    EXPECT_FALSE(Kyt::OdorantManager::instance()->HasCommandsToSend());
    Run(0.5);
    EXPECT_TRUE(device->ReceivedFrames().empty());
}

TEST_F(ScentMatchAppTest, AccuracyAndPointsFollowTheMovesAndTheMode) {
    // One game per row. Points per pair follow the mode: 400 / 8 = 50 in Master, 200 / 8 = 25 in
    // Explorer, 80 / 8 = 10 in Discovery. Accuracy is pairs over moves, so 8 misses and 8 matches
    // give 8 / 16 = 50%, and the misses cost no points.
    struct Case {
        ClueMode mode;
        bool missEveryPair;
        int moves, points;
        const char* accuracy;
    };
    for (const Case c : {Case{ClueMode::Master, false, 8, 400, "Accuracy: 100%  •  Master mode"},
                         Case{ClueMode::Explorer, true, 16, 200, "Accuracy: 50%  •  Explorer mode"},
                         Case{ClueMode::Discovery, false, 8, 80, "Accuracy: 100%  •  Discovery mode"}}) {
        SCOPED_TRACE(std::string(memory::ModeName(c.mode)));
        // The scene is loaded for the first row only. Later rows start on the same app, so they
        // also prove that StartGame resets moves and score.
        if (!app) LoadGame();
        app->StartGame(c.mode);
        ASSERT_EQ(app->totalPairs, 8);
        // Each pair is missed against its neighbour, and % 8 closes the ring with Miss(7, 0). That
        // makes 8 moves without a match.
        if (c.missEveryPair)
            for (int p = 0; p < 8; ++p) Miss(p, (p + 1) % 8);
        for (int p = 0; p < 8; ++p) Match(p);
        EXPECT_EQ(app->currentView, ScentMatchApp::View::Results);
        EXPECT_EQ(app->moveCount, c.moves);
        EXPECT_EQ(app->score, c.points);
        EXPECT_EQ(TextOf("results-accuracy"), c.accuracy);
        EXPECT_EQ(TextOf("results-score"), std::to_string(c.points) + " pts");
        Tap(*document, Find("btn-again"));
        EXPECT_EQ(app->currentView, ScentMatchApp::View::Home);
    }
}

// Counted from the tap on b, the pause ends at 2.0 s and the mismatch closes at 3.5 s. The checks
// fall at 2.05, 3.45 and 3.60 s, so the last two lie close on either side of the closing.
TEST_F(ScentMatchAppTest, AMismatchStaysOpenOneAndAHalfSecondsAfterThePauseThenTurnsBack) {
    LoadGame();
    app->StartGame(ClueMode::Master);
    auto a = PairOf(0)[0], b = PairOf(1)[0];
    Turn(a);
    EXPECT_EQ(a->state, CardState::FaceUp);
    app->OnCardClicked(b);
    // Choosing the second card counts the move at once, before its pause has run.
    EXPECT_EQ(app->moveCount, 1);
    Run(2.05);
    EXPECT_EQ(b->state, CardState::FaceUp);
    app->OnCardClicked(PairOf(2)[0]);  // every tap waits while the mismatch shows
    Run(1.4);
    EXPECT_EQ(a->state, CardState::FaceUp);
    EXPECT_EQ(PairOf(2)[0]->state, CardState::FaceDown);
    Run(0.15);
    for (const auto& card : {a, b}) {
        EXPECT_EQ(card->state, CardState::FaceDown);
        EXPECT_EQ(card->questionLabel->text, "?");
        EXPECT_TRUE(Shown(card->questionLabel));
        EXPECT_TRUE(card->element->ClassListContains("card--down"));
    }
    // Neither the closed mismatch nor the tap made during it leaves a first card behind, so that
    // tap was dropped and not kept for later.
    EXPECT_EQ(app->firstFlipped, nullptr);
}

TEST_F(ScentMatchAppTest, ThreeReSmellsCostFifteenPointsAndAFourthIsIgnored) {
    LoadGame();
    app->StartGame(ClueMode::Explorer);
    Match(0);
    // One match gives 25 points to pay from; three re-smells at 5 each leave 10.
    ASSERT_EQ(app->score, 25);
    auto first = PairOf(1)[0];
    Turn(first);
    EXPECT_TRUE(first->element->ClassListContains("card--resmellable"));
    // The last of these goes over the limit of three. It costs nothing and is not counted as a
    // click, so clickCount ends at 1 + 3 = 4.
    for (int i = 0; i < 4; ++i) Turn(first);
    EXPECT_EQ(app->resmellsThisTurn, 3);
    EXPECT_EQ(app->score, 10);
    EXPECT_EQ(first->clickCount, 4);
    // A re-smell after the second card was chosen is ignored.
    app->OnCardClicked(PairOf(2)[0]);
    Run(2.05);
    app->OnCardClicked(first);
    EXPECT_EQ(app->totalResmells, 3);
    Run(1.6);
    // A new first card allows three more, and the score never goes below 0.
    app->score = 4;
    auto next = PairOf(3)[0];
    Turn(next);
    Turn(next);
    // 5 points off a score of 4 stops at 0 and does not become -1.
    EXPECT_EQ(app->score, 0);
    Turn(next);
    EXPECT_EQ(app->score, 0);
    // A re-smell at score 0 still counts towards the limit. The count began again with the new
    // first card, or it would be 5 here.
    EXPECT_EQ(app->resmellsThisTurn, 2);
}

// The same scene with a device that does not become ready again after a burst, so a pause can end
// only by its time limit.
class ScentMatchBusyDeviceTest : public ScentMatchAppTest {
protected:
    // gtest constructs the fixture before it calls SetUp, so the flag is already off by then and
    // the slow device added there is the only one.
    ScentMatchBusyDeviceTest() { addDefaultDevice = false; }
    void SetUp() override {
        ScentMatchAppTest::SetUp();
        auto description = virel::sim::DefaultDeviceDescription();
        description.timing.burstDuration = 1000;  // stays busy after its first burst
        device = radio->AddDevice(description);
    }
};

TEST_F(ScentMatchBusyDeviceTest, EachPauseWaitsForTheDeviceAndEndsTenSecondsAfterTheTap) {
    ConnectReady();
    LoadGame();
    app->StartGame(ClueMode::Explorer);
    auto card = PairOf(0)[0];
    const double tapped = engine::Time::Now();
    app->OnCardClicked(card);
    Run(2.5);
    ASSERT_FALSE(app->deviceReady);
    EXPECT_EQ(TextOf("cooldown-label"), "Waiting for device...");
    EXPECT_TRUE(app->isCooldown);
    ASSERT_TRUE(RunUntil([&] { return !app->isCooldown; }, 12));
    // The limit counts from the tap and includes the usual 2 s pause: 10 s in all, not 12.
    EXPECT_NEAR(engine::Time::Now() - tapped, 10, 0.05);
    EXPECT_EQ(TextOf("cooldown-label"), "");
    // The next pause waits again.
    auto second = PairOf(1)[0];
    const double again = engine::Time::Now();
    app->OnCardClicked(second);
    ASSERT_TRUE(RunUntil([&] { return !app->isCooldown; }, 12));
    EXPECT_NEAR(engine::Time::Now() - again, 10, 0.05);
}

TEST_F(ScentMatchAppTest, AFirstBestIsStoredAndShownAndAnEqualScoreIsWellDone) {
    LoadGame();
    // Both rounds are Explorer games of 200 points without a miss. The first stores the best; the
    // second only equals it, which is not enough for a new best.
    for (int round = 0; round < 2; ++round) {
        app->StartGame(ClueMode::Explorer);
        for (int p = 0; p < 8; ++p) Match(p);
    }
    // The second game is the one on screen: the same 200 points.
    EXPECT_EQ(TextOf("results-title"), "Well Done!");
    EXPECT_EQ(TextOf("results-best"), "Best: 200 pts");
    // The best is kept under a key for its mode, so best-master stays empty below while the
    // overall high score shows 200.
    EXPECT_EQ(storage::Prefs::GetInt("ScentMatch_Best_Explorer"), 200);
    Tap(*document, Find("btn-again"));
    EXPECT_EQ(TextOf("best-explorer"), "Best: 200 pts");
    EXPECT_EQ(TextOf("highscore"), "High Score: 200 pts");
    EXPECT_EQ(TextOf("best-master"), "");
}

TEST_F(ScentMatchAppTest, TheFirstGameOfAModeIsANewBest) {
    LoadGame();
    app->StartGame(ClueMode::Explorer);
    for (int p = 0; p < 8; ++p) Match(p);
    EXPECT_EQ(TextOf("results-title"), "New Best!");
    EXPECT_EQ(TextOf("results-best"), "");
    EXPECT_EQ(storage::Prefs::GetInt("ScentMatch_Best_Explorer"), 200);
    Run(0.6);
    EXPECT_TRUE(Find("results-score")->ClassListContains("results-score--pulse"));
    Run(0.6);
    EXPECT_FALSE(Find("results-score")->ClassListContains("results-score--pulse"));
}

TEST_F(ScentMatchAppTest, ResultsCountTapsAndReSmells) {
    LoadGame();
    app->StartGame(ClueMode::Discovery);
    // Two misses and two re-smells; 10 moves in all.
    Miss(0, 1);
    Miss(2, 3);
    // The first turn opens the card and the next two are re-smells, so with its partner this pair
    // gets 3 + 1 = 4 taps in a single move.
    Turn(PairOf(4)[0]);
    Turn(PairOf(4)[0]);
    Turn(PairOf(4)[0]);
    Turn(PairOf(4)[1]);
    // Pair 4 is left out because it is already matched. The moves add up to 2 + 1 + 7 = 10, and 8
    // pairs in 10 moves is 80%.
    for (int p : {0, 1, 2, 3, 5, 6, 7}) Match(p);
    EXPECT_EQ(app->moveCount, 10);
    EXPECT_EQ(TextOf("results-accuracy"), "Accuracy: 80%  •  Discovery mode  •  2 re-smells");
    Element* stats = Find("results-stats");
    ASSERT_EQ(stats->childCount(), 8);
    // The re-smelled scent first (4 taps), then the missed ones (3), then the rest (2).
    const auto chip = [&](int i) { return Text(stats->ElementAt(i)->ElementAt(0)) + " " + Text(stats->ElementAt(i)->ElementAt(1)); };
    EXPECT_EQ(chip(0), PairOf(4)[0]->odorKey + " 4 taps");
    // The four missed scents tie at 3 taps, one in the miss and two in the match. They are
    // compared as a set, so their order among themselves is left open.
    std::set<std::string> missed;
    for (int i = 1; i <= 4; ++i) {
        EXPECT_NE(chip(i).find(" 3 taps"), std::string::npos) << chip(i);
        missed.insert(Text(stats->ElementAt(i)->ElementAt(0)));
    }
    EXPECT_EQ(missed, (std::set<std::string>{PairOf(0)[0]->odorKey, PairOf(1)[0]->odorKey, PairOf(2)[0]->odorKey,
                                             PairOf(3)[0]->odorKey}));
    for (int i = 5; i < 8; ++i) EXPECT_NE(chip(i).find(" 2 taps"), std::string::npos) << chip(i);

    // One re-smell has no plural.
    app->totalResmells = 1;
    // Builds the results again from the changed counter without another game. Moves and pairs are
    // as before, so the accuracy stays at 80%.
    app->ShowResults();
    EXPECT_EQ(TextOf("results-accuracy"), "Accuracy: 80%  •  Discovery mode  •  1 re-smell");
}

TEST_F(ScentMatchAppTest, EveryFinishedGamePlaysTheRewardAndRainsConfetti) {
    ConnectReady();
    LoadGame();
    // The default cassette holds the reward: the device releases it from its own channel.
    const auto sweetBursts = [this] {
        for (const auto& channel : device->Memory().channels)
            if (channel.name == "Sweet") return static_cast<int>(channel.burstCount);
        return -1;
    };
    // The lambda gives -1 when there is no such channel, so a cassette without the reward fails
    // here and not in the comparison of counts below.
    ASSERT_GE(sweetBursts(), 0) << "no Sweet channel in the default cassette";
    for (int round = 0; round < 2; ++round) {
        const int before = sweetBursts();
        app->StartGame(ClueMode::Master);
        for (int p = 0; p < 8; ++p) Match(p);
        ASSERT_EQ(app->currentView, ScentMatchApp::View::Results);
        // Gives the reward time to reach the device. The matches sent frames too, so the reward is
        // looked for as the last one.
        Run(0.3);
        const auto frames = OdorFrames();
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.back(), Hex({0xE3, 0x14, 0x08, 0x00, 0x04, 180, 'S', 'w', 'e', 'e', 't', 0x0A})) << "round " << round;
        EXPECT_GT(sweetBursts(), before) << "round " << round;
        Element* confetti = Find("confetti-container");
        EXPECT_EQ(confetti->childCount(), 40);
        EXPECT_TRUE(confetti->ElementAt(0)->ClassListContains("confetti"));
        Run(2.8);
        EXPECT_EQ(confetti->childCount(), 0) << "gone 3 s after the results appeared";
        // The next round starts with an empty record, so its last frame cannot be one from this
        // round.
        device->ClearRecords();
    }
}

// The game with its scene's scent log switched on: the panel keeps clear of the game's views,
// hides under the How-to-play dialog and its status line follows the link by itself.
class ScentMatchAppScentLogTest : public ScentMatchAppTest {
protected:
    void SetUp() override {
        ScentMatchAppTest::SetUp();
        // The shipped scene with its log switched on, found before the built-in one.
        auto shipped = engine::Assets::LoadJson("scenes/Minigames");
        ASSERT_TRUE(shipped);
        (*shipped)["settings"]["scentDebugOverlay"]["enableOverlay"] = true;
        std::filesystem::create_directories(assets / "scenes");
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // LoadGame reads the scene.
        std::ofstream(assets / "scenes/Minigames.json") << shipped->dump();
        engine::Assets::SetRoot(assets.path());
        LoadGame();
        overlay = ScentDebugOverlay::instance();
        ASSERT_NE(overlay, nullptr);
        ASSERT_NE(overlay->overlayRoot, nullptr);
        Step(2);
    }
    void TearDown() override {
        // The root is a static setting that outlives the fixture, so it is put back before the
        // next test loads a scene.
        engine::Assets::SetRoot({});
        ScentMatchAppTest::TearDown();
    }

    // The game and the panel sit in two documents, each with its own scale, so their bounds
    // compare only in screen pixels: a width of 100 at scale 2 is 200 pixels. The layout is
    // updated first, or the bounds could be old.
    static engine::Rect OnScreen(uidoc::UiDocument& on, Element& element) {
        on.UpdateLayout();
        const engine::Rect r = element.worldBound();
        const float s = on.scaleFactor();
        return {r.x * s, r.y * s, r.width * s, r.height * s};
    }
    // The panel and the element share no pixel.
    void ExpectClearOf(Element* element, const std::string& what) const {
        ASSERT_NE(element, nullptr) << what;
        const engine::Rect e = OnScreen(*document, *element), p = OnScreen(*overlay->uiDocument, *overlay->overlayRoot);
        // An element without a size could pass as clear of the panel without being on screen at
        // all.
        ASSERT_GT(e.width, 0) << what;
        // Two rectangles are apart when one ends before the other starts on either axis. Touching
        // counts as apart: an element ending at x = 100 is clear of a panel starting at x = 100.
        const bool apart = e.xMax() <= p.x || p.xMax() <= e.x || e.yMax() <= p.y || p.yMax() <= e.y;
        EXPECT_TRUE(apart) << what << " at (" << e.x << ", " << e.y << ", " << e.width << " x " << e.height
                           << ") under the panel at (" << p.x << ", " << p.y << ", " << p.width << " x " << p.height << ")";
    }

    virel::testing::TempFolder assets{"virel-scent-log"};
    ScentDebugOverlay* overlay = nullptr;
};

TEST_F(ScentMatchAppScentLogTest, WithoutADeviceTheScentGoesToTheLogOnly) {
    app->StartGame(ClueMode::Discovery);
    CardPtr pine = CardOf("Pine");
    ASSERT_NE(pine, nullptr);
    log->Clear();
    app->OnCardClicked(pine);
    // The play is the newest entry, hence back(). Its row holds the kind, the scent and the
    // strength, in that order.
    const auto& row = overlay->entries().back().element;
    EXPECT_EQ(Text(row->ElementAt(0)), "PLAY");
    EXPECT_EQ(Text(row->ElementAt(1)), "Pine");
    EXPECT_EQ(Text(row->ElementAt(2)), "int:200/255");
    EXPECT_TRUE(log->Contains("[Kyt BLE] PlayOdor(\"Pine\", 200)"));
    EXPECT_EQ(overlay->statusLabel->text, "Demo mode (no device)");
    Run(2.1);
    EXPECT_TRUE(device->ReceivedFrames().empty());
}

TEST_F(ScentMatchAppScentLogTest, ThePanelKeepsClearOfHomeTheGridAndTheResults) {
    for (const char* name : {"card-master", "card-explorer", "card-discovery", "best-discovery", "btn-play", "btn-exit"})
        ExpectClearOf(Find(name), name);

    app->StartGame(ClueMode::Master);
    Step(2);
    for (size_t i = 0; i < app->cards.size(); ++i) ExpectClearOf(app->cards[i]->element, "card " + std::to_string(i));

    for (int p = 0; p < 8; ++p) Match(p);
    ASSERT_EQ(app->currentView, ScentMatchApp::View::Results);
    Step(2);
    for (const char* name : {"results-content", "results-stats", "btn-again"}) ExpectClearOf(Find(name), name);
}

TEST_F(ScentMatchAppScentLogTest, ThePanelHidesWhileHowToPlayIsOpen) {
    Tap(*document, Find("btn-info"));
    ASSERT_TRUE(Shown(Find("info-overlay")));
    EXPECT_FALSE(Shown(overlay->overlayRoot.get()));
    Tap(*document, Find("btn-info-close"));
    EXPECT_TRUE(Shown(overlay->overlayRoot.get()));
}

TEST_F(ScentMatchAppScentLogTest, TheStatusLineFollowsTheLinkWithoutAPlay) {
    EXPECT_EQ(overlay->statusLabel->text, "Demo mode (no device)");
    ConnectReady();
    // One frame is enough and no play is logged, so the overlay must look at the link by itself.
    Step(1);
    EXPECT_EQ(overlay->statusLabel->text, "Qim2 Connected");
    link->Disconnect();
    Run(0.5);
    EXPECT_EQ(overlay->statusLabel->text, "Demo mode (no device)");
}

}  // namespace
}  // namespace virel::minigames::testing
