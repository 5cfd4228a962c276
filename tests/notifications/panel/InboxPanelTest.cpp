// The inbox panel: opening, its canvas, the two sheet layouts, the header counts, the list and the
// order its rows keep while it is open, refreshes and closing.
#include <gtest/gtest.h>

#include "platform/cloud/OperationHook.h"
#include "platform/engine/Scene.h"
#include "platform/input/InputModule.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/rect/Canvas.h"
#include "tests/notifications/panel/PanelTestSupport.h"

namespace virel::notifications::testing {
namespace {

using cloud::CloudOperation;
using cloud::CloudOperationHook;

class InboxPanelTest : public PanelTest {};

TEST_F(InboxPanelTest, AnEmptyInboxShowsOnlyAllCaughtUpWithoutCountAndMarkAllRead) {
    // The canvas has to exist before the panel opens, because without one the panel builds its own
    // fallback canvas.
    PhoneCanvas();
    Overlay* panel = Open();
    EXPECT_TRUE(Overlay::IsOpen());
    EXPECT_EQ(panel->gameObject().name(), Overlay::OverlayName);
    EXPECT_EQ(ListNames(*panel), (std::vector<std::string>{"All Caught Up"}));
    // With nothing unread the count pill is switched off and its label emptied, so no stale number
    // can show if the pill comes back.
    EXPECT_FALSE(panel->countPill()->gameObject().activeSelf());
    EXPECT_EQ(panel->countLabel()->text, "");
    EXPECT_FALSE(panel->markAllReadButton()->interactable());
    EXPECT_EQ(LabelAt(*panel->listContent(), "All Caught Up/All Caught Up Label")->text, "All caught up");
}

TEST_F(InboxPanelTest, ReadItemsGiveTheirRowsThenAllCaughtUp) {
    PhoneCanvas();
    // The last argument orders the items by age: 60 stands above 600 in the list, although "older"
    // was published first.
    Publish(Post("older", "Older", "", 600));
    Publish(Post("newer", "Newer", "", 60));
    Read("older");
    Read("newer");
    Overlay* panel = Open();
    // Both items are read, so the closing entry follows the rows. It is missing while something is
    // unread, as the next test shows.
    EXPECT_EQ(ListNames(*panel), (std::vector<std::string>{"Notification Row newer", "Notification Row older",
                                                           "All Caught Up"}));
}

TEST_F(InboxPanelTest, UnreadItemsShowTheirCountAndANewOneGoesOnTopWhileReadRowsKeepTheirPlace) {
    PhoneCanvas();
    // "first" is the older item and is already read when the panel opens, so the first order can
    // put the unread "second" on top.
    Publish(Post("first", "First", "", 600));
    Publish(Post("second", "Second", "", 300));
    Read("first");
    Overlay* panel = Open();
    // Unread first at the first render.
    EXPECT_EQ(ListNames(*panel), (std::vector<std::string>{"Notification Row second", "Notification Row first"}));
    EXPECT_TRUE(panel->countPill()->gameObject().activeSelf());
    EXPECT_EQ(panel->countLabel()->text, "1 new");
    EXPECT_TRUE(panel->markAllReadButton()->interactable());

    // "second" is now read but keeps its place above "first", and the new unread "third" goes on
    // top. The count stays at "1 new": one item was read and one arrived.
    Read("second");
    Publish(Post("third", "Third", "", 1));
    EXPECT_EQ(ListNames(*panel), (std::vector<std::string>{"Notification Row third", "Notification Row second",
                                                           "Notification Row first"}));
    EXPECT_EQ(panel->countLabel()->text, "1 new");

    // The old rows left the list at once: lookups of this frame see one row per item.
    EXPECT_EQ(panel->listContent()->transform().childCount(), 3);

    // A click on "Mark all read" reads everything, and the list closes with "All caught up".
    panel->markAllReadButton()->onClick.Raise();
    // Gives the click two frames to reach the inbox and rebuild the list before the checks.
    Frames(2);
    EXPECT_EQ(inbox_->UnreadCount(), 0);
    EXPECT_EQ(ListNames(*panel).back(), "All Caught Up");
    EXPECT_FALSE(panel->markAllReadButton()->interactable());
}

TEST_F(InboxPanelTest, ShowWhileOpenReturnsThePanelAndStartsOneMoreRefreshUnlessOneRuns) {
    PhoneCanvas();
    int reads = 0;
    // Counts the reads of the shared inbox and returns a finished task, so the hook observes the
    // operations without delaying them.
    CloudOperationHook::Set([&](CloudOperation operation) {
        if (operation == CloudOperation::LoadCustomData) ++reads;
        return engine::Task<void>::Completed();
    });
    // The surface name is trimmed before it is kept, so the blanks here are gone in the check
    // below.
    Overlay* panel = Overlay::Show("  mobile_push ", nullptr);
    EXPECT_TRUE(panel->refreshInFlight());
    EXPECT_EQ(panel->surface(), "mobile_push");
    // Show hands back the open panel and takes over the new surface name, but it joins the running
    // refresh instead of starting another. Hence the single read below for two calls.
    EXPECT_EQ(Overlay::Show("mobile_home_top_nav", nullptr), panel) << "a second Show while the refresh runs";
    EXPECT_EQ(panel->surface(), "mobile_home_top_nav");
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return !panel->refreshInFlight(); }, 5));
    EXPECT_EQ(reads, 1);

    // The first refresh has ended, so this Show starts a new one and the reads go to 2. An empty
    // surface name is stored as "unknown".
    EXPECT_EQ(Overlay::Show("", nullptr), panel);
    EXPECT_EQ(panel->surface(), "unknown");
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return !panel->refreshInFlight(); }, 5));
    EXPECT_EQ(reads, 2);
    // Four things could have made a second panel here, but repeated calls to Show leave just one
    // in the scene.
    EXPECT_EQ(engine::FindObjectsOfType<Overlay>().size(), 1u);
}

