// The Preferences page's frame and widget kit on a bare canvas: layout, tab looks, the switch and
// choice repaint, the rebuild-or-repaint rule with both scroll positions, scrolling to a section and
// the typography chains.
#include <gtest/gtest.h>

#include "desktop/preferences/DesktopPreferencesController.h"
#include "link/connection/ConnectionManager.h"
#include "platform/engine/Application.h"
#include "platform/ui/rect/Canvas.h"
#include "session/preferences/VirelPreferencesService.h"
#include "tests/support/EngineTest.h"

namespace virel::desktop::testing {
namespace {

using engine::Color;
using engine::Vector2;
using Prefs = DesktopPreferencesController;
using Weight = DesktopTypographyWeight;

// Colours are compared as 8-bit channels, so float rounding cannot fail a test: 28 / 255 comes
// back as 28.
engine::Color32 C32(Color c) { return engine::Color32::FromColor(c); }
// The expected colours are opaque, so the alpha is always 255.
engine::Color32 Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }

// Builds the Preferences page alone on a canvas, without the home screen or a device, so each
// widget can be measured and each repaint provoked on its own. SetUp prepares the canvas and the
// preferences service; a test then stores the settings it wants the page to start with and calls
// OpenPage. Widgets are found by their path, and Placed turns their rectangles into the design's
// coordinates.
class DesktopPreferencesFrameTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The same size as the page root in OpenPage; the positions and widths the tests expect
        // are measured on it.
        engine::Screen::SetSize(1176, 828);
        canvas = ui::RectTransform::Create("Canvas");
        canvas->gameObject().AddComponent<ui::Canvas>();
        preferences = session::VirelPreferencesService::EnsureInstance();
    }
    // Returns after two frames, when the page is built and laid out. Settings that decide which
    // cards are built should be stored before the call, or they cause a rebuild later.
    Prefs* OpenPage() {
        ui::RectTransform* root = Prefs::CreateRect("Desktop Preferences Screen Runtime", &canvas->transform(), 1176,
                                                    828, 0, 0);
        page = root->gameObject().AddComponent<Prefs>();
        engine::Engine::RunFrames(2, 1.0 / 60);
        return page;
    }
    // The path starts at the page. A missing object gives null, which the tests use as a check of
    // its own.
    ui::RectTransform* Find(std::string_view path) const {
        engine::Transform* t = page->transform().Find(path);
        return t ? ui::RectTransform::Of(t->gameObject()) : nullptr;
    }
    // (x, y) of the top-left corner inside the parent, y down, and the size.
    static std::pair<Vector2, Vector2> Placed(const ui::RectTransform* rect) {
        // The engine counts y upwards and the design counts it downwards, hence the minus: an
        // anchored y of -28 reads as 28.
        return {{rect->anchoredPosition.x, -rect->anchoredPosition.y}, rect->sizeDelta};
    }

    // Looks at direct children only. The comparison adds 1 or 0, so the total is the number of
    // matches.
    int CountChildrenNamed(std::string_view name) const {
        int count = 0;
        for (int i = 0; i < page->transform().childCount(); ++i) count += page->transform().GetChild(i)->gameObject().name() == name;
        return count;
    }

    ui::RectTransform* canvas = nullptr;
    session::VirelPreferencesService* preferences = nullptr;
    Prefs* page = nullptr;
};

