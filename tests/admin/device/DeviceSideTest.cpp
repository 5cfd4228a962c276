// The older app's device side over the real link and the simulated device, on the virtual clock.
#include <gtest/gtest.h>

#include "admin/shell/AppManager.h"
#include "link/protocol/MessageQueueManager.h"
#include "platform/android/AndroidSystem.h"
#include "platform/storage/SecureCredentialStore.h"
#include "session/legacy/LocalStorage.h"
#include "tests/admin/device/DeviceScreensTestSupport.h"

namespace virel::admin::testing {
namespace {

using session::LocalStorage;

// Builds a frame as a four-byte header (0, the type, the payload's length, 0) followed by the
// payload. Reply(29, {'x'}) gives 0, 29, 1, 0, 'x', so the type sits at index 1 and the payload
// starts at index 4. The length is kept in one byte, so a payload has to stay below 256 bytes.
Kyt::Frame Reply(int type, std::initializer_list<std::uint8_t> payload = {}) {
    Kyt::Bytes bytes{0, static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(payload.size()), 0};
    bytes.insert(bytes.end(), payload);
    return Kyt::Frame(bytes);
}

TEST_F(DeviceScreensTest, AVisibleStatusSequenceClearsAndRefillsTheRealScreenAndTheOverlaysLine) {
    AddDevice("Virel VD", "AA:01");
    BuildOverlay();
    BuildStack();
    CreateStatusModel();
    Launch();
    ConnectReady();
    stack->LoadScreen(&statusPage->gameObject(), "");
    logo->ShowLogo();

    status->Init();
    // Checked without a frame in between: Init itself puts the placeholder on the labels, before
    // the device has answered anything.
    EXPECT_EQ(statusPage->deviceSerialText->text, "...");
    EXPECT_EQ(statusPage->scentPackNameText_p->text, "...");
    std::vector<std::string> lines;
    ASSERT_TRUE(RunUntil([&] {
        // The overlay has one line that keeps being overwritten, so each change is noted as the
        // frames pass. A message that was replaced before the serial number arrived can still be
        // found afterwards.
        if (lines.empty() || lines.back() != Message()) lines.push_back(Message());
        return statusPage->deviceSerialText->text == "VD-000123";
    }, 40));
    EXPECT_EQ(statusPage->deviceSerialText_p->text, "VD-000123");
    EXPECT_EQ(statusPage->scentPackNameText->text, "Starter Pack");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Refresh Complete"), lines.end());
}

TEST_F(DeviceScreensTest, TheSixteenthScentNameReplyLeavesForTheDemoScreenAndAsksTheFirmwareVersion) {
    AddDevice("Virel VD", "AA:01");
    BuildOverlay();
    BuildStack();
    CreateStatusModel();
    Launch();
    logo->ShowLogo();
    ConnectReady();
    stack->LoadScreen(menuScreen, "");
    logo->OnBLECOnnected();

    // The replies go straight into the handler instead of through the device, which lets the test
    // decide exactly how many have been counted.
    logo->LoadingDeviceData(Reply(9));
    EXPECT_EQ(Message(), "DEVICE SERIAL NUMBER RESPONSE");
    // Fifteen names are one short of the sixteen that trigger the switch, so the menu has to be
    // still there after two frames.
    for (int i = 0; i < 15; ++i) logo->LoadingDeviceData(Reply(29, {'x'}));
    EXPECT_EQ(Message(), "CARTRIDGE SCENT NAMES RESPONSE");
    Step(2);
    EXPECT_EQ(stack->activeScreen.Get(), menuScreen);
    logo->LoadingDeviceData(Reply(29, {'x'}));
    // The count is back at 0 as soon as the sixteenth reply is handled; the change of screen is
    // only looked for some frames later.
    EXPECT_EQ(logo->ScentDataResponseCount, 0);
    Step(3);
    EXPECT_EQ(stack->activeScreen.Get(), demo);
    // Gives the version request (type 4) time to cross the link before the device's received
    // frames are counted.
    Run(0.5);
    const auto types = device->ReceivedTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), 4), 1);
    logo->LoadingDeviceData(Reply(29, {'x'}));
    EXPECT_EQ(logo->ScentDataResponseCount, 1);
    // A later refresh's sixteen names stay on their screen; a new link-up starts over.
    stack->LoadScreen(menuScreen, "");
    // With the one name counted above these make sixteen again, yet the menu stays because the
    // switch has already happened for this link-up.
    for (int i = 0; i < 15; ++i) logo->LoadingDeviceData(Reply(29, {'x'}));
    Step(3);
    EXPECT_EQ(stack->activeScreen.Get(), menuScreen);
    logo->OnBLECOnnected();
    EXPECT_EQ(logo->ScentDataResponseCount, 0);
    // The link-up cleared the count, so a full sixteen are needed again before the demo screen
    // returns.
    for (int i = 0; i < 16; ++i) logo->LoadingDeviceData(Reply(29, {'x'}));
    Step(3);
    EXPECT_EQ(stack->activeScreen.Get(), demo);
}

