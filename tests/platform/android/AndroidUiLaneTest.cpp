/*
 * Exercises the simulated Android UI thread: work is posted to a lane, runs on a thread of its
 * own, and is drained either by an engine frame or by an explicit Drain(). Window and view calls
 * made through the Java bridge are recorded, together with how many came from outside that lane.
 * The tests read results written by lane work without locks, which relies on Step() and Drain()
 * returning only after the work has finished.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/android/AndroidSystem.h"
#include "platform/android/AndroidUiThread.h"
#include "platform/android/AndroidWindow.h"
#include "platform/engine/Engine.h"
#include "tests/support/EngineTest.h"

namespace virel::android {
namespace {

class AndroidUiLaneTest : public testing::EngineTest {};

// Wraps a C++ function as a java.lang.Runnable. The body is moved into the "run" callback, and the
// empty value returned stands for Java's void.
class Runnable final : public JavaProxy {
public:
    explicit Runnable(std::function<void()> body) : JavaProxy("java.lang.Runnable") {
        BindCallback("run", [body = std::move(body)](const JavaArgs&) -> JavaValue {
            body();
            return {};
        });
    }
};

TEST_F(AndroidUiLaneTest, RunOnUiThreadRunsOnTheLaneThreadWhenTheNextFrameStarts) {
    std::atomic<int> runs = 0;
    std::atomic<bool> onLane = false;
    // A plain variable written on the lane thread and read here only after Step() has returned.
    std::thread::id ranOn;
    Runnable runnable([&] {
        ranOn = std::this_thread::get_id();
        onLane = AndroidUiThread::IsUiThread();
        ++runs;
    });
    // The proxy is a local that lives to the end of the test. It must outlast the frame, since a
    // reference to a destroyed proxy does nothing when called.
    AndroidSystem::CurrentActivity().Call("runOnUiThread", runnable);
    EXPECT_EQ(runs, 0) << "posting does not run it";
    EXPECT_EQ(AndroidUiThread::PendingCount(), 1u);

    engine::Engine::Step(1.0 / 60);
    EXPECT_EQ(runs, 1) << "the frame start drains the lane";
    EXPECT_TRUE(onLane);
    EXPECT_NE(ranOn, std::this_thread::get_id()) << "never on the main thread";
    EXPECT_FALSE(AndroidUiThread::IsUiThread());
}

TEST_F(AndroidUiLaneTest, DrainRunsWhatWasPostedBeforeItAndLaterPostsWaitForTheNextDrain) {
    std::vector<int> order;
    AndroidUiThread::Post([&] {
        order.push_back(1);
        // Posted from inside a running drain, so it must wait. If the same drain picked it up, the
        // first count would be 4 and the order would already include 3.
        AndroidUiThread::Post([&] { order.push_back(3); });
    });
    AndroidUiThread::Post([] { throw std::runtime_error("lane work failed"); });
    AndroidUiThread::Post([&] { order.push_back(2); });
    // The count includes the action that threw: three were posted before the drain and three were
    // run.
    EXPECT_EQ(AndroidUiThread::Drain(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2})) << "a throwing action does not stop the others";
    EXPECT_EQ(AndroidUiThread::Drain(), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(AndroidUiThread::Drain(), 0u);
}

TEST_F(AndroidUiLaneTest, WindowDecorViewAndTaggedViewRecordTheirCallsOnTheLane) {
    // The whole sequence runs as one lane action, so its calls are made on the UI thread. The
    // expectation inside it runs there too.
    AndroidUiThread::Post([] {
        auto activity = AndroidSystem::CurrentActivity();
        auto window = activity.Call<JavaObject>("getWindow");
        window.Call("clearFlags", int32_t(0x0C000400));
        window.Call("setStatusBarColor", int32_t(0xFFFAFBFD));
        auto decor = window.Call<JavaObject>("getDecorView");
        auto insets = decor.Call<JavaObject>("getRootWindowInsets");
        int32_t type = JavaClass("android.view.WindowInsets$Type").CallStatic<int32_t>("statusBars");
        int32_t top = insets.Call<JavaObject>("getInsets", type).Get<int32_t>("top");
        auto view = JavaObject::New("android.view.View", activity);
        view.Call("setTag", "virel_status_bar_background");
        auto params = JavaObject::New("android.widget.FrameLayout$LayoutParams", int32_t(-1), top);
        params.Set("gravity", int32_t(48));
        // The parameters go in with the view and are held by it from then on; their height starts
        // as the status bar inset.
        decor.Call("addView", view, params);
        view.Call("setBackgroundColor", int32_t(0xFFFAFBFD));
        auto found = decor.Call<JavaObject>("findViewWithTag", "virel_status_bar_background");
        // Changes the held parameters after the view was added. The height checked later is
        // therefore 80, not the inset passed at first.
        found.Call<JavaObject>("getLayoutParams").Set("height", int32_t(80));
        auto resources = activity.Call<JavaObject>("getResources");
        // The resource is found by name first, and the id that comes back is then used to read its
        // size in pixels.
        int32_t id = resources.Call<int32_t>("getIdentifier", "status_bar_height", "dimen", "android");
        EXPECT_EQ(resources.Call<int32_t>("getDimensionPixelSize", id), 72);
        window.Call<JavaObject>("getInsetsController").Call("setSystemBarsAppearance", int32_t(24), int32_t(24));
    });
    AndroidUiThread::Drain();

    auto state = AndroidWindow::State();
    EXPECT_EQ(state.callsOffUiThread, 0);
    // Stops the test before the entries are indexed if too few calls were recorded.
    ASSERT_GE(state.calls.size(), 3u);
    // The record prints hex without padding, so the literal's leading zero is gone.
    EXPECT_EQ(state.calls[0], "Window.clearFlags(0xC000400)");
    EXPECT_EQ(state.calls[1], "Window.setStatusBarColor(0xFFFAFBFD)");
    EXPECT_EQ(state.statusBarColor, int32_t(0xFFFAFBFD));
    EXPECT_EQ(state.systemBarsAppearance, 24);
    auto view = AndroidWindow::ViewWithTag("virel_status_bar_background");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->width, -1);
    EXPECT_EQ(view->height, 80) << "the view reads the layout parameters it holds";
    EXPECT_EQ(view->gravity, 48);
    EXPECT_EQ(view->backgroundColor, int32_t(0xFFFAFBFD));
}

TEST_F(AndroidUiLaneTest, ScriptedPhoneWithoutInsetsOrResourceAnswersNull) {
    AndroidWindowFacts facts;
    facts.rootInsetsAvailable = false;
    // Resource id 0 is how the lookup by name reports that nothing was found.
    facts.statusBarHeightResource = 0;
    AndroidWindow::SetFacts(facts);
    // Called straight from the test, not posted, so these calls are made on the main thread on
    // purpose. getWindow and getResources are made there as well but don't add to the count of 3.
    auto activity = AndroidSystem::CurrentActivity();
    auto decor = activity.Call<JavaObject>("getWindow").Call<JavaObject>("getDecorView");
    EXPECT_FALSE(decor.Call<JavaObject>("getRootWindowInsets"));
    auto resources = activity.Call<JavaObject>("getResources");
    EXPECT_EQ(resources.Call<int32_t>("getIdentifier", "status_bar_height", "dimen", "android"), 0);
    EXPECT_EQ(AndroidWindow::State().callsOffUiThread, 3) << "getDecorView, getRootWindowInsets and getIdentifier came from the main thread";
}

}  // namespace
}  // namespace virel::android
