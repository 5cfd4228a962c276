// Polled input and the input module, driven by injected input on the virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "tests/platform/ui/UiTest.h"

namespace virel::input {
namespace {

using engine::Application;
using engine::Engine;
using engine::RuntimePlatform;

// What a component polls in its Update, one line per frame.
struct Polled {
    std::vector<Touch> touches;
    // State and edges of button 0: held lasts from the press until the frame before the release,
    // down and up are true for one frame each. In the release frame up is true and held already
    // false.
    bool held = false, down = false, up = false;
    Vector2 mouse;
    // The click count at the moment of this Update, which shows whether the click handler ran
    // before or after it within the same frame.
    int clicksSoFar = 0;
};

class Poller final : public engine::Component {
    VIREL_COMPONENT("Test.Poller")
public:
    // One entry per Update, so after a clear the index is the number of frames since then, and
    // tests can address a frame directly.
    std::vector<Polled> frames;
    // Stays null until AddButton points it at the fixture's counter; up to then frames record 0
    // clicks.
    const int* clicks = nullptr;

protected:
    void Update() override {
        frames.push_back({Input::Touches(), Input::GetMouseButton(0), Input::GetMouseButtonDown(0),
                          Input::GetMouseButtonUp(0), Input::MousePosition(), clicks ? *clicks : 0});
    }
};

// Records the button and press position of the pointer events it gets.
class PressRecorder final : public engine::Component, public ui::PointerDownHandler, public ui::PointerUpHandler,
                            public ui::PointerClickHandler {
    VIREL_COMPONENT("Test.PressRecorder")
public:
    // Keeps the press position, not the current one, so an event that comes after a move still
    // tells where its press began.
    struct Seen {
        std::string what;
        ui::InputButton button;
        Vector2 pressPosition;
    };
    std::vector<Seen> seen;
    void OnPointerDown(ui::PointerEventData& d) override { seen.push_back({"down", d.button, d.pressPosition}); }
    void OnPointerUp(ui::PointerEventData& d) override { seen.push_back({"up", d.button, d.pressPosition}); }
    void OnPointerClick(ui::PointerEventData& d) override { seen.push_back({"click", d.button, d.pressPosition}); }
};

class InputTest : public ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        poller = engine::GameObject::Create("Poller")->AddComponent<Poller>();
        Engine::Step();  // started
        // Drops what was polled while starting, so that frames[0] is the first frame after a test
        // injects its input.
        poller->frames.clear();
    }

    // A 100 x 100 button centred at (200, 400) that counts its clicks.
    ui::Button* AddButton() {
        ui::RectTransform* r = Node("Button");
        // With anchors and pivot at zero, anchoredPosition is the corner with the smallest
        // coordinates: 150 + 100 / 2 = 200 across and 350 + 100 / 2 = 400 up.
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        r->anchoredPosition = {150, 350};
        r->sizeDelta = {100, 100};
        r->gameObject().AddComponent<ui::Image>();
        auto* button = r->gameObject().AddComponent<ui::Button>();
        button->onClick.Add([this] { ++clicks; });
        poller->clicks = &clicks;
        // Lays the button out without running a frame, so the poller's list stays empty and frame
        // counts still start at the injected input.
        ui::Canvas::ForceUpdateCanvases();
        return button;
    }

    // Joins the phases of one finger over the recorded frames, oldest first. Frames without that
    // finger add nothing, so a gap does not show in the result; tests that care about gaps look at
    // the frames themselves.
    std::vector<TouchPhase> PhasesOfFinger(int fingerId) const {
        std::vector<TouchPhase> phases;
        for (const Polled& f : poller->frames)
            for (const Touch& t : f.touches)
                if (t.fingerId == fingerId) phases.push_back(t.phase);
        return phases;
    }

    Poller* poller = nullptr;
    int clicks = 0;
};