TEST_F(DesktopPreferencesFrameTest, ThePageIsLaidOutAsDesigned) {
    OpenPage();
    // The numbers fit together: the tab list ends at 32 + 1144 = 1176, the page's right edge. The
    // second tab starts at 184, 14 after the first one's 170, and the underline at 42 is the last
    // 2 of the tab's 44.
    const struct {
        const char* path;
        Vector2 position, size;
    } cases[] = {
        {"Preferences Icon Container", {32, 28}, {40, 40}},
        {"Desktop Header Preferences", {84, 27}, {315, 27}},
        {"Preferences Header Details", {84, 56}, {420, 18}},
        {"Preferences Tab List", {32, 97}, {1144, 45}},
        {"Preferences Tab List/Device Settings Tab", {0, 0}, {170, 44}},
        {"Preferences Tab List/App Preferences Tab", {184, 0}, {188, 44}},
        {"Preferences Tab List/Device Settings Tab/Tab Text", {40, 12}, {126, 22}},
        {"Preferences Tab List/Device Settings Tab/Tab Underline", {0, 42}, {170, 2}},
        {"DeviceSettings Viewport ScrollRoot", {32, 166}, {1144, 652}},
        {"AppPreferences Viewport ScrollRoot", {32, 166}, {1144, 652}},
    };
    for (const auto& c : cases) {
        ui::RectTransform* rect = Find(c.path);
        ASSERT_NE(rect, nullptr) << c.path;
        // The path is added to the message, since all rows of the table share this one line.
        EXPECT_EQ(Placed(rect), std::make_pair(c.position, c.size)) << c.path;
    }
    // The content keeps its 760 although the viewport is 1144 wide; with horizontal scrolling off,
    // the rest stays empty.
    EXPECT_EQ(page->tabShell().DeviceSettingsRoot()->sizeDelta.x, 760);
    // The scroll view must move this very object, because the scroll tests read the offset from
    // its anchored position.
    EXPECT_EQ(page->tabShell().DeviceSettingsScrollRect()->content.Get(), page->tabShell().DeviceSettingsRoot().Get());
    EXPECT_FALSE(page->tabShell().DeviceSettingsScrollRect()->horizontal);
    EXPECT_EQ(page->tabShell().DeviceSettingsScrollRect()->movementType, ui::ScrollRect::MovementType::Clamped);
    EXPECT_EQ(page->tabShell().DeviceSettingsScrollRect()->scrollSensitivity, 48);
    EXPECT_EQ(Find("Desktop Header Preferences")->gameObject().GetComponent<ui::Label>()->text, "Preferences");
    // The page's own background, on the root object itself.
    EXPECT_EQ(C32(page->gameObject().GetComponent<ui::Image>()->color), Rgb(242, 243, 247));
}