TEST_F(InboxPanelTest, TheMobileSheetFitsTheSafeAreaWithinItsLimits) {
    struct Case {
        float safeWidth;
        float sheetWidth;
    };
    // The narrow case follows the safe area less 16 on both sides: 320 - 32 = 288. In the wide
    // case 700 - 32 = 668 exceeds the limit, so the width stops at 319.
    for (const Case& c : {Case{320, 288}, Case{700, 319}}) {
        SCOPED_TRACE(c.safeWidth);
        // One pixel per unit, so the safe area's pixels are the sheet's units.
        ui::Canvas* canvas = PhoneCanvas();
        auto* scaler = canvas->gameObject().GetComponent<ui::CanvasScaler>();
        scaler->uiScaleMode = ui::CanvasScaler::ScaleMode::ConstantPixelSize;
        engine::Screen::SetSize(800, 900);
        // The safe area starts at x = 40 and ends at y = 860 of 900, so a sheet placed by the full
        // screen would miss both checks. For a width of 320 the centre is 40 + 160 = 200, and the
        // top edge is 860 - 16 = 844.
        engine::Screen::SetSafeArea({40, 0, c.safeWidth, 860});
        Overlay* panel = Open();
        const ui::RectTransform* sheet = panel->panelRect();
        EXPECT_FLOAT_EQ(sheet->rect().width, c.sheetWidth);
        EXPECT_FLOAT_EQ(sheet->rect().height, Overlay::MobileSheetMaxHeight);
        const engine::Rect onScreen = ui::RectUtility::ScreenRect(*sheet);
        EXPECT_FLOAT_EQ(onScreen.center().x, 40 + c.safeWidth / 2) << "centred on the safe area";
        EXPECT_FLOAT_EQ(onScreen.yMax(), 860 - Overlay::MobileOuterInset) << "16 below its top";
        // Panel and canvas are removed and one frame is run, so the next case does not open on the
        // canvas of this one.
        panel->Close();
        engine::Destroy(&canvas->gameObject());
        Frames(1);
    }
}

TEST_F(InboxPanelTest, TheDesktopSheetSitsInTheTopRightCorner) {
    engine::Application::SetPlatform(engine::RuntimePlatform::WindowsPlayer);
    engine::Screen::SetSize(1920, 1080);
    engine::Screen::SetSafeArea({0, 0, 1920, 1080});
    // At 1920 by 1080 this canvas is scaled by 1.5. The sheet is checked in canvas units, so 360
    // by 520 stands for 540 by 780 pixels.
    ui::Canvas::CreateOverlay("Desktop", 0, {1280, 720}, 0.5f, false);
    Overlay* panel = Open("desktop_home");
    EXPECT_FALSE(panel->mobileLayout());
    const ui::RectTransform* sheet = panel->panelRect();
    // Anchor and pivot are both the top right corner, so the position is an inset: 32 units from
    // the right edge and 82 down from the top.
    EXPECT_EQ(sheet->anchorMin, (engine::Vector2{1, 1}));
    EXPECT_EQ(sheet->pivot, (engine::Vector2{1, 1}));
    EXPECT_EQ(sheet->anchoredPosition, (engine::Vector2{-32, -82}));
    EXPECT_FLOAT_EQ(sheet->rect().width, 360);
    EXPECT_FLOAT_EQ(sheet->rect().height, 520);
}