TEST_F(InputTest, ASwipeIsOneFingersBeganMovesAndEndedWithThePrimaryButtonOnAPhone) {
    const Vector2 from{100, 200}, to{400, 260};
    InputInjection::Swipe(from, to, 0.1);
    EXPECT_TRUE(Input::Touches().empty()) << "nothing is current before the next frame";
    // The swipe needs seven frames; the rest are idle, which gives frames[7] to show that the
    // touch is gone after Ended.
    Engine::RunFrames(10);
    EXPECT_FALSE(InputInjection::Pending());

    // Down, then a move in each frame until 0.1 s after the down (six frames of 1/60 s), up at the end.
    using P = TouchPhase;
    EXPECT_EQ(PhasesOfFinger(0), (std::vector<P>{P::Began, P::Moved, P::Moved, P::Moved, P::Moved, P::Moved, P::Ended}));
    ASSERT_GE(poller->frames.size(), 8u);
    Vector2 sum;
    for (size_t i = 0; i < 7; ++i) {
        const Polled& f = poller->frames[i];
        ASSERT_EQ(f.touches.size(), 1u) << i;
        const Touch& t = f.touches[0];
        EXPECT_EQ(t.fingerId, 0);
        if (i > 0) {
            EXPECT_GT(t.position.x, poller->frames[i - 1].touches[0].position.x) << i;
        }
        // The deltas have to add up to the whole way, (300, 60), so that code that scrolls by
        // deltas ends where the finger does, with no step lost or counted twice.
        sum += t.deltaPosition;
        EXPECT_EQ(f.mouse, t.position) << "the first touch is the pointer";
        EXPECT_EQ(f.down, i == 0);
        EXPECT_EQ(f.held, i < 6);
        EXPECT_EQ(f.up, i == 6);
    }
    EXPECT_EQ(poller->frames[0].touches[0].position, from);
    EXPECT_EQ(poller->frames[6].touches[0].position, to);
    // Frame 3 is three of six intervals after the down, so the finger is halfway, at (250, 230).
    EXPECT_EQ(poller->frames[3].touches[0].position, Vector2::Lerp(from, to, 0.5f));
    EXPECT_EQ(sum, to - from);
    EXPECT_TRUE(poller->frames[7].touches.empty());
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, OnlyAPhonesFirstTouchDrivesThePrimaryButton) {
    struct Case {
        RuntimePlatform platform;
        bool drives;
    };
    for (const Case c : {Case{RuntimePlatform::Android, true}, Case{RuntimePlatform::IPhonePlayer, true},
                         Case{RuntimePlatform::WindowsPlayer, false}, Case{RuntimePlatform::OSXPlayer, false}}) {
        SCOPED_TRACE(engine::RuntimePlatformName(c.platform));
        Application::SetPlatform(c.platform);
        poller->frames.clear();
        // Read anew for each case, since the phone cases have moved the pointer. On a desktop
        // platform it has to stay at this value through all the touches.
        const Vector2 before = Input::MousePosition();
        InputInjection::TouchDown(0, {10, 20});
        InputInjection::TouchDown(1, {30, 40});  // a second finger neither presses nor moves the pointer
        // This is finger 1's second change, so it waits for the second frame, where finger 0's
        // release joins it. Finger 1's release is its third change and waits for the third frame.
        InputInjection::TouchMove(1, {35, 45});
        InputInjection::TouchUp(0, {12, 22});
        InputInjection::TouchUp(1, {36, 46});
        Engine::RunFrames(4);
        // Frames: both down; finger 0 up while finger 1 moves; finger 1 up; nothing.
        ASSERT_EQ(poller->frames.size(), 4u);
        const auto& f = poller->frames;
        EXPECT_EQ(f[0].touches.size(), 2u);
        EXPECT_EQ(f[0].down && f[0].held, c.drives);
        EXPECT_EQ(f[0].mouse, c.drives ? Vector2(10, 20) : before);
        EXPECT_EQ(f[1].up, c.drives);
        EXPECT_FALSE(f[1].held);
        EXPECT_EQ(f[1].mouse, c.drives ? Vector2(12, 22) : before) << "finger 1 moved, not the pointer";
        EXPECT_EQ(f[2].touches.size(), 1u);
        // Finger 1 does not inherit the primary button when finger 0 lifts: it is still the only
        // touch here, yet there is no press, hold or release.
        EXPECT_FALSE(f[2].held || f[2].down || f[2].up);
        EXPECT_EQ(f[2].mouse, f[1].mouse);
        EXPECT_TRUE(f[3].touches.empty());
    }
}

