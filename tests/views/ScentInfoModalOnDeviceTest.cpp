// The scent info modal of the "ScentInfo" scene on the simulated device over the real link: Smell
// it at each level, the shared preview lock, the catalogue path and its failures, switching a
// channel off and back on per firmware, and the level picks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/storage/KeyValueStore.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/text/Label.h"
#include "tests/views/ScentViewsFixture.h"
#include "views/scentlab/ScentInfoScenes.h"
#include "views/scentlab/ScentIntensityLevelController.h"
#include "views/scentlab/ScentLabScentInfoModalController.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::views::testing {
namespace {

using Card = ScentLabScentCardController;
using Modal = ScentLabScentInfoModalController;
using State = Modal::ModalState;
using services::testing::Sent;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kSetChannelVolume = 0x40;  // also the older firmware's muting frame
// Logged looks for this text, so it has to follow the modal's message; with 'Rose' in it, it fits
// just tests that open Rose.
constexpr const char* kRefusal =
    "[ScentLabScentInfoModalController] Could not queue the channel output change for 'Rose'. Keeping the last "
    "confirmed state.";

class ScentInfoModalOnDeviceTest : public ScentViewsTest {
protected:
    // The modal keeps static state that outlives a scene. It is cleared before any scene can
    // create a modal, so that no test starts with what the last one left.
    void SetUp() override {
        ScentViewsTest::SetUp();
        Modal::ResetStaticRuntimeState();
        RegisterScentInfoScenes();
    }

    // The scene shown first, then the device connected and every setting read back.
    void OpenSceneOn(sim::DeviceDescription description) {
        StartSession(std::move(description));
        Load("ScentInfo");
        ConnectReady();
        ASSERT_TRUE(RunUntilSettingsRead());
        Run(0.5);
        // Connecting and reading the settings back leaves frames and log lines of its own. They
        // are dropped after a short settling time so that a test counts just what its own steps
        // cause.
        device->ClearRecords();
        log->Clear();
    }
    // A tap on the card's info button.
    static Card* OpenFor(const std::string& scent) {
        // gtest's ASSERT macros need a void function and this one returns the card, so a missing
        // card is reported with EXPECT and the null check keeps the tap from dereferencing it.
        Card* card = CardNamed(scent);
        EXPECT_NE(card, nullptr);
        if (!card) return nullptr;
        Tap(card->scentInfoButton->gameObject());
        EXPECT_TRUE(TheModal()->IsMainModalVisible());
        return card;
    }

    static Modal* TheModal() { return engine::FindObjectOfType<Modal>(true); }
    static engine::GameObject& Drawer() { return *TheModal()->modalRoot; }
    // The text can sit in either of two label fields. The first is used when it is set; otherwise
    // the second is read unchecked, so one of them must be wired.
    static std::string SmellLabel() {
        const Modal* modal = TheModal();
        return modal->smellButtonTmpText ? modal->smellButtonTmpText->text : modal->smellButtonText->text;
    }
    // Node names are matched as they stand in the scene, cut-off ending included. Level 2 looks
    // for "btn - Button Level 2 Scent Inten" below the drawer.
    static void PickLevel(int level) {
        engine::GameObject* button =
            FindDescendantNamed(Drawer(), "btn - Button Level " + std::to_string(level) + " Scent Inten");
        ASSERT_NE(button, nullptr);
        Tap(*button);
    }
    // Goes through a tap, so a toggle that is not interactable stays as it is.
    static void TapToggle() { Tap(TheModal()->scentEnabledToggle->gameObject()); }

