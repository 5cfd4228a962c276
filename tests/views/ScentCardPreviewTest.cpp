// Scent-lab card previews on the simulated device: the shared cooldown and device-ready guard, what
// every card shows meanwhile, the separate lock of the home preview card, and unconfirmed channels.
#include <gtest/gtest.h>

#include "platform/engine/Clone.h"
#include "platform/engine/Time.h"
#include "platform/ui/scene/SceneDescription.h"
#include "tests/views/ScentViewsFixture.h"
#include "views/scentlab/ScentPreviewCardController.h"

namespace virel::views::testing {
namespace {

using Card = ScentLabScentCardController;
using services::testing::Sent;

class ScentCardPreviewTest : public ScentViewsTest {
protected:
    // Looks of every card but the one named.
    static std::vector<CardLook> OthersThan(const Card* except) {
        std::vector<CardLook> looks;
        for (Card* card : Cards())
            if (card != except) looks.push_back(LookOf(*card));
        return looks;
    }
    static std::vector<CardLook> All(size_t count, CardLook look) { return std::vector<CardLook>(count, look); }

    // A home preview card of the designed prefab, beside the lab.
    static ScentPreviewCardController* AddHomeCard() {
        engine::GameObject* canvas = engine::GameObject::Find("Canvas");
        engine::GameObject* card =
            ui::SceneDescription::Instantiate(std::string_view("prefabs/Home/ScentPreviewCard"), &canvas->transform());
        AttachScentPreviewCard(*card);
        return card->GetComponent<ScentPreviewCardController>();
    }
};

TEST_F(ScentCardPreviewTest, ACardPreviewPlaysItsScentAndLocksEveryCardUntilTheDeviceIsReadyAgain) {
    OpenLabOn(sim::DefaultDeviceDescription());
    ASSERT_EQ(Cards().size(), 16u);
    Card* rose = CardNamed("Rose");
    ASSERT_NE(rose, nullptr);
    EXPECT_EQ(OthersThan(nullptr), All(16, kReady));

    Tap(rose->playScentButton->gameObject());
    ASSERT_TRUE(Card::IsGlobalPlaybackBlocked());
    const double dispatched = engine::Time::UnscaledNow();
    ASSERT_TRUE(RunUntil([&] { return !device->PlayedOdors().empty(); }, 1));
    EXPECT_EQ(CountOf(20), 1);
    EXPECT_EQ(device->PlayedOdors()[0].odor, "Rose");
    EXPECT_EQ(device->PlayedOdors()[0].intensity, 255);
    const auto previews = Sent("vad_scent_previewed");
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0]["surface"], "scent_lab_card");
    EXPECT_EQ(previews[0]["odor_key"], "rose");
    EXPECT_EQ(previews[0]["dispatched"], true);
    EXPECT_EQ(previews[0]["channel_index"], 0);

    // The played card shows its playing icon and no overlay; the others are blocked.
    EXPECT_EQ(LookOf(*rose), kPlaying);
    EXPECT_EQ(OthersThan(rose), All(15, kBlocked));

    // The cooldown (0.2 s while connected) ends long before the device finishes its burst: the
    // guard holds until the device reports not ready and then ready, and lets go in that frame.
    Run(0.3);
    ASSERT_TRUE(Card::IsGlobalPlaybackBlocked());
    bool sawNotReady = false;
    double readyAgain = -1;
    while (Card::IsGlobalPlaybackBlocked() && engine::Time::UnscaledNow() - dispatched < 2.4) {
        Step();
        sawNotReady = sawNotReady || !link->bIsDeviceReady;
        if (sawNotReady && link->bIsDeviceReady && readyAgain < 0) readyAgain = engine::Time::UnscaledNow();
    }
    ASSERT_TRUE(sawNotReady);
    ASSERT_GT(readyAgain, 0);
    EXPECT_FALSE(Card::IsGlobalPlaybackBlocked());
    EXPECT_LE(engine::Time::UnscaledNow() - readyAgain, 1.5 / 60);
    EXPECT_GT(engine::Time::UnscaledNow() - dispatched, 0.9);  // held for the device's burst
    EXPECT_EQ(OthersThan(nullptr), All(16, kReady));
    EXPECT_FALSE(log->Contains("Ready guard timed out"));
}

TEST_F(ScentCardPreviewTest, WhenTheDeviceStaysReadyTheGuardTimesOutOnceAndALostLinkReleasesIt) {
    OpenLabOn(sim::DefaultDeviceDescription());
    device->IgnoreFrames(20);  // the device never reports the burst
    Card* mint = CardNamed("Mint");
    ASSERT_NE(mint, nullptr);
    ASSERT_TRUE(mint->PlayPreviewWithIntensity(300));  // clamped to 255
    Run(2.3);
    EXPECT_TRUE(Card::IsGlobalPlaybackBlocked());
    EXPECT_FALSE(mint->PlayPreviewWithIntensity(255));  // refused without a record while locked
    Run(0.3);
    EXPECT_FALSE(Card::IsGlobalPlaybackBlocked());
    EXPECT_EQ(log->CountContaining(
                  "[ScentLabScentCardController] Ready guard timed out after 2.5s. Releasing blocked state."),
              1u);
    EXPECT_EQ(Sent("vad_scent_previewed").size(), 1u);

    EXPECT_EQ(Sent("vad_scent_previewed")[0]["intensity_bucket"], "76_100");

    // Locked again by another player (the device never became ready for a card), then the link
    // drops: released at the next frame.
    Card::NotifyExternalPlaybackDispatched();
    Run(0.3);
    ASSERT_TRUE(Card::IsGlobalPlaybackBlocked());
    link->Disconnect();
    Step(2);
    EXPECT_FALSE(Card::IsGlobalPlaybackBlocked());
}

