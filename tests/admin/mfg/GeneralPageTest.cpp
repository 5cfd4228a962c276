// The manufacturing menu and its General page on the simulated device.
#include <gtest/gtest.h>

#include "admin/mfg/MfgGeneral.h"
#include "tests/admin/mfg/MfgTestSupport.h"

namespace virel::admin::testing {
namespace {

// Follows the General page from the opening of the menu through load, submit and factory defaults,
// checking the frames that reach the simulated device, the texts on the page and the status model.
// Most tests open the menu, wait with Loaded until the overlay is gone and clear the record before
// they act, so that the frames of the load are not counted. PendingCode holds the code of the
// marker the page is waiting for and is empty when it waits for none. The last tests leave the
// page for another one, before its marker and after it.
class GeneralPageTest : public MfgTest {
protected:
    MfgGeneral* Page() const { return MfgGeneral::instance(); }
    ui::InputField* Input(std::string_view name) const { return Part<ui::InputField>(name); }
    bool Loaded() { return RunUntil([&] { return !OverlayShown(); }, 5); }
};

TEST_F(GeneralPageTest, OpeningLoadsGeneralInOrderAndFillsItOnItsMarker) {
    // SetUp reads the delay when it adds the device, and it has already run once by now, so the
    // fixture is taken down and built again for the new value to count.
    replyDelay = 0.001;
    TearDown();
    SetUp();
    Open();
    // Frames as long as the request queue's pump tick, so that each request leaves the queue as
    // soon as it is made and the device sees the page's own spacing.
    const auto loaded = [&] { return engine::Engine::RunUntil([&] { return !OverlayShown(); }, 5, 0.02); };
    ASSERT_NE(Page(), nullptr);
    EXPECT_TRUE(PageObject("General")->activeSelf());
    EXPECT_TRUE(OverlayShown());
    // No time has run since Open, so these dots are what the page puts up at once, before the
    // device can have answered.
    EXPECT_EQ(Part<ui::Label>("deviceNameTF")->text, "...");
    EXPECT_EQ(Input("qimSerialTF")->text(), "...");
    ASSERT_TRUE(loaded());

    const auto frames = Frames();
    std::vector<int> types;
    for (const auto& f : frames) types.push_back(f.type);
    EXPECT_EQ(types, (std::vector<int>{4, 8, 10, 32, 30}));
    // Requests are at least 0.04 s apart, each measured against the one before it, hence the start
    // at 1. The 1e-6 absorbs the rounding of the time stamps.
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_GE(frames[i].time - frames[i - 1].time, 0.04 - 1e-6) << i;

    // The name is put together from a fixed prefix, the device version and the serial number, so a
    // change to either of the two must show here as well.
    EXPECT_EQ(Part<ui::Label>("deviceNameTF")->text, "Qim2-" + status->deviceVersion + "-VD-000123");
    EXPECT_EQ(Input("qimSerialTF")->text(), "VD-000123");
    EXPECT_EQ(Input("cartridgeSerialTF")->text(), "C0001234");
    EXPECT_EQ(Input("catridgeFillDateTF")->text(), "2025-01-10");
    EXPECT_EQ(Part<ui::Label>("firmwareVersionTF")->text, status->firmwareVersion);
    EXPECT_FALSE(Page()->PendingCode());
    // The tab of the page on show cannot be pressed.
    EXPECT_FALSE(Part<ui::Button>("General")->interactable());
    EXPECT_TRUE(Part<ui::Button>("Frequency")->interactable());
}

TEST_F(GeneralPageTest, OpeningAgainKeepsThePageTableAndLoadsGeneralAgain) {
    Open();
    ASSERT_TRUE(Loaded());
    // A copy, not a reference: the size compared below has to be the one from before the second
    // opening.
    const auto table = menu->screenDictionary;
    // A page added after the first opening is not picked up: the table is built once.
    GameObject* extra = UiObject("Extra", screen);
    menu->mfgScreens.emplace_back(extra);
    device->ClearRecords();
    Open();
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(menu->screenDictionary.size(), table.size());
    EXPECT_FALSE(menu->screenDictionary.contains("Extra"));
    EXPECT_EQ(FramesOf({4}).size(), 1u);
    EXPECT_EQ(Input("qimSerialTF")->text(), "VD-000123");
}

TEST_F(GeneralPageTest, SubmitWritesOnlyWhatChanged) {
    Open();
    ASSERT_TRUE(Loaded());
    device->ClearRecords();
    // Nothing was edited since the load, so the submit ends in a message and sends no frame at
    // all.
    Page()->Submit();
    ASSERT_TRUE(RunUntil([&] { return Message() == MfgGeneral::NoUpdates; }, 2));
    ASSERT_TRUE(Loaded());
    EXPECT_TRUE(Frames().empty());

    Input("deviceVersionTF")->SetText("3.0");
    Page()->Submit();
    ASSERT_TRUE(RunUntil([&] { return !Page()->PendingCode() && !OverlayShown(); }, 3));
    // Leaves time for a frame that might follow late, so that a count of one really shows that the
    // unchanged fields were not written.
    Run(0.3);
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].type, 41);
    EXPECT_EQ(Text(frames[0].payload), "3.0");
    EXPECT_NE(Message(), MfgGeneral::NoUpdates);
    EXPECT_EQ(status->deviceVersion, "3.0");
    EXPECT_EQ(Part<ui::Label>("deviceNameTF")->text, "Qim2-3.0-VD-000123");
}

