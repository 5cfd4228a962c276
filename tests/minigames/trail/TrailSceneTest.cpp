// The trail screen as shipped ("TarrowTrail") on a phone, on the simulated device through the real
// link: the menu and its device picker, the gameplay view driven by taps and swipes through the
// input module, the navigation zones and the sniff reaching the device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/trail/TarrowCutsceneDirector.h"
#include "minigames/trail/TarrowTrailMainMenuController.h"
#include "minigames/trail/TarrowTrailNavigationZoneVisual.h"
#include "minigames/trail/TarrowTrailRuntimeController.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/rect/Canvas.h"
#include "tests/minigames/MinigameTestSupport.h"

namespace virel::minigames::trail {
namespace {

using engine::GameObject;
using engine::Vector2;
using input::InputInjection;

// Loads the real scene for each test and reaches its parts in two ways. State is read through the
// three controller pointers, while actions go through screen positions, so a tap is hit-tested
// like a finger and lands on whatever lies on top. The pointers stay null until LoadTrail has run,
// which is why each test starts with LoadTrail or StartInGatehouse.
class TrailSceneTest : public testing::MinigamesTest {
protected:
    void SetUp() override {
        MinigamesTest::SetUp();
        // The platform and the portrait size are set before a test loads the scene, so anything
        // the scene reads while starting up already sees a phone.
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        engine::Screen::SetSize(1080, 2340);
    }

    void LoadTrail() {
        Load("TarrowTrail");
        // The true argument includes inactive objects, so the lookup does not depend on which of
        // the menu, the gameplay view or the cutscene is showing at load.
        runtime = engine::FindObjectOfType<TarrowTrailRuntimeController>(true);
        menu = engine::FindObjectOfType<TarrowTrailMainMenuController>(true);
        director = engine::FindObjectOfType<TarrowCutsceneDirector>(true);
        ASSERT_TRUE(runtime && menu && director);
    }

    // Connected, Play pressed, the intro skipped: the gatehouse in the gameplay view.
    void StartInGatehouse() {
        // The device is made ready before the scene loads because Play refuses to start without
        // one. A failed ASSERT in here returns only from this helper, so tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ConnectReady();
        LoadTrail();
        Tap("Play Button");
        ASSERT_TRUE(director->IsPlaying());
        Tap("Skip Button");
        // The room is not assumed to be there right after the skip, so the test waits for it.
        // CurrentRoom() is null until then, and the next line dereferences it.
        ASSERT_TRUE(RunUntil([&] { return runtime->CurrentRoom() != nullptr; }));
        ASSERT_EQ(runtime->CurrentRoom()->roomId, "gatehouse");
        // Drops what the device recorded while connecting and starting, so that
        // OdorFrames().front() in a test is the first frame the test itself caused.
        device->ClearRecords();
    }

    // Goes through the RectTransforms, inactive ones included, and returns the first with this
    // name. Objects without a RectTransform are not found, and if two share a name the search
    // order decides.
    static GameObject* Find(const std::string& name) {
        for (auto* t : engine::FindObjectsOfType<ui::RectTransform>(true))
            if (t->gameObject().name() == name) return &t->gameObject();
        return nullptr;
    }
    static ui::RectTransform* RectOf(const std::string& name) {
        GameObject* go = Find(name);
        return go ? ui::RectTransform::Of(*go) : nullptr;
    }
    // Gives the middle of the element in screen pixels. The canvases are updated first because a
    // rect read before layout has run may be stale. A missing name records a failure and yields
    // (0, 0), so the test goes on but its tap lands in the corner.
    static Vector2 Centre(const std::string& name) {
        ui::Canvas::ForceUpdateCanvases();
        ui::RectTransform* r = RectOf(name);
        EXPECT_NE(r, nullptr) << name;
        if (!r) return {};
        const engine::Rect s = ui::RectUtility::ScreenRect(*r);
        return {s.x + s.width / 2, s.y + s.height / 2};
    }
    // Taps the position, not the object: an element covering the named one receives the touch
    // instead. The steps afterwards let the input be handled, so callers can check the result on
    // the next line.
    void Tap(const std::string& name) {
        InputInjection::Tap(Centre(name));
        Step(3);
    }
    static std::string LabelOf(const std::string& name) {
        GameObject* go = Find(name);
        auto* label = go ? go->GetComponentInChildren<ui::Label>(true) : nullptr;
        return label ? label->text : "<none>";
    }
    // Uses the state in the hierarchy, so an object under a switched-off parent counts as hidden
    // even if it is active itself. A name that does not exist also gives false.
    static bool Shown(const std::string& name) {
        GameObject* go = Find(name);
        return go && go->activeInHierarchy();
    }
    // Both offsets are read from the laid-out objects rather than from the view's own numbers, so
    // they show that the pan really reached the screen. The scene must be loaded, since RectOf is
    // dereferenced unchecked.
    Vector2 PicturePan() const { return RectOf("Room Picture")->anchoredPosition; }
    Vector2 NoseOffset() const { return RectOf("Nose")->anchoredPosition; }