TEST_F(DeviceScreensTest, FirmwareCircleFinishesOnceAtTheFirstFramePastItsLength) {
    BuildOverlay();
    logo->ShowLogo();
    Step();
    std::vector<double> finishes;
    // Records the virtual time inside the callback, so the length is measured at the frame that
    // finished and not at the end of a Run.
    logo->onFirmwareCircleFinish = [&] { finishes.push_back(engine::Time::Now()); };
    const double start = engine::Time::Now();
    logo->StartFirmwareCircle();
    Run(59.9);
    EXPECT_TRUE(finishes.empty());
    // After 59.9 of 60 seconds the fill is about 0.998.
    EXPECT_GT(logo->firmwareLoadingCircle->fillAmount, 0.99f);
    Run(0.2);
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_GT(finishes[0] - start, 60.0);
    // The finish falls on a frame, not on the exact second, hence the allowance of two frames.
    EXPECT_LT(finishes[0] - start, 60.0 + 2 * kFrame);
    Run(2);
    EXPECT_EQ(finishes.size(), 1u);
    EXPECT_FALSE(logo->firmwareLoadingCircle->gameObject().activeSelf());

    // Stopped hard: no finish, fill back at 0.
    logo->StartFirmwareCircle();
    Run(10);
    logo->StopFirmWareCircleHard();
    // Ten seconds had already passed, so a circle that was still running would reach its end
    // within this minute.
    Run(60);
    EXPECT_EQ(finishes.size(), 1u);
    EXPECT_FLOAT_EQ(logo->firmwareLoadingCircle->fillAmount, 0);
}

TEST_F(DeviceScreensTest, ATappedRowConnectsAndAFailedAttemptReArmsTheList) {
    AddDevice("Virel VD", "AA:01");
    BuildOverlay();
    logo->ShowLogo();
    Step();
    auto found = Discover();
    ASSERT_TRUE(found);
    ASSERT_EQ(list->transform().childCount(), 1);
    GameObject& row = list->transform().GetChild(0)->gameObject();
    EXPECT_EQ(row.GetComponentInChildren<ui::Label>(true)->text, "Virel VD");
    EXPECT_FLOAT_EQ(row.GetComponent<ui::RoundedImage>()->outlineWidth, 5);

    // The device refuses the connection.
    device->FailNextConnect("GATT_ERROR");
    // Pressing the row sets the connecting flag and the green outline at once, before a frame has
    // run.
    row.GetComponentInChildren<ui::Button>(true)->onClick.Raise();
    EXPECT_TRUE(logo->bDeviceSelectedAndConnecting);
    EXPECT_EQ(row.GetComponent<ui::RoundedImage>()->outlineColor, (engine::Color{0, 1, 0, 1}));
    ASSERT_TRUE(RunUntil([&] { return !logo->bDeviceSelectedAndConnecting; }, 20));
    // Only the start of the message is compared, as rfind with position 0 matches at the beginning
    // or not at all.
    EXPECT_EQ(Message().rfind("Connection failed: ", 0), 0u);
    EXPECT_EQ(row.GetComponent<ui::RoundedImage>()->outlineColor, (engine::Color{1, 1, 1, 1}));

    // Uses the same row again: it has to take a second press after the failure.
    row.GetComponentInChildren<ui::Button>(true)->onClick.Raise();
    ASSERT_TRUE(RunUntil([&] { return link->isConnected; }, 20));
    // The name is stored as the last device by the frame after the link comes up.
    Step();
    EXPECT_EQ(LocalStorage::GetLastQim(), "Virel VD");
}

}  // namespace
}  // namespace virel::admin::testing