TEST_F(InputTest, QueuedInputBecomesCurrentOneChangePerTargetAndFrameInOrder) {
    // A frame takes events from the front until one would change a target a second time, and then
    // leaves that one and all behind it. Frame 1 takes only the down, as the move is for the same
    // finger. Frame 2 takes the move, the key and the button and stops at the touch's end. Frame 3
    // takes the rest.
    InputInjection::TouchDown(3, {50, 50});
    InputInjection::TouchMove(3, {60, 50});
    InputInjection::KeyDown(KeyCode::Space);  // behind the move, so it waits with it
    InputInjection::MouseDown(1);
    InputInjection::TouchUp(3, {60, 50});
    InputInjection::KeyUp(KeyCode::Space);
    InputInjection::MouseUp(1);
    InputInjection::Scroll({0, 2});
    // Scrolls are the exception: two in one frame do not wait for each other but add up, so the
    // third frame reads a wheel of 0, 2 + 1 = 3.
    InputInjection::Scroll({0, 1});

    struct Frame {
        std::vector<TouchPhase> phases;
        // Down, held and up for the key, then for the button. The rows of expected are filled by
        // position, so a change of this order has to be made there as well.
        bool keyDown, key, keyUp, buttonDown, button, buttonUp;
        Vector2 wheel;
    };
    using P = TouchPhase;
    const std::vector<Frame> expected = {
        {{P::Began}, false, false, false, false, false, false, {}},
        {{P::Moved}, true, true, false, true, true, false, {}},
        {{P::Ended}, false, false, true, false, false, true, {0, 3}},
        {{}, false, false, false, false, false, false, {}},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        Engine::Step();
        const Frame& e = expected[i];
        std::vector<TouchPhase> phases;
        for (const Touch& t : Input::Touches()) phases.push_back(t.phase);
        EXPECT_EQ(phases, e.phases);
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), e.keyDown);
        EXPECT_EQ(Input::GetKey(KeyCode::Space), e.key);
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), e.keyUp);
        EXPECT_EQ(Input::GetMouseButtonDown(1), e.buttonDown);
        EXPECT_EQ(Input::GetMouseButton(1), e.button);
        EXPECT_EQ(Input::GetMouseButtonUp(1), e.buttonUp);
        EXPECT_EQ(Input::MouseScrollDelta(), e.wheel);
    }
    EXPECT_FALSE(InputInjection::Pending());
    // The touch is gone by the fourth frame, so index 0 is past the end and throws, whereas a
    // button number that was not used simply reads as not held.
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
    EXPECT_FALSE(Input::GetMouseButton(3));
}

TEST_F(InputTest, EventsThatDoNotFitTheStateAreDropped) {
    InputInjection::TouchMove(0, {1, 1});  // not down
    InputInjection::TouchUp(1, {1, 1});    // not down
    InputInjection::TouchDown(2, {5, 5});
    // Although dropped, this down takes finger 2's turn in the second frame. That is why the
    // finger is Stationary there and the cancel comes in the third.
    InputInjection::TouchDown(2, {9, 9});  // already down
    InputInjection::TouchCancel(2);
    InputInjection::KeyUp(KeyCode::Return);  // not held
    Engine::RunFrames(3);
    using P = TouchPhase;
    EXPECT_EQ(PhasesOfFinger(2), (std::vector<P>{P::Began, P::Stationary, P::Canceled}));
    EXPECT_EQ(PhasesOfFinger(0).size() + PhasesOfFinger(1).size(), 0u);
    // at(0) would throw on a frame without touches, so this also checks that the finger is there
    // in all three frames. (9, 9) never shows, and the cancel keeps the last position.
    for (const Polled& f : poller->frames) EXPECT_EQ(f.touches.at(0).position, (Vector2{5, 5}));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Return));
}