    TarrowTrailRuntimeController* runtime = nullptr;
    TarrowTrailMainMenuController* menu = nullptr;
    TarrowCutsceneDirector* director = nullptr;
};

TEST_F(TrailSceneTest, PlayWaitsForADeviceThenTheMenuGivesWayToTheIntro) {
    LoadTrail();
    EXPECT_EQ(menu->status(), "Connect a Virel Device.");
    EXPECT_EQ(LabelOf("Difficulty Button"), "Difficulty: Normal");
    EXPECT_FALSE(Shown("Debug Play Button"));
    EXPECT_EQ(runtime->rules().Status(), "Ready.") << "the menu starts the case, not the screen";
    Tap("Play Button");
    // With no device connected the tap changes nothing: the menu stays, the intro does not start
    // and the status still asks for a device.
    EXPECT_TRUE(Shown("Trail Menu"));
    EXPECT_FALSE(director->IsPlaying());
    EXPECT_EQ(menu->status(), "Connect a Virel Device.");
}

TEST_F(TrailSceneTest, TheSniffButtonPlaysTheArchUnderTheNoseAndATapOnTheSceneFollowsIt) {
    ASSERT_NO_FATAL_FAILURE(StartInGatehouse());
    ASSERT_NE(runtime->rules().SelectedPath(), nullptr) << "the view opens centred on the first path";
    EXPECT_EQ(runtime->rules().SelectedPath()->HotspotId, "gatehouse-arch");
    EXPECT_FALSE(Shown("Choose Button"));
    EXPECT_EQ(LabelOf("Sniff Button"), "Sniff Here");

    // Following before sniffing is refused.
    Tap("Room Picture");
    EXPECT_EQ(runtime->rules().Status(), "Sniff before following.");
    EXPECT_EQ(runtime->CurrentRoom()->roomId, "gatehouse");

    // The sniff travels over the link, so the frame is awaited rather than expected right after
    // the tap.
    Tap("Sniff Button");
    ASSERT_TRUE(RunUntil([&] { return !OdorFrames().empty(); }));
    // The frame is compared whole, so a change in the odor name, the strength or the framing all
    // show up here.
    EXPECT_EQ(OdorFrames().front(), (Kyt::Bytes{0xE3, 0x14, 0x07, 0x00, 0x04, 0x99, 0x52, 0x6F, 0x73, 0x65, 0x0A}));
    EXPECT_EQ(runtime->SniffCount(), 1);
    EXPECT_EQ(runtime->rules().Status(), "Scent sampled. Tap the path to follow.");

    // The same tap that was refused above now follows the path, because the arch has been sniffed
    // in between. The courtyard is on the route, so no mistake is counted.
    Tap("Room Picture");
    EXPECT_EQ(runtime->CurrentRoom()->roomId, "courtyard");
    EXPECT_EQ(runtime->MistakeCount(), 0);
}

TEST_F(TrailSceneTest, ZonesSitAtTheEdgesAndTheBackZoneAppearsOnceThereIsSomewhereToGoBack) {
    ASSERT_NO_FATAL_FAILURE(StartInGatehouse());
    struct Expected {
        const char* zone;
        Vector2 min, max;
        bool shown;
        const char* glyph;
    };
    // The gatehouse has a left exit only and no history.
    const Expected gatehouse[] = {
        {"Left Zone", {0, 0.16f}, {0.12f, 0.88f}, true, "←"},
        {"Right Zone", {0.88f, 0.16f}, {1, 0.88f}, false, "→"},
        {"Back Zone", {0, 0}, {1, 0.16f}, false, "↩"},
    };
    // Anchors are fractions of the parent, measured from its lower left. The side zones are 0.12
    // wide and start at 0.16, exactly where the back zone's strip ends, so the zones never
    // overlap. Hidden zones are checked for place and glyph as well, since RectOf and LabelOf also
    // find inactive objects.
    for (const Expected& e : gatehouse) {
        SCOPED_TRACE(e.zone);
        ui::RectTransform* r = RectOf(e.zone);
        ASSERT_NE(r, nullptr);
        EXPECT_NEAR(r->anchorMin.x, e.min.x, 1e-5);
        EXPECT_NEAR(r->anchorMin.y, e.min.y, 1e-5);
        EXPECT_NEAR(r->anchorMax.x, e.max.x, 1e-5);
        EXPECT_NEAR(r->anchorMax.y, e.max.y, 1e-5);
        EXPECT_EQ(Shown(e.zone), e.shown);
        EXPECT_EQ(LabelOf(e.zone), e.glyph);
    }
    // Sniffing and following the arch leaves the gatehouse in the history, and that is what makes
    // the back zone appear.
    Tap("Sniff Button");
    Tap("Room Picture");
    ASSERT_EQ(runtime->CurrentRoom()->roomId, "courtyard");
    EXPECT_TRUE(Shown("Back Zone"));
    EXPECT_EQ(LabelOf("Back Zone"), "↩");
}

TEST_F(TrailSceneTest, ATapOnTheBackZoneGoesBackOnceAndTheSceneDoesNotAlsoFollowTheNose) {
    ASSERT_NO_FATAL_FAILURE(StartInGatehouse());
    Tap("Sniff Button");
    Tap("Room Picture");
    ASSERT_EQ(runtime->CurrentRoom()->roomId, "courtyard");
    // Back in the gatehouse the nose sits on the sampled arch again: a second act of the same
    // touch would follow it straight back into the courtyard.
    Tap("Back Zone");
    EXPECT_EQ(runtime->CurrentRoom()->roomId, "gatehouse");
    EXPECT_EQ(runtime->rules().Status(), "Returned to the previous room. Back does not count as a mistake.");
    // Going back uses up the gatehouse entry and does not add the courtyard, so the history is
    // empty again and back cannot bounce between two rooms.
    EXPECT_TRUE(runtime->rules().RoomHistory().empty());
}

TEST_F(TrailSceneTest, ASideZoneIsTappedToSelectSniffedWithTheButtonAndTappedAgainToFollow) {
    ASSERT_NO_FATAL_FAILURE(StartInGatehouse());
    // The first tap on an unsniffed exit only selects it. The tap also tries to follow, which is
    // refused, hence the status below.
    Tap("Left Zone");
    ASSERT_NE(runtime->rules().SelectedPath(), nullptr);
    EXPECT_EQ(runtime->rules().SelectedPath()->Label, "Left");
    EXPECT_EQ(runtime->rules().Status(), "Sniff before following.");
    Tap("Sniff Button");
    // Waiting here lets several frames pass with no finger down, so the check on SelectedPath()
    // afterwards shows that the selection outlasts the touch.
    ASSERT_TRUE(RunUntil([&] { return !OdorFrames().empty(); }));
    EXPECT_EQ(runtime->SniffCount(), 1);
    ASSERT_NE(runtime->rules().SelectedPath(), nullptr) << "the exit stays chosen after the finger lifted";
    EXPECT_TRUE(runtime->rules().SelectedPath()->Sniffed);
    // The second tap on the same zone finds its path selected and sniffed, so it follows. A wrong
    // exit can be taken all the same; it only costs a mistake.
    Tap("Left Zone");
    EXPECT_EQ(runtime->CurrentRoom()->roomId, "stables");
    EXPECT_EQ(runtime->MistakeCount(), 1) << "off the fixed route";
}

TEST_F(TrailSceneTest, ASwipeDragsThePictureUnderTheNoseUntilItsEdgeThenMovesTheNose) {
    ASSERT_NO_FATAL_FAILURE(StartInGatehouse());
    // The picture may move by half of what the zoom adds on each axis: 1000 * 0.45 / 2 = 225
    // across and 600 * 0.45 / 2 = 135 up and down.
    const Vector2 limit = runtime->gameplayView().PanLimit();
    EXPECT_NEAR(limit.x, 225, 1e-3) << "1000 x 600 at zoom 1.45";
    EXPECT_NEAR(limit.y, 135, 1e-3);
    const Vector2 startPan = PicturePan();
    EXPECT_NEAR(startPan.x, 0, 1e-3) << "the arch is centred across";
    EXPECT_NEAR(NoseOffset().x, 0, 1e-3);

    const Vector2 from = Centre("Room Picture");
    // Of the 300 dragged, the picture takes 225 and is then at its edge. The remaining 75 moves
    // the nose the other way, to -75, so the spot under the nose keeps shifting in the same
    // direction across the picture.
    InputInjection::Swipe(from, from + Vector2{300, 0}, 0.2);
    Step(20);
    EXPECT_NEAR(PicturePan().x, 225, 0.01);
    EXPECT_NEAR(NoseOffset().x, -75, 0.01);
    EXPECT_EQ(runtime->CurrentRoom()->roomId, "gatehouse") << "a drag is no tap";

    // Dragging back 100 first spends 75 on bringing the nose to the centre, and the last 25 moves
    // the picture from 225 to 200. Without that order the nose would stay off centre while the
    // picture panned.
    InputInjection::Swipe(from, from - Vector2{100, 0}, 0.2);
    Step(20);
    EXPECT_NEAR(NoseOffset().x, 0, 0.01) << "the nose comes back first";
    EXPECT_NEAR(PicturePan().x, 200, 0.01);
}

TEST_F(TrailSceneTest, TwoFingersSpreadingZoomInAndLiftingThemIsNoTap) {
    ASSERT_NO_FATAL_FAILURE(StartInGatehouse());
    ASSERT_NEAR(runtime->currentGameplayZoom(), 1.45f, 1e-5);
    const Vector2 c = Centre("Room Picture");
    // The fingers start 200 apart and end 300 apart. The change of 100 times 0.004 adds 0.4 to the
    // zoom, giving 1.85. Both move by the same amount in opposite directions, so their middle
    // stays put and no pan is mixed in.
    InputInjection::TouchDown(0, c - Vector2{100, 0});
    InputInjection::TouchDown(1, c + Vector2{100, 0});
    Step(2);
    InputInjection::TouchMove(0, c - Vector2{150, 0});
    InputInjection::TouchMove(1, c + Vector2{150, 0});
    Step(2);
    EXPECT_NEAR(runtime->currentGameplayZoom(), 1.45f + 100 * 0.004f, 1e-4);
    EXPECT_NEAR(PicturePan().x, 0, 1e-3) << "the fingers' mean did not move";
    // The fingers lift one after the other, as real ones do. The one left over must not turn into
    // a tap or a drag when it goes up.
    InputInjection::TouchUp(1, c + Vector2{150, 0});
    Step(2);
    InputInjection::TouchUp(0, c - Vector2{150, 0});
    Step(3);
    EXPECT_EQ(runtime->CurrentRoom()->roomId, "gatehouse");
    // The room's opening prompt is still there. A tap on the unsniffed arch would have replaced it
    // with "Sniff before following."
    EXPECT_EQ(runtime->rules().Status(), "Pick a path, sniff it, then choose if it smells like the crown trail.");
}

TEST_F(TrailSceneTest, InMouseFollowTheNoseFollowsTheMouseARightClickSniffsAndALeftClickFollows) {
    ASSERT_NO_FATAL_FAILURE(StartInGatehouse());
    // What Auto resolves to on a desktop; the simulated link runs as on a phone.
    runtime->gameplayControlMode = GameplayControlMode::MouseFollowNose;

    InputInjection::Scroll({0, 0.005f});
    Step(2);
    EXPECT_NEAR(runtime->currentGameplayZoom(), 1.45f, 1e-5) << "a wheel this small does nothing";

    // Off the torch (a scented object, not a path) onto the arch, away from its centre.
    ui::Canvas::ForceUpdateCanvases();
    const engine::Rect picture = ui::RectUtility::ScreenRect(*RectOf("Room Picture"));
    // Turns a place on the picture into screen pixels, with u counted from the left and t from the
    // top. Screen y grows upwards, hence 1 - t: t = 0.3 lies 70 percent of the way up.
    const auto at = [&](float u, float t) { return Vector2{picture.x + u * picture.width, picture.y + (1 - t) * picture.height}; };
    // The view opens with the arch selected, so the mouse goes to the torch first. Otherwise the
    // arch check further down would pass even if the mouse did nothing.
    InputInjection::MouseMove(at(0.8f, 0.3f));
    Step(2);
    ASSERT_NE(runtime->rules().SelectedPath(), nullptr);
    EXPECT_EQ(runtime->rules().SelectedPath()->HotspotId, "torch");
    EXPECT_FALSE(runtime->gameplayFocusOverNavigationHotspot()) << "an object does not light the nose";
    InputInjection::MouseMove(at(0.4f, 0.35f));
    Step(2);
    ASSERT_NE(runtime->rules().SelectedPath(), nullptr);
    EXPECT_EQ(runtime->rules().SelectedPath()->HotspotId, "gatehouse-arch");
    EXPECT_TRUE(runtime->gameplayFocusOverNavigationHotspot());

    // Press and release get steps of their own, so the press is seen as held before it ends.
    // Button 1 is the right one and button 0 the left.
    InputInjection::MouseDown(1);
    Step(2);
    InputInjection::MouseUp(1);
    Step(2);
    ASSERT_TRUE(RunUntil([&] { return !OdorFrames().empty(); }));
    EXPECT_EQ(runtime->SniffCount(), 1);
    EXPECT_EQ(runtime->rules().Status(),
              "Scent sampled. Left click or press Enter to follow, or right click/Space to sniff again.");

    InputInjection::MouseDown(0);
    Step(2);
    InputInjection::MouseUp(0);
    Step(2);
    EXPECT_EQ(runtime->CurrentRoom()->roomId, "courtyard");
    EXPECT_EQ(runtime->MistakeCount(), 0);
    EXPECT_FALSE(Shown("Sniff Button")) << "sniffing is the right button here";

    // One full wheel step adds 0.18, taking the zoom from 1.45 to 1.63. That it starts from 1.45
    // also shows the change of room kept that zoom.
    InputInjection::Scroll({0, 1});
    Step(2);
    EXPECT_NEAR(runtime->currentGameplayZoom(), 1.45f + 0.18f, 1e-4);
}

TEST_F(TrailSceneTest, AZoneClicksOnlyOnAStillPressReleasedWithItsOwnButton) {
    ASSERT_NO_FATAL_FAILURE(StartInGatehouse());
    auto* zone = Find("Left Zone")->GetComponent<TarrowTrailNavigationZoneVisual>();
    ASSERT_NE(zone, nullptr);
    std::vector<ui::InputButton> clicks;
    // Configuring the zone again replaces the scene's own click handler with one that only notes
    // the button, so a click here does not select or follow anything. The 18 is the distance a
    // press may move and still count as a click.
    zone->Configure(Find("Left Zone")->GetComponent<ui::Image>(), nullptr, nullptr, "←", "Left", false, true, 18,
                    nullptr, [&](ui::InputButton b) { clicks.push_back(b); });
    ui::EventSystem* events = ui::EventSystem::current();
    ASSERT_NE(events, nullptr);
    const Vector2 at = Centre("Left Zone");
    struct Case {
        const char* name;
        Vector2 move;
        ui::InputButton button;
        bool click;
    };
    // The limit is inclusive: a press that moved 18 still clicks and one that moved 19 does not.
    // The right button clicks too and must be reported as itself, not as the left one.
    const Case cases[] = {
        {"still", {0, 0}, ui::InputButton::Left, true},
        {"moved 18", {0, 18}, ui::InputButton::Left, true},
        {"moved 19", {0, 19}, ui::InputButton::Left, false},
        {"right button", {0, 0}, ui::InputButton::Right, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        // The pointer calls go straight to the event system, bypassing the input module, so each
        // case controls the exact distance and button.
        events->PointerDown(at, -1, c.button);
        events->PointerMove(at + c.move, -1);
        events->PointerUp(at + c.move, -1);
        // This has to be an ASSERT, because clicks[0] is read next and must not be touched when
        // the list is empty.
        ASSERT_EQ(clicks.size(), c.click ? 1u : 0u);
        if (c.click) {
            EXPECT_EQ(clicks[0], c.button);
        }
    }
}

TEST_F(TrailSceneTest, AScanWhileConnectedListsOtherDevicesOnceAndLeavesTheConnectedOneOut) {
    radio->AddDevice(Described("Qim V4-12", "AA:00:00:00:00:12"));
    radio->AddDevice(Described("Virel-12AB", "AA:00:00:00:00:AB"));
    ConnectReady();
    LoadTrail();
    EXPECT_EQ(menu->status(), "Connected to " + link->GetDeviceName() + ". Press Play when ready.");
    Tap("Scan Button");
    EXPECT_EQ(menu->status(), "Scanning for another device. Current device stays connected until you choose one.");
    // Waits for at least two rather than exactly two, so that an extra entry reaches the exact
    // comparison below instead of ending in a timeout.
    ASSERT_TRUE(RunUntil([&] { return menu->discoveredDevices().size() >= 2; }));
    Run(2);  // repeated advertisements
    std::vector<std::string> labels;
    for (const auto& row : menu->deviceRows()) labels.push_back(row->GetComponentInChildren<ui::Label>()->text);
    // The order in which devices are discovered is not part of the rule, so the labels are sorted
    // before comparing. The exact match also proves that the connected device has no row and that
    // repeats add none.
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"Qim V4-12", "Virel-12AB"}));
    EXPECT_EQ(LabelOf("Devices Header"), "Detected Devices");
}

