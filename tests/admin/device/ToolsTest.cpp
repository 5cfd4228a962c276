// The device tools on the simulated device through the real link: the tile grid, calibration and
// the test-data screen.
#include <gtest/gtest.h>

#include "admin/device/Calibration.h"
#include "admin/device/TestDataScreen.h"
#include "admin/editor/ScentPlaybackManager.h"
#include "admin/widgets/QuorvexWidgets.h"
#include "admin/widgets/ScentChannelGridUI.h"
#include "link/odor/OdorantManager.h"
#include "platform/engine/Application.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/rect/Canvas.h"
#include "tests/admin/device/DeviceScreensTestSupport.h"

namespace virel::admin::testing {
namespace {

// Gives the asset the same string for its object name and its odorName, so a test can expect the
// device to report the odour under the name it passed in here.
std::shared_ptr<Kyt::OdorAsset> Asset(std::string name) {
    auto asset = std::make_shared<Kyt::OdorAsset>(name);
    asset->odorName = name;
    return asset;
}

// Brings the link to a ready device before a test body runs. The order matters: the base fixture
// comes first, then the device that can be found, then the status model, and last the connection
// that uses both. Tests may therefore write to status and read device at once.
class ToolsTest : public DeviceScreensTest {
protected:
    void SetUp() override {
        DeviceScreensTest::SetUp();
        AddDevice("Virel VD", "AA:01");
        CreateStatusModel();
        ConnectReady();
    }

    // Picks frames by the message type in byte 1 and skips those too short to have one. The
    // payload starts at byte 4, which is why the tests compare from there. The frames are copied,
    // so a result kept in a test stays as it was while the device goes on recording, and two calls
    // can be compared.
    std::vector<Kyt::Bytes> FramesOfType(int type) const {
        std::vector<Kyt::Bytes> out;
        for (const auto& frame : device->ReceivedFrames())
            if (frame.size() > 1 && frame[1] == type) out.push_back(frame);
        return out;
    }

    // Builds the panel while it is inactive, so the size and the slider template are already set
    // when the grid first becomes active. A template assigned after activation could come too late
    // for a grid that builds its tiles at that moment.
    ScentChannelGridUI* MakeGrid(GameObject* sliderTemplate = nullptr) {
        GameObject* panel = UiObject("Scent Debug Panel", nullptr);
        panel->SetActive(false);
        panel->GetComponent<ui::RectTransform>()->sizeDelta = {1080, 1800};
        auto* grid = panel->AddComponent<ScentChannelGridUI>();
        grid->globalIntensitySliderTemplate = sliderTemplate;
        panel->SetActive(true);
        return grid;
    }

