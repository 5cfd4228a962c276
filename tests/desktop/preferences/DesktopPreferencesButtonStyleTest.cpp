// Every Preferences button belongs to the app's one button set (the set setup and Home draw): the
// way on navy, the rest white with a lilac outline, 12-pixel corners, grey while it cannot be pressed.
#include <gtest/gtest.h>

#include "desktop/preferences/DesktopPreferencesController.h"
#include "desktop/style/DesktopButtonStyle.h"
#include "tests/desktop/home/DesktopHomeFixture.h"

namespace virel::desktop::testing {
namespace {

using Prefs = DesktopPreferencesController;
using Set = DesktopButtonStyle;
using Role = Set::Role;
using engine::Color;

// Fixture that opens Preferences from Home and compares its buttons with the shared style
// constants. OpenPreferences has to run first, because it is what fills page. ExpectInSet is given
// the expected role but reads the pressable state from the button itself, so one check serves
// enabled and greyed buttons alike; a test that needs a particular state has to assert it
// separately.
class DesktopPreferencesButtonStyleTest : public DesktopHomeTest {
protected:
    // Returns void because gtest's ASSERT macros compile only in void functions; the page is
    // handed over through the member instead.
    void OpenPreferences() {
        OpenHome();
        ASSERT_NE(tabs, nullptr);
        Press(tabs->preferencesButton.Get());
        page = tabs->Preferences();
        ASSERT_NE(page, nullptr);
        Step();
    }

    // The button as drawn now: its rounded fill, outline, tint block and the ink of its label and icons.
    static void ExpectInSet(const ui::Button* button, Role role, const std::string& name) {
        ASSERT_NE(button, nullptr) << name;
        const bool on = button->interactable();
        // The cast is part of the check: a missing graphic or one of another type both give null,
        // and the assertion below stops before shape is used.
        const auto* shape = dynamic_cast<const ui::RoundedImage*>(button->targetGraphic.Get());
        ASSERT_NE(shape, nullptr) << name << ": not drawn as a rounded button";
        EXPECT_EQ(shape->cornerRadii.x, Set::CornerRadius) << name;
        EXPECT_EQ(shape->cornerRadii.z, Set::CornerRadius) << name;
        // White is the neutral factor of a multiplied tint, so the state colours checked below are
        // what appears as the fill.
        EXPECT_EQ(C32(shape->color), C32(Color::white)) << name << ": the tint would darken the fill";
        EXPECT_EQ(button->transition, ui::Selectable::Transition::ColorTint) << name;
        const bool primary = role == Role::Primary;
        // The colour block is compared by role alone, so a greyed button must still carry the fill
        // it will show once enabled.
        EXPECT_EQ(C32(button->colors.normalColor), C32(primary ? Set::PrimaryFill : Set::SecondaryFill)) << name;
        EXPECT_EQ(C32(button->colors.pressedColor),
                  C32(primary ? Set::PrimaryPressedFill : Set::SecondaryPressedFill))
            << name;
        EXPECT_EQ(C32(button->colors.disabledColor), C32(Set::DisabledFill)) << name;
        // The outline is compared only for an enabled secondary button; the other cases leave it
        // open.
        if (on && !primary) {
            EXPECT_EQ(C32(shape->outlineColor), C32(Set::SecondaryOutline)) << name;
        }
        // Disabled wins over the role: Send with an empty form expects DisabledLabel, and the same
        // button expects PrimaryLabel once the form is filled.
        const Color ink = !on ? Set::DisabledLabel : primary ? Set::PrimaryLabel : Set::SecondaryLabel;
        for (const ui::Graphic* graphic : button->gameObject().GetComponentsInChildren<ui::Graphic>(true)) {
            // The fill is not ink and was compared above.
            if (graphic == shape) continue;
            const auto* stroke = dynamic_cast<const ui::RoundedImage*>(graphic);
            // An icon drawn as a stroke has a see-through fill, so its visible ink is the outline.
            // With an outline width of 2 and fill alpha 0 the outline colour counts; with any
            // other alpha the graphic's own colour does.
            const Color drawn = stroke && stroke->outlineWidth > 0 && stroke->color.a == 0 ? stroke->outlineColor
                                                                                          : graphic->color;
            EXPECT_EQ(C32(drawn), C32(ink)) << name << "/" << graphic->gameObject().name();
        }
    }

