// The Device Information section on the simulated device over the real link, opened from Home's
// Preferences tab: the values, the rename editor and the rename frame the device receives.
#include <gtest/gtest.h>

#include "desktop/preferences/DesktopPreferencesController.h"
#include "tests/desktop/home/DesktopHomeFixture.h"

namespace virel::desktop::testing {
namespace {

using Prefs = DesktopPreferencesController;

// Fixture that opens Preferences on a simulated device with a known name. Each test calls
// OpenPreferences first and then works on the page it returns. Expected texts come partly from the
// session's status and preferences objects, so the tests compare the section with the state behind
// it, and partly from fixed strings.
class DesktopDeviceInformationTest : public DesktopHomeTest {
protected:
    // Returns the page, so it cannot use gtest's fatal assertions, which need a void function.
    // Null comes back when Home has no tabs, and the caller has to assert on the result.
    Prefs* OpenPreferences() {
        auto description = sim::DefaultDeviceDescription();
        description.name = "Virel1";  // fits the six characters of a device name
        OpenHome(description);
        if (!tabs) return nullptr;
        Press(tabs->preferencesButton.Get());
        Prefs* page = tabs->Preferences();
        EXPECT_NE(page, nullptr);
        return page;
    }
    static std::string Text(const engine::Ref<ui::Label>& label) { return label ? label->text : "<none>"; }
};

// Takes one page through four states in order: connected without a model, with a model, offline,
// and with the saved device forgotten.
TEST_F(DesktopDeviceInformationTest, TheSectionShowsTheConnectedDevicesValues) {
    Prefs* page = OpenPreferences();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Text(page->deviceInformationSection().DeviceNameDisplayText()), status->deviceName);
    EXPECT_EQ(Text(page->deviceInformationSection().DeviceSerialValueText()), "VD-000123");
    EXPECT_EQ(Text(page->deviceInformationSection().FirmwareVersionValueText()), status->firmwareVersion);
    // Keeps the comparison above from holding between two empty strings.
    EXPECT_FALSE(status->firmwareVersion.empty());
    EXPECT_EQ(Text(page->deviceInformationSection().LastConnectedValueText()),
              preferences->BuildLastConnectedSummary());
    EXPECT_TRUE(Text(page->deviceInformationSection().LastConnectedValueText()).starts_with("Today at "));
    // The reference itself is empty: without a model the row is left out, not shown blank.
    EXPECT_FALSE(page->deviceInformationSection().DeviceModelValueText());  // the device reports no model
    engine::Transform* card = page->tabShell().DeviceSettingsRoot()->transform().Find("Device Information Container");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(ui::RectTransform::Of(card->gameObject())->sizeDelta.y, 252);

    // A reported model adds its row through a rebuild.
    const int builds = page->BuildCount();
    // Written straight into the status, so the page learns of it only through the Refresh below,
    // which must rebuild exactly once.
    status->deviceVersion = "Virel One";
    page->Refresh();
    EXPECT_EQ(page->BuildCount(), builds + 1);
    ASSERT_TRUE(page->deviceInformationSection().DeviceModelValueText());
    EXPECT_EQ(Text(page->deviceInformationSection().DeviceModelValueText()), "Virel One");

    // Offline: the saved device's name, the rest not reported.
    home->useOnboardingAsReconnectFallback = false;
    link->Disconnect();
    ASSERT_TRUE(RunUntil([&] { return !link->isConnected; }));
    Step();
    EXPECT_FALSE(page->deviceInformationSection().DeviceModelValueText());  // rebuilt without the model row
    // Offline the name is taken from the saved preferences, while the serial number falls back to
    // a fixed text.
    EXPECT_EQ(Text(page->deviceInformationSection().DeviceNameDisplayText()), preferences->LastBleDeviceName());
    EXPECT_EQ(Text(page->deviceInformationSection().DeviceSerialValueText()), "Not reported");
    EXPECT_FALSE(page->deviceInformationSection().RenameEditButton()->interactable());
    preferences->ForgetSavedDevice();
    // Read without a Step in between: the label has to be up to date by the time ForgetSavedDevice
    // returns.
    EXPECT_EQ(Text(page->deviceInformationSection().DeviceNameDisplayText()), "Device name");
}

TEST_F(DesktopDeviceInformationTest, RenamingSendsOneNameFrameAndSaveWaitsForADifferentName) {
    Prefs* page = OpenPreferences();
    ASSERT_NE(page, nullptr);
    const std::string current = status->deviceName;
    Press(page->deviceInformationSection().RenameEditButton().Get());
    ASSERT_TRUE(page->deviceInformationSection().RenameEditMode());
    EXPECT_TRUE(page->deviceInformationSection().RenameEditorRoot()->gameObject().activeSelf());
    EXPECT_FALSE(page->deviceInformationSection().RenameDisplayRoot()->gameObject().activeSelf());
    // Kept for the whole test, second edit included, so it relies on the rename not replacing the
    // input field.
    ui::InputField* input = page->deviceInformationSection().DeviceNameInput().Get();
    EXPECT_EQ(input->characterLimit, 6);
    EXPECT_EQ(input->text(), current);
    EXPECT_FALSE(page->deviceInformationSection().RenameSaveButton()->interactable());  // still the same name

    // Three spaces differ from the current name, yet Save stays disabled: a blank name is refused
    // as well as an unchanged one.
    input->SetText("   ");
    EXPECT_FALSE(page->deviceInformationSection().RenameSaveButton()->interactable());
    // Cleared before saving, so that the name frames counted later come from this rename.
    device->ClearRecords();
    input->SetText("Prefs1");
    EXPECT_TRUE(page->deviceInformationSection().RenameSaveButton()->interactable());
    Press(page->deviceInformationSection().RenameSaveButton().Get());
    EXPECT_TRUE(RunUntil([&] { return !NameWrites().empty(); }, 5));  // behind the settings read-back
    // Gives a second, unwanted frame time to arrive before the count is taken.
    Run(1);
    const auto writes = NameWrites();
    // Fatal, because the first entry is indexed next.
    ASSERT_EQ(writes.size(), 1u);
    // The whole entry has to equal the name, so padding or a terminator in it would fail.
    EXPECT_EQ(std::string(writes[0].begin(), writes[0].end()), "Prefs1");
    EXPECT_EQ(status->deviceName, "Prefs1");
    EXPECT_EQ(preferences->LastBleDeviceName(), "Prefs1");
    EXPECT_FALSE(page->deviceInformationSection().RenameEditMode());
    EXPECT_EQ(Text(page->deviceInformationSection().DeviceNameDisplayText()), "Prefs1");

    // A longer name stops at the field's six characters; the same name again sends nothing.
    page->HandleRenameEditClicked();
    // Nine characters are cut to "Prefs1", which is now the current name. The handlers are called
    // directly because Save is disabled for an unchanged name.
    input->SetTextWithoutNotify("Prefs1XYZ");
    EXPECT_EQ(input->text(), "Prefs1");
    page->HandleRenameSaveClicked();
    Run(2);
    // The records were not cleared since the first rename, so a total of 1 means the second save
    // sent nothing.
    EXPECT_EQ(NameWrites().size(), 1u);
    // An unchanged name also leaves the editor open, whereas the successful save above closed it.
    EXPECT_TRUE(page->deviceInformationSection().RenameEditMode());
}

}  // namespace
}  // namespace virel::desktop::testing