    GameObject* SliderTemplate() {
        GameObject* footer = UiObject("Footer Template", nullptr);
        LabelIn("Tube Name Text", footer);
        GameObject* s = UiObject("Slider", footer);
        auto* slider = s->AddComponent<ui::Slider>();
        // The range is 0 to 10 and not 0 to 1, so the grid has to scale the value: a slider at 5
        // must read as an intensity of 0.5.
        slider->minValue = 0;
        slider->maxValue = 10;
        footer->SetActive(false);
        return footer;
    }
};

TEST_F(ToolsTest, GridShowsOneTilePerChannelOfTheConnectedModel) {
    ASSERT_TRUE(link->TrySetConnectedDeviceModel("Virel Core", link->ConnectionSessionId(), device->Id()));
    status->channelData.resize(16);
    status->channelData[0].name = "Rose";
    status->channelData[2].color = {0.9f, 0.9f, 0.9f, 1};
    ScentChannelGridUI* grid = MakeGrid();
    // The channel list has 16 entries but 10 tiles are expected, so the count has to come from the
    // connected model and not from the length of the list.
    EXPECT_EQ(grid->TileCount(), 10);
    EXPECT_EQ(grid->NameLabel(0)->text, "Rose");
    // Channel 1 was given no name. Its fallback label counts from one, hence "Channel 2" at index
    // 1.
    EXPECT_EQ(grid->NameLabel(1)->text, "Channel 2");
    EXPECT_NE(grid->ExitButton(), nullptr);
    // A light colour takes a dark number; an event for a channel past the tiles changes nothing.
    const auto* index = grid->gameObject().transform().Find("Scent Tile 3/Button/Index");
    ASSERT_NE(index, nullptr);
    // Tile names count from one as well: "Scent Tile 3" belongs to index 2, the channel given the
    // light grey above.
    EXPECT_EQ(index->gameObject().GetComponent<ui::Label>()->color, (engine::Color{0, 0, 0, 1}));
    // Channel 12 is inside the 16-entry list yet beyond the 10 tiles, so a bounds check against
    // the list alone would not catch it.
    grid->HandleChannelColorChanged(12, {1, 0, 0, 1});
    // A name reported for channel 0 leaves "Rose" standing, while the same name for channel 1
    // replaces its fallback label. The channel number is used as the tile index without a shift.
    grid->HandleScentNameReceived("Mint", 0);
    EXPECT_EQ(grid->NameLabel(0)->text, "Rose");
    grid->HandleScentNameReceived("Mint", 1);
    EXPECT_EQ(grid->NameLabel(1)->text, "Mint");
    grid->ExitButton()->onClick.Raise();
    EXPECT_FALSE(grid->gameObject().activeSelf());
}

TEST_F(ToolsTest, TileTapsPlayAtTheSlidersIntensityAndAMissingAssetOnlyWarns) {
    status->channelData.resize(16);
    auto* playback = GameObject::Create("Playback")->AddComponent<ScentPlaybackManager>();
    // Slot 0 can play and slot 1 is null, so the two taps below take the two paths through the
    // same handler.
    playback->coreOdorAssets = {Asset("Rose"), nullptr};
    ScentChannelGridUI* grid = MakeGrid(SliderTemplate());
    std::vector<int> pressed;
    grid->OnScentButtonPressed.Add([&](int channel) { pressed.push_back(channel); });
    ASSERT_NE(grid->FooterSlider(), nullptr);
    // The slider starts at full intensity, before anything has moved it.
    EXPECT_FLOAT_EQ(grid->globalIntensity01(), 1);
    grid->FooterSlider()->SetValue(5);
    EXPECT_FLOAT_EQ(grid->globalIntensity01(), 0.5f);
    grid->OnButtonClicked(0);
    ASSERT_TRUE(RunUntil([&] { return !device->PlayedOdors().empty(); }, 2));
    EXPECT_EQ(device->PlayedOdors().back().odor, "Rose");
    // Half intensity is 127.5 on a 255 scale and reaches the device as 128, so the value is not
    // floored here, unlike PercentToByte, which turns 50 percent into 127.
    EXPECT_EQ(device->PlayedOdors().back().intensity, 128);

    log->Clear();
    grid->OnButtonClicked(1);
    EXPECT_TRUE(log->Contains(
        "[ScentChannelGridUI] coreOdorAssets not found or not initialized. Button press will not play a scent."));
    // The press event is raised for both taps, including the one that had no asset to play.
    // Listeners therefore can't take it as proof that a scent went out.
    EXPECT_EQ(pressed, (std::vector<int>{0, 1}));
    // The wait gives a play command sent by mistake time to reach the device; counting straight
    // after the tap would miss it.
    Run(0.5);
    EXPECT_EQ(device->PlayedOdors().size(), 1u);
}

TEST_F(ToolsTest, CalibrationShowsTheRoundedPercentAndSendsTheValueOnRelease) {
    status->tubeData = std::vector<session::TubeData>(10);
    (*status->tubeData)[3].name = "Lavender";
    (*status->tubeData)[3].sMaxT = 100;
    GameObject* go = UiObject("Calibrate 3", nullptr);
    auto* widget = go->AddComponent<Calibrate>();
    widget->scrollText = LabelIn("Percent", go);
    widget->scentText = LabelIn("Scent", go);
    widget->Init(3);
    EXPECT_EQ(widget->scentText->text, "3-Lavender");
    // A stored value of 100 shows as 50%, so the full scale is 200 and the percentage is half the
    // stored number.
    EXPECT_EQ(widget->scrollText->text, "50%");

    struct Case {
        float value;
        const char* shown;
        int sent;
    };
    // The shown and sent values are rounded separately from the slider position. For 0.5025 the
    // percentage is 50.25, shown as 50, and the value about 100.5, sent as 100. For 0.5075 they
    // are 50.75, shown as 51, and about 101.5, sent as 102. Sending twice the shown percentage
    // would give the same numbers here, but the widget must keep both results in step.
    for (const Case& c : {Case{0.5025f, "50%", 100}, Case{0.5075f, "51%", 102}, Case{1.0f, "100%", 200}}) {
        // Clearing the records for each case lets the count of one frame below refer to this case
        // alone.
        device->ClearRecords();
        widget->OnChange(c.value);
        EXPECT_EQ(widget->scrollText->text, c.shown) << c.value;
        Run(0.2);
        EXPECT_TRUE(FramesOfType(27).empty()) << "a drag sends nothing";
        // Stands for the release of the slider: OnChange updates the text, and this call sends the
        // value.
        widget->SnapScroll();
        Run(0.2);
        const auto frames = FramesOfType(27);
        ASSERT_EQ(frames.size(), 1u) << c.value;
        // The payload is two bytes, the tube index and the value. The top of the scale, 200, still
        // fits in one byte.
        EXPECT_EQ(Kyt::Bytes(frames[0].begin() + 4, frames[0].end()), (Kyt::Bytes{3, static_cast<std::uint8_t>(c.sent)}));
    }
}

TEST_F(ToolsTest, CalibrationResetSendsOneMessagePerWidgetAFiftiethOfASecondApart) {
    status->tubeData = std::vector<session::TubeData>(10);
    status->cartridgeSerial = "C0001234";
    GameObject* screen = UiObject("Screen_Scent_Calibration", nullptr);
    auto* page = screen->AddComponent<MyScreen_Scent_Calibration>();
    for (int i = 0; i < 10; ++i) {
        GameObject* go = UiObject("Calibrate " + std::to_string(i), screen);
        go->AddComponent<Calibrate>();
        // The page works through this list, so a widget that is only a child of the screen but not
        // listed here isn't part of what the test sets up.
        page->calibrateComponents.emplace_back(go);
    }
    page->Init();
    // Cleared after Init, so that a frame sent while the page was opening isn't counted as part of
    // the reset.
    device->ClearRecords();
    std::vector<double> sentAt;
    int seen = 0;
    page->Reset();
    const double start = engine::Time::Now();
    // The condition runs again and again while time advances. Because seen lives outside it, a
    // frame is stamped once, at the first check that finds it. Frames found in the same check
    // share a time, so the gaps are only as exact as the simulation step, which the tolerance
    // below allows for.
    ASSERT_TRUE(RunUntil([&] {
        const int n = static_cast<int>(FramesOfType(27).size());
        for (; seen < n; ++seen) sentAt.push_back(engine::Time::Now() - start);
        return n >= 10;
    }, 3));
    ASSERT_EQ(sentAt.size(), 10u);
    for (size_t i = 1; i < sentAt.size(); ++i) EXPECT_NEAR(sentAt[i] - sentAt[i - 1], 0.05, 0.02);
    // Ten steps of 0.05 s make 0.5 s. The tolerance of 0.06 also admits 0.45 s, the total when the
    // first message leaves without a delay.
    EXPECT_NEAR(sentAt.back(), 0.5, 0.06);
    // The reset changes the status model too, not just the device: the tubes end at 100, the
    // middle of the 0 to 200 scale.
    for (const auto& tube : *status->tubeData) EXPECT_EQ(tube.sMaxT, 100);
}

// The calibration row on a 400 x 800 canvas: the test button on the right, the slider on the left.
class CalibrationPointerTest : public ToolsTest {
protected:
    // Extends the base setup with a real canvas, raycaster and event system, so the tests act
    // through screen positions and not through direct calls. The widget and its scrollbar are
    // joined before Init runs, and the records are cleared last, which drops whatever the setup
    // itself sent.
    void SetUp() override {
        ToolsTest::SetUp();
        GameObject::Create("Odorant Manager")->AddComponent<Kyt::OdorantManager>();
        status->tubeData = std::vector<session::TubeData>(10);
        engine::Screen::SetSize(400, 800);
        GameObject* canvas = UiObject("Canvas", nullptr);
        canvas->AddComponent<ui::Canvas>();
        canvas->GetComponent<ui::RectTransform>()->sizeDelta = {400, 800};
        canvas->AddComponent<ui::GraphicRaycaster>();
        events = GameObject::Create("EventSystem")->AddComponent<ui::EventSystem>();
        GameObject* row = UiObject("Calibrate 0", canvas);
        widget = row->AddComponent<Calibrate>();
        widget->odorAsset = Asset("Rose");
        test = Place(UiObject("Test", canvas), 300, 100, 80, 40);
        test->AddComponent<ui::Image>();
        test->AddComponent<CalibrateTestButton>()->calibrate = widget;
        GameObject* bar = Place(UiObject("Scrollbar", canvas), 20, 200, 200, 30);
        bar->AddComponent<ui::Image>();
        widget->scrollbar = bar->AddComponent<ui::Scrollbar>();
        GameObject* handle = UiObject("Handle", bar);
        handle->AddComponent<ui::Image>();
        widget->scrollbar->handleRect = handle->GetComponent<ui::RectTransform>();
        // The size is set before the listener is attached, so this step can't reach OnChange.
        widget->scrollbar->SetSize(0.12f);
        widget->scrollbar->onValueChanged.Add(*widget, [this](float v) { widget->OnChange(v); });
        bar->AddComponent<CalibrateSnapOnRelease>()->calibrate = widget;
        // Brings the layout up to date, so that the first pointer event is tested against the
        // final rectangles.
        ui::Canvas::ForceUpdateCanvases();
        widget->Init(0);
        device->ClearRecords();
    }
    // Top-left corner at (x, y) of the screen, y downward.
    static GameObject* Place(GameObject* go, float x, float y, float w, float h) {
        auto* r = go->GetComponent<ui::RectTransform>();
        // With anchors and pivot at the top-left corner, moving down means a negative y. Pointer
        // events count y upward from the bottom instead: the test button spans 100 to 140 from the
        // top, so its centre is at 800 - 120 = 680. The slider's centre is at 800 - 215 = 585.
        r->anchorMin = r->anchorMax = r->pivot = {0, 1};
        r->anchoredPosition = {x, -y};
        r->sizeDelta = {w, h};
        return go;
    }
    Calibrate* widget = nullptr;
    GameObject* test = nullptr;
    ui::EventSystem* events = nullptr;
};

TEST_F(CalibrationPointerTest, HoldingTheTestButtonSendsAboutTwentyOdorFramesASecondUntilLetGo) {
    events->PointerDown({340, 680});
    Run(1.0);
    events->PointerUp({340, 680});
    // Lets frames already on their way arrive before the count is taken; otherwise they would look
    // like sending after the release in the next check.
    Run(0.3);
    const auto frames = FramesOfType(20);
    EXPECT_GE(frames.size(), 18u);
    EXPECT_LE(frames.size(), 21u);
    Run(0.5);
    EXPECT_EQ(FramesOfType(20).size(), frames.size());

    // Hidden while held, the button lets go.
    events->PointerDown({340, 680});
    Run(0.2);
    // No PointerUp follows in this half, so the sending has to stop because the object was
    // deactivated.
    test->SetActive(false);
    Run(0.3);
    const size_t held = FramesOfType(20).size();
    // The records were not cleared between the two halves, so this total includes the first press
    // and has to exceed its count.
    EXPECT_GT(held, frames.size());
    Run(0.5);
    EXPECT_EQ(FramesOfType(20).size(), held);
}

TEST_F(CalibrationPointerTest, DraggingTheSliderSendsOnceWhenLetGo) {
    // The drag passes through eight steps along the bar and so changes the value repeatedly, yet a
    // single frame may result.
    events->Drag({40, 585}, {200, 585}, 8);
    Run(0.3);
    const auto frames = FramesOfType(27);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][4], 0);
    EXPECT_EQ(frames[0][5], widget->maxTInt);
    // 100 is the middle of the scale, and the drag ends near the right end of a bar that spans x
    // from 20 to 220.
    EXPECT_GT(widget->maxTInt, 100);
}

