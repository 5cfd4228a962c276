// The cassette status card alone with the status model on the real request queue (a fake link and
// a scripted device); a session supervisor object only raises the swap event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/WallClock.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "session/bootstrap/VirelDeviceBootstrapCoordinator.h"
#include "session/supervisor/VirelAppManager.h"
#include "tests/session/status/StatusTestSupport.h"
#include "views/cassette/CassetteStatusCardController.h"

namespace virel::views {
namespace {

using Card = CassetteStatusCardController;
using Status = Card::CassetteStatus;
using ui::RectTransform;

class StatusCardTest : public session::testing::StatusTest {
protected:
    void SetUp() override {
        StatusTest::SetUp();
        engine::WallClock::SetLocalOffset(engine::TimeSpan());
        manager = engine::GameObject::Create("App Manager")->AddComponent<session::VirelAppManager>();
        status->Init();
        ASSERT_TRUE(RunUntilCompleted());
        Run(0.5);
        if (!card) MakeCard();
        Run(0.1);
    }

    // The three cards with their titles, bodies and detail buttons; the card component wakes and
    // listens at once.
    void MakeCard() {
        auto* root = RectTransform::Create("Cassette Status");
        root->gameObject().SetActive(false);
        std::vector<RectTransform*> cards;
        for (const char* name : {"Card Cassette Status Green", "Card Cassette Action Status Yell", "Card Cassette Action Status Red"}) {
            cards.push_back(RectTransform::Create(name, root));
            RectTransform::Create("Text Cassette Status Title", cards.back())->gameObject().AddComponent<ui::TextLabel>();
            RectTransform::Create("btn - Button See Cassette Detail", cards.back())->gameObject().AddComponent<ui::Button>();
        }
        yellowBody = RectTransform::Create("Text Body Yellow Cassette", cards[1])->gameObject().AddComponent<ui::TextLabel>();
        redBody = RectTransform::Create("Text Body Red Cassette", cards[2])->gameObject().AddComponent<ui::TextLabel>();
        card = root->gameObject().AddComponent<Card>();
        root->gameObject().SetActive(true);
    }

    // Every channel named and at that many bursts; the best-by date that many days from today.
    void SetCassette(std::vector<int> bursts, int bestByInDays) {
        for (size_t i = 0; i < status->channelData.size(); ++i)
            status->channelData[i].burstCount = i < bursts.size() ? bursts[i] : 0;
        const engine::DateTime bestBy = engine::WallClock::Now().Date().AddDays(bestByInDays);
        status->cartridgeFirstUseDate = bestBy.AddMonths(-3).ToString("yyyy-MM-dd");
        card->RefreshStatus();
    }