TEST_F(GeneralPageTest, SubmitShowsTheTypedNameBeforeTheDeviceAnswers) {
    Open();
    ASSERT_TRUE(Loaded());
    // With no answers coming, the new name on the label can only come from what was typed. The
    // version part still comes from the status model.
    device->SetSilent(true);
    Input("qimSerialTF")->SetText("VD-9");
    Input("cartridgeSerialTF")->SetText("C9");
    Page()->Submit();
    Run(0.6);
    EXPECT_EQ(Part<ui::Label>("deviceNameTF")->text, "Qim2-" + status->deviceVersion + "-VD-9");
    ASSERT_TRUE(RunUntil([&] { return !OverlayShown(); }, 3));
    std::vector<int> types;
    for (const auto& f : FramesOf({41, 42, 44, 45})) types.push_back(f.type);
    // FramesOf walks the frames first and the wanted types second, so the result is in order of
    // arrival, whatever order the types are listed in.
    EXPECT_EQ(types, (std::vector<int>{45, 44}));
}

TEST_F(GeneralPageTest, SetDefaultsWritesTheFactoryValuesStepByStep) {
    Open();
    ASSERT_TRUE(Loaded());
    device->ClearRecords();
    double completed = 0;
    Kyt::MessageQueueManager::OnEndMessageRecieved.Add([&](int code) {
        if (code == 1) completed = Now();
    });
    const double start = Now();
    Page()->SetDefaults();
    EXPECT_EQ(Message(), "Set Defaults...");
    Run(0.15);
    EXPECT_EQ(Message(), "Set Scent Pack Name: Default");
    // The time of completion doubles as a flag: 0 means that the marker has not arrived yet.
    ASSERT_TRUE(RunUntil([&] { return completed > 0; }, 12));
    // 82 waits of 0.1 s before the marker is queued; the queue may still be sending then.
    EXPECT_GE(completed - start, 8.2 - 1e-6);
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(Input("qimSerialTF")->text(), "VD-000123");

    const auto frames = FramesOf({27, 36, 37, 38, 43, 47});
    // One frame for the pack name and five for each of 16 channels, 81 in all.
    ASSERT_EQ(frames.size(), 1u + 16 * 5);
    EXPECT_EQ(frames[0].type, 43);
    EXPECT_EQ(Text(frames[0].payload), "Default");
    for (int ch = 0; ch < 16; ++ch) {
        const auto c = static_cast<std::uint8_t>(ch);
        // Index of the channel's first frame, past the single pack name frame: channel 2 starts at
        // 1 + 2 x 5 = 11, channel 15 at 76, so its fifth frame is the last one, 80.
        const std::size_t at = 1 + static_cast<std::size_t>(ch) * 5;
        EXPECT_EQ(frames[at].type, 37);
        EXPECT_EQ(frames[at].payload[0], c);
        // The first payload byte is the channel and the rest is the name. Names count from 1 while
        // channels count from 0, so channel 0 is "Scent 1".
        EXPECT_EQ(Text(Kyt::Bytes(frames[at].payload.begin() + 1, frames[at].payload.end())), "Scent " + std::to_string(ch + 1));
        EXPECT_EQ(frames[at + 1].type, 38);
        // 0x03E800 is 256000, the value the Frequency page also puts in place of one out of range.
        EXPECT_EQ(frames[at + 1].payload, (Kyt::Bytes{c, 0x03, 0xE8, 0x00}));
        EXPECT_EQ(frames[at + 2].type, 47);
        // 0x002710 is 10000, which the model must hold as tMaxT further down.
        EXPECT_EQ(frames[at + 2].payload, (Kyt::Bytes{c, 0x00, 0x27, 0x10}));
        EXPECT_EQ(frames[at + 3].type, 36);
        EXPECT_EQ(frames[at + 3].payload, (Kyt::Bytes{c, 0, 0, 0}));
        EXPECT_EQ(frames[at + 4].type, 27);
        EXPECT_EQ(frames[at + 4].payload, (Kyt::Bytes{c, 100}));
    }
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_GE(frames[i].time - frames[i - 1].time, 0.1 - 1e-6) << i;
    // The model is expected to hold the written values too, and the device's own memory is checked
    // next to it.
    EXPECT_EQ((*status->tubeData)[3].tMaxT, 10000);
    EXPECT_EQ((*status->tubeData)[3].sMaxT, 100);
    EXPECT_EQ(device->Memory().channels[15].name, "Scent 16");
}