TEST_F(ToolsTest, TestDataSendsTheFrequencyAsThreeBytesAndRefusesWhatTheyCannotHold) {
    GameObject* screen = UiObject("Screen_Test_Data", nullptr);
    auto* page = screen->AddComponent<MyScreen_Test_Data>();
    GameObject* input = UiObject("Input", screen);
    auto* field = input->AddComponent<ui::InputField>();
    page->inputText = field;
    page->resultText = LabelIn("Result", screen);
    EXPECT_EQ(MyScreen_Test_Data::MessageNames().size(), 43u);
    EXPECT_EQ(page->activeMessageType, 0);
    EXPECT_EQ(page->activeTube, 0);

    page->OnMessageChange("MFG_SET_CARTRIDGE_FREQ");
    page->OnTubeChange("3");
    field->SetText("256000");
    page->SendTestData();
    Run(0.3);
    auto frames = FramesOfType(38);
    ASSERT_EQ(frames.size(), 1u);
    // The first 3 is the tube. The frequency follows with its highest byte first: 256000 is
    // 0x03E800, or 3 x 65536 + 0xE8 x 256 + 0.
    EXPECT_EQ(Kyt::Bytes(frames[0].begin() + 4, frames[0].end()), (Kyt::Bytes{3, 0x03, 0xE8, 0x00}));

    // 16777216 is 2^24, one more than three bytes can hold. The others cover a negative number, a
    // fraction and text that is no number; all end in the same message.
    for (const char* bad : {"16777216", "-1", "12.5", "abc"}) {
        field->SetText(bad);
        page->SendTestData();
        EXPECT_EQ(page->resultText->text, "Value out of range") << bad;
    }
    Run(0.3);
    // Still the one frame from the accepted value: the records were not cleared, so a refused
    // input that was sent after all would raise the count.
    EXPECT_EQ(FramesOfType(38).size(), 1u);

    // The debug-mode name sends the pressure type; nothing goes out without a link.
    page->OnMessageChange("DEVICE_DEBUGMODE_REQUEST");
    EXPECT_EQ(page->activeMessageType, 17);
    link->Disconnect();
    Run(0.5);
    // Cleared after the disconnect has had time to finish, so that its own traffic can't be
    // mistaken for the test message.
    device->ClearRecords();
    page->SendTestData();
    Run(0.5);
    EXPECT_TRUE(device->ReceivedFrames().empty());
}

}  // namespace
}  // namespace virel::admin::testing