TEST_F(DesktopPreferencesFrameTest, TheDeviceSettingsIconsSitWhereTheirRowsPutThem) {
    // The sleep timeout row checked below exists only while the timer is on, so this comes before
    // the page is built.
    preferences->SetSleepTimer(true, false);
    OpenPage();
    // Two positions are calculated because the icons are centred: 237 / 2 - 20.5 = 98 for the LED
    // choice, where the icon shares the middle with its label, and (173.5 - 42) / 2 = 65.75 for
    // the calibration level.
    const struct {
        const char* path;
        Vector2 position, size;
    } cases[] = {
        {"Preferences Tab List/Device Settings Tab/Tab Icon", {16, 14}, {16, 16}},
        {"Preferences Tab List/App Preferences Tab/Tab Icon", {16, 14}, {16, 16}},
        {"Device Information Container/InfoRow Serial Number/Info Icon", {17, 12}, {24, 24}},
        {"Device Information Container/InfoActionRow Regulatory & Certifications/Info Icon", {17, 12}, {24, 24}},
        {"Device Information Container/InfoActionRow Regulatory & Certifications/Email Button/Button Icon", {58, 7},
         {14, 14}},
        {"Connectivity Toggles/ToggleRow Bluetooth/Toggle Icon", {0, 16}, {24, 24}},
        {"Connected Device Container/Reconnect Button/Connection Action Icon", {12, 8}, {12, 12}},
        {"LED Light Settings Container/LED Preset Segmented Control/Dim Choice/LED Choice Icon", {237 / 2.0f - 20.5f, 12},
         {14, 14}},
        {"Sleep Timer Container/ToggleRow Enable Sleep Timer/Sleep Timer Icon", {20, 16}, {20, 20}},
        {"Sleep Timer Container/Sleep Timeout Summary Row/Sleep Timeout Summary Icon", {0, 2}, {16, 16}},
        {"Calibration Status/Calibration Status Icon", {17, 17}, {20, 20}},
        {"Calibration Warning/Connection Warning Icon", {17, 17}, {20, 20}},
        {"Calibration Function/Calibration Header Icon Tile", {20, 18}, {36, 36}},
        {"Calibration Function/Calibrate Button/Calibrate Button Icon", {12, 8}, {12, 12}},
        {"Calibration Function/Level 2 Calibration Choice/Calibration Level Icon", {(173.5f - 42) / 2, 13}, {42, 16}},
        {"Device Management Container/ActionRow Pair a New Device/Action Icon", {17, 22}, {24, 24}},
        {"Device Management Container/ActionRow Pair a New Device/Expand More Icon", {725, 25}, {18, 18}},
    };
    for (const auto& c : cases) {
        ui::RectTransform* rect = Find(c.path);
        // Paths that do not start at the page, such as the cards, are tried again from the device
        // settings content. One table can thus hold both the tabs and the rows inside the scroll
        // view.
        if (!rect)
            rect = page->tabShell().DeviceSettingsRoot()->transform().Find(c.path)
                       ? ui::RectTransform::Of(
                             page->tabShell().DeviceSettingsRoot()->transform().Find(c.path)->gameObject())
                       : nullptr;
        ASSERT_NE(rect, nullptr) << c.path;
        EXPECT_EQ(Placed(rect), std::make_pair(c.position, c.size)) << c.path;
    }
    // The tab icons take the tab's colours; the header falls back to no cog while its sprite ships.
    EXPECT_FALSE(page->tabShell().DeviceSettingsTabIconImages().empty());
    for (const auto& image : page->tabShell().DeviceSettingsTabIconImages())
        EXPECT_EQ(C32(image->color), C32(Prefs::AccentColor));
    for (const auto& image : page->tabShell().AppPreferencesTabIconImages())
        EXPECT_EQ(C32(image->color), C32(Prefs::TextSecondary));
    EXPECT_NE(Find("Preferences Icon Container/Preferences Header Icon"), nullptr);
    // A switch that is on shows its drawn checkmark on the knob.
    preferences->SetBluetoothEnabled(true);
    // The repaint brings the knob and its mark up to the stored value.
    page->Refresh();
    ui::RectTransform* mark = ui::RectTransform::Of(
        page->tabShell()
            .DeviceSettingsRoot()
            ->transform()
            .Find("Connectivity Toggles/ToggleRow Bluetooth/Toggle Switch/Toggle Knob/Toggle Checkmark")
            ->gameObject());
    EXPECT_TRUE(mark->gameObject().activeSelf());
    // The checkmark is put together from two child objects and not taken from one sprite.
    EXPECT_EQ(mark->transform().childCount(), 2);
}

TEST_F(DesktopPreferencesFrameTest, TheUnplacedConnectionDefaultsSectionOffersThreePillsAndForgetsTheSavedDevice) {
    OpenPage();
    // The section has no place on the page itself, so it is built into a holder that the test
    // provides.
    ui::RectTransform* holder =
        Prefs::CreateRect("Holder", &page->tabShell().DeviceSettingsRoot()->transform(), 760, 400, 0, 0);
    // The section starts at 100 and returns 287, the y at which a next one could start, so it
    // takes up 187.
    EXPECT_EQ(page->AddPreferredConnectionSection(&holder->transform(), 100), 287);
    engine::Transform* card = holder->transform().Find("Preferred Connection Container");
    ASSERT_NE(card, nullptr);
    // Serial is left out on purpose: three choices are offered and this one must not be there.
    EXPECT_EQ(card->Find("Serial Choice"), nullptr);
    ASSERT_NE(card->Find("Manual Choice"), nullptr);
    EXPECT_EQ(Placed(ui::RectTransform::Of(card->Find("Manual Choice")->gameObject())).first, Vector2(560, 23));

    // Starts from a different value, so that the click on Manual has something to change.
    preferences->SetPreferredTransport(session::VirelPreferredTransport::BLE);
    card->Find("Manual Choice")->gameObject().GetComponent<ui::Button>()->onClick.Raise();
    EXPECT_EQ(preferences->PreferredTransport(), session::VirelPreferredTransport::Manual);

    preferences->SaveConnectedBleDeviceName("Prefs1");
    // Saving a device must make the forget button clickable on the next repaint.
    page->Refresh();
    ASSERT_TRUE(preferences->HasSavedConnection());
    EXPECT_TRUE(page->connectivitySection().ForgetSavedConnectionButton()->interactable());
    page->connectivitySection().ForgetSavedConnectionButton()->onClick.Raise();
    EXPECT_FALSE(preferences->HasSavedConnection());
    EXPECT_EQ(page->connectivitySection().ConnectedDeviceDetailsText()->text, "Saved device forgotten.");
    // The button is clickable only while a device is saved, so forgetting it disables the button
    // straight away.
    EXPECT_FALSE(page->connectivitySection().ForgetSavedConnectionButton()->interactable());
}