    // Picks frames by their second byte and keeps their order; the size check comes first so that
    // a one-byte frame is not read past its end. Muting frames share that byte and are returned
    // too.
    std::vector<Bytes> VolumeFrames() const {
        std::vector<Bytes> frames;
        for (const Bytes& frame : device->ReceivedFrames())
            if (frame.size() > 1 && frame[1] == kSetChannelVolume) frames.push_back(frame);
        return frames;
    }
    static std::vector<std::string> PreviewSurfaces() {
        std::vector<std::string> surfaces;
        for (const auto& event : Sent("vad_scent_previewed")) surfaces.push_back(event["surface"]);
        return surfaces;
    }
    // A missing control counts as locked, so three true gates also show that the controls are
    // wired, while a false one may mean either.
    static bool Interactable(const ui::Selectable* control) { return control && control->interactable(); }
    // The toggle, its row and the smell button.
    static std::vector<bool> Gates() {
        const Modal* modal = TheModal();
        return {Interactable(modal->scentEnabledToggle.Get()), Interactable(modal->scentEnabledToggleRowButton.Get()),
                Interactable(modal->smellButton.Get())};
    }
};

// A level is a quarter step of 255, and for playing the fraction is cut off: level 1 is 63.75 and
// plays at 63, level 2 is 127.5 and plays at 127. The volume written for the same level is rounded
// instead, so there level 1 gives 64.
TEST_F(ScentInfoModalOnDeviceTest, SmellItAtEachLevelPlaysTheScaledIntensityAndWaitsForTheLock) {
    OpenSceneOn(sim::DefaultDeviceDescription());
    OpenFor("Rose");
    EXPECT_EQ(TheModal()->CurrentState(), State::Default);
    EXPECT_EQ(SmellLabel(), "Smell it!");
    struct Case {
        int level;
        int playedAt;
    };
    for (const Case c : {Case{1, 63}, Case{2, 127}, Case{3, 191}, Case{4, 255}}) {
        SCOPED_TRACE(c.level);
        PickLevel(c.level);
        // The pick writes the channel's volume; Smell it waits for the device to confirm it.
        ASSERT_TRUE(RunUntil([] { return Gates() == std::vector<bool>{true, true, true}; }, 5));
        // Cleared per level, since the checks below read index 0 and would otherwise meet the play
        // of the level before.
        device->ClearRecords();
        Tap(TheModal()->smellButton->gameObject());
        EXPECT_EQ(SmellLabel(), "Take a deep breath!");
        EXPECT_EQ(TheModal()->CurrentState(), State::Triggered);
        ASSERT_TRUE(RunUntil([&] { return !device->PlayedOdors().empty(); }, 1));
        EXPECT_EQ(device->PlayedOdors()[0].odor, "Rose");
        EXPECT_EQ(device->PlayedOdors()[0].intensity, c.playedAt);
        // The label holds while the cards' lock does and goes back in the frame it ends.
        for (int frame = 0; Card::IsGlobalPlaybackBlocked(); ++frame) {
            ASSERT_EQ(SmellLabel(), "Take a deep breath!");
            // Ends the test if the lock is not released within 300 frames, instead of looping
            // forever.
            ASSERT_LT(frame, 300);
            Step();
        }
        Step();
        EXPECT_EQ(SmellLabel(), "Smell it!");
        EXPECT_EQ(TheModal()->CurrentState(), State::Default);
    }
    // The card's own preview carries them, once per press.
    EXPECT_EQ(PreviewSurfaces(), std::vector<std::string>(4, "scent_lab_card"));
}

TEST_F(ScentInfoModalOnDeviceTest, APressInTheFrameTheLockBeganSendsAndRecordsNothing) {
    OpenSceneOn(sim::DefaultDeviceDescription());
    OpenFor("Rose");
    // Another card plays, and Smell it comes in the same frame.
    CardNamed("Mint")->PlayPreview();
    // Called directly, with no step since Mint started, so the button has had no frame in which to
    // follow the lock. The handler itself has to notice that playback is blocked.
    TheModal()->HandleSmellPressed();
    Run(1);
    ASSERT_EQ(device->PlayedOdors().size(), 1u);
    EXPECT_EQ(device->PlayedOdors()[0].odor, "Mint");
    EXPECT_EQ(PreviewSurfaces(), std::vector<std::string>{"scent_lab_card"});
}

TEST_F(ScentInfoModalOnDeviceTest, ACardThatRefusesItsPreviewFallsToTheCatalogueInTheSamePress) {
    OpenSceneOn(sim::DefaultDeviceDescription());
    OpenFor("Rose");
    // While a level's volume write is unconfirmed the card refuses its own preview.
    PickLevel(2);
    // Rose is on channel 0. A pending write together with a free lock pins down the cause: the
    // card refuses because of the unconfirmed volume, not because of another playback.
    ASSERT_TRUE(preferences->IsDeviceChannelVolumeApplyPending(0));
    ASSERT_FALSE(Card::IsGlobalPlaybackBlocked());
    device->ClearRecords();
    // Called directly because the smell button waits for the same confirmation, so a tap would not
    // get through.
    TheModal()->HandleSmellPressed();
    EXPECT_EQ(TheModal()->CurrentState(), State::Triggered);
    EXPECT_TRUE(Card::IsGlobalPlaybackBlocked());  // the modal's own dispatch takes the cards' lock
    ASSERT_TRUE(RunUntil([&] { return !device->PlayedOdors().empty(); }, 1));
    EXPECT_EQ(device->PlayedOdors()[0].odor, "Rose");
    EXPECT_EQ(device->PlayedOdors()[0].intensity, 127);
    const auto previews = Sent("vad_scent_previewed");
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0]["surface"], "scent_lab_modal");
    EXPECT_EQ(previews[0]["dispatched"], true);
    EXPECT_EQ(previews[0]["channel_index"], 0);
}