    session::VirelAppManager* manager = nullptr;
    Card* card = nullptr;
    ui::Label* yellowBody = nullptr;
    ui::Label* redBody = nullptr;
};

TEST_F(StatusCardTest, PercentsRoundHalvesToEvenAndClamp) {
    for (auto [bursts, percent] : std::vector<std::pair<int, int>>{{37400, 6}, {38000, 5}, {32600, 18}, {42000, 0}, {0, 100}})
        EXPECT_EQ(Card::ComputeRemainingPercent(bursts), percent) << bursts;
}

TEST_F(StatusCardTest, CardAndBodiesFollowTheChannelsAndTheBestByDate) {
    ASSERT_TRUE(status->CartridgeFirstUseDateVerified());
    struct Case {
        const char* what;
        std::vector<int> bursts;
        int bestByInDays;
        Status shown;
        const char* yellow;
        const char* red;
    };
    for (const Case& c : std::vector<Case>{
             {"all full", {}, 30, Status::Green, "", ""},
             {"one at 20 %", {32000}, 30, Status::Yellow, "Low on 1 scent", ""},
             {"5, 12 and 19 %", {38000, 35200, 32400}, 30, Status::Red, "Low on 2 scents", "1 scent empty"},
             {"expired", {}, -1, Status::Red, "Cassette expired", "Cassette expired"},
             {"expired and empty", {39000}, -1, Status::Red, "Cassette expired", "1 scent empty\nCassette expired"},
             {"best by today", {}, 0, Status::Yellow, "Cassette expires soon", "Cassette expires soon"},
             {"in 14 days", {}, 14, Status::Yellow, "Cassette expires soon", "Cassette expires soon"},
             {"in 15 days", {}, 15, Status::Green, "", ""},
         }) {
        SetCassette(c.bursts, c.bestByInDays);
        EXPECT_EQ(card->ShownStatus(), c.shown) << c.what;
        EXPECT_EQ(yellowBody->text, c.yellow) << c.what;
        EXPECT_EQ(redBody->text, c.red) << c.what;
        EXPECT_EQ(card->cardStatusGreen->activeSelf(), c.shown == Status::Green) << c.what;
        EXPECT_EQ(card->cardStatusYellow->activeSelf(), c.shown == Status::Yellow) << c.what;
        EXPECT_EQ(card->cardStatusRed->activeSelf(), c.shown == Status::Red) << c.what;
    }

    // An unnamed empty channel does not count; no names and no verified date show Green, or nothing.
    for (auto& channel : status->channelData) channel.name.clear();
    SetCassette({40000}, 30);
    EXPECT_EQ(card->ShownStatus(), Status::Green);
    card->hideAllUntilData = true;
    card->RefreshStatus();
    EXPECT_EQ(card->ShownStatus(), std::nullopt);
    EXPECT_FALSE(card->cardStatusGreen->activeSelf());
}

TEST_F(StatusCardTest, ThresholdsAreNormalised) {
    card->redThresholdPercent = 30;
    card->yellowThresholdPercent = 10;
    card->expiresSoonDays = -4;
    card->debugChannelCount = 0;
    card->NormalizeThresholds();
    EXPECT_EQ(card->redThresholdPercent, 30);
    EXPECT_EQ(card->yellowThresholdPercent, 30);
    EXPECT_EQ(card->expiresSoonDays, 0);
    EXPECT_EQ(card->debugChannels.size(), 1u);
}

TEST_F(StatusCardTest, ASwapAsksTheCassetteDataAgainInOrderAndPaced) {
    link.issued.clear();
    manager->CartridgeRefreshEvent.Raise();
    Run(2);
    std::vector<int> expected{32, 34, 56, 30};
    for (int channel = 0; channel < 16; ++channel) expected.insert(expected.end(), {23, 28});
    std::vector<int> types;
    for (const auto& issue : link.issued) types.push_back(issue.type);
    EXPECT_EQ(types, expected);
    for (size_t i = 1; i < link.issued.size(); ++i)
        EXPECT_GE(link.issued[i].time - link.issued[i - 1].time + 1e-9, 0.04) << "request " << i;

    // While a metadata phase is open the routine ends without asking.
    auto phase = session::VirelDeviceBootstrapCoordinator::BeginCriticalMetadataPhase("test_phase");
    link.issued.clear();
    manager->CartridgeRefreshEvent.Raise();
    Run(0.5);
    EXPECT_TRUE(link.issued.empty());
}

TEST_F(StatusCardTest, TheTestOverrideShowsItsStatusUntilSwitchedOff) {
    SetCassette({}, 30);
    card->enableTestOverride = true;
    card->testStatus = Status::Red;
    Step();
    EXPECT_EQ(card->ShownStatus(), Status::Red);
    card->RefreshStatus();  // skipped while the override is on
    EXPECT_EQ(card->ShownStatus(), Status::Red);
    card->enableTestOverride = false;
    Step();
    EXPECT_EQ(card->ShownStatus(), Status::Green);

    card->enableDebugChannelOverride = true;
    card->debugChannels[3].remainingPercent = 4;
    Step();
    EXPECT_EQ(card->ShownStatus(), Status::Red);
    card->debugChannels[3].remainingPercent = 15;
    Step();
    EXPECT_EQ(card->ShownStatus(), Status::Yellow);
    card->enableDebugChannelOverride = false;
    Step();
    EXPECT_EQ(card->ShownStatus(), Status::Green);
}

// The card enabled in the model's first frame, before the model's Start: it listens to replies
// from its OnEnable, so it judges a reply after the model applied it only because the model
// listens from Awake.
class FirstSceneStatusCardTest : public StatusCardTest {
protected:
    void BeforeFirstFrame() override { MakeCard(); }
};

TEST_F(FirstSceneStatusCardTest, ABurstCountReplyIsJudgedAfterTheModelAppliedIt) {
    SetCassette({}, 30);
    ASSERT_EQ(card->ShownStatus(), Status::Green);
    // Channel 3 at 40 000 bursts (three big-endian bytes after the channel byte): empty.
    Deliver(session::testing::ScriptedDevice::Reply(24, {3, 0x00, 0x9C, 0x40}));
    EXPECT_EQ(status->channelData[3].burstCount, 40000);
    EXPECT_EQ(card->ShownStatus(), Status::Red);
    EXPECT_EQ(redBody->text, "1 scent empty");
}

}  // namespace
}  // namespace virel::views
