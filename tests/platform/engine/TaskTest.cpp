/*
 * Tests tasks and the sources that complete them. A source may be completed on a worker thread,
 * but the continuations and suspended coroutines run on the main thread during Engine::Step.
 * Awaiting a finished task goes straight on without a step. The shutdown tests watch coroutine
 * frames through weak pointers to values that the frames hold.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Task.h"
#include "tests/support/EngineTest.h"

namespace virel::engine {
namespace {

class TaskTest : public testing::EngineTest {};

Task<int> AddLater(Task<int> a, Task<int> b, std::vector<std::thread::id>& threads) {
    // Each part after an await records its thread, so the test can check where it was resumed. The
    // vector is held by reference and must outlive the coroutine.
    int x = co_await a;
    threads.push_back(std::this_thread::get_id());
    int y = co_await b;
    threads.push_back(std::this_thread::get_id());
    co_return x + y;
}

TEST_F(TaskTest, CoroutineResumesOnTheMainThreadAfterWorkerCompletion) {
    TaskCompletionSource<int> a, b;
    std::vector<std::thread::id> threads;
    Task<int> sum = AddLater(a.GetTask(), b.GetTask(), threads);
    EXPECT_FALSE(sum.IsCompleted());
    std::thread([a, b] {
        a.TrySetResult(2);
        // Both results are set before the first resumption, so a single step carries the sum
        // through both awaits.
        b.TrySetResult(3);
    }).join();
    EXPECT_FALSE(sum.IsCompleted()) << "continuations wait for the main thread";
    Engine::Step();
    ASSERT_TRUE(sum.IsCompleted());
    EXPECT_EQ(sum.Result(), 5);
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    EXPECT_EQ(threads[1], std::this_thread::get_id());
}

TEST_F(TaskTest, FirstCompletionWinsAndExceptionsPropagate) {
    TaskCompletionSource<int> source;
    EXPECT_TRUE(source.TrySetException(std::make_exception_ptr(std::runtime_error("lost"))));
    EXPECT_FALSE(source.TrySetResult(1));
    Task<int> t = source.GetTask();
    EXPECT_TRUE(t.IsFaulted());
    EXPECT_THROW(t.Result(), std::runtime_error);

    auto forward = [](Task<int> inner) -> Task<int> { co_return co_await inner + 1; };
    // The call runs to its end at once: t is already faulted, so the await rethrows and the
    // exception lands in outer.
    Task<int> outer = forward(t);
    EXPECT_TRUE(outer.IsFaulted()) << "an already complete task is awaited without suspending";
}

TEST_F(TaskTest, AbandonedSourceCancelsItsTask) {
    Task<void> t;
    {
        // The only source goes away at the closing brace without a result, which cancels the task
        // instead of leaving it pending for good.
        TaskCompletionSource<void> source;
        t = source.GetTask();
    }
    EXPECT_TRUE(t.IsCanceled());
    EXPECT_THROW(t.Result(), TaskCanceledError);
}

TEST_F(TaskTest, ContinueWithRunsOnTheNextFrame) {
    TaskCompletionSource<std::string> source;
    std::string seen;
    source.GetTask().ContinueWith([&](const Task<std::string>& t) { seen = t.Result(); });
    source.TrySetResult("done");
    EXPECT_EQ(seen, "");
    Engine::Step();
    EXPECT_EQ(seen, "done");
}

TEST_F(TaskTest, TimeOutComesFirstWhenTheTaskIsSlow) {
    TaskCompletionSource<int> slow;
    Task<bool> timed = Tasks::WhenCompletedOrTimeout(slow.GetTask(), 0.5);
    // 0.45 s falls short of the 0.5 s limit, and the next 0.2 s brings the total to 0.65.
    Engine::RunFor(0.45, 0.05);
    EXPECT_FALSE(timed.IsCompleted());
    Engine::RunFor(0.2, 0.05);
    ASSERT_TRUE(timed.IsCompleted());
    EXPECT_FALSE(timed.Result());

    TaskCompletionSource<int> fast;
    Task<bool> ok = Tasks::WhenCompletedOrTimeout(fast.GetTask(), 0.5);
    fast.TrySetResult(1);
    Engine::RunFrames(2);
    ASSERT_TRUE(ok.IsCompleted());
    EXPECT_TRUE(ok.Result());
}

TEST_F(TaskTest, BlockingWaitSeesAWorkerResult) {
    TaskCompletionSource<int> source;
    std::thread worker([source] { source.TrySetResult(7); });
    // This thread blocks and no frame runs meanwhile, so the result must reach the task without a
    // step. Five seconds is only an upper limit.
    EXPECT_TRUE(source.GetTask().Wait(std::chrono::seconds(5)));
    worker.join();
    EXPECT_EQ(source.GetTask().Result(), 7);
}

TEST_F(TaskTest, PendingCoroutineIsFreedAtShutdown) {
    auto keep = std::make_shared<int>(1);
    std::weak_ptr<int> watch = keep;
    TaskCompletionSource<int> never;
    // The shared pointer lives in the coroutine frame, so the weak one expires when that frame is
    // destroyed.
    auto waiter = [](Task<int> t, std::shared_ptr<int> k) -> Task<void> {
        co_await t;
        (void)k;
    };
    Task<void> pending = waiter(never.GetTask(), std::move(keep));
    never = TaskCompletionSource<int>();  // the only source goes away: the awaited task is canceled
    Engine::Shutdown();
    EXPECT_TRUE(watch.expired());
}

TEST_F(TaskTest, ACoroutineAwaitingAnotherThatWaitsOnADelayIsFreedAtShutdown) {
    auto keepOuter = std::make_shared<int>(1);
    auto keepInner = std::make_shared<int>(2);
    std::weak_ptr<int> outerWatch = keepOuter, innerWatch = keepInner;
    auto inner = [](std::shared_ptr<int> k) -> Task<void> {
        // Ten seconds go far beyond the single frame run below, so both coroutines are still
        // suspended at shutdown.
        co_await Tasks::Delay(10);
        (void)k;
    };
    auto outer = [&inner](std::shared_ptr<int> k, std::shared_ptr<int> innerKeep) -> Task<void> {
        Task<void> waiting = inner(std::move(innerKeep));
        co_await waiting;
        (void)k;
    };
    Task<void> pending = outer(std::move(keepOuter), std::move(keepInner));
    Engine::Step();
    Engine::Shutdown();
    EXPECT_TRUE(innerWatch.expired());
    EXPECT_TRUE(outerWatch.expired()) << "the outer frame waits on a task whose coroutine was destroyed";
    EXPECT_TRUE(pending.IsCanceled());
}

TEST_F(TaskTest, MainThreadQueueKeepsPostingOrderAcrossThreads) {
    std::vector<int> order;
    std::thread producer([&] {
        // The index is copied into each action because the loop has moved on by the time it runs.
        // The actions touch the vector inside Step on the main thread, after the join, so it needs
        // no lock.
        for (int i = 0; i < 100; ++i) MainThread::Post([&order, i] { order.push_back(i); });
    });
    producer.join();
    // The outer action is number 101 in the queue and only posts another, so the first step leaves
    // the vector at 100 entries.
    MainThread::Post([&] { MainThread::Post([&] { order.push_back(1000); }); });
    Engine::Step();
    ASSERT_EQ(order.size(), 100u) << "an action posted during a drain waits for the next frame";
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
    Engine::Step();
    EXPECT_EQ(order.back(), 1000);
}

}  // namespace
}  // namespace virel::engine
