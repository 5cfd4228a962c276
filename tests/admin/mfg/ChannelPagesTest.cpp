// The Frequency and MaxT manufacturing pages on the simulated device.
#include <gtest/gtest.h>

#include "admin/mfg/MfgChannelPages.h"
#include "tests/admin/mfg/MfgTestSupport.h"

namespace virel::admin::testing {
namespace {

// Drives the two per-channel pages over the real link and judges them by the frames the device
// received and by the text in their rows. SetUp opens the menu, waits for the overlay of the first
// page to go and clears the device's record, so that a test starts from an empty one. Show presses
// a page's menu button and waits for the overlay again; after that Value and Name read a row by
// its channel index, counted from 0. The submit tests clear the record once more before
// submitting, because loading a page sends frames of its own.
class ChannelPagesTest : public MfgTest {
protected:
    void SetUp() override {
        MfgTest::SetUp();
        Open();
        ASSERT_TRUE(RunUntil([&] { return !OverlayShown(); }, 5));
        device->ClearRecords();
    }
    void Show(const std::string& name) {
        Part<MFGButton>(name)->OnClick();
        ASSERT_TRUE(RunUntil([&] { return !OverlayShown(); }, 10));
    }
    ui::InputField* Value(const std::string& page, int i) const {
        return FindNamedComponent<ui::InputField>(*Named(page + "_Row_" + std::to_string(i)), "valueTF");
    }
    std::string Name(const std::string& page, int i) const {
        return FindNamedComponent<ui::Label>(*Named(page + "_Row_" + std::to_string(i)), "scentName")->text;
    }
};

TEST_F(ChannelPagesTest, FrequencyLoadAsksEveryChannelAndShowsWhatTheModelKnows) {
    Show("Frequency");
    std::vector<int> types;
    for (const auto& f : FramesOf({46, 23, 28, 50})) types.push_back(f.type);
    ASSERT_EQ(types.size(), 16u * 4);
    // 16 channels x 4 types make 64 frames. The first three show the order of the requests within
    // a channel; the last sixteen, all of type 50, show that this type goes out in a pass of its
    // own at the end.
    EXPECT_EQ(std::vector<int>(types.begin(), types.begin() + 3), (std::vector<int>{46, 23, 28}));
    EXPECT_EQ(std::vector<int>(types.end() - 16, types.end()), std::vector<int>(16, 50));
    // The rows show what the device answered.
    EXPECT_EQ(Value("Frequency", 0)->text(), "1000");
    EXPECT_EQ(Name("Frequency", 2), "Lavender");
}

TEST_F(ChannelPagesTest, FrequencySubmitSendsValuesInRangeAndResetsTheOthers) {
    Show("Frequency");
    for (int i = 0; i < 16; ++i) Value("Frequency", i)->SetText("");
    // Rows 0 and 1 hold the two ends of the accepted range, rows 2 and 3 lie one outside it. Row 4
    // is not a whole number, and 16777216 in row 5 is 2^24, one more than three bytes can hold.
    // The rows left empty send nothing.
    Value("Frequency", 0)->SetText("200000");
    Value("Frequency", 1)->SetText("400000");
    Value("Frequency", 2)->SetText("199999");
    Value("Frequency", 3)->SetText("400001");
    Value("Frequency", 4)->SetText("12.5");
    Value("Frequency", 5)->SetText("16777216");
    device->ClearRecords();
    auto* page = MfgFrequency::instance();
    page->Submit();
    // The pending code is awaited first: the overlay was already gone before the submit, so a wait
    // on the overlay alone could end before the submit has done its work.
    ASSERT_TRUE(RunUntil([&] { return page->PendingCode() == 7; }, 2));
    ASSERT_TRUE(RunUntil([&] { return !OverlayShown(); }, 3));
    const auto sent = FramesOf({38});
    ASSERT_EQ(sent.size(), 2u);
    // The channel comes first, then the value in three bytes with the high byte in front: 200000
    // is 0x030D40 and 400000 is 0x061A80.
    EXPECT_EQ(sent[0].payload, (Kyt::Bytes{0, 0x03, 0x0D, 0x40}));
    EXPECT_EQ(sent[1].payload, (Kyt::Bytes{1, 0x06, 0x1A, 0x80}));
    EXPECT_EQ(Value("Frequency", 2)->text(), "256000");
    EXPECT_EQ(Value("Frequency", 3)->text(), "256000");
    // Not a number of three bytes: left as typed, and said so.
    EXPECT_EQ(Value("Frequency", 4)->text(), "12.5");
    EXPECT_TRUE(log->Contains("Row 4"));
    EXPECT_TRUE(log->Contains("Row 5"));
}

TEST_F(ChannelPagesTest, MaxTSetAllWritesEveryRowAndTheModelKeepsIt) {
    Show("MaxT");
    EXPECT_EQ(FramesOf({48}).size(), 16u);
    auto* page = MfgMaxT::instance();
    page->defaultValue->SetText("12345");
    page->SetDefault();
    // Emptied after SetDefault, which fills the rows and would write 12345 here again. Fifteen
    // rows are left to send, each with 12345 as 0x003039.
    Value("MaxT", 7)->SetText("");
    device->ClearRecords();
    page->Submit();
    ASSERT_TRUE(RunUntil([&] { return page->PendingCode() == 8; }, 2));
    ASSERT_TRUE(RunUntil([&] { return !OverlayShown(); }, 3));
    const auto sent = FramesOf({47});
    ASSERT_EQ(sent.size(), 15u);
    EXPECT_EQ(sent[0].payload, (Kyt::Bytes{0, 0x00, 0x30, 0x39}));
    for (const auto& f : sent) EXPECT_NE(f.payload[0], 7);
    // The next load shows what the device holds: what was written, and the row left out as it was.
    Show("General");
    Show("MaxT");
    EXPECT_EQ(Value("MaxT", 3)->text(), "12345");
    EXPECT_EQ(Value("MaxT", 7)->text(), "1000");
}

TEST_F(ChannelPagesTest, ATenChannelModelUsesTenRows) {
    ASSERT_TRUE(link->TrySetConnectedDeviceModel("Virel Core", link->ConnectionSessionId(), device->Id()));
    Show("MaxT");
    EXPECT_EQ(FramesOf({48}).size(), 10u);
    EXPECT_TRUE(Named("MaxT_Row_9")->activeSelf());
    // The rows past the model's channel count still exist and are just inactive, so code that
    // walks the rows must not take their presence for a channel.
    EXPECT_FALSE(Named("MaxT_Row_10")->activeSelf());
}

TEST_F(ChannelPagesTest, FrequencyToggleSwitchesBetweenTheSingleValueAndTheRows) {
    Show("Frequency");
    auto* page = MfgFrequency::instance();
    page->ToggleDefault();
    EXPECT_TRUE(page->block->activeSelf());
    EXPECT_FALSE(page->scents->activeSelf());
    page->ToggleDefault();
    EXPECT_FALSE(page->block->activeSelf());
    EXPECT_TRUE(page->scents->activeSelf());
}

}  // namespace
}  // namespace virel::admin::testing