TEST_F(InboxPanelTest, WithoutACanvasTheFallbackCanvasAndAnEventSystemAreMade) {
    // No canvas is made beforehand, which is what sends the panel to its fallback.
    Overlay* panel = Open();
    engine::GameObject* canvasObject = engine::GameObject::Find(Overlay::FallbackCanvasName);
    ASSERT_NE(canvasObject, nullptr);
    EXPECT_EQ(panel->transform().parent(), &canvasObject->transform());
    auto* canvas = canvasObject->GetComponent<ui::Canvas>();
    // A high sorting order keeps the fallback above canvases with lower ones. A change here alters
    // what can cover the panel.
    EXPECT_EQ(canvas->sortingOrder, 30000);
    auto* scaler = canvasObject->GetComponent<ui::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->uiScaleMode, ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->referenceResolution, (engine::Vector2{1280, 720}));
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0.5f);
    // Without a raycaster the panel would be drawn but could not be tapped, and the same goes for
    // the event system and input module checked below.
    EXPECT_NE(canvasObject->GetComponent<ui::GraphicRaycaster>(), nullptr);
    // Kept across scene loads, like the event system made beside it.
    EXPECT_EQ(canvasObject->scene(), engine::GameObject::Find("EventSystem")->scene());
    EXPECT_NE(canvasObject->scene(), &engine::SceneManager::GetActiveScene());
    engine::GameObject* events = engine::GameObject::Find("EventSystem");
    EXPECT_EQ(ui::EventSystem::current(), events->GetComponent<ui::EventSystem>());
    EXPECT_NE(events->GetComponent<input::StandaloneInputModule>(), nullptr);
}

TEST_F(InboxPanelTest, ThePanelGoesOnTheHintsCanvasElseOnTheTopmostOne) {
    // Three canvases with the orders 5, 9 and 9, so that both the highest order and the tie
    // between equals are covered.
    ui::Canvas* low = PhoneCanvas(5);
    ui::Canvas* high = PhoneCanvas(9);
    ui::Canvas* alsoHigh = PhoneCanvas(9);
    Overlay* panel = Open();
    EXPECT_EQ(panel->transform().parent(), &alsoHigh->transform()) << "the later of equal orders";
    panel->Close();
    Frames(1);
    // The hint sits on the canvas with order 5. The panel has to follow it there, although two
    // canvases with order 9 lie above.
    ui::RectTransform* hint = ui::RectTransform::Create("Bell", low->rectTransform());
    panel = Overlay::Show("mobile_home_top_nav", &hint->transform());
    EXPECT_EQ(panel->transform().parent(), &low->transform());
    // Lets the refresh started by Show finish before the test ends, so that it does not run on
    // into the tear-down.
    EXPECT_TRUE(engine::Engine::RunUntil([&] { return !panel->refreshInFlight(); }, 5));
    (void)high;
}

TEST_F(InboxPanelTest, ATapOnTheBackdropClosesThePanelAndOneOnTheSheetDoesNot) {
    PhoneCanvas();
    Overlay* panel = Open();
    // The sheet's rectangle is read while the panel is open and used for both taps, as the sheet
    // belongs to the panel that the second tap closes.
    const engine::Rect sheet = ui::RectUtility::ScreenRect(*panel->panelRect());
    Tap(sheet.center());
    EXPECT_TRUE(Overlay::IsOpen());
    // Screen y grows upwards, so this point is 100 pixels below the sheet's lower edge, on the
    // backdrop.
    Tap({540, sheet.yMin() - 100});
    // The panel counts as closed at once, while the object itself is checked a frame later, after
    // its destruction has gone through.
    EXPECT_FALSE(Overlay::IsOpen());
    Frames(1);
    EXPECT_EQ(Overlay::Current(), nullptr);
    EXPECT_TRUE(engine::FindObjectsOfType<Overlay>(true).empty());
}

}  // namespace
}  // namespace virel::notifications::testing