TEST_F(DesktopPreferencesFrameTest, TheColorSchemeDropdownOpensAtTheStoredSchemeAndStoresTheChoice) {
    // Stored before the page opens, so the dropdown has to show Dark and not its first entry.
    preferences->SetAppColorScheme(session::VirelAppColorScheme::Dark);
    OpenPage();
    ui::RectTransform* holder =
        Prefs::CreateRect("Holder", &page->tabShell().AppPreferencesRoot()->transform(), 760, 200, 0, 0);
    int changes = 0;
    ui::Dropdown* dropdown = page->CreateAppColorSchemeDropdown(&holder->transform(), 10, 10, 240, 48);
    // The listener is added after the dropdown was created, so the counter sees only what happens
    // from here on.
    dropdown->onValueChanged.Add(*page, [&](int) { ++changes; });
    ASSERT_EQ(dropdown->options.size(), 3u);
    EXPECT_EQ(dropdown->options[0].text, "Match system");
    EXPECT_EQ(dropdown->options[1].text, "Light");
    EXPECT_EQ(dropdown->options[2].text, "Dark");
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(changes, 0);
    // The label is compared with the service's own summary, so the wording can change without
    // touching this test.
    EXPECT_EQ(page->colorSchemeSection().ValueText()->text, preferences->BuildAppColorSchemeSummary());
    EXPECT_FALSE(dropdown->templateRect->gameObject().activeSelf());

    // One change must notify once, store the scheme and renew the label, all without a frame in
    // between.
    dropdown->SetValue(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(preferences->AppColorScheme(), session::VirelAppColorScheme::Light);
    EXPECT_EQ(page->colorSchemeSection().ValueText()->text, preferences->BuildAppColorSchemeSummary());

    // Index 7 lies outside the three options and falls back to MatchSystem. The other direction
    // does the same below, where a scheme of 9 maps to index 0.
    const struct { int index; session::VirelAppColorScheme scheme; } mapping[] = {
        {0, session::VirelAppColorScheme::MatchSystem}, {1, session::VirelAppColorScheme::Light},
        {2, session::VirelAppColorScheme::Dark}, {7, session::VirelAppColorScheme::MatchSystem}};
    for (const auto& m : mapping) EXPECT_EQ(Prefs::DropdownIndexToAppColorScheme(m.index), m.scheme) << m.index;
    EXPECT_EQ(Prefs::AppColorSchemeToDropdownIndex(static_cast<session::VirelAppColorScheme>(9)), 0);
}

TEST_F(DesktopPreferencesFrameTest, TheTabsShowOneViewAndPaintTheChosenTab) {
    OpenPage();
    // The object that is switched on and off is the content's grandparent: the content lies in a
    // viewport, and the viewport in the scroll root.
    auto view = [](ui::RectTransform* content) { return &content->transform().parent()->parent()->gameObject(); };
    // App Preferences comes first because the page opens on Device Settings, so both clicks really
    // change the tab.
    for (auto tab : {Prefs::PreferencesTab::AppPreferences, Prefs::PreferencesTab::DeviceSettings}) {
        ui::Button* button = tab == Prefs::PreferencesTab::AppPreferences
                                 ? page->tabShell().AppPreferencesTabButton().Get()
                                 : page->tabShell().DeviceSettingsTabButton().Get();
        button->onClick.Raise();
        const bool device = tab == Prefs::PreferencesTab::DeviceSettings;
        // The page follows within the click itself; no frame runs between the click and these
        // checks.
        EXPECT_EQ(page->tabShell().SelectedTab(), tab);
        EXPECT_EQ(view(page->tabShell().DeviceSettingsRoot().Get())->activeSelf(), device);
        EXPECT_EQ(view(page->tabShell().AppPreferencesRoot().Get())->activeSelf(), !device);
        ui::Label* chosen =
            device ? page->tabShell().DeviceSettingsTabText().Get() : page->tabShell().AppPreferencesTabText().Get();
        ui::Label* other =
            device ? page->tabShell().AppPreferencesTabText().Get() : page->tabShell().DeviceSettingsTabText().Get();
        EXPECT_EQ(C32(chosen->color), Rgb(30, 32, 48));
        EXPECT_EQ(C32(other->color), Rgb(99, 106, 128));
        EXPECT_EQ(chosen->font, page->figmaInterSemiBoldFont);  // the face carries the weight, no bold flag
        EXPECT_EQ(chosen->fontStyle, ui::FontStyle::Normal);
        // The tab that was left keeps the Medium face, so the two differ in weight as well as in
        // colour.
        EXPECT_EQ(other->font, page->figmaInterMediumFont);
        EXPECT_EQ(
            (device ? page->tabShell().DeviceSettingsTabUnderline() : page->tabShell().AppPreferencesTabUnderline())
                ->gameObject()
                .activeSelf(),
            true);
        // Exactly one underline is visible, so the one of the tab that was left has to go.
        EXPECT_EQ(
            (device ? page->tabShell().AppPreferencesTabUnderline() : page->tabShell().DeviceSettingsTabUnderline())
                ->gameObject()
                .activeSelf(),
            false);
    }
}

TEST_F(DesktopPreferencesFrameTest, SwitchesAndChoicesRepaintFromTheirBindings) {
    OpenPage();
    // The bindings below read this variable by reference, so setting it and refreshing is all a
    // test has to do.
    bool value = false;
    ui::RectTransform* track =
        Prefs::CreateRect("Track", &page->tabShell().DeviceSettingsRoot()->transform(), 40, 22, 0, 0);
    auto* trackImage = Prefs::AddRoundedRectImage(track->gameObject(), Color::white, 11, true);
    ui::RectTransform* knob = Prefs::CreateRect("Knob", &track->transform(), 18, 18, 0, 0);
    ui::RectTransform* check = Prefs::CreateRect("Check", &knob->transform(), 10, 10, 4, 4);
    // A binding joins the widgets with a getter and a setter. Refresh asks the getter and paints
    // the track, the knob and the checkmark from its answer.
    page->bindings().Add(Prefs::SwitchBinding{trackImage, knob, &check->gameObject(), [&] { return value; },
                                              [&](bool v) { value = v; }});

    ui::RectTransform* tile =
        Prefs::CreateRect("Tile", &page->tabShell().DeviceSettingsRoot()->transform(), 100, 40, 0, 40);
    auto* tileImage = Prefs::AddRoundedRectImage(tile->gameObject(), Color::white, 8, true);
    tileImage->outlineWidth = 1;
    // Created white and bold, which neither state uses, so the colours and the font checked below
    // can only come from the repaint.
    ui::Label* tileLabel = page->CreateText("Label", &tile->transform(), "Dim", 13, Color::white, ui::FontStyle::Bold,
                                            Weight::Regular);
    bool chosen = false;
    Prefs::ChoiceBinding choice;
    choice.Background = tileImage;
    choice.Label = tileLabel;
    choice.IsSelected = [&] { return chosen; };
    page->bindings().Add(choice);
    Prefs::ChoiceBinding unset;  // every member absent: skipped without harm
    page->bindings().Add(unset);
    page->bindings().Add(Prefs::SwitchBinding{});

    // The knob keeps 2 units from the edge: off it sits at x = 2, on at 40 - 18 - 2 = 20. The y
    // stays at (22 - 18) / 2 = 2.
    const struct {
        bool on;
        Vector2 knob;
        engine::Color32 track, tileFill, tileOutline, label;
        Weight weight;
    } cases[] = {
        {false, {2, 2}, Rgb(225, 228, 238), Rgb(245, 246, 250), Rgb(226, 229, 238), Rgb(30, 32, 48), Weight::Medium},
        {true, {20, 2}, Rgb(155, 124, 255), Rgb(242, 238, 255), Rgb(155, 124, 255), Rgb(155, 124, 255), Weight::SemiBold},
    };
    // Off runs before on. Everything was created white, so the off look has to be painted too and
    // is not simply what was there.
    for (const auto& c : cases) {
        value = chosen = c.on;
        page->Refresh();
        EXPECT_EQ(Placed(knob).first, c.knob) << c.on;
        EXPECT_EQ(C32(trackImage->color), c.track);
        EXPECT_EQ(check->gameObject().activeSelf(), c.on);
        EXPECT_EQ(C32(tileImage->color), c.tileFill);
        EXPECT_EQ(C32(tileImage->outlineColor), c.tileOutline);
        EXPECT_EQ(C32(tileLabel->color), c.label);
        EXPECT_EQ(tileLabel->font, c.weight == Weight::SemiBold ? page->figmaInterSemiBoldFont : page->figmaInterMediumFont);
    }
}

TEST_F(DesktopPreferencesFrameTest, SwitchingTheSleepTimerOffRebuildsOnceAndKeepsBothScrollPositions) {
    // The timer starts on, so the sleep card is built open and turning it off changes the layout.
    preferences->SetSleepTimer(true, false);
    OpenPage();
    // Opening the page has already built it, so the test counts from here.
    const int builds = page->BuildCount();
    ui::Label* oldTitle = page->tabShell().DeviceSettingsTabText().Get();
    // A Ref notices when its object is destroyed, where a plain pointer would keep its old value.
    engine::Ref<ui::Label> oldRef(oldTitle);
    // Two different offsets, so a rebuild that swapped or dropped them would show.
    page->tabShell().DeviceSettingsRoot()->anchoredPosition = {0, 140};
    page->tabShell().AppPreferencesRoot()->anchoredPosition = {0, 260};

    preferences->SetSleepTimer(false, false);  // PreferencesChanged refreshes the page
    // Exactly one rebuild for the change: a repaint alone could not fold the card, and a second
    // build would be wasted work.
    EXPECT_EQ(page->BuildCount(), builds + 1);
    // Rebuilt with the sleep card folded.
    engine::Transform* sleepCard = page->tabShell().DeviceSettingsRoot()->transform().Find("Sleep Timer Container");
    ASSERT_NE(sleepCard, nullptr);
    EXPECT_EQ(ui::RectTransform::Of(sleepCard->gameObject())->sizeDelta.y, 73);
    EXPECT_EQ(page->tabShell().DeviceSettingsRoot()->anchoredPosition, Vector2(0, 140));
    EXPECT_EQ(page->tabShell().AppPreferencesRoot()->anchoredPosition, Vector2(0, 260));
    // Destroyed objects go away with the frame, so one has to run before the old label reads as
    // gone and the children are counted.
    engine::Engine::RunFrames(1, 1.0 / 60);
    EXPECT_FALSE(oldRef);  // a widget of the old page reads as gone
    EXPECT_NE(page->tabShell().DeviceSettingsTabText().Get(), nullptr);
    EXPECT_EQ(CountChildrenNamed("Preferences Tab List"), 1);

    page->Refresh();
    EXPECT_EQ(page->BuildCount(), builds + 1);  // nothing changed: repaint only
    // Opening the history changes the card's height, which a repaint cannot do, so this builds
    // again.
    page->ToggleFirmwareHistoryExpanded();
    EXPECT_EQ(page->BuildCount(), builds + 2);
}

TEST_F(DesktopPreferencesFrameTest, ScrollingToASectionPutsItsTop12BelowTheViewportTop) {
    OpenPage();
    // Made far taller than the viewport's 652, so there is room to scroll.
    page->tabShell().DeviceSettingsRoot()->sizeDelta = {760, 2000};
    // The offset is the section's y less 12, kept between 0 and 2000 - 652 = 1348. So 500 gives
    // 488, 5 would give -7 and stops at 0, and 1900 would give 1888 and stops at 1348.
    const struct {
        float sectionY, expectedOffset;
    } cases[] = {{500, 488}, {0, 0}, {5, 0}, {1900, 2000 - 652}};
    for (const auto& c : cases) {
        page->ScrollDeviceSettingsTo(c.sectionY);
        // Lets the layout and the scroll view settle, so the offset read next is the final one.
        ui::Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(page->tabShell().DeviceSettingsRoot()->anchoredPosition.y, c.expectedOffset, 0.5f) << c.sectionY;
    }
    // Content no taller than its viewport has one position only.
    page->tabShell().AppPreferencesRoot()->sizeDelta = {760, 300};
    // The view of the other tab is hidden, so its tab is chosen before it is scrolled.
    page->SetSelectedTab(Prefs::PreferencesTab::AppPreferences);
    page->ScrollAppPreferencesTo(400);
    EXPECT_NEAR(page->tabShell().AppPreferencesRoot()->anchoredPosition.y, 0, 0.5f);
}

TEST_F(DesktopPreferencesFrameTest, KitPrimitivesFollowTheirMeasures) {
    OpenPage();
    engine::Transform* parent = &Prefs::CreateRect("Scratch", &page->transform(), 760, 400, 0, 0)->transform();
    // From 100 the title takes 22, the details start 30 below the top and the divider at 60.5. The
    // returned 161 is where the section's own content begins.
    EXPECT_EQ(page->AddSectionHeader(parent, 100, "LED Light Settings", "Indicator"), 161);
    EXPECT_EQ(Placed(ui::RectTransform::Of(parent->Find("LED Light Settings Header")->gameObject())),
              std::make_pair(Vector2(0, 100), Vector2(760, 22)));
    EXPECT_EQ(Placed(ui::RectTransform::Of(parent->Find("LED Light Settings Details")->gameObject())).first, Vector2(0, 130));
    EXPECT_EQ(Placed(ui::RectTransform::Of(parent->Find("Section Header Divider")->gameObject())).first, Vector2(0, 160.5f));

    // The accent decides the surface by its red, green and blue alone: the first row has an alpha
    // of 0.2 and still gets the green one. A red of 31 instead of 28 is no match, and an accent
    // without a match gets white.
    const struct {
        Color accent;
        engine::Color32 surface;
    } notices[] = {
        {Color(28 / 255.0f, 139 / 255.0f, 91 / 255.0f, 0.2f), Rgb(239, 252, 246)},
        {Prefs::WarningColor, Rgb(255, 248, 232)},
        {Prefs::DangerColor, Rgb(255, 239, 240)},
        {Color(31 / 255.0f, 139 / 255.0f, 91 / 255.0f, 1), Rgb(255, 255, 255)},  // 3 units off: no match
        {Prefs::GameLinkSuccessColor, Rgb(255, 255, 255)},
    };
    for (const auto& n : notices) EXPECT_EQ(C32(Prefs::GetNoticeSurfaceColor(n.accent)), n.surface);

    // The primary role is filled navy with a white caption; the colours get lighter step by step
    // from normal to highlighted to pressed.
    ui::Button* primary = page->CreateSmallButton(parent, "Primary", "Save", 0, 300, 120, 36, Prefs::ButtonRole::Primary);
    EXPECT_EQ(C32(primary->colors.normalColor), Rgb(30, 32, 48));
    EXPECT_EQ(C32(primary->colors.highlightedColor), Rgb(44, 45, 60));
    EXPECT_EQ(C32(primary->colors.pressedColor), Rgb(66, 68, 81));
    // The caption is a child of the button, so the label is looked up below it.
    ui::Label* caption = primary->gameObject().GetComponentInChildren<ui::Label>();
    EXPECT_EQ(C32(caption->color), Rgb(255, 255, 255));
    EXPECT_EQ(caption->fontSize, 13);
}

TEST_F(DesktopPreferencesFrameTest, WithoutFontsABoldLabelKeepsItsFlagAndWithTheBoldFaceLosesIt) {
    OpenPage();
    engine::Transform* parent = &page->tabShell().DeviceSettingsRoot()->transform();
    // Bold style together with Regular weight picks the bold face. The flag is then cleared, since
    // a bold face drawn bold again would come out too heavy.
    ui::Label* withFaces = page->CreateText("A", parent, "Title", 20, Prefs::TextPrimary, ui::FontStyle::Bold, Weight::Regular);
    EXPECT_EQ(withFaces->font, page->figmaInterBoldFont);
    EXPECT_EQ(withFaces->fontStyle, ui::FontStyle::Normal);
    // All six faces are taken away, so no chain has anything left to fall back on.
    page->figmaInterRegularFont = page->figmaInterMediumFont = page->figmaInterSemiBoldFont = page->figmaInterBoldFont =
        page->figmaMontserratMediumFont = page->figmaMontserratSemiBoldFont = nullptr;
    // With no face at all, the flag is the only thing that still makes the text bold, so it must
    // stay.
    ui::Label* plain = page->CreateText("B", parent, "Title", 20, Prefs::TextPrimary, ui::FontStyle::Bold, Weight::Regular);
    EXPECT_EQ(plain->font, nullptr);
    EXPECT_EQ(plain->fontStyle, ui::FontStyle::Bold);
    // A chain falls to the next face present.
    page->figmaInterMediumFont = ui::FontAsset::Load("Inter-Medium");
    // Medium is the only face now, and both a heavier and a lighter wish end there, so the chains
    // search in both directions.
    EXPECT_EQ(page->ResolveRuntimeTypographyFont(ui::FontStyle::Normal, Weight::Bold), page->figmaInterMediumFont);
    EXPECT_EQ(page->ResolveRuntimeTypographyFont(ui::FontStyle::Normal, Weight::Regular), page->figmaInterMediumFont);
}

// The page listens to whichever link is live while it is enabled, a link arriving after it opened
// or replacing another included, and to none while it is disabled.
TEST_F(DesktopPreferencesFrameTest, ThePageFollowsTheLiveLinkWhileEnabled) {
    // The page opens while no connection manager exists, so it cannot have subscribed to one yet.
    OpenPage();
    auto* first = engine::GameObject::Create("ConnectionManager")->AddComponent<Kyt::ConnectionManager>();
    ASSERT_EQ(Kyt::ConnectionManager::instance(), first);
    // Raised without a frame in between: the page must have subscribed as soon as the manager
    // appeared.
    first->OnBLEConnectionAttemptFailed.Raise("Timed out");
    EXPECT_EQ(page->connectivitySection().StatusOverride(), "Reconnect failed: Timed out");

    engine::Destroy(&first->gameObject());
    // The destruction takes effect with the next frame; only then is the instance empty and free
    // for a second manager.
    engine::Engine::Step();
    ASSERT_EQ(Kyt::ConnectionManager::instance(), nullptr);
    auto* second = engine::GameObject::Create("ConnectionManager")->AddComponent<Kyt::ConnectionManager>();
    ASSERT_EQ(Kyt::ConnectionManager::instance(), second);
    // A different event from the one above, but it ends in the same status text, so Bluetooth and
    // serial failures read alike.
    second->OnSerialAutoConnectFailed.Raise("No ports");
    EXPECT_EQ(page->connectivitySection().StatusOverride(), "Reconnect failed: No ports");

    page->SetEnabled(false);
    second->OnBLEConnectionAttemptFailed.Raise("While hidden");
    // The text of the last failure before the page was disabled is still there, which shows that
    // the newer one was not heard.
    EXPECT_EQ(page->connectivitySection().StatusOverride(), "Reconnect failed: No ports");
    // Enabling the page subscribes it again to the manager that is live now, without a rebuild or
    // a new manager.
    page->SetEnabled(true);
    second->OnBLEConnectionAttemptFailed.Raise("Shown again");
    EXPECT_EQ(page->connectivitySection().StatusOverride(), "Reconnect failed: Shown again");
}

}  // namespace
}  // namespace virel::desktop::testing
