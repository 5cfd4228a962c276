// The Scents manufacturing page on the simulated device.
#include <gtest/gtest.h>

#include "admin/mfg/MfgScentNames.h"
#include "admin/widgets/QuorvexWidgets.h"
#include "tests/admin/mfg/MfgTestSupport.h"

namespace virel::admin::testing {
namespace {

// Checks the Scents page: how the burst fill is worked out, how the load picks the device's pack,
// and what a submit sends. SetUp opens the menu and waits until its first page has loaded; Show
// then clears the record before it presses the Scents button, so that the frames of the load
// itself can be counted. Tests that submit clear it again after editing the rows.
class ScentsPageTest : public MfgTest {
protected:
    void SetUp() override {
        MfgTest::SetUp();
        Open();
        ASSERT_TRUE(RunUntil([&] { return !OverlayShown(); }, 5));
    }
    void Show() {
        device->ClearRecords();
        Part<MFGButton>("Scents")->OnClick();
        ASSERT_TRUE(RunUntil([&] { return !OverlayShown(); }, 10));
    }
    MfgScentName_UI* RowAt(int i) const { return Named("Scents_Row_" + std::to_string(i))->GetComponent<MfgScentName_UI>(); }
    MfgScentNames* Page() const { return MfgScentNames::instance(); }
};

TEST_F(ScentsPageTest, FillAmountFollowsTheBurstsLeft) {
    // The fill falls evenly as the count rises to 40000: 1 - 10000 / 40000 = 0.75, with 1 at none
    // and 0 at 40000.
    EXPECT_FLOAT_EQ(MfgScentName_UI::FillAmount(10000), 0.75f);
    EXPECT_FLOAT_EQ(MfgScentName_UI::FillAmount(40000), 0.0f);
    EXPECT_FLOAT_EQ(MfgScentName_UI::FillAmount(0), 1.0f);
}

TEST_F(ScentsPageTest, LoadShowsTheRowsAndPicksTheDevicesPack) {
    (*status->tubeData)[0].burstCount = 10000;
    Show();
    EXPECT_EQ(FramesOf({34}).size(), 1u);
    // The label counts from 0 like the channel, unlike the default names, where row 4 is "Scent
    // 5".
    EXPECT_EQ(RowAt(2)->tubeNumTF->text, "# 2");
    EXPECT_EQ(RowAt(2)->scentNameTF->text(), "Lavender");
    auto* picker = Page()->scentPackSelectButton->GetComponent<Quorvex_DropDown::DropDownSelection>();
    EXPECT_EQ(picker->SelectedText(), "Starter Pack");
    EXPECT_EQ(Page()->activeScentPack, "Starter Pack");
    EXPECT_EQ(Page()->customScentPackInput->text(), "");
    // The burst count the device reported replaced the one set above; its fill tweens in 2 s.
    Run(2.1);
    EXPECT_NEAR(RowAt(1)->fill->fillAmount, MfgScentName_UI::FillAmount((*status->tubeData)[1].burstCount), 1e-4);
}

TEST_F(ScentsPageTest, PickingAPackAfterTypingClearsTheTypedNameAndSendsThePick) {
    Show();
    Page()->customScentPackInput->SetText("Hand typed");
    // The pick comes after the typing, as its effect on the typed name is what is tested. It also
    // refills the names of the rows.
    Page()->scentPackSelectButton->GetComponent<Quorvex_DropDown::DropDownSelection>()->UpdateSelection("Default");
    EXPECT_EQ(Page()->customScentPackInput->text(), "");
    EXPECT_EQ(RowAt(4)->scentNameTF->text(), "Scent 5");
    // Emptied after the pick, which would fill it again. An empty name leaves the row out of the
    // submit, so types 36 and 37 go out for 15 channels and not for channel 6.
    RowAt(6)->scentNameTF->SetText("");
    // With the bursts toggled, the submit also sends type 36 for the named rows, and their burst
    // count in the model ends at 0.
    Page()->ToggleBursts();
    device->ClearRecords();
    Page()->Submit();
    ASSERT_TRUE(RunUntil([&] { return Page()->PendingCode() == 6; }, 2));
    ASSERT_TRUE(RunUntil([&] { return !OverlayShown(); }, 5));
    const auto frames = FramesOf({36, 37, 42, 43});
    ASSERT_FALSE(frames.empty());
    // The pack name goes out ahead of the rows.
    EXPECT_EQ(frames[0].type, 43);
    EXPECT_EQ(Text(frames[0].payload), "Default");
    EXPECT_EQ(FramesOf({37}).size(), 15u);
    EXPECT_EQ(FramesOf({36}).size(), 15u);
    for (const auto& f : FramesOf({36, 37})) EXPECT_NE(f.payload[0], 6);
    EXPECT_EQ(FramesOf({42}).size(), 1u);
    EXPECT_EQ((*status->tubeData)[4].name, "Scent 5");
    EXPECT_EQ((*status->tubeData)[4].burstCount, 0);
}

TEST_F(ScentsPageTest, NoPackPickedOrTypedSkipsThePackName) {
    Show();
    // Picking the prompt stands for no pick, and nothing has been typed either, so the submit logs
    // this and sends no frame of type 43.
    Page()->scentPackSelectButton->GetComponent<Quorvex_DropDown::DropDownSelection>()->UpdateSelection(
        MfgScentNames::Prompt);
    device->ClearRecords();
    Page()->Submit();
    ASSERT_TRUE(RunUntil([&] { return !OverlayShown() && !Page()->PendingCode(); }, 5));
    EXPECT_TRUE(FramesOf({43}).empty());
    EXPECT_TRUE(log->Contains("No scent pack picked"));
}

}  // namespace
}  // namespace virel::admin::testing