TEST_F(InputTest, ATapReachesTheButtonsClickHandlerInTheFrameReadersSeeItEnd) {
    AddButton();
    InputInjection::Tap({200, 400});
    // A tap takes two frames, the down and then the up, and the click belongs to the up.
    Engine::Step();
    EXPECT_EQ(clicks, 0);
    Engine::Step();
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(poller->frames.size(), 2u);
    ASSERT_EQ(poller->frames[1].touches.size(), 1u);
    EXPECT_EQ(poller->frames[1].touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(poller->frames[1].clicksSoFar, 1) << "the event system gets the input before Update";
    Engine::RunFrames(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, PointerInputReachesTheEventSystemOncePerPlatform) {
    struct Case {
        const char* name;
        RuntimePlatform platform;
        std::function<void()> inject;
        int clicks;
    };
    // The press and the release change the same button, so they need two frames; the move comes
    // first so that the press lands on the button.
    const auto mouseClick = [] {
        InputInjection::MouseMove({200, 400});
        InputInjection::MouseDown(0);
        InputInjection::MouseUp(0);
    };
    // The button covers 150 to 250 across and 350 to 450 up. The swipe starts on it but lets go at
    // (380, 700), and a release outside makes no click.
    const Case cases[] = {
        {"tap on a phone", RuntimePlatform::Android, [] { InputInjection::Tap({200, 400}); }, 1},
        // The tap presses touch 0 and the primary button; the event system gets one of them.
        {"tap on a desktop", RuntimePlatform::WindowsPlayer, [] { InputInjection::Tap({200, 400}); }, 1},
        {"mouse click on a desktop", RuntimePlatform::LinuxPlayer, mouseClick, 1},
        // A phone's pointer is its first touch; the mouse alone reaches no handler.
        {"mouse click on a phone", RuntimePlatform::Android, mouseClick, 0},
        {"tap beside the button", RuntimePlatform::Android, [] { InputInjection::Tap({20, 40}); }, 0},
        {"swipe off the button", RuntimePlatform::Android,
         [] { InputInjection::Swipe({200, 400}, {380, 700}, 0.1); }, 0},
    };
    AddButton();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application::SetPlatform(c.platform);
        // The handler counts into the fixture's member for the whole test, so each case has to
        // start from zero.
        clicks = 0;
        c.inject();
        Engine::RunFrames(10);
        EXPECT_EQ(clicks, c.clicks);
        InputInjection::MouseMove({0, 0});  // leave the button for the next case
        Engine::Step();
    }
}

TEST_F(InputTest, TheMousePressesWithTheButtonThatWentDownFirstAndKeepsWhereItWentDown) {
    Application::SetPlatform(RuntimePlatform::LinuxPlayer);
    AddButton();
    // Sits on the same object as the button, so both get the same pointer events and the recorder
    // shows what the button chose not to answer.
    auto* recorder = engine::GameObject::Find("Button")->AddComponent<PressRecorder>();
    // The other toolkits' receivers know the primary button only.
    struct Downs final : PointerReceiver {
        int downs = 0;
        void OnPointerDown(int, Vector2) override { ++downs; }
        void OnPointerMove(int, Vector2) override {}
        void OnPointerUp(int, Vector2) override {}
    } receiver;
    AddPointerReceiver(&receiver);
    const std::function<void()> steps[] = {
        [] { InputInjection::MouseMove({180, 380}); },
        [] { InputInjection::MouseDown(1); },
        [] { InputInjection::MouseDown(0); },  // while the right button holds the press: no press of its own
        [] { InputInjection::MouseMove({210, 410}); },
        [] { InputInjection::MouseUp(0); },
        [] { InputInjection::MouseUp(1); },
        [] { InputInjection::MouseDown(2); },
        [] { InputInjection::MouseUp(2); },
    };
    for (const auto& step : steps) {
        step();
        // Two frames per step let a change take effect before the next one is queued, so the order
        // of steps is also the order of events.
        Engine::RunFrames(2);
    }
    // Two presses of three events each, right and then middle. The left button's down and up fall
    // inside the right button's press and add nothing.
    ASSERT_EQ(recorder->seen.size(), 6u);
    const char* what[] = {"down", "up", "click", "down", "up", "click"};
    const ui::InputButton button[] = {ui::InputButton::Right, ui::InputButton::Right, ui::InputButton::Right,
                                      ui::InputButton::Middle, ui::InputButton::Middle, ui::InputButton::Middle};
    // The right press keeps (180, 380) although the pointer moved on before the release; the
    // middle press starts where the pointer then stands.
    const Vector2 at[] = {{180, 380}, {180, 380}, {180, 380}, {210, 410}, {210, 410}, {210, 410}};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorder->seen[i].what, what[i]);
        EXPECT_EQ(recorder->seen[i].button, button[i]);
        EXPECT_EQ(recorder->seen[i].pressPosition, at[i]);
    }
    EXPECT_EQ(clicks, 0) << "a button answers the left button only";
    // The left press cannot count here either, because the right button held the pointer when it
    // came.
    EXPECT_EQ(receiver.downs, 0);
    RemovePointerReceiver(&receiver);
}

}  // namespace
}  // namespace virel::input