    // Null until OpenPreferences has run.
    Prefs* page = nullptr;
};

TEST_F(DesktopPreferencesButtonStyleTest, EveryButtonOfBothTabsIsOfTheSharedSet) {
    OpenPreferences();
    // The link has to be up here: the connectivity button is listed as Disconnect, the label it
    // carries while connected.
    ASSERT_TRUE(link->isConnected);
    // Found by object path, so renaming either object in the tree breaks this lookup.
    engine::Transform* calibrate =
        page->tabShell().DeviceSettingsRoot()->transform().Find("Calibration Function/Calibrate Button");
    ASSERT_NE(calibrate, nullptr);
    const struct {
        const ui::Button* button;
        Role role;
        const char* name;
    } buttons[] = {
        {page->firmwareSection().CheckButton().Get(), Role::Secondary, "Check for updates (firmware)"},
        {page->deviceInformationSection().RenameEditButton().Get(), Role::Secondary, "Rename"},
        {page->deviceInformationSection().RenameSaveButton().Get(), Role::Primary, "Save"},
        {calibrate->gameObject().GetComponent<ui::Button>(), Role::Secondary, "Calibrate"},
        {page->connectivitySection().ReconnectButton().Get(), Role::Secondary, "Disconnect"},
        {page->appUpdatesSection().CheckButton().Get(), Role::Secondary, "Check for updates (app)"},
        {page->feedbackSection().SubmitButton().Get(), Role::Primary, "Send Bug Report"},
    };
    // A fatal assertion inside ExpectInSet leaves only that call, so the remaining buttons are
    // still checked.
    for (const auto& b : buttons) ExpectInSet(b.button, b.role, b.name);
    // An empty form and an unopened editor cannot be sent or saved, and look it.
    EXPECT_FALSE(page->feedbackSection().SubmitButton()->interactable());
    EXPECT_FALSE(page->deviceInformationSection().RenameSaveButton()->interactable());
}

// Covers both directions: a primary button going from grey to enabled, then two secondary ones
// going from enabled to grey.
TEST_F(DesktopPreferencesButtonStyleTest, AButtonFollowsItsStateWithinTheSet) {
    OpenPreferences();
    // The form filled: Send turns navy.
    page->feedbackSection().HappenedInput()->SetText("The scent stopped mid-game");
    page->feedbackSection().ExpectedInput()->SetText("It keeps playing");
    Step();
    // Needed before ExpectInSet, which would accept a button that is still disabled as correctly
    // grey.
    ASSERT_TRUE(page->feedbackSection().SubmitButton()->interactable());
    ExpectInSet(page->feedbackSection().SubmitButton().Get(), Role::Primary, "Send Bug Report, filled");
    // Disconnected and Bluetooth off: Reconnect cannot start anything and turns grey; Rename too.
    home->useOnboardingAsReconnectFallback = false;
    float y = 0;  // the button scrolled into view, as the owner would
    // Sums the offsets up to the root but leaves out the root's own, which moves with scrolling.
    // Offsets of -20 and -300 give y = 320, so the scroll target is 220.
    for (engine::Transform* t = &page->connectivitySection().ReconnectButton()->transform();
         t != &page->tabShell().DeviceSettingsRoot()->transform(); t = t->parent())
        y -= ui::RectTransform::Of(t->gameObject())->anchoredPosition.y;
    page->ScrollDeviceSettingsTo(y - 100);
    Step();
    Press(page->connectivitySection().ReconnectButton().Get());
    // The press only begins the disconnection, so the test waits for the link to report it.
    ASSERT_TRUE(RunUntil([&] { return !link->isConnected; }));
    // Switched off only once the link is down, so that the button already stands for Reconnect.
    preferences->SetBluetoothEnabled(false);
    Run(0.5);
    ASSERT_FALSE(page->connectivitySection().ReconnectButton()->interactable());
    ExpectInSet(page->connectivitySection().ReconnectButton().Get(), Role::Secondary, "Reconnect, unavailable");
    ASSERT_FALSE(page->deviceInformationSection().RenameEditButton()->interactable());
    ExpectInSet(page->deviceInformationSection().RenameEditButton().Get(), Role::Secondary, "Rename, disconnected");
}

}  // namespace
}  // namespace virel::desktop::testing