TEST_F(ScentCardPreviewTest, TheHomeCardAndTheLabCardsKeepSeparateLocks) {
    OpenLabOn(sim::DefaultDeviceDescription());
    ScentPreviewCardController* home = AddHomeCard();
    Step(2);
    ASSERT_NE(home, nullptr);
    home->PlayPreview();  // dispatched: the link's local readiness is clear until the device answers
    EXPECT_TRUE(ScentPreviewCardController::IsGlobalPlaybackBlocked());
    EXPECT_FALSE(Card::IsGlobalPlaybackBlocked());
    ASSERT_EQ(Sent("vad_scent_previewed").size(), 1u);
    EXPECT_EQ(Sent("vad_scent_previewed")[0]["surface"], "home");
    EXPECT_EQ(Sent("vad_scent_previewed")[0]["odor_key"], "lavender");

    Card* rose = CardNamed("Rose");
    EXPECT_FALSE(rose->PlayPreviewWithIntensity(255));
    const auto failed = Sent("vad_scent_play_failed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0]["reason"], "play_not_dispatched");
    EXPECT_EQ(failed[0]["surface"], "scent_lab_card");
    EXPECT_TRUE(log->Contains("[ScentLabScentCardController] PlayOdor was not dispatched for Card Scent For ScentLab."));
    // No cooldown, but the guard is armed and holds the lab cards.
    EXPECT_TRUE(Card::IsGlobalPlaybackBlocked());
    EXPECT_EQ(LookOf(*rose), kBlocked);

    // Both locks let go once the device has played; an external dispatch locks only the lab cards.
    ASSERT_TRUE(RunUntil([] { return !Card::IsGlobalPlaybackBlocked() &&
                                     !ScentPreviewCardController::IsGlobalPlaybackBlocked(); }, 3));
    Card::NotifyExternalPlaybackDispatched();
    EXPECT_TRUE(Card::IsGlobalPlaybackBlocked());
    EXPECT_FALSE(ScentPreviewCardController::IsGlobalPlaybackBlocked());
    Card::ForceUnblockAllCards();
    EXPECT_FALSE(Card::IsGlobalPlaybackBlocked());
    EXPECT_EQ(LookOf(*rose), kReady);
}

TEST_F(ScentCardPreviewTest, TheHomeCardFindsItsOdorByKeyAndCannotPlayWithoutALink) {
    StartSession(sim::DefaultDeviceDescription());
    Load("ScentHome");
    auto* home = engine::FindObjectOfType<ScentPreviewCardController>();
    ASSERT_NE(home, nullptr);
    Step();
    // Not connected: not interactable, no icon, and a press by other means is not dispatched.
    EXPECT_FALSE(home->playScentButton->interactable());
    EXPECT_FALSE(home->playIconObject->activeSelf());
    EXPECT_FALSE(home->blockIconObject->activeSelf());
    home->PlayPreview();
    ASSERT_EQ(Sent("vad_scent_play_failed").size(), 1u);
    EXPECT_EQ(Sent("vad_scent_play_failed")[0]["reason"], "play_not_dispatched");
    EXPECT_EQ(Sent("vad_scent_play_failed")[0]["odor_key"], "lavender");  // from the label

    // An override wins over the label, trimmed.
    home->SetOdorAsset(nullptr);
    home->odorKeyOverride = "  Rose ";
    ConnectReady();
    ASSERT_TRUE(RunUntilSettingsRead());
    Step();
    EXPECT_TRUE(home->playScentButton->interactable());
    EXPECT_TRUE(home->playIconObject->activeSelf());
    home->PlayPreview();
    ASSERT_TRUE(RunUntil([&] { return !device->PlayedOdors().empty(); }, 2));
    EXPECT_EQ(device->PlayedOdors()[0].odor, "Rose");
}

TEST_F(ScentCardPreviewTest, WithNoCardsAnExternalDispatchIsAShortCooldownWithoutGuard) {
    Card::NotifyExternalPlaybackDispatched();
    EXPECT_TRUE(Card::IsGlobalPlaybackBlocked());
    Run(0.1);
    // A card shown now advances the lock: still within the 0.2 s.
    Load("ScentLab");
    EXPECT_TRUE(Card::IsGlobalPlaybackBlocked());
    Run(0.15);
    EXPECT_FALSE(Card::IsGlobalPlaybackBlocked());
}

TEST_F(ScentCardPreviewTest, WhileAVolumeChangeIsPendingACardIsUnconfirmedAndAPressOnlyAsksForTheVolume) {
    OpenLabOn(sim::DefaultDeviceDescription());  // firmware 3.4.0: the device's volume decides
    Card* rose = CardNamed("Rose");
    ASSERT_EQ(LookOf(*rose), kReady);
    preferences->SetScentLabChannelIntensityLevel("Rose", 0, 2);
    ASSERT_TRUE(rose->IsChannelOutputApplyPending());
    Step();
    EXPECT_EQ(LookOf(*rose), kUnconfirmed);
    bool on = false;
    EXPECT_FALSE(rose->TryGetConfirmedScentEnabled(on));
    EXPECT_FALSE(rose->PlayPreviewWithIntensity(255));
    EXPECT_FALSE(Card::IsGlobalPlaybackBlocked());
    EXPECT_TRUE(Sent("vad_scent_previewed").empty());
    // Confirmed once the device has read the new volume back.
    ASSERT_TRUE(RunUntil([&] { return !rose->IsChannelOutputApplyPending(); }, 5));
    Step();
    EXPECT_EQ(LookOf(*rose), kReady);
    EXPECT_EQ(CountOf(20), 0);
}

}  // namespace
}  // namespace virel::views::testing
