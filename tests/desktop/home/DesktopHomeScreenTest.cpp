// The desktop Home on the simulated device over the real link: what it shows, the top-right
// conversion, the overlay and modals, and the hand-over of an unexpected disconnect.
#include <gtest/gtest.h>

#include "notifications/inbox/VirelNotificationInboxService.h"
#include "notifications/panel/VirelNotificationInboxOverlay.h"
#include "platform/engine/WallClock.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/rect/RectTransform.h"
#include "tests/desktop/home/DesktopHomeFixture.h"
#include "tests/support/EngineTest.h"

namespace virel::desktop::testing {
namespace {

using engine::GameObject;
using session::DeviceStatus;

// Drives Home on a paired simulated device and reads the outcome from the parts it exposes: device
// displays, notification buttons, device selection and modals. Input comes from the device, the
// status model, the link events or injected taps. What crosses the link is awaited with RunUntil,
// and what is written straight into the status model is picked up by disabling and enabling Home,
// which makes it read its state again. A second fixture builds Home by hand with most parts
// absent. The parameterised test at the end sorts disconnects into those that stay on Home and the
// one that starts the reconnect flow.
TEST_F(DesktopHomeTest, AfterTheHandOverHomeShowsTheConnectedDevice) {
    OpenHome();
    // Without this check two empty strings would compare equal below and prove nothing.
    ASSERT_FALSE(status->deviceName.empty());
    EXPECT_EQ(TextOf(home->DeviceDisplays().DeviceNameLabels()), status->deviceName);
    ASSERT_GE(home->DeviceDisplays().DeviceNameLabels().size(), 2u);  // the current-device button and the overlay row
    EXPECT_EQ(home->DeviceDisplays().DeviceNameLabels()[1]->text, status->deviceName);
    EXPECT_EQ(TextOf(home->DeviceDisplays().BatteryLabels()), "80%");
    EXPECT_EQ(TextOf(home->DeviceDisplays().StatusLabels()), "Connected");
    EXPECT_EQ(C32(ColorOf(home->DeviceDisplays().StatusLabels())), Rgb(0x2F, 0xA3, 0x6B));
    ASSERT_FALSE(home->DeviceDisplays().TransportIcons().empty());
    ui::Image* icon = home->DeviceDisplays().TransportIcons().front().Get();
    // The sprite must be set before it is compared, or an unassigned bleConnectedSprite would
    // match an empty icon.
    ASSERT_NE(icon->sprite, nullptr);
    EXPECT_EQ(icon->sprite, home->bleConnectedSprite);
    EXPECT_EQ(C32(icon->color), Rgb(0x2F, 0xA3, 0x6B));

    // The name label under the current-device button is sized to its text, at most 99 wide.
    ui::RectTransform* nameRect = ui::RectTransform::Of(home->DeviceDisplays().DeviceNameLabels()[0]->gameObject());
    // A width of 0 would also satisfy the upper limit, so the lower one is checked too.
    EXPECT_GT(nameRect->rect().width, 0);
    EXPECT_LE(nameRect->rect().width, 99);
    EXPECT_EQ(nameRect->rect().height, 20);
}

// A level of 0.125 is 12.5 percent and goes down to 12, while 0.375 is 37.5 and goes up to 38: a
// half goes to the even neighbour. Levels outside 0 to 1 are held at the ends, so 1.2 shows 100%
// and -0.1 shows 0%.
TEST(DesktopHomeBatteryTest, PercentRoundsHalvesToEvenAndClamps) {
    const struct {
        float level;
        const char* shown;
    } cases[] = {{0.125f, "12%"}, {0.375f, "38%"}, {0.005f, "0%"}, {1.2f, "100%"}, {-0.1f, "0%"}, {0.8f, "80%"}};
    for (const auto& c : cases) EXPECT_EQ(DesktopHomeDeviceDisplays::FormatBatteryPercent(c.level), c.shown) << c.level;
}

// Walks the device name down its sources in order: the status model, then the saved device, then
// the fixed fallback. Each stage empties the source before it, so the order of the blocks matters.
TEST_F(DesktopHomeTest, NamesAndBatteryFollowTheStatusModelAndTheLink) {
    OpenHome();
    device->SetBattery(37);
    // The new level travels over the simulated link, so the label changes some frames later and
    // not at once.
    ASSERT_TRUE(RunUntil([&] { return TextOf(home->DeviceDisplays().BatteryLabels()) == "37%"; }));

    // The setter reaches the label without a frame in between. The markup in the name is escaped,
    // so it is shown as typed and does not turn the text italic.
    status->SetDeviceName("<i>Den");
    EXPECT_EQ(TextOf(home->DeviceDisplays().DeviceNameLabels()), ui::EscapeRichText("<i>Den"));

    // Offline: the battery is unknown, the name stays the status model's, trimmed.
    home->useOnboardingAsReconnectFallback = false;
    link->Disconnect();
    ASSERT_TRUE(RunUntil([&] { return !link->isConnected; }));
    // One more frame after the link reports the loss, so that Home has dealt with it before the
    // labels are read.
    Step();
    // No device, no battery reading: never the last one.
    EXPECT_EQ(TextOf(home->DeviceDisplays().BatteryLabels()), "--%");
    EXPECT_EQ(TextOf(home->DeviceDisplays().StatusLabels()), "Offline");
    EXPECT_EQ(C32(ColorOf(home->DeviceDisplays().StatusLabels())), Rgb(0x63, 0x6A, 0x80));
    // This writes the plain field, which notifies nobody, unlike SetDeviceName. Disabling and
    // enabling Home is what makes it read the name.
    status->deviceName = "  Den  ";
    home->SetEnabled(false);
    home->SetEnabled(true);
    EXPECT_EQ(TextOf(home->DeviceDisplays().DeviceNameLabels()), "Den");
    EXPECT_EQ(TextOf(home->DeviceDisplays().BatteryLabels()), "--%");

    // No name anywhere: the saved device's, then the fallback.
    status->deviceName.clear();
    const std::string saved = preferences->BuildSavedConnectionDisplayName();
    // The saved name must not be empty, or the next check could not tell it from the fallback.
    ASSERT_FALSE(saved.empty());
    home->SetEnabled(false);
    home->SetEnabled(true);
    EXPECT_EQ(TextOf(home->DeviceDisplays().DeviceNameLabels()), ui::EscapeRichText(saved));
    // Forgetting the device updates the label by itself; Home is not enabled again here.
    preferences->ForgetSavedDevice();
    EXPECT_EQ(TextOf(home->DeviceDisplays().DeviceNameLabels()), "Virel");
}

// An open link alone does not count as connected: the status model must also be bound to the
// current connection session. The test keeps the link up throughout and changes only the status
// model, so the label follows the binding.
TEST_F(DesktopHomeTest, AConnectedLinkWithAStatusModelNotBoundToItReadsOffline) {
    OpenHome();
    ASSERT_EQ(TextOf(home->DeviceDisplays().StatusLabels()), "Connected");
    // A status model with loaded data that was never bound to this connection.
    engine::Destroy(&status->gameObject());
    // The frame lets the old status model go before its successor is created, and the assertion on
    // instance() then confirms that the new one has taken its place.
    Step();
    status = engine::GameObject::Create("Device Status 2")->AddComponent<DeviceStatus>();
    ASSERT_EQ(DeviceStatus::instance(), status);
    // The loaded flag is set by hand so that the absent binding is the one thing left to make Home
    // read Offline.
    status->initDataLoaded = true;
    ASSERT_TRUE(link->isConnected);
    ASSERT_FALSE(status->IsBoundToCurrentConnectionSession());
    home->SetEnabled(false);
    home->SetEnabled(true);
    EXPECT_EQ(TextOf(home->DeviceDisplays().StatusLabels()), "Offline");
    EXPECT_EQ(C32(ColorOf(home->DeviceDisplays().StatusLabels())), Rgb(0x63, 0x6A, 0x80));
    ASSERT_TRUE(status->BeginConnectionSession());
    // The flag is set again after the session begins, so that the data counts as loaded and the
    // model is bound when Home is next enabled.
    status->initDataLoaded = true;
    home->SetEnabled(false);
    home->SetEnabled(true);
    EXPECT_EQ(TextOf(home->DeviceDisplays().StatusLabels()), "Connected");
}

// Follows the button from its new look to what a press on it opens. The dot is compared with the
// inbox's attention count before, during and after a local event, so it has to follow the count in
// both directions.
TEST_F(DesktopHomeTest, TheTopRightButtonBecomesTheNotificationsButtonWithTheBellAndTheUnreadDot) {
    OpenHome();
    ui::Button* button = home->NotificationButtons().NotificationsButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->gameObject().name(), "btn - Button Notifications");
    ui::RectTransform* rect = ui::RectTransform::Of(button->gameObject());
    EXPECT_EQ(rect->sizeDelta.x, 154);
    EXPECT_EQ(rect->anchoredPosition.x, 1051);
    ui::Label* label = button->gameObject().GetComponentInChildren<ui::Label>(true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Notifications");
    EXPECT_EQ(label->fontSize, 14);
    EXPECT_EQ(C32(label->color), Rgb(0x3F, 0x43, 0x54));

    ui::Button* bell = home->NotificationButtons().BellButton();
    ASSERT_NE(bell, nullptr);
    EXPECT_EQ(bell->gameObject().name(), "btn - Button Notification Bell");
    EXPECT_EQ(ui::RectTransform::Of(bell->gameObject())->sizeDelta, engine::Vector2(32, 32));
    engine::Transform* icon = bell->transform().Find("Notification Bell Icon Runtime");
    ASSERT_NE(icon, nullptr);
    auto* image = icon->gameObject().GetComponent<ui::Image>();
    ASSERT_NE(image, nullptr);  // the built-in bell sprite
    EXPECT_TRUE(image->enabled());
    EXPECT_NE(image->sprite, nullptr);
    // The button's state colours go to the border, not to the bell icon. The border is also the
    // first child, under the icon and the dot in sibling order.
    EXPECT_EQ(bell->targetGraphic.Get(),
              bell->transform().Find("Notification Icon Button Border Runtime")->gameObject().GetComponent<ui::Graphic>());
    EXPECT_EQ(bell->transform().GetChild(0)->gameObject().name(), "Notification Icon Button Border Runtime");

    GameObject* dot = home->NotificationButtons().UnreadIndicator();
    ASSERT_NE(dot, nullptr);
    ui::RectTransform* dotRect = ui::RectTransform::Of(*dot);
    EXPECT_EQ(dotRect->sizeDelta, engine::Vector2(8, 8));
    // The anchor is the top-right corner and the dot moves in from it by 3 units each way, so on
    // the 32-unit button its anchored point is at (29, 29) from the bottom left.
    EXPECT_EQ(dotRect->anchoredPosition, engine::Vector2(-3, -3));
    EXPECT_EQ(dotRect->anchorMin, engine::Vector2(1, 1));
    auto* inbox = notifications::VirelNotificationInboxService::Instance();
    ASSERT_NE(inbox, nullptr);
    // Compared with the count and not with false, because the inbox may already hold something
    // that needs attention.
    EXPECT_EQ(Active(dot), inbox->AttentionCount() > 0);
    preferences->SetContentExperiencesNotificationsEnabled(true);
    notifications::VirelNotificationInboxItem item;
    item.Id = "home-dot";
    item.Title = "Battery low";
    item.Category = "Game Trailer";
    // Dated a minute back, so the event is already in the past when the inbox receives it.
    item.CreatedUtcTicks = engine::WallClock::UtcNow().AddMinutes(-1).Ticks();
    ASSERT_TRUE(inbox->UpsertLocalEvent(item));
    Step();
    // Makes sure the event really counted, so the check on the dot that follows cannot pass by
    // accident.
    ASSERT_GT(inbox->AttentionCount(), 0);
    EXPECT_TRUE(Active(dot));
    // The dot stays the last child, so no sibling added to the bell comes after it.
    EXPECT_EQ(dot->transform().GetSiblingIndex(), bell->transform().childCount() - 1);
    ASSERT_TRUE(inbox->ClearLocalEvent("home-dot"));
    Step();
    EXPECT_EQ(Active(dot), inbox->AttentionCount() > 0);

    Press(button);
    EXPECT_TRUE(notifications::VirelNotificationInboxOverlay::IsOpen());
}

TEST_F(DesktopHomeTest, WithoutTheBellSpriteTheVectorBellDrawsFourPolylines) {
    // The folder has to change before OpenHome, because the choice between sprite and drawn bell
    // is made while Home is set up. It is changed back right after, so that later sprite loads do
    // not use the empty set.
    ui::Sprite::SetResourceFolder("sprites-none");
    OpenHome();
    ui::Sprite::SetResourceFolder("");
    engine::Transform* icon =
        home->NotificationButtons().BellButton()->transform().Find("Notification Bell Icon Runtime");
    ASSERT_NE(icon, nullptr);
    auto* bell = icon->gameObject().GetComponent<Home::BellIconGraphic>();
    ASSERT_NE(bell, nullptr);
    EXPECT_TRUE(bell->enabled());
    EXPECT_EQ(C32(bell->color), Rgb(0x3F, 0x43, 0x54));
    EXPECT_FALSE(bell->raycastTarget);
    // The mesh is filled by a direct call, so its vertices can be counted without drawing a frame.
    ui::VertexHelper vh;
    bell->OnPopulateMesh(vh);
    // Handle 1 segment, dome 6, skirt and rim 3, clapper 1: one quad of two triangles each.
    EXPECT_EQ(vh.currentVertCount(), 11 * 4);
    EXPECT_EQ(vh.currentIndexCount(), 11 * 6);
    // 24 units high: the handle's top is 10 design units above the centre at 24/18 units each.
    float top = -1e9f;
    for (const auto& v : vh.vertices()) top = std::max(top, v.position.y);
    EXPECT_NEAR(top, 10 * 24.0f / 18, 0.01f);
}

// Opens the overlay with a real press and closes it with a real tap, so the hit order of the
// overlay and its dismiss layer is tested along with the state. The chevron's angle has to follow
// both.
TEST_F(DesktopHomeTest, TheOverlayOpensWithItsDismissLayerAndTurnsTheChevron) {
    OpenHome();
    GameObject* overlay = home->DeviceSelection().Overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(Active(overlay));
    GameObject* chevron = home->DeviceSelection().Chevron();
    ASSERT_NE(chevron, nullptr);
    ASSERT_EQ(chevron->name(), "keyboard_arrow_down");
    // Reads the rotation afresh on each call, as it changes with every opening and closing.
    auto angle = [&] { return chevron->transform().localRotation; };
    EXPECT_EQ(angle(), engine::Quaternion::Euler(0, 0, 0));

    // Keep a reference that is not the device button.
    ui::Button* current = home->NotificationButtons().NotificationsButton();
    ASSERT_NE(current, nullptr);
    // The device button is reached as the chevron's parent, so the test needs no path of its own.
    engine::Transform* deviceButton = chevron->transform().parent();
    Press(deviceButton->gameObject().GetComponent<ui::Button>());
    EXPECT_TRUE(Active(overlay));
    GameObject* layer = home->DeviceSelection().DismissLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(Active(layer));
    EXPECT_EQ(layer->transform().parent(), overlay->transform().parent());
    // The overlay is the last sibling and the layer sits directly before it: with n children they
    // are at n - 1 and n - 2. The layer thus covers the rest of the screen but not the overlay's
    // own rows.
    EXPECT_EQ(layer->transform().GetSiblingIndex() + 1, overlay->transform().GetSiblingIndex());
    EXPECT_EQ(overlay->transform().GetSiblingIndex(), overlay->transform().parent()->childCount() - 1);
    EXPECT_EQ(angle(), engine::Quaternion::Euler(0, 0, 180));

    // A click beside the overlay lands on the dismiss layer.
    input::InputInjection::Tap({20, 20});
    // The tap is only injected above; these frames let the input module process it.
    Step(2);
    EXPECT_FALSE(Active(overlay));
    EXPECT_FALSE(Active(layer));
    EXPECT_EQ(angle(), engine::Quaternion::Euler(0, 0, 0));

    // A chevron drawn pointing up swaps the two angles.
    chevron->SetName("keyboard_arrow_up");
    // The overlay was closed by the tap, so this call opens it: the open angle is now 0 where it
    // was 180, and the next call, which closes it, gives 180.
    home->ToggleDeviceSelectionOverlay();
    EXPECT_EQ(angle(), engine::Quaternion::Euler(0, 0, 0));
    home->ToggleDeviceSelectionOverlay();
    EXPECT_EQ(angle(), engine::Quaternion::Euler(0, 0, 180));
}

// A button adds a device when its object name says so or when its caption does. Capitals make no
// difference, as "add another device" shows, and "Add scent" shows that starting with "Add" is not
// enough. An empty or blank caption decides nothing, so the name alone makes "btn - Add Virel"
// match.
TEST_F(DesktopHomeTest, AddDeviceButtonsAreKnownByNameOrByTheirText) {
    OpenHome();
    // The lists are counted before the test adds rows of its own under the overlay.
    ASSERT_EQ(home->DeviceSelection().AddDeviceButtons().size(), 1u);
    // The name is cut short in the layout itself and has to be matched exactly as it stands.
    EXPECT_EQ(home->DeviceSelection().AddDeviceButtons()[0]->gameObject().name(), "btn - Button Add new Virel devic");
    ASSERT_EQ(home->DeviceSelection().DeviceSelectButtons().size(), 1u);

    // Builds a row like those of the overlay: a button with its caption on a child label. The
    // label is a child because the caption is looked for below the button, not on it.
    auto make = [&](std::string name, std::string caption) {
        auto* rect =
            ui::RectTransform::Create(std::move(name), ui::RectTransform::Of(*home->DeviceSelection().Overlay()));
        auto* button = rect->gameObject().AddComponent<ui::Button>();
        auto* text = ui::RectTransform::Create("Text", rect)->gameObject().AddComponent<ui::RichTextLabel>();
        text->text = std::move(caption);
        return button;
    };
    const struct {
        const char* name;
        const char* caption;
        bool addsDevice;
    } cases[] = {{"btn - Row 2", "Add Virel Device", true}, {"btn - Row 3", "add another device", true},
                 {"btn - Add Virel", "", true},           {"btn - Row 4", "Virel-2", false},
                 {"btn - Row 5", "   ", false},           {"btn - Row 6", "Add scent", false}};
    for (const auto& c : cases)
        EXPECT_EQ(home->DeviceSelection().IsAddDeviceButton(*make(c.name, c.caption)), c.addsDevice) << c.name;
}

TEST_F(DesktopHomeTest, TheModalsShowOneAtATimeOverTheDimmingLayer) {
    OpenHome();
    GameObject* cassette = home->Modals().CassetteModal();
    GameObject* scent = home->Modals().ScentModal();
    GameObject* dim = home->Modals().DesktopOverlay();
    ASSERT_TRUE(cassette && scent && dim);
    EXPECT_FALSE(Active(dim));
    ui::Button* details = nullptr;  // the one on the green card, the card shown
    // There can be several detail buttons, on cards that are not all shown. Only one that is
    // active in the hierarchy can receive a press, so the first such button is taken.
    for (auto& b : home->Modals().CassetteDetailButtons())
        if (!details && b->gameObject().activeInHierarchy()) details = b.Get();
    Press(details);
    EXPECT_TRUE(Active(cassette));
    EXPECT_FALSE(Active(scent));
    EXPECT_TRUE(Active(dim));
    // The scent modal is opened while the cassette modal is still up, so showing one has to hide
    // the other.
    home->ShowScentModal();
    EXPECT_FALSE(Active(cassette));
    EXPECT_TRUE(Active(scent));
    // A press on the dimming layer closes whichever modal is open and then the layer itself.
    home->HandleDesktopOverlayPressed();
    EXPECT_FALSE(Active(scent));
    EXPECT_FALSE(Active(dim));

    // The close button of the cassette modal.
    home->ShowCassetteModal();
    engine::Transform* close =
        cassette->transform().Find("Container Casette Gauge Info/Content Header/btn - Button Icon Close");
    ASSERT_NE(close, nullptr);
    Press(close->gameObject().GetComponent<ui::Button>());
    EXPECT_FALSE(Active(cassette));
    EXPECT_FALSE(Active(dim));
}

TEST_F(DesktopHomeTest, CassetteDetailsStayClosedWhileTheCartridgeIsKnownMissing) {
    auto description = sim::DefaultDeviceDescription();
    // The cartridge is taken out of the description before the session starts, so the device never
    // reports one.
    description.cartridge.reset();
    OpenHome(description);
    // Missing and not yet known are different answers. Home refuses the details only for a known
    // absence, so the test waits until the presence has been read.
    ASSERT_TRUE(RunUntil([&] { return manager->HasKnownCartridgePresence(); }, 10));
    ASSERT_FALSE(manager->HasCartridgeInserted());
    home->ShowCassetteModal();
    EXPECT_FALSE(Active(home->Modals().CassetteModal()));
    EXPECT_FALSE(Active(home->Modals().DesktopOverlay()));
    EXPECT_TRUE(Logged("Cassette details ignored because no cassette is detected."));
}

// Home creates objects and adds listeners when it is enabled, so a cycle that does not reuse or
// undo them would pile them up.
TEST_F(DesktopHomeTest, RepeatedEnablingLeavesOneOfEachRuntimeObjectAndListener) {
    OpenHome();
    // The overlay is opened once beforehand because the dismiss layer is among the names counted
    // below and has to exist by then.
    home->ToggleDeviceSelectionOverlay();
    home->HideDeviceSelectionOverlay();
    // The counts are taken while Home is listening. If each of the five cycles left a listener
    // behind, they would end 5 higher.
    const size_t connected = link->OnBLEConnected.Count();
    const size_t disconnected = link->OnBLEDisconnected.Count();
    for (int i = 0; i < 5; ++i) {
        home->SetEnabled(false);
        home->SetEnabled(true);
        Step();
    }
    GameObject& root = home->gameObject();
    for (std::string_view name : {Home::CurrentDeviceButtonBorderName, Home::NotificationButtonBorderName,
                                  Home::NotificationIconButtonBorderName,
                                  DesktopHomeNotificationButtons::NotificationBellIconName,
                                  Home::NotificationUnreadIndicatorName, DesktopHomeDeviceSelection::DismissLayerName})
        EXPECT_EQ(CountNamed(root, name), 1) << name;
    EXPECT_EQ(link->OnBLEConnected.Count(), connected);
    EXPECT_EQ(link->OnBLEDisconnected.Count(), disconnected);
    // Equal counts could also mean the wrong listeners survived, so a battery change shows that
    // Home still hears the device.
    device->SetBattery(51);
    EXPECT_TRUE(RunUntil([&] { return TextOf(home->DeviceDisplays().BatteryLabels()) == "51%"; }));
}

// No frame is run between creating the new link and raising its event, so Home has to attach
// itself as the link appears and not on its next update.
TEST_F(DesktopHomeTest, ALinkThatReplacesTheOldOneIsHeardBeforeTheNextFrame) {
    OpenHome();
    engine::DestroyImmediate(&link->gameObject());
    CreateLink();
    EXPECT_TRUE(Logged("[DesktopHomeScreenController] HookConnectionEvents binding to manager 'ConnectionManager'"));
    // Cleared so that the next line can come only from the event raised on the new link.
    log->Clear();
    link->OnBLEConnected.Raise();
    EXPECT_TRUE(Logged("[DesktopHomeScreenController] HandleBleConnected invoked."));
}

// A home object whose design lacks most parts: each part not found is reported once, when the
// screen binds, and nothing else it does trips over the gaps.
class DesktopHomeBareTest : public virel::testing::EngineTest {
protected:
    // As a member the capture starts with the fixture, before the test builds Home, so reports
    // written during the first binding are caught.
    engine::ScopedLogCapture log;
};

TEST_F(DesktopHomeBareTest, EachMissingPartIsReportedOnceAndTheScreenStillRuns) {
    ui::RectTransform* canvas = ui::RectTransform::Create("Canvas");
    ui::RectTransform* homeRect = ui::RectTransform::Create("Desktop Screen Home Screen - Ple", canvas);
    // The object is inactive while it is put together, so Home does not bind before its one label
    // exists. Activating it below starts the binding.
    homeRect->gameObject().SetActive(false);
    ui::RectTransform::Create(std::string(Home::ConnectedDeviceLabelNameDevi), homeRect)
        ->gameObject()
        .AddComponent<ui::TextLabel>();
    auto* home = homeRect->gameObject().AddComponent<Home>();
    homeRect->gameObject().SetActive(true);

    const std::string prefix = "[DesktopHomeScreenController] ";
    // Each line is a fragment looked up in the whole log. The one that ends in a slash matches a
    // path below the settings button whatever follows. A count of 1 requires a report and forbids
    // a second; a count of 0 requires silence.
    const struct {
        std::string line;
        size_t count;
    } reports[] = {
        {"Device selection object not found: '" + home->deviceSelectionOverlayPath + "'.", 1},
        {"Device selection object not found: '" + home->currentDeviceButtonPath + "'.", 1},
        {"Notifications button not found: '" + home->deviceSettingsButtonPath + "'.", 1},
        {"Notifications button not found: '" + home->deviceSettingsButtonPath + "/", 1},
        {"Modal object not found: '" + home->cassetteModalPath + "'.", 1},
        {"Modal object not found: '" + home->desktopOverlayPath + "'.", 1},
        {"Outside link not found: '" + home->odorframeFooterPath + "'.", 1},
        {"Outside link not found: '" + home->scentScienceLearnMorePath + "'.", 1},
        {"Home screen display not found: '" + home->batteryPercentLabelName + "'.", 1},
        {"Home screen display not found: '" + home->connectionStatusLabelName + "'.", 1},
        {"Home screen display not found: '" + std::string(Home::ConnectedTransportIconName) + "'.", 1},
        // One of the two device-name labels is there, so the list is found.
        {"Home screen display not found: '" + std::string(Home::ConnectedDeviceLabelNameVire) + "'.", 0},
    };
    // The log is not cleared between the two calls, so the counts are running totals: a part
    // reported again by a later operation would turn its 1 into 2.
    const auto expectReports = [&] {
        for (const auto& r : reports)
            EXPECT_EQ(log->CountContaining(prefix + r.line), r.count) << r.line;
    };
    expectReports();

    // Enabling again, refreshing and every operation leave the reports as they were.
    home->SetEnabled(false);
    home->SetEnabled(true);
    home->ToggleDeviceSelectionOverlay();
    home->HideDeviceSelectionOverlay();
    home->ShowCassetteModal();
    home->ShowScentModal();
    home->HandleDesktopOverlayPressed();
    home->SetCassetteStatus(Home::CassetteStatus::Red);
    engine::Engine::Step();
    expectReports();
    // The single label is still filled, and with no device name to show it gets the fallback text.
    EXPECT_EQ(home->DeviceDisplays().DeviceNameLabels().size(), 1u);
    EXPECT_EQ(home->DeviceDisplays().DeviceNameLabels()[0]->text, home->emptyDeviceNameFallback);
    EXPECT_EQ(home->DeviceSelection().DismissLayer(), nullptr);
}

// How a disconnect ends, by what the link and the setup flow report.
enum class Drop { Manual, ManualWhileSleeping, Sleep, NeverSeenConnected, FlowAlreadyReconnecting, Lost };
// The line is a fragment Home must log for this kind of disconnect. The flag tells whether Home
// gives way to the setup flow's reconnect page.
struct DropCase {
    Drop drop;
    const char* line;
    bool handsOver;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failure would show the raw bytes of the struct; with it, the position in the enum, such as 5 for
// Lost.
void PrintTo(const DropCase& c, std::ostream* out) { *out << static_cast<int>(c.drop); }

// WithParamInterface is used and not TestWithParam, because the fixture already inherits from the
// GoogleTest base class and must not do so twice.
class DesktopHomeDisconnectTest : public DesktopHomeTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DesktopHomeDisconnectTest, AnUnexpectedDisconnectHandsOverOnlyWhenNothingElseExplainsIt) {
    const DropCase& c = GetParam();
    // This case cannot use OpenHome, which pairs the device and so makes Home see a connection.
    // Home is activated straight from the flow's parts and the event is raised by hand, since
    // there is no link to drop.
    if (c.drop == Drop::NeverSeenConnected) {
        StartSession(sim::DefaultDeviceDescription());
        LoadAsWindows();
        GameObject* homeObject = flow->ScreenParts().homeScreenRoot.Get();
        ASSERT_NE(homeObject, nullptr);
        homeObject->SetActive(true);
        home = homeObject->GetComponent<Home>();
        ASSERT_FALSE(home->HasObservedConnectedSession());
        log->Clear();
        link->OnBLEDisconnected.Raise();
        EXPECT_TRUE(Logged(c.line));
        EXPECT_TRUE(home->isActiveAndEnabled());
        return;
    }
    OpenHome();
    // The open modal serves as a marker: a hand-over closes it, and a disconnect that stays on
    // Home leaves it open.
    home->ShowCassetteModal();
    // Pairing and opening Home have logged lines too; only those from the disconnect may count.
    log->Clear();
    switch (c.drop) {
    case Drop::Manual: link->Disconnect(); break;
    case Drop::ManualWhileSleeping:
        device->Sleep();
        // The link must know of the sleep before it goes down, or the drop could not be told from
        // a lost connection. The manual case expects the manual line even so: the user's action
        // outranks the sleep.
        ASSERT_TRUE(RunUntil([&] { return link->IsDeviceSleeping(); }));
        link->Disconnect();
        break;
    case Drop::Sleep:
        device->Sleep();
        ASSERT_TRUE(RunUntil([&] { return link->IsDeviceSleeping(); }));
        device->DropLink();
        break;
    case Drop::FlowAlreadyReconnecting: {
        // The object is kept because starting the reconnect flow switches Home off, and it has to
        // be switched on again below.
        GameObject* homeObject = &home->gameObject();
        flow->StartReconnectFlow();
        ASSERT_TRUE(flow->IsHandlingReconnectOrSwitchFlow());
        homeObject->SetActive(true);  // Home still listening while the flow reconnects
        device->DropLink();
        break;
    }
    case Drop::Lost: device->DropLink(); break;
    case Drop::NeverSeenConnected: break;
    }
    ASSERT_TRUE(RunUntil([&] { return !link->isConnected; }));
    // One frame more than the link needs, so that Home's handler has finished before the log and
    // the screens are checked.
    Step();
    EXPECT_TRUE(Logged(c.line));
    if (c.handsOver) {
        EXPECT_FALSE(home->gameObject().activeSelf());
        EXPECT_FALSE(Active(home->Modals().CassetteModal()));
        EXPECT_TRUE(flow->isActiveAndEnabled());
        // The flow must be in its fallback mode and already connecting, not back at the first page
        // of a fresh setup.
        EXPECT_EQ(flow->runtimeMode, Flow::SetupRuntimeMode::ReconnectFallback);
        EXPECT_EQ(flow->currentPageState, State::Connecting);
        return;
    }
    EXPECT_FALSE(Logged("triggering StartReconnectFlow"));
    // In the excluded case the test itself switched Home back on after the flow had started, so
    // the state of Home and its modal says nothing about the disconnect.
    if (c.drop != Drop::FlowAlreadyReconnecting) {
        EXPECT_TRUE(home->isActiveAndEnabled());
        EXPECT_TRUE(Active(home->Modals().CassetteModal()));
    }
}

// Both manual cases expect the same line. Some fragments stop before the message ends, so the rest
// of the wording is not tied down. Lost is the only case that hands over.
INSTANTIATE_TEST_SUITE_P(
    Drops, DesktopHomeDisconnectTest,
    ::testing::Values(
        DropCase{Drop::Manual, "Manual disconnect stays on Home; reconnect requires explicit user action.", false},
        DropCase{Drop::ManualWhileSleeping, "Manual disconnect stays on Home; reconnect requires explicit user action.",
                 false},
        DropCase{Drop::Sleep, "Device sleep disconnect stays on Home;", false},
        DropCase{Drop::NeverSeenConnected, "HandleBleDisconnected exiting: no observed connected session.", false},
        DropCase{Drop::FlowAlreadyReconnecting,
                 "Reconnect fallback ignored because desktop setup flow is already handling", false},
        DropCase{Drop::Lost, "HandleBleDisconnected triggering StartReconnectFlow().", true}));

}  // namespace
}  // namespace virel::desktop::testing
