// The per-scent on/off choice, the play-button gradients and the info button of a card.
#include <gtest/gtest.h>

#include "platform/engine/Clone.h"
#include "platform/engine/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/scene/SceneDescription.h"
#include "session/preferences/channels/VirelScentLabServices.h"
#include "tests/views/ScentViewsFixture.h"
#include "views/scentlab/ScentLabScentInfoModalController.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::views::testing {
namespace {

using Card = ScentLabScentCardController;
using engine::Color;
using services::testing::Sent;
using storage::Prefs;

class ScentCardChoiceTest : public ScentViewsTest {
protected:
    // A lone card of the designed prefab under a canvas.
    static Card* MakeCard() {
        engine::GameObject* canvas = ui::SceneDescription::Instantiate(std::string_view("scenes/ScentHome"));
        engine::GameObject* card =
            ui::SceneDescription::Instantiate(std::string_view("prefabs/ScentLab/ScentCard"), &canvas->transform());
        AttachScentCard(*card);
        return card->GetComponent<Card>();
    }
};

TEST_F(ScentCardChoiceTest, NamesThatDifferInCaseOrSpacesShareOneStoredChoice) {
    Card* card = MakeCard();
    card->ConfigureCard(0, "Rose", nullptr, nullptr);
    struct Case {
        const char* written;
        const char* read;
    };
    for (const Case& c : {Case{" Rose ", "rose"}, Case{"ROSE", " Rose"}, Case{"rose", "ROSE"}}) {
        SCOPED_TRACE(c.written);
        // Both the cache and the store must go: all spellings end in one key, so a false left by
        // the previous case would satisfy the checks even if this write did nothing.
        Card::ResetStaticRuntimeState();
        Prefs::DeleteAll();
        Card::SetScentEnabled(c.written, false);
        // The key is built from the trimmed lower-case name: " Rose " and "ROSE" both give "rose".
        EXPECT_EQ(Prefs::GetInt("virel_scent_enabled_rose", -1), 0);
        EXPECT_FALSE(Card::IsScentEnabled(c.read));
        Card::ResetStaticRuntimeState();  // the stored value answers without the cache
        EXPECT_FALSE(Card::IsScentEnabled(c.read));
    }
    const auto changes = Sent("vad_scent_lab_channel_enabled_changed");
    // One event per case, as each starts from the default on.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0]["enabled"], false);
    EXPECT_EQ(changes[0]["muted"], true);
    EXPECT_EQ(changes[0]["result"], "disabled");
    EXPECT_EQ(changes[0]["surface"], "scent_lab");

    // The channel settings now ask the cards.
    Card::SetScentEnabled("Rose", true);
    EXPECT_EQ(Sent("vad_scent_lab_channel_enabled_changed").back()["result"], "enabled");
    Prefs::SetInt("virel_scent_enabled_rose", 0);  // behind the cache's back
    // The two answers differ because the query goes through the cards, whose cache still holds on,
    // while the stored read sees the 0.
    EXPECT_TRUE(session::VirelScentLabServices::QueryScentEnabled("rose"));
    EXPECT_FALSE(session::VirelScentLabServices::ReadStoredScentEnabled("rose"));

    // A blank name is always on and stores nothing; an unseen name is on and not cached.
    Card::SetScentEnabled("   ", false);
    EXPECT_TRUE(Card::IsScentEnabled(""));
    EXPECT_FALSE(Prefs::HasKey("virel_scent_enabled_"));
    EXPECT_TRUE(Card::IsScentEnabled("Mint"));
    // Had the first read cached its default, this 0 would go unseen and the next read would still
    // be on.
    Prefs::SetInt("virel_scent_enabled_mint", 0);
    EXPECT_FALSE(Card::IsScentEnabled("Mint"));
}

TEST_F(ScentCardChoiceTest, BelowPerChannelVolumeTheStoredChoiceDecidesAndSwitchingRedrawsTheCards) {
    OpenLabOn(Described("3.3.0"));
    Card* rose = CardNamed("Rose");
    ASSERT_NE(rose, nullptr);
    ASSERT_EQ(LookOf(*rose), kReady);
    Card::SetScentEnabled("Rose", false);
    // No frame is stepped in between: the switch redraws the cards before it returns, and Mint
    // stays as it was.
    EXPECT_EQ(LookOf(*rose), kBlocked);
    EXPECT_EQ(LookOf(*CardNamed("Mint")), kReady);
    EXPECT_FALSE(rose->PlayPreviewWithIntensity(255));
    EXPECT_TRUE(Sent("vad_scent_previewed").empty());
    Card::SetScentEnabled("Rose", true);
    EXPECT_EQ(LookOf(*rose), kReady);
}

TEST_F(ScentCardChoiceTest, EqualColoursAndAngleShareOneGradientSprite) {
    // The default base colour mixed with white: top 10 %, bottom 40 %.
    const Color base = Card::DefaultPlayButtonBaseColor;
    // t is the share of the base colour, 0 giving white and 1 the base itself. Red is 176 / 255 =
    // 0.690, so t = 0.4 gives 1 - 0.31 * 0.4 = 0.876, which is 223.4 of 255.
    auto mix = [&](float t) { return Color{1 + (base.r - 1) * t, 1 + (base.g - 1) * t, 1 + (base.b - 1) * t, 1}; };
    const Color top = mix(0.1f), bottom = mix(0.4f);
    // 176, 43, 30 towards white, times 255: top (247.1, 233.8, 232.5, 255), bottom (223.4, 170.2,
    // 165, 255); 232.5 rounds to the even 232. Then the angle 0.
    uint32_t k = 17;
    // Takes each value in turn as k * 31 + v, so the first step is 17 * 31 + 247 = 774. Unsigned
    // arithmetic wraps on overflow with a defined result; the cast then gives the signed key,
    // which can be negative.
    for (int v : {247, 234, 232, 255, 223, 170, 165, 255, 0}) k = k * 31 + static_cast<uint32_t>(v);
    EXPECT_EQ(Card::BuildPlayButtonGradientKey(top, bottom, 0), static_cast<int32_t>(k));
    // A full turn counts as 0. The angle is the last value added, so the 90 below changes the key
    // even though both colours are the same.
    EXPECT_EQ(Card::BuildPlayButtonGradientKey(top, bottom, 360), static_cast<int32_t>(k));
    EXPECT_NE(Card::BuildPlayButtonGradientKey(top, bottom, 90), static_cast<int32_t>(k));

    Card* a = MakeCard();
    Card* b = MakeCard();
    a->ConfigureCard(0, "Rose", nullptr, nullptr);
    b->ConfigureCard(1, "Mint", nullptr, nullptr);
    ASSERT_NE(a->playButtonBackgroundImage->sprite, nullptr);
    // The same object, not an equal copy, although the cards differ in index and name.
    EXPECT_EQ(a->playButtonBackgroundImage->sprite, b->playButtonBackgroundImage->sprite);
    EXPECT_EQ(a->playButtonBackgroundImage->sprite->name, "PlayGradient_" + std::to_string(static_cast<int32_t>(k)));
    EXPECT_EQ(a->playButtonBackgroundImage->color, Color::white);
    EXPECT_FALSE(a->playButtonBackgroundImage->preserveAspect);

    const auto upright = Card::GetOrCreatePlayButtonGradientSprite(Color::red, Color::blue, 0);
    const ui::Texture2D& t0 = *upright->texture;
    EXPECT_EQ(t0.width(), 2);
    EXPECT_EQ(t0.height(), 64);
    for (int x = 0; x < 2; ++x) {
        // Row 0 is the bottom: at angle 0 it takes the second colour, and row 63 takes the first.
        EXPECT_EQ(t0.GetPixel32(x, 0), engine::Color32(0, 0, 255, 255));
        EXPECT_EQ(t0.GetPixel32(x, 63), engine::Color32(255, 0, 0, 255));
    }
    const auto sideways = Card::GetOrCreatePlayButtonGradientSprite(Color::red, Color::blue, 90);
    // At 90 the colours change across the two columns and not along the height. Steps of 9 test
    // rows 0, 9 and so on up to 63, so both ends are included.
    for (int y = 0; y < 64; y += 9) {
        EXPECT_EQ(sideways->texture->GetPixel32(0, y), engine::Color32(0, 0, 255, 255)) << y;
        EXPECT_EQ(sideways->texture->GetPixel32(1, y), engine::Color32(255, 0, 0, 255)) << y;
    }
}

TEST_F(ScentCardChoiceTest, TheInfoButtonOpensTheSceneModalOrWarnsOnceWithoutOne) {
    Card* card = MakeCard();
    card->ConfigureCard(0, "Rose", nullptr, nullptr);
    Step(2);
    ASSERT_TRUE(card->scentInfoButton);
    card->scentInfoButton->onClick.Raise();
    card->scentInfoButton->onClick.Raise();
    EXPECT_EQ(log->CountContaining("[ScentLabScentCardController] Could not find ScentLabScentInfoModalController in "
                                   "scene for Card Scent For ScentLab."),
              1u);
    auto* modal = engine::GameObject::Create("Scent Info Modal")->AddComponent<ScentLabScentInfoModalController>();
    modal->gameObject().SetActive(false);  // found while hidden too
    // The failed search is not remembered: this press looks again and finds the modal made since.
    card->scentInfoButton->onClick.Raise();
    EXPECT_EQ(modal->CurrentCard(), card);

    // The icon sits at the right of the info strip: s = min(32 - 16, 20) = 16.
    const ui::RectTransform* icon = ui::RectTransform::Of(*FindDescendantNamed(card->gameObject(), "Icon _shape"));
    // With s = 16 the icon lies 16 / 12 + 8 = 9.33 left of its anchor and is 16 - 16 / 6 = 13.33
    // wide.
    EXPECT_NEAR(icon->anchoredPosition.x, -(16.0f / 12 + 8), 1e-4);
    EXPECT_NEAR(icon->sizeDelta.x, 16 - 16.0f / 6, 1e-4);

    // Switched off, the button hides and no longer answers.
    card->enableInfoButton = false;
    // The flag is applied when the card is enabled, so the card is switched off and on after the
    // change.
    card->gameObject().SetActive(false);
    card->gameObject().SetActive(true);
    EXPECT_FALSE(card->scentInfoButton->gameObject().activeSelf());
}

}  // namespace
}  // namespace virel::views::testing
