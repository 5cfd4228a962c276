/*
 * Fixes the order in which a frame runs its phases and what happens when components are added,
 * hidden, disabled, destroyed or throw in the middle of it. Recorder components and routines
 * append to one global trace, and a test compares that trace after Engine::Step. Tests often take
 * one step first and clear the trace, so that Start is out of the way. Order within a phase
 * follows creation, which lets the component created first change the others before their turn.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "tests/support/EngineTest.h"

namespace virel::engine {
namespace {

// Shared by the components and routines below; the fixture clears it before each test, and tests
// clear it again before the frame they want to look at.
std::vector<std::string> g_trace;

// Writes "tag.Method" for each lifecycle call, so one list shows the order across several
// components.
class Recorder : public Component {
    VIREL_COMPONENT("Test.Recorder")
public:
    explicit Recorder(std::string tag = "r") : tag_(std::move(tag)) {}
    // Runs after the Update entry is written, so the trace shows the update even if this function
    // throws or destroys something.
    std::function<void(Recorder&)> onUpdate;

protected:
    void Awake() override { g_trace.push_back(tag_ + ".Awake"); }
    void OnEnable() override { g_trace.push_back(tag_ + ".OnEnable"); }
    void Start() override { g_trace.push_back(tag_ + ".Start"); }
    void Update() override {
        g_trace.push_back(tag_ + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { g_trace.push_back(tag_ + ".LateUpdate"); }
    void OnDisable() override { g_trace.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { g_trace.push_back(tag_ + ".OnDestroy"); }

private:
    std::string tag_;
};

// The tag is taken by value because the coroutine goes on after the caller's argument is gone; the
// copy lives in the coroutine's own frame.
Routine TraceRoutine(std::string tag) {
    g_trace.push_back(tag + ".begin");
    co_await NextFrame{};
    g_trace.push_back(tag + ".next");
    co_await EndOfFrame{};
    g_trace.push_back(tag + ".eof");
}

class FrameLoopTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_trace.clear();
    }
};

TEST_F(FrameLoopTest, OneFrameRunsItsPhasesInOrder) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>("a");
    Engine::Step();  // Start + first Update
    g_trace.clear();

    // The body runs at once up to its first co_await, so "co.begin" is in the trace before the
    // frame starts.
    r->StartCoroutine(TraceRoutine("co"));
    MainThread::Post([] { g_trace.push_back("posted"); });
    // Clears itself to run just once. The destroy it asks for waits for the end of the frame, so
    // the routine's two later entries and LateUpdate still come before OnDisable and OnDestroy.
    r->onUpdate = [](Recorder& self) {
        self.onUpdate = nullptr;
        Destroy(&self);
    };
    Engine::Step();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"co.begin", "posted", "a.Update", "co.next", "a.LateUpdate",
                                                 "co.eof", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(FrameLoopTest, LifecycleOfAddedComponents) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>("a");
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));

    auto* hidden = GameObject::Create("h");
    hidden->SetActive(false);
    hidden->AddComponent<Recorder>("h");
    EXPECT_EQ(g_trace.size(), 2u) << "an inactive object's component waits to wake";

    g_trace.clear();
    go->GetComponent<Recorder>()->onUpdate = [](Recorder& self) {
        self.onUpdate = nullptr;
        self.gameObject().AddComponent<Recorder>("late");
    };
    Engine::Step();
    // The component added during Update wakes at once but starts only on the next frame.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Start", "a.Update", "late.Awake", "late.OnEnable",
                                                 "a.LateUpdate"}));
    g_trace.clear();
    // Waking happens inside this call and needs no step: the Awake held back when the component
    // was added comes now, followed by OnEnable.
    hidden->SetActive(true);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
    g_trace.clear();
    // Both outstanding Starts run before the first Update of the frame, and "a", which has already
    // started, gets no second one.
    Engine::Step();
    // Creation order: "h" was created before "late".
    EXPECT_EQ(g_trace, (std::vector<std::string>{"h.Start", "late.Start", "a.Update", "h.Update", "late.Update",
                                                 "a.LateUpdate", "h.LateUpdate", "late.LateUpdate"}));
}

TEST_F(FrameLoopTest, ShowingOrHidingDuringAFrameTakesEffectForLaterComponentsOfThatFrame) {
    // "a" comes first in creation order and changes the others before their turn.
    auto* a = GameObject::Create("a")->AddComponent<Recorder>("a");
    auto* parent = GameObject::Create("parent");
    // b sits below parent, so hiding parent must stop b although b's own object and enabled flag
    // are untouched.
    auto* child = GameObject::Create("child", &parent->transform());
    auto* b = child->AddComponent<Recorder>("b");
    auto* c = GameObject::Create("c")->AddComponent<Recorder>("c");
    Engine::Step();  // all started

    // "updated" lists the components that must still get Update in the frame in which "during"
    // makes its change.
    struct Case {
        const char* name;
        std::function<void()> before;  // between frames
        std::function<void()> during;  // in a's Update
        std::vector<std::string> updated;
    } cases[] = {
        {"parent hidden", nullptr, [&] { parent->SetActive(false); }, {"a.Update", "c.Update"}},
        {"parent shown again", [&] { parent->SetActive(false); }, [&] { parent->SetActive(true); },
         {"a.Update", "b.Update", "c.Update"}},
        {"disabled", nullptr, [&] { c->SetEnabled(false); }, {"a.Update", "b.Update"}},
        {"enabled again", [&] { c->SetEnabled(false); }, [&] { c->SetEnabled(true); },
         {"a.Update", "b.Update", "c.Update"}},
        {"enabled while hidden, then shown", [&] {
             // b is enabled while its parent is still hidden, so it becomes runnable only when
             // "during" shows the parent in the middle of the frame.
             b->SetEnabled(false);
             parent->SetActive(false);
             b->SetEnabled(true);
         },
         [&] { parent->SetActive(true); }, {"a.Update", "b.Update", "c.Update"}},
        // Last: b is gone after it.
        {"destroyed at once", nullptr, [&] { DestroyImmediate(b); }, {"a.Update", "c.Update"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Undoes what the previous case left behind. This touches b, which is why the case that
        // destroys b has to stay last.
        parent->SetActive(true);
        b->SetEnabled(true);
        c->SetEnabled(true);
        if (k.before) k.before();
        // a updates first, so the change lands before b and c have their turn.
        a->onUpdate = [&](Recorder&) { k.during(); };
        g_trace.clear();
        Engine::Step();
        // Keeps only the Update entries, since showing and hiding also add OnEnable and OnDisable.
        // The dot in ".Update" keeps "a.LateUpdate" out.
        std::vector<std::string> updated;
        for (const std::string& entry : g_trace)
            if (entry.ends_with(".Update")) updated.push_back(entry);
        EXPECT_EQ(updated, k.updated);
        a->onUpdate = nullptr;
    }
}

TEST_F(FrameLoopTest, DeactivatingStopsRoutinesButDisablingDoesNot) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>("a");
    int ticks = 0;
    // The counter comes in as a parameter, which the coroutine frame keeps, and not as a capture,
    // which would live in the lambda object.
    auto counter = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame{};
        }
    };
    r->StartCoroutine(counter(ticks));
    Engine::Step();
    // One tick when the routine was started and one in the frame.
    EXPECT_EQ(ticks, 2);
    r->SetEnabled(false);
    Engine::Step();
    EXPECT_EQ(ticks, 3);
    // Going inactive ends the routine for good: showing the object again does not resume it, so
    // three more frames leave the count at 3.
    go->SetActive(false);
    go->SetActive(true);
    Engine::RunFrames(3);
    EXPECT_EQ(ticks, 3);
}

TEST_F(FrameLoopTest, DestroyWhileIteratingTakesEffectAtTheEndOfTheFrame) {
    auto* first = GameObject::Create("first")->AddComponent<Recorder>("first");
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", &parent->transform());
    auto* second = parent->AddComponent<Recorder>("second");
    child->AddComponent<Recorder>("child");
    // Weak handles, which can still be asked after the objects are gone; the raw pointers must not
    // be used by then.
    Ref<Recorder> secondRef = second;
    Ref<GameObject> childRef = child;
    Engine::Step();
    g_trace.clear();

    // "first" was created first, so the destroy is requested before "second" and "child" have
    // updated, and they still run the whole frame.
    first->onUpdate = [parent](Recorder&) { Destroy(parent); };
    Engine::Step();
    // Still updated in the frame of the destroy, then disabled and destroyed, parents first.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"first.Update", "second.Update", "child.Update",
                                                 "first.LateUpdate", "second.LateUpdate", "child.LateUpdate",
                                                 "second.OnDisable", "child.OnDisable", "second.OnDestroy",
                                                 "child.OnDestroy"}));
    EXPECT_FALSE(secondRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(GameObject::Find("child"), nullptr);
    g_trace.clear();
    // The function holds a raw pointer to the parent, which no longer exists, so it must not run
    // again.
    first->onUpdate = nullptr;
    Engine::Step();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"first.Update", "first.LateUpdate"}));
}

TEST_F(FrameLoopTest, WeakHandleReadsAbsentOnlyAfterTheDestroyHappened) {
    auto* go = GameObject::Create("a");
    Ref<GameObject> ref = go;
    Ref<Component> comp = go->AddComponent<Recorder>();
    Destroy(go);
    EXPECT_TRUE(ref) << "destroy waits for the end of the frame";
    Engine::Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    EXPECT_EQ(ref.Get(), nullptr);

    auto* now = GameObject::Create("b");
    Ref<GameObject> nowRef = now;
    // No step is needed here: the handle is empty as soon as the call returns.
    DestroyImmediate(now);
    EXPECT_FALSE(nowRef);
}

TEST_F(FrameLoopTest, ThrowingUpdateIsLoggedAndOthersStillRun) {
    auto* a = GameObject::Create("a")->AddComponent<Recorder>("a");
    GameObject::Create("b")->AddComponent<Recorder>("b");
    a->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    Engine::Step();
    g_trace.clear();
    // Capture starts after the first frame, which already threw once, so exactly one exception is
    // expected. The trace also shows that "a" still gets LateUpdate after its Update threw.
    ScopedLogCapture log;
    Engine::Step();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
    ASSERT_EQ(log->Messages(LogType::Exception).size(), 1u);
    EXPECT_EQ(log->Messages(LogType::Exception)[0], "std::runtime_error: boom");
}

// Components that take only some of the frame methods, from their own type or a base.
class StartsOnly : public Component {
    VIREL_COMPONENT("Test.StartsOnly")
protected:
    void Start() override { g_trace.push_back("startsOnly.Start"); }
};
class LateOnly : public Component {
    VIREL_COMPONENT("Test.LateOnly")
protected:
    void LateUpdate() override { g_trace.push_back("lateOnly.LateUpdate"); }
};
class UpdatesInBase : public Component {
    VIREL_COMPONENT("Test.UpdatesInBase")
protected:
    // TypeName gives the name of the actual type, so the inherited method writes
    // "Test.InheritsUpdate.Update".
    void Update() override { g_trace.push_back(std::string(TypeName()) + ".Update"); }
};
class InheritsUpdate final : public UpdatesInBase {
    VIREL_COMPONENT("Test.InheritsUpdate")
};
// Has virtual methods, so as a first base it usually takes the front of the object and the
// Component part lies at an offset. A frame call that ignored the offset would use the wrong
// address.
class Handler {
public:
    virtual ~Handler() = default;
    virtual void Handle() {}
};
// The component is not the first base here.
class HandlerFirst final : public Handler, public Component {
    VIREL_COMPONENT("Test.HandlerFirst")
protected:
    void Update() override { g_trace.push_back("handlerFirst.Update"); }
};

TEST_F(FrameLoopTest, EachComponentGetsTheFrameMethodsItsTypeHasWhereverItHasThem) {
    auto* go = GameObject::Create("a");
    go->AddComponent<StartsOnly>();
    go->AddComponent<LateOnly>();
    go->AddComponent<InheritsUpdate>();
    go->AddComponent<HandlerFirst>();
    Engine::Step();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"startsOnly.Start", "Test.InheritsUpdate.Update",
                                                 "handlerFirst.Update", "lateOnly.LateUpdate"}));

    // Components that were never runnable still start once they are, however they became so.
    auto* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    hidden->AddComponent<StartsOnly>();
    // Awake on an active object but disabled before any frame, so it misses Start for another
    // reason than the hidden one.
    auto* disabled = GameObject::Create("disabled")->AddComponent<StartsOnly>();
    disabled->SetEnabled(false);
    g_trace.clear();
    Engine::Step();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"Test.InheritsUpdate.Update", "handlerFirst.Update",
                                                 "lateOnly.LateUpdate"}));
    hidden->SetActive(true);
    g_trace.clear();
    Engine::Step();
    // Only the front is checked: the late Start has to come ahead of the updates, which follow as
    // before.
    EXPECT_EQ(g_trace.front(), "startsOnly.Start");
    disabled->SetEnabled(true);
    g_trace.clear();
    Engine::Step();
    EXPECT_EQ(g_trace.front(), "startsOnly.Start");
    g_trace.clear();
    // One more frame shows that neither late starter is started a second time.
    Engine::Step();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"Test.InheritsUpdate.Update", "handlerFirst.Update",
                                                 "lateOnly.LateUpdate"}));
}

struct Listener : Component {
    VIREL_COMPONENT("Test.Listener")
public:
    std::vector<std::string> seen;

protected:
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
    void OnApplicationQuit() override { seen.push_back("quit"); }
};

TEST_F(FrameLoopTest, ApplicationEventsReachActiveComponents) {
    auto* active = GameObject::Create("a")->AddComponent<Listener>();
    auto* inactiveObject = GameObject::Create("b");
    auto* inactive = inactiveObject->AddComponent<Listener>();
    // Hidden only after its component was added, so the component is awake but inactive: it misses
    // pause and focus and still gets quit.
    inactiveObject->SetActive(false);
    int quitting = 0;
    Application::Quitting.Add([&] { ++quitting; });

    Engine::SendPause(true);
    Engine::SendFocus(false);
    Engine::QuitNow();
    // A second quit must do nothing: "quit" appears once per listener and Quitting is raised once.
    Engine::QuitNow();
    EXPECT_EQ(active->seen, (std::vector<std::string>{"pause", "blur", "quit"}));
    EXPECT_EQ(inactive->seen, (std::vector<std::string>{"quit"}));
    EXPECT_EQ(quitting, 1);
    EXPECT_TRUE(Application::IsPaused());
}

}  // namespace
}  // namespace virel::engine
