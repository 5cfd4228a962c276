/*
 * Pins down where FrameStart hooks run in a frame: after posted work and before any Start. Hooks,
 * posted work and the Tracer component all append to one global trace, whose order is then
 * compared.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/FrameHooks.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticReset.h"
#include "tests/support/EngineTest.h"

namespace virel::engine {
namespace {

std::vector<std::string> g_trace;

class Tracer final : public Component {
    VIREL_COMPONENT("Test.Tracer")
protected:
    void Start() override { g_trace.push_back("Start"); }
    void Update() override { g_trace.push_back("Update"); }
};

class FrameHooksTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The trace is global and would otherwise carry entries over from an earlier test.
        g_trace.clear();
    }
};

TEST_F(FrameHooksTest, FrameStartHooksRunAfterTheQueueAndBeforeStartInRegistrationOrder) {
    ScopedLogCapture log;
    FrameHooks::Register(FrameHookPoint::FrameStart, [] { g_trace.push_back("first"); });
    // Placed between two good hooks to show that a throw is logged and does not keep "third" from
    // running.
    FrameHooks::Register(FrameHookPoint::FrameStart, [] { throw std::runtime_error("hook failed"); });
    FrameHooks::Register(FrameHookPoint::FrameStart, [] { g_trace.push_back("third"); });
    GameObject::Create("a")->AddComponent<Tracer>();
    MainThread::Post([] { g_trace.push_back("posted"); });
    Engine::Step();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"posted", "first", "third", "Start", "Update"}));
    EXPECT_TRUE(log->Contains("hook failed"));

    // They run in every frame until the static reset forgets them.
    g_trace.clear();
    Engine::Step();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"first", "third", "Update"}));
    StaticReset::RunAll();
    // The engine is booted again before the next step; the trace then stays empty, so neither the
    // hooks nor the old Tracer ran.
    Engine::Boot();
    g_trace.clear();
    Engine::Step();
    EXPECT_TRUE(g_trace.empty());
}

}  // namespace
}  // namespace virel::engine
