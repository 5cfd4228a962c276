/*
 * Exercises listener lists that can change, lose an owner or throw while they are being raised,
 * and the handles that take a listener off again. A raise calls its listeners before it returns,
 * so each test raises and then compares a counter or a list of strings that the listeners filled.
 * Where a component owns the listener, Engine::Step has to run before the owner is really gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "tests/support/EngineTest.h"

namespace virel::engine {
namespace {

class Owner : public Component {
    VIREL_COMPONENT("Test.Owner")
};

// The tests raise Changed through these two methods: Fire logs a listener's exception and goes on
// to the next listener, while FireUnchecked lets the exception out to the caller.
class Raiser {
public:
    Callback<Raiser, int> Changed;
    void Fire(int v) { Changed.Raise(v); }
    void FireUnchecked(int v) { Changed.RaiseUnchecked(v); }
};

class EventTest : public testing::EngineTest {};

TEST_F(EventTest, AddAndRemoveDuringARaiseAffectOnlyLaterRaises) {
    Event<int> event;
    std::vector<std::string> seen;
    // Declared ahead of the first listener so that its lambda can capture it by reference; the
    // real id is stored before the first raise.
    ListenerId second = 0;
    event.Add([&](int v) {
        seen.push_back("first " + std::to_string(v));
        event.Remove(second);
        event.Add([&](int w) { seen.push_back("added " + std::to_string(w)); });
    });
    second = event.Add([&](int v) { seen.push_back("second " + std::to_string(v)); });
    event.Raise(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"first 1", "second 1"}));
    seen.clear();
    event.Raise(2);
    // The listener added in the first raise runs now, while the one added in this raise waits for
    // a third.
    EXPECT_EQ(seen, (std::vector<std::string>{"first 2", "added 2"}));
}

TEST_F(EventTest, ListenerOfADestroyedComponentIsNeverCalled) {
    Event<> event;
    auto* owner = GameObject::Create("o")->AddComponent<Owner>();
    int calls = 0;
    event.Add(*owner, [&] { ++calls; });
    event.Raise();
    Destroy(owner);
    event.Raise();
    EXPECT_EQ(calls, 2) << "destroy waits for the end of the frame";
    Engine::Step();
    // The step has ended the frame and destroyed the owner, so this raise finds no one to call.
    event.Raise();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(event.Count(), 0u);
}

TEST_F(EventTest, ThrowingListenerIsLoggedUnlessTheRaiserAsksForIt) {
    Raiser raiser;
    std::vector<int> seen;
    raiser.Changed.Add([](int) { throw std::runtime_error("listener failed"); });
    raiser.Changed.Add([&](int v) { seen.push_back(v); });
    {
        ScopedLogCapture log;
        raiser.Fire(5);
        EXPECT_EQ(seen, std::vector<int>{5});
        EXPECT_EQ(log->Messages(LogType::Exception), std::vector<std::string>{"std::runtime_error: listener failed"});
    }
    EXPECT_THROW(raiser.FireUnchecked(6), std::runtime_error);
    EXPECT_EQ(seen, std::vector<int>{5}) << "the listeners behind the throwing one are skipped";
}

TEST_F(EventTest, RemoveIgnoresUnknownIds) {
    Event<> event;
    int calls = 0;
    ListenerId id = event.Add([&] { ++calls; });
    // Neither id was handed out here, so the raise that follows must still reach the listener.
    event.Remove(0);
    event.Remove(id + 1000);
    event.Raise();
    event.Remove(id);
    event.Raise();
    EXPECT_EQ(calls, 1);
}

TEST_F(EventTest, SubscriptionRemovesItsListenerWhenResetMovedOverOrDestroyed) {
    Event<int> event;
    std::vector<std::string> seen;
    auto listen = [&](const char* name) { return [&seen, name](int v) { seen.push_back(name + std::to_string(v)); }; };
    Subscription kept = event.Subscribe(listen("kept "));
    Subscription reset = event.Subscribe(listen("reset "));
    Subscription overwritten = event.Subscribe(listen("overwritten "));
    {
        Subscription scoped = event.Subscribe(listen("scoped "));
        event.Raise(1);
    }
    reset.Reset();
    // The new listener is subscribed first; the move assignment then removes the one held before.
    overwritten = event.Subscribe(listen("replacement "));
    // The listener keeps its place in the list when its handle moves, so "kept 2" still comes
    // before "replacement 2".
    Subscription moved = std::move(kept);
    EXPECT_FALSE(kept);
    EXPECT_TRUE(moved);
    event.Raise(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"kept 1", "reset 1", "overwritten 1", "scoped 1", "kept 2",
                                              "replacement 2"}));
    EXPECT_EQ(event.Count(), 2u);
}

TEST_F(EventTest, SubscriptionsMayOutliveTheirList) {
    SubscriptionGroup group;
    Subscription single;
    {
        Raiser raiser;
        group.Add(raiser.Changed.Subscribe([](int) {}));
        single = raiser.Changed.Subscribe([](int) {});
        EXPECT_TRUE(single);
    }
    // The raiser took its list with it, so the handle reads as empty, and Reset and Clear have
    // nothing left to remove.
    EXPECT_FALSE(single);
    single.Reset();
    group.Clear();
    EXPECT_TRUE(group.Empty());
}

TEST_F(EventTest, GroupRemovesEverySubscriptionAtOnce) {
    Event<> first;
    Callback<Raiser, int> second;
    int calls = 0;
    {
        SubscriptionGroup group;
        group.Add(first.Subscribe([&] { ++calls; }));
        group.Add(second.Subscribe([&](int) { ++calls; }));
        group.Add(first.Subscribe(nullptr));  // nothing to hold
        EXPECT_EQ(group.Size(), 2u);
        first.Raise();
        group.Clear();
        first.Raise();
        group.Add(first.Subscribe([&] { calls += 10; }));
        first.Raise();
    }
    first.Raise();
    // The first raise adds 1, the one after Clear adds 0, the third adds 10, and the last finds
    // the group destroyed: 11.
    EXPECT_EQ(calls, 11);
    EXPECT_TRUE(first.Empty());
    EXPECT_TRUE(second.Empty());
}

}  // namespace
}  // namespace virel::engine
