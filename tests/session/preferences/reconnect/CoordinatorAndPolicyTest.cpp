// The owner registry of the shared auto-reconnect and the failure policy of foreground connections.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/Log.h"
#include "session/preferences/reconnect/VirelBleConnectionFailurePolicy.h"
#include "session/preferences/reconnect/VirelConnectionAutomationCoordinator.h"
#include "tests/session/preferences/reconnect/ReconnectFixture.h"
#include "tests/support/EngineTest.h"

namespace virel::session::testing {
namespace {

using Coordinator = VirelConnectionAutomationCoordinator;

class CoordinatorTest : public virel::testing::EngineTest {
protected:
    // The component belongs to the game object it is created on, so destroying that object is how
    // a test ends the owner's life.
    FlowOwner* NewOwner() { return engine::GameObject::Create("Flow")->AddComponent<FlowOwner>(); }

    // Asks the coordinator once and checks that its two answers agree: true comes with a name,
    // false with an empty one. Tests can therefore compare just the string, where "" means that
    // nobody defers.
    static std::string Deferring() {
        std::string owner;
        const bool defers = Coordinator::ShouldDeferSharedAutoReconnect(owner);
        EXPECT_EQ(defers, !owner.empty());
        return owner;
    }
};

TEST_F(CoordinatorTest, LatestDeferringOwnerWinsAndReRegisteringReplaces) {
    FlowOwner* mobile = NewOwner();
    FlowOwner* desktop = NewOwner();
    Coordinator::RegisterAutoReconnectOwner(mobile, "  mobile_flow ", [mobile] { return mobile->defers; });
    Coordinator::RegisterAutoReconnectOwner(desktop, "desktop_setup_flow", [desktop] { return desktop->defers; });
    EXPECT_EQ(Deferring(), "desktop_setup_flow");
    // Predicates are asked anew on each query, so flipping the flag moves the answer to the
    // earlier owner without another registration.
    desktop->defers = false;
    EXPECT_EQ(Deferring(), "mobile_flow");
    mobile->defers = false;
    EXPECT_EQ(Deferring(), "");

    // Again for the same owner: one registration, the newer name and predicate; blank: its type name.
    Coordinator::RegisterAutoReconnectOwner(mobile, "   ", [] { return true; });
    ASSERT_EQ(Coordinator::AutoReconnectOwners().size(), 2u);
    // Mobile was first in the list; registering again moves it to the back, behind desktop, while
    // the size stays 2.
    EXPECT_EQ(Coordinator::AutoReconnectOwners().back().OwnerName, "FlowOwner");
    EXPECT_EQ(Deferring(), "FlowOwner");

    // A null owner or an empty predicate is ignored, so the count does not move.
    Coordinator::RegisterAutoReconnectOwner(nullptr, "x", [] { return true; });
    Coordinator::RegisterAutoReconnectOwner(desktop, "no predicate", {});
    EXPECT_EQ(Coordinator::AutoReconnectOwners().size(), 2u);

    Coordinator::UnregisterAutoReconnectOwner(mobile);
    EXPECT_EQ(Deferring(), "");
    // Destroying desktop's object is enough to drop its entry. The second call for mobile, already
    // unregistered, must be harmless.
    engine::DestroyImmediate(&desktop->gameObject());
    Coordinator::UnregisterAutoReconnectOwner(mobile);
    EXPECT_TRUE(Coordinator::AutoReconnectOwners().empty());
}

TEST_F(CoordinatorTest, ThrowingPredicateDoesNotDeferAndWarnsOnceUntilItAnswers) {
    engine::ScopedLogCapture log;
    FlowOwner* flow = NewOwner();
    bool fail = true;
    Coordinator::RegisterAutoReconnectOwner(flow, "mobile_flow", [&] {
        if (fail) throw std::runtime_error("scene not ready");
        return true;
    });
    const std::string warning =
        "[VirelConnectionAutomationCoordinator] Auto-reconnect owner 'mobile_flow' failed to report its state: "
        "scene not ready";
    // Each query runs the throwing predicate, but the two failures in a row share one warning.
    EXPECT_EQ(Deferring(), "");
    EXPECT_EQ(Deferring(), "");
    EXPECT_EQ(log->CountContaining(warning), 1u);
    // One successful answer re-arms the warning, so the next failure is logged as the second.
    fail = false;
    EXPECT_EQ(Deferring(), "mobile_flow");
    fail = true;
    EXPECT_EQ(Deferring(), "");
    EXPECT_EQ(log->CountContaining(warning), 2u);
}

TEST(BleConnectionFailurePolicyTest, FailsafeAndReason) {
    // The failsafe has a floor of 30 seconds: 8 is raised to 30, while 45 passes unchanged.
    EXPECT_EQ(VirelBleConnectionFailurePolicy::ResolveForegroundFailsafeSeconds(8), 30);
    EXPECT_EQ(VirelBleConnectionFailurePolicy::ResolveForegroundFailsafeSeconds(45), 45);
    EXPECT_EQ(VirelBleConnectionFailurePolicy::NormalizeReason("  "), "UnknownBleConnectionFailure");
    EXPECT_EQ(VirelBleConnectionFailurePolicy::NormalizeReason(" GATT_ERROR_133 "), "GATT_ERROR_133");
}

}  // namespace
}  // namespace virel::session::testing