TEST_F(TrailSceneTest, ChoosingAnotherDeviceDisconnectsTheCurrentOneFirstThenConnects) {
    radio->AddDevice(Described("Qim V4-12", "AA:00:00:00:00:12"));
    ConnectReady();
    LoadTrail();
    Tap("Scan Button");
    ASSERT_TRUE(RunUntil([&] { return !menu->discoveredDevices().empty(); }));
    // The capture starts before the tap because both messages are logged while the tap is being
    // handled.
    engine::ScopedLogCapture log;
    Tap("Device Row 1");
    EXPECT_TRUE(menu->connectInProgress());
    EXPECT_TRUE(log->Contains("[TarrowTrailMainMenu] Connecting to Qim V4-12..."));
    EXPECT_TRUE(log->Contains("[TarrowTrailMainMenu] Disconnecting current device..."));
    // The name is checked along with isConnected, since the old link may still report connected at
    // the start of the wait.
    ASSERT_TRUE(RunUntil([&] { return link->isConnected && link->GetDeviceName() == "Qim V4-12"; }, 12));
    EXPECT_FALSE(menu->connectInProgress());
    EXPECT_EQ(menu->status(), "Connected to Qim V4-12. Press Play when ready.");
}

TEST_F(TrailSceneTest, AFailedConnectAttemptFreesThePickerAgain) {
    radio->AddDevice(Described("Qim V4-12", "AA:00:00:00:00:12"));
    link->Init(DeviceState::BLE_STATE, Style::SCAN);  // as the phone flow leaves it
    Step(2);
    LoadTrail();
    Tap("Scan Button");
    EXPECT_EQ(menu->status(), "Scanning for devices...");
    // With nothing connected no device is left out, so the fixture's own device is listed next to
    // the added one.
    ASSERT_TRUE(RunUntil([&] { return menu->discoveredDevices().size() >= 2; }));
    // The device goes out of range before the connect reaches it.
    for (const auto& d : menu->discoveredDevices())
        if (d->deviceName == "Qim V4-12") radio->RemoveDevice(d->deviceId);
    // The entry is looked up by name because the discovery order may differ. Rows are named from 1
    // while the list counts from 0, hence index + 1 in the tap below.
    int index = -1;
    for (size_t i = 0; i < menu->discoveredDevices().size(); ++i)
        if (menu->discoveredDevices()[i]->deviceName == "Qim V4-12") index = static_cast<int>(i);
    ASSERT_GE(index, 0);
    engine::ScopedLogCapture log;
    Tap("Device Row " + std::to_string(index + 1));
    EXPECT_TRUE(log->Contains("[TarrowTrailMainMenu] Connecting to Qim V4-12..."));
    ASSERT_TRUE(RunUntil([&] { return !menu->connectInProgress(); }, 12));
    // The late notice must not overwrite the message about the failed attempt, so the status is
    // read only after it had time to arrive.
    Run(1);  // the link's disconnect notice that follows the failure
    EXPECT_EQ(menu->status(), "Could not connect to Qim V4-12. Choose a device to try again.");
    EXPECT_EQ(menu->selectedDeviceIndex(), -1);
    // The rows must be clickable again and nothing may stay selected, or the user could not try a
    // second time.
    for (const auto& row : menu->deviceRows()) EXPECT_TRUE(row->GetComponent<ui::Button>()->interactable());
}

}  // namespace
}  // namespace virel::minigames::trail