TEST_F(GeneralPageTest, SetDefaultsOnATenChannelModelWritesTenChannels) {
    ASSERT_TRUE(link->TrySetConnectedDeviceModel("Virel Core", link->ConnectionSessionId(), device->Id()));
    Open();
    ASSERT_TRUE(Loaded());
    device->ClearRecords();
    Page()->SetDefaults();
    // Ten channels make 1 + 10 x 5 = 51 frames, which at 0.1 s each take a little over 5 s.
    Run(6);
    ASSERT_TRUE(Loaded());
    const auto names = FramesOf({37});
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(Text(Kyt::Bytes(names.back().payload.begin() + 1, names.back().payload.end())), "Scent 10");
    for (const auto& f : FramesOf({27, 36, 38, 47})) EXPECT_LT(f.payload[0], 10);
    EXPECT_EQ(FramesOf({27, 36, 38, 47}).size(), 40u);
}

TEST_F(GeneralPageTest, APageHiddenBeforeItsMarkerIgnoresIt) {
    Open();
    // Shorter than the load needs: five requests 0.04 s apart span 0.16 s, so the page is left in
    // the middle of its batch.
    Run(0.1);
    // The General page's batch is half queued when the operator leaves for another page.
    menu->ResetMFG();
    // Once the queue is empty and another half second has run, a marker queued by the hidden page
    // would have had its chance to act.
    ASSERT_TRUE(RunUntil([&] { return Kyt::MessageQueueManager::messageQueue()->empty(); }, 3));
    Run(0.5);
    // The hidden page neither fills its fields nor takes the overlay down, and it no longer waits
    // for a code.
    EXPECT_TRUE(OverlayShown());
    EXPECT_EQ(Input("qimSerialTF")->text(), "...");
    EXPECT_FALSE(Page()->PendingCode());
}

TEST_F(GeneralPageTest, MenuButtonsLoadTheirPageAndOnlyThePageOnShowIsDisabled) {
    Open();
    ASSERT_TRUE(Loaded());
    GameObject* extra = UiObject("Notes", screen);
    menu->mfgScreens.emplace_back(extra);
    // The table was built on opening and is not built again, so the new page has to be entered by
    // hand before its button can find it.
    menu->screenDictionary["Notes"] = extra;
    GameObject* button = UiObject("Notes", screen);
    button->AddComponent<ui::Image>();
    button->AddComponent<ui::Button>();
    button->AddComponent<MFGButton>()->OnClick();
    // A page of another name is only shown.
    EXPECT_TRUE(extra->activeSelf());
    EXPECT_FALSE(PageObject("General")->activeSelf());
    EXPECT_FALSE(button->GetComponent<ui::Button>()->interactable());
    EXPECT_TRUE(Part<ui::Button>("General")->interactable());
    device->ClearRecords();
    Part<MFGButton>("General")->OnClick();
    EXPECT_FALSE(extra->activeSelf());
    ASSERT_TRUE(Loaded());
    // Coming back loads the page afresh, with the same five requests as the first opening.
    EXPECT_EQ(FramesOf({4, 8, 10, 32, 30}).size(), 5u);
    EXPECT_TRUE(button->GetComponent<ui::Button>()->interactable());
}

}  // namespace
}  // namespace virel::admin::testing