TEST_F(ScentInfoModalOnDeviceTest, CatalogueFailuresAreRecordedWithTheirReasons) {
    OpenSceneOn(sim::DefaultDeviceDescription());
    struct Case {
        const char* what;
        const char* scent;
        std::function<void()> before;
        const char* reason;
    };
    // The cases share one session and their order matters. The second sets the label again that
    // the first cleared, the third drops the link, and the fourth destroys the link object, which
    // the third still dereferences, so the fourth has to stay last. The failures also move along
    // the path of a press: no key, a key without a catalogue entry, then Rose, which is in the
    // catalogue and fails on the link.
    const std::vector<Case> cases = {
        {"no key (a scene without the unknown-scent label)", "   ", [] { TheModal()->unknownScentLabel.clear(); },
         "scent_key_missing"},
        {"not in the catalogue", "Wet Dog", [] { TheModal()->unknownScentLabel = "Unknown Scent"; },
         "odor_unavailable"},
        {"link down", "Rose",
         [this] {
             device->DropLink();
             ASSERT_TRUE(RunUntil([this] { return !link->isConnected; }, 5));
         },
         "play_not_dispatched"},
        {"no link", "Rose", [this] { engine::DestroyImmediate(&link->gameObject()); },
         "connection_manager_missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        TheModal()->OpenForScent(c.scent);
        const size_t before = Sent("vad_scent_previewed").size();
        TheModal()->HandleSmellPressed();
        const auto previews = Sent("vad_scent_previewed");
        ASSERT_EQ(previews.size(), before + 1);
        EXPECT_EQ(previews.back()["surface"], "scent_lab_modal");
        EXPECT_EQ(previews.back()["dispatched"], false);
        EXPECT_EQ(previews.back()["reason"], c.reason);
        EXPECT_NE(TheModal()->CurrentState(), State::Triggered);
    }
}

TEST_F(ScentInfoModalOnDeviceTest, SwitchingOffWritesVolumeZeroAndBackRestoresTheStoredLevel) {
    OpenSceneOn(sim::DefaultDeviceDescription());
    OpenFor("Rose");
    // Level 2 is picked first so that the restored volume, 128, cannot be mistaken for full
    // volume, 255.
    PickLevel(2);
    ASSERT_TRUE(RunUntil([] { return Gates() == std::vector<bool>{true, true, true}; }, 5));
    device->ClearRecords();
    const size_t enabledEvents = Sent("vad_scent_lab_channel_enabled_changed").size();

    TapToggle();
    EXPECT_TRUE(TheModal()->IsDisableConfirmModalVisible());
    EXPECT_EQ(Gates(), (std::vector<bool>{false, false, false}));  // until the device confirms
    ASSERT_TRUE(RunUntil([&] { return !VolumeFrames().empty(); }, 2));
    // The last two bytes are the channel and its volume: 0 for Rose and 0 for off. On the way back
    // the same frame ends in 128.
    EXPECT_EQ(VolumeFrames()[0], (Bytes{0x00, 0x40, 0x02, 0x00, 0x00, 0x00}));
    ASSERT_TRUE(RunUntil([&] { return !preferences->IsDeviceChannelVolumeApplyPending(0); }, 5));
    Step();
    EXPECT_EQ(TheModal()->CurrentState(), State::Disabled);

    device->ClearRecords();
    // Back undoes the switch-off instead of just closing the question, so this tap writes to the
    // device again.
    Tap(TheModal()->disableScentConfirmBackButton->gameObject());
    EXPECT_FALSE(TheModal()->IsDisableConfirmModalVisible());
    ASSERT_TRUE(RunUntil([&] { return !VolumeFrames().empty(); }, 2));
    EXPECT_EQ(VolumeFrames()[0], (Bytes{0x00, 0x40, 0x02, 0x00, 0x00, 128}));
    ASSERT_TRUE(RunUntil([&] { return Gates() == std::vector<bool>{true, true, true}; }, 5));
    EXPECT_TRUE(TheModal()->scentEnabledToggle->isOn());
    EXPECT_EQ(Sent("vad_scent_lab_channel_enabled_changed").size(), enabledEvents + 2);
}

TEST_F(ScentInfoModalOnDeviceTest, TheSwitchStaysLockedUntilTheChannelVolumeIsReadBack) {
    StartSession(sim::DefaultDeviceDescription());
    Load("ScentInfo");
    // Has to come before ConnectReady, or the first read-backs would already be answered.
    // OpenSceneOn waits for those answers, so this test waits for the 16 cards instead.
    device->IgnoreFrames(0x41);  // volume read-backs never answered
    ConnectReady();
    ASSERT_TRUE(RunUntil([] { return Cards().size() == 16; }, 30));
    Run(1);
    OpenFor("Rose");
    EXPECT_EQ(Gates(), (std::vector<bool>{false, false, false}));
    device->ClearRecords();
    TapToggle();
    EXPECT_TRUE(VolumeFrames().empty());
    EXPECT_TRUE(TheModal()->scentEnabledToggle->isOn());
}

TEST_F(ScentInfoModalOnDeviceTest, LevelPicksWriteTheChannelVolume) {
    OpenSceneOn(sim::DefaultDeviceDescription());
    OpenFor("Mint");
    for (auto [level, volume] : {std::pair{1, 64}, {2, 128}, {3, 191}, {4, 255}}) {
        SCOPED_TRACE(level);
        device->ClearRecords();
        PickLevel(level);
        // Waits for the frame to arrive, not for its confirmation, so the next pick may come while
        // this write is still pending.
        ASSERT_TRUE(RunUntil([&] { return !VolumeFrames().empty(); }, 2));
        EXPECT_EQ(VolumeFrames().back(), (Bytes{0x00, 0x40, 0x02, 0x00, 0x01, static_cast<uint8_t>(volume)}));
        EXPECT_EQ(storage::Prefs::GetInt("virel_scent_channel_intensity_level_1", 0), level);
    }
}

TEST_F(ScentInfoModalOnDeviceTest, ALevelForAScentWithoutAChannelIsOnlyStoredAsTheAppWideLevel) {
    OpenSceneOn(sim::DefaultDeviceDescription());
    TheModal()->OpenForScent("Wet Dog");
    PickLevel(2);
    Run(0.5);
    EXPECT_TRUE(VolumeFrames().empty());
    EXPECT_EQ(storage::Prefs::GetInt("virel_scent_intensity_level", 0), 2);
    for (int channel = 0; channel < 16; ++channel)
        EXPECT_FALSE(storage::Prefs::HasKey("virel_scent_channel_intensity_level_" + std::to_string(channel)));
}

// A switch-off per firmware and link: the muting frame, or the refusal with the toggle redrawn on.
struct SwitchOffCase {
    const char* name;
    const char* firmware;
    bool connected;
    // Also picks how the test waits: the muting case until the settings are read back, the others
    // just until loading is done.
    bool mutes;
};

class ScentInfoModalSwitchOffTest : public ScentInfoModalOnDeviceTest,
                                    public ::testing::WithParamInterface<SwitchOffCase> {};

TEST_P(ScentInfoModalSwitchOffTest, OlderFirmwareMutesOrRefusesAndTheToggleShowsTheConfirmedState) {
    const SwitchOffCase& c = GetParam();
    StartSession(Described(c.firmware));
    Load("ScentInfo");
    // The case without a connection connects as well, because OpenFor needs a loaded card; its
    // link is dropped once the modal is open.
    ConnectReady();
    // 3.1.0 has no channel settings to read back.
    ASSERT_TRUE(c.mutes ? RunUntilSettingsRead() : RunUntilLoaded());
    Run(1);
    OpenFor("Rose");
    if (!c.connected) {
        device->DropLink();
        ASSERT_TRUE(RunUntil([this] { return !link->isConnected; }, 5));
    }
    device->ClearRecords();
    log->Clear();
    TheModal()->scentEnabledToggle->SetIsOn(false);  // the flip, through the value change
    Run(0.5);
    std::vector<Bytes> expected;
    if (c.mutes) {
        Bytes muteRose{0x00, 0x40, 0x10, 0x00, 0x01};
        // The frame is four leading bytes and 16 channel flags. The list above sets the flag of
        // channel 0, Rose, and the resize adds the other 15 as 0, which makes 20 bytes.
        muteRose.resize(4 + 16, 0);
        expected.push_back(muteRose);
    }
    EXPECT_EQ(VolumeFrames(), expected);
    EXPECT_EQ(Logged(kRefusal), !c.mutes);
    if (!c.mutes) {
        EXPECT_TRUE(TheModal()->scentEnabledToggle->isOn());
        EXPECT_FALSE(TheModal()->IsDisableConfirmModalVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Firmware, ScentInfoModalSwitchOffTest,
                         ::testing::Values(SwitchOffCase{"Muting", "3.3.0", true, true},
                                           SwitchOffCase{"Unsupported", "3.1.0", true, false},
                                           SwitchOffCase{"NotConnected", "3.4.0", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace virel::views::testing
