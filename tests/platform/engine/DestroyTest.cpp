// Destroying objects and components: requests made stale by an earlier destroy, destroys requested
// while destroying, the frame's component order across destroys, and the routines of what is
// destroyed. (The cost of destroying many objects is measured by bench/engine_tick.)
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "tests/support/EngineTest.h"

namespace virel::engine {
namespace {

// Writes "<name>" for each Update and "~<name>" for OnDestroy into the shared journal.
class Probe : public Component {
    VIREL_COMPONENT("Test.DestroyProbe")
public:
    std::string name;
    std::vector<std::string>* journal = nullptr;
    std::function<void()> onDestroy;

protected:
    void Update() override { journal->push_back(name); }
    void OnDestroy() override {
        journal->push_back("~" + name);
        if (onDestroy) onDestroy();
    }
};

Routine CountFrames(int& frames) {
    for (;;) {
        co_await NextFrame{};
        ++frames;
    }
}

class DestroyTest : public testing::EngineTest {
protected:
    Probe* Add(const std::string& name, Transform* parent = nullptr) {
        auto* probe = GameObject::Create(name, parent)->AddComponent<Probe>();
        probe->name = name;
        probe->journal = &journal;
        return probe;
    }
    // The journal of one frame.
    std::vector<std::string> Frame() {
        journal.clear();
        Engine::Step();
        return journal;
    }
    std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

TEST_F(DestroyTest, LaterDestroysFindTheirPlaceAfterEarlierOnesClosedTheGaps) {
    Probe* a = Add("a");
    Add("b");
    Probe* c = Add("c");
    Probe* d = Add("d");
    EXPECT_EQ(Frame(), (Lines{"a", "b", "c", "d"}));
    Destroy(&a->gameObject());
    EXPECT_EQ(Frame(), (Lines{"a", "b", "c", "d", "~a"}));
    // The survivors moved up in the frame's list; destroying c must take c, not what is now in its old place.
    Destroy(c);
    EXPECT_EQ(Frame(), (Lines{"b", "c", "d", "~c"}));
    Add("e");
    DestroyImmediate(&d->gameObject());
    EXPECT_EQ(Frame(), (Lines{"b", "e"}));
}

TEST_F(DestroyTest, RequestsForWhatIsAlreadyGoneAreSkipped) {
    Probe* parent = Add("parent");
    Probe* child = Add("child", &parent->gameObject().transform());
    Probe* other = Add("other");
    Probe* late = Add("late");
    // The child is requested after its parent, whose subtree takes it first; the other object is
    // requested and then destroyed at once; late's component and then its object are requested.
    Destroy(&parent->gameObject());
    Destroy(&child->gameObject());
    Destroy(&other->gameObject());
    DestroyImmediate(&other->gameObject());
    EXPECT_EQ(journal, Lines{"~other"});
    Destroy(late);
    Destroy(&late->gameObject());
    EXPECT_EQ(Frame(), (Lines{"parent", "child", "late", "~parent", "~child", "~late"}));
    EXPECT_EQ(Frame(), Lines{});
}

TEST_F(DestroyTest, DestroysRequestedWhileDestroyingHappenInTheSamePass) {
    Probe* first = Add("first");
    Probe* second = Add("second");
    Probe* third = Add("third");
    first->onDestroy = [&] {
        Destroy(third);
        Destroy(&second->gameObject());
    };
    Destroy(&first->gameObject());
    EXPECT_EQ(Frame(), (Lines{"first", "second", "third", "~first", "~second", "~third"}));
    EXPECT_EQ(Frame(), Lines{});
}

TEST_F(DestroyTest, OnlyTheRoutinesOfWhatIsDestroyedStop) {
    Probe* doomed = Add("doomed");
    Probe* keeper = Add("keeper");
    int doomedFrames = 0, keeperFrames = 0, startedInOnDestroy = 0;
    doomed->StartCoroutine(CountFrames(doomedFrames));
    doomed->StartCoroutine(CountFrames(doomedFrames));
    keeper->StartCoroutine(CountFrames(keeperFrames));
    doomed->onDestroy = [&] { doomed->StartCoroutine(CountFrames(startedInOnDestroy)); };
    Frame();
    EXPECT_EQ(doomedFrames, 2);
    EXPECT_EQ(keeperFrames, 1);
    Destroy(&doomed->gameObject());
    Frame();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(doomedFrames, 4) << "both ran in the frame of the destroy, then stopped";
    EXPECT_EQ(startedInOnDestroy, 0);
    EXPECT_EQ(keeperFrames, 5);
    // A new component (perhaps at the freed address) starts and stops its own routines only.
    Probe* next = Add("next");
    int nextFrames = 0;
    next->StartCoroutine(CountFrames(nextFrames));
    Frame();
    next->StopAllCoroutines();
    Frame();
    EXPECT_EQ(nextFrames, 1);
    EXPECT_EQ(keeperFrames, 7);
}

}  // namespace
}  // namespace virel::engine
