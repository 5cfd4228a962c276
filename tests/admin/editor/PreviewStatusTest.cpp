/*
 * Presses preview and pop-up buttons and checks the state they leave: the play/pause icon, the
 * app-wide lock, the editor's one preview flag and the packets that reach the test device. The
 * fixture builds the singletons and one icon widget. A press turns icon and lock on together, and
 * a second press, the end of the interval or a disabled card has to turn them off again. Results
 * that depend on frames or time are read after Step or Run.
 */
#include <gtest/gtest.h>

#include "admin/data/EditableScentManager.h"
#include "admin/editor/PlaybackStatusUIHandler.h"
#include "admin/editor/PopUpButtons.h"
#include "admin/editor/ScentPlaybackManager.h"
#include "admin/editor/TimelineManager.h"
#include "admin/shell/AppManager.h"
#include "admin/shell/ScentCards.h"
#include "admin/shell/UIManager.h"
#include "session/status/DeviceStatus.h"
#include "tests/spatial/SpatialTestSupport.h"

namespace virel::admin {
namespace {

using engine::GameObject;
using Kyt::Data::FormulaData;
using Kyt::Data::SavedFormula;

class PreviewStatusTest : public Kyt::Components::testing::SpatialTest {
protected:
    // Only Rose and Mint are on channels, so the formulas below use those names. The last Step
    // gives the new components a frame before a test presses anything.
    void SetUp() override {
        SpatialTest::SetUp();
        GameObject::Create("DeviceStatus")->AddComponent<session::DeviceStatus>();
        playback = ScentPlaybackManager::Instance();
        for (const char* channel : {"Rose", "Mint"}) playback->coreOdorAssets.push_back(Asset(channel));
        auto* icon = GameObject::Create("PlaybackStatusUIHandler");
        icon->AddComponent<ui::Image>()->sprite = ui::Sprite::Load("sprites/admin/icons/play");
        status = icon->AddComponent<PlaybackStatusUIHandler>();
        Step();
    }
    ScentPlaybackManager* playback = nullptr;
    PlaybackStatusUIHandler* status = nullptr;
};

TEST_F(PreviewStatusTest, APressPreviewsOneFrameAndASecondPressWithinTheIntervalStopsIt) {
    ConnectReady();
    const SavedFormula formula("Dusk", {FormulaData("Mint", 120)}, false, 1.0f, 3);
    auto& lock = AppManager::Instance()->appStateMachine.lockState;
    device->ClearRecords();
    status->PlayScentPreview(formula);
    Step();
    EXPECT_TRUE(status->isPlaying);
    EXPECT_EQ(status->spriteRenderer->sprite, status->pauseIcon);
    EXPECT_EQ(lock, LockState::Locked);
    // Half of the formula's 1.0 s interval: the preview is still on, so the next press counts as a
    // stop.
    Run(0.5);
    status->PlayScentPreview(formula);
    Step();
    EXPECT_FALSE(status->isPlaying) << "the second press stops";
    EXPECT_EQ(status->spriteRenderer->sprite, status->playIcon);
    EXPECT_EQ(lock, LockState::Free);
    // Two more intervals pass, so a preview that outlived the stop would add a second packet.
    Run(2);
    EXPECT_EQ(Packets(), (std::vector<Kyt::Components::testing::Packet>{{"Mint", 120}}));

    // Left alone, the play icon comes back one interval later.
    EditableScentManager::Instance()->isPreviewingScent = true;
    // Called without a card, so the flag was set by hand to see the timeout clear it. At 0.9 s the
    // 1.0 s interval is still open; at 0.9 + 0.2 = 1.1 s it has ended.
    status->PlayScentPreview(formula);
    Run(0.9);
    EXPECT_TRUE(status->isPlaying);
    Run(0.2);
    EXPECT_FALSE(status->isPlaying);
    EXPECT_FALSE(EditableScentManager::Instance()->isPreviewingScent);
}

TEST_F(PreviewStatusTest, ACardThatCannotShowItsPreviewNeverHoldsTheOnePreviewFlag) {
    ConnectReady();
    const SavedFormula formula("Dusk", {FormulaData("Mint", 120)}, false, 1.0f, 3);
    EditableScentManager* editor = EditableScentManager::Instance();
    auto& lock = AppManager::Instance()->appStateMachine.lockState;

    // No status widget: nothing plays and the other cards stay free to preview.
    auto* bare = GameObject::Create("Bare card")->AddComponent<MyScentPreview>();
    bare->InitializeUserPreviewScent("Dusk", formula);
    bare->PreviewScent();
    EXPECT_FALSE(editor->isPreviewingScent);

    // A card switched off mid-preview lets go of the flag and the lock.
    auto* card = GameObject::Create("Card");
    // Being a child of the card gives the card its status widget, and disabling the card then
    // disables the icon with it.
    status->gameObject().transform().SetParent(&card->transform());
    auto* preview = card->AddComponent<MyScentPreview>();
    preview->InitializeUserPreviewScent("Dusk", formula);
    preview->PreviewScent();
    Step();
    ASSERT_TRUE(editor->isPreviewingScent);
    EXPECT_EQ(lock, LockState::Locked);
    // No frame is stepped before the checks, so the release must happen inside SetActive, not in a
    // later update.
    card->SetActive(false);
    EXPECT_FALSE(editor->isPreviewingScent);
    EXPECT_EQ(lock, LockState::Free);
    EXPECT_FALSE(status->isPlaying);
    card->SetActive(true);
    preview->PreviewScent();
    EXPECT_TRUE(editor->isPreviewingScent) << "the next press previews again";
}

TEST_F(PreviewStatusTest, AFormulaSavedWithSendRateZeroPreviewsAtTheLowerBound) {
    // No device is connected here; the check is on the interval alone. A rate of 0 taken as it
    // stands would leave no wait between bursts.
    status->PlayScentPreview(SavedFormula("Flat", {FormulaData("Rose", 50)}, false, 0, 3));
    EXPECT_FLOAT_EQ(playback->BurstUpdateInterval, ScentPlaybackManager::kMinSendRate);
}

TEST_F(PreviewStatusTest, TheSaveButtonOpensTheOverwritePopUpWhileASavedSceneIsEdited) {
    UIManager* ui = UIManager::Instance();
    ui->savePopUp = GameObject::Create("save");
    ui->overWritePopUp = GameObject::Create("overwrite");
    ui->discardPopUp = GameObject::Create("discard");
    for (auto* popup : {ui->savePopUp.Get(), ui->overWritePopUp.Get(), ui->discardPopUp.Get()}) popup->SetActive(false);
    auto* save = GameObject::Create("Save")->AddComponent<SavePopUpButton>();
    save->OnClick();
    EXPECT_TRUE(ui->savePopUp->activeSelf());
    EXPECT_FALSE(ui->overWritePopUp->activeSelf());
    // Hidden by hand, or the pop-up from the first click would still be showing at the last check.
    ui->savePopUp->SetActive(false);
    TimelineManager::Instance()->isEditingScene = true;
    save->OnClick();
    EXPECT_TRUE(ui->overWritePopUp->activeSelf());
    EXPECT_FALSE(ui->savePopUp->activeSelf());

    auto* discard = GameObject::Create("Discard")->AddComponent<DiscardPopUpButton>();
    discard->OnClick();
    EXPECT_TRUE(ui->discardPopUp->activeSelf());
    discard->setInactiveOnClick = true;
    discard->OnClick();
    EXPECT_FALSE(ui->discardPopUp->activeSelf());
}

}  // namespace
}  // namespace virel::admin
