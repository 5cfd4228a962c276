// The critical-metadata phase gate and the resolver that holds one while it asks the device for its
// firmware version and name.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "session/bootstrap/VirelDeviceBootstrapCoordinator.h"
#include "session/bootstrap/VirelDeviceMetadataResolver.h"
#include "tests/session/settings/ConnectedDeviceFixture.h"

namespace virel::session::testing {
namespace {

using Coordinator = VirelDeviceBootstrapCoordinator;
using Status = VirelDeviceMetadataStatus;

// Two cooperating parts are tested: a gate that counts open metadata phases and announces when the
// last one closes, and a resolver coroutine that keeps a phase open while it asks the device for
// values. Runner exists to own that coroutine. Resolve starts it, the test plays the device by
// writing into the status model, and Step or Run lets frames pass until the callback stores a
// result. Gate events and the callback write into one list, so their order can be checked too.
class Runner final : public engine::Component {
    VIREL_COMPONENT("Tests.Runner")
};

class CriticalMetadataTest : public ConnectedDeviceTest {
protected:
    void SetUp() override {
        ConnectedDeviceTest::SetUp();
        runner = engine::GameObject::Create("Runner")->AddComponent<Runner>();
        Coordinator::CriticalMetadataPhaseEnded.Add([this](const std::string& source) {
            events.push_back("ended " + source);
        });
        // The subscription above is in place before a test opens its first phase.
        Step();  // frame deltas are known from here on
    }

    // Starts a resolve; the result lands in result, and "complete" in events.
    void Resolve(float timeout, bool firmware, bool name, bool nameFirst = false) {
        // Taken before the start, because the coroutine can run to its end inside StartCoroutine
        // when nothing has to be awaited.
        startedAt = engine::Time::Realtime();
        runner->StartCoroutine(VirelDeviceMetadataResolver::ResolveCriticalMetadata(
            "test_source", timeout, firmware, name, false, true,
            [this](const VirelDeviceMetadataResult& r) {
                result = r;
                // Taken inside the callback, since a test may keep running frames long after the
                // result is there.
                completedAt = engine::Time::Realtime();
                events.push_back("complete");
            },
            nameFirst));
    }

    // Counts the writes that match these four bytes exactly; each comparison adds 0 or 1. It shows
    // what reached the link, while Requests shows what was queued.
    int FirmwareWrites() const {
        int n = 0;
        for (const auto& bytes : link.WrittenBytes()) n += bytes == Kyt::Bytes{0, 4, 0, 0};
        return n;
    }

    Runner* runner = nullptr;
    std::vector<std::string> events;
    // Empty until the callback has run, which is how tests tell a resolve that is still waiting
    // from a finished one.
    std::optional<VirelDeviceMetadataResult> result;
    double startedAt = 0, completedAt = 0;
};

TEST_F(CriticalMetadataTest, OnlyTheClosingOfTheLastOpenPhaseIsAnnounced) {
    engine::ScopedLogCapture log;
    auto a = Coordinator::BeginCriticalMetadataPhase("a");
    auto b = Coordinator::BeginCriticalMetadataPhase("  b ");
    EXPECT_EQ(Coordinator::activeCriticalMetadataPhaseCount(), 2);
    // The count falls from 2 to 1, so the gate stays closed and no event is raised.
    a.Dispose();
    EXPECT_TRUE(Coordinator::CriticalMetadataInProgress());
    // Disposing the same scope again must change nothing; a second decrement would open the gate
    // while b is still running.
    a.Dispose();
    EXPECT_EQ(Coordinator::activeCriticalMetadataPhaseCount(), 1);
    b.Dispose();
    EXPECT_FALSE(Coordinator::CriticalMetadataInProgress());
    EXPECT_EQ(events, std::vector<std::string>{"ended b"});
    // The log notes each start and end, unlike the event, and its active number is the count after
    // the change.
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  "[VirelDeviceBootstrapCoordinator] Critical metadata phase started. source=a, active=1",
                  "[VirelDeviceBootstrapCoordinator] Critical metadata phase started. source=b, active=2",
                  "[VirelDeviceBootstrapCoordinator] Critical metadata phase ended. source=a, active=1",
                  "[VirelDeviceBootstrapCoordinator] Critical metadata phase ended. source=b, active=0",
              }));
}

TEST_F(CriticalMetadataTest, BlankSourceIsUnknownAndAMovedScopeClosesOnce) {
    std::optional<Coordinator::CriticalMetadataScope> held;
    {
        auto scope = Coordinator::BeginCriticalMetadataPhase(" ");
        EXPECT_EQ(scope.source(), "unknown");
        // The open phase moves into held. The emptied scope is destroyed at the end of the block
        // and must not close the phase, so the count is still 1 afterwards.
        held.emplace(std::move(scope));
    }
    EXPECT_EQ(Coordinator::activeCriticalMetadataPhaseCount(), 1);
    held.reset();
    EXPECT_EQ(Coordinator::activeCriticalMetadataPhaseCount(), 0);
    EXPECT_EQ(events, std::vector<std::string>{"ended unknown"});
}

TEST_F(CriticalMetadataTest, KnownFirmwareSucceedsAtOnceAndThePhaseClosesAfterTheCallback) {
    Connect("3.4.0");
    status->deviceName = "Virel-7F3A";
    status->deviceVersion = "B2";
    Resolve(8, true, false);
    // No frame has passed: with the firmware known, the resolve ends within the call that starts
    // it.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Status, Status::Success);
    EXPECT_EQ(result->Reason, "success");
    EXPECT_EQ(result->FirmwareVersion, "3.4.0");
    // Name and device version are handed over although only the firmware was required.
    EXPECT_EQ(result->DeviceName, "Virel-7F3A");
    EXPECT_EQ(result->DeviceVersion, "B2");
    EXPECT_TRUE(Requests().empty());
    // The result is delivered before the phase ends, so whoever waits for the end event comes
    // after the callback.
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "ended test_source"}));
}

TEST_F(CriticalMetadataTest, FirmwareThatNeverArrivesIsAskedForOnceAndTimesOutAfterHalfASecond) {
    engine::ScopedLogCapture log;
    // The text ERROR counts as no firmware version, just like an empty one.
    Connect("ERROR");
    // A timeout of 0 is raised to half a second, as the measured time below shows.
    Resolve(0, true, false);
    EXPECT_TRUE(Coordinator::CriticalMetadataInProgress());
    // Runs well past the timeout, so a repeated request or a second callback would show up.
    Run(1.0);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Status, Status::Timeout);
    EXPECT_EQ(result->Reason, "firmware_version_timeout");
    EXPECT_EQ(result->FirmwareVersion, "ERROR");
    EXPECT_NEAR(completedAt - startedAt, 0.5, 0.02);
    EXPECT_EQ(Requests(), std::vector<std::string>{"firmware_version"});
    EXPECT_EQ(FirmwareWrites(), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "ended test_source"}));
    EXPECT_TRUE(log->Contains("[VirelDeviceMetadataResolver] Queue critical metadata request. source=test_source, "
                              "request=firmware_version"));
    EXPECT_TRUE(log->Contains("[VirelDeviceMetadataResolver] Critical metadata timed out for test_source. "
                              "reason=firmware_version_timeout, requestsQueued=1, firmware='ERROR', deviceName='', "
                              "deviceVersion=''."));
}

TEST_F(CriticalMetadataTest, NameFirstAsksForTheFirmwareOnlyAfterTheNameArrived) {
    Connect("");
    Resolve(8, true, true, true);
    EXPECT_EQ(Requests(), std::vector<std::string>{"device_name"});
    // Half a second of waiting neither repeats the name request nor lets the firmware request go
    // out early.
    Run(0.5);
    EXPECT_EQ(Requests(), std::vector<std::string>{"device_name"});
    status->deviceName = "Virel-7F3A";
    Run(0.05);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"device_name", "firmware_version"}));
    // Both values are required, so the name alone does not finish the resolve.
    EXPECT_FALSE(result);
    status->firmwareVersion = "3.3.0";
    Run(0.05);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Status, Status::Success);
}

// The reason names the first missing value in the order of asking. With both missing that is the
// name or the firmware, depending on nameFirst; with firmware 3.4.0 known, the name is what
// remains.
TEST_F(CriticalMetadataTest, NameTimeoutReasonFollowsTheOrderOfAsking) {
    struct Case {
        bool nameFirst;
        std::string firmware;
        std::string reason;
    };
    for (const Case& c : {Case{true, "", "device_name_timeout"}, Case{false, "", "firmware_version_timeout"},
                          Case{false, "3.4.0", "device_name_timeout"}}) {
        SCOPED_TRACE(c.reason);
        // Otherwise the result of the previous round would satisfy the assertion below.
        result.reset();
        Connect(c.firmware);
        Resolve(0.5, true, true, c.nameFirst);
        Run(0.7);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Reason, c.reason);
    }
}

TEST_F(CriticalMetadataTest, ValueArrivingInTheFrameTheTimeRunsOutStillTimesOut) {
    Connect("ERROR");
    Resolve(0.5, true, false);
    engine::Engine::Step(0.5);  // the remaining time is spent by the end of this frame
    // The time is used up, but the resolver notices it only in its next frame, which leaves room
    // to slip the value in.
    ASSERT_FALSE(result);
    status->firmwareVersion = "3.4.0";
    Step();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Status, Status::Timeout);
    // Nothing is missing any more, so the general reason is given instead of one that names a
    // value. The late firmware is still part of the result.
    EXPECT_EQ(result->Reason, "metadata_timeout");
    EXPECT_EQ(result->FirmwareVersion, "3.4.0");
}

// The link reads as connected in every frame, so the changed session id is the only sign of the
// reconnect.
TEST_F(CriticalMetadataTest, ReconnectDuringTheResolveEndsItAsDisconnected) {
    engine::ScopedLogCapture log;
    Connect("ERROR");
    Resolve(8, true, false);
    Step();
    linkView.sessionId = 2;  // dropped and connected again within one frame
    Step();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Status, Status::Disconnected);
    EXPECT_EQ(result->Reason, "connection_session_changed");
    EXPECT_TRUE(log->Contains("[VirelDeviceMetadataResolver] Critical metadata stopped for test_source: connection "
                              "session changed or disconnected."));
}

TEST_F(CriticalMetadataTest, MissingPiecesAtTheStartEndTheResolveAtOnce) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        Status status;
        std::string reason;
        std::string firmware;
    };
    const std::vector<Case> cases = {
        {"no link", [&] { DeviceStatusLink::Uninstall(&linkView); }, Status::Unavailable,
         "connection_manager_unavailable", "3.1.0"},
        {"not connected", [&] { linkView.connected = false; }, Status::Disconnected, "device_disconnected", "3.1.0"},
        {"no status model",
         [&] {
             // The pointer is cleared as well, so that the next round sees the model is gone and
             // creates a new one.
             engine::DestroyImmediate(status);
             status = nullptr;
         },
         Status::Unavailable, "device_status_unavailable", ""},
        {"cannot bind", [&] { linkView.sessionId = 0; }, Status::Unavailable, "connection_session_unavailable",
         "3.1.0"},
    };
    // Each round first repairs what the one before broke: link, connection, session id and status
    // model. The arrange step runs last, so exactly one piece is missing when the resolve starts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceStatusLink::Install(&linkView);
        linkView.connected = true;
        ++linkView.sessionId;
        if (!status) status = engine::GameObject::Create("Device Status")->AddComponent<DeviceStatus>();
        Connect("3.1.0");
        result.reset();
        c.arrange();
        Resolve(8, true, false);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Status, c.status);
        EXPECT_EQ(result->Reason, c.reason);
        // The known firmware is reported even on failure; it is blank only where the model that
        // holds it is gone.
        EXPECT_EQ(result->FirmwareVersion, c.firmware);
        // The early endings must not leave a phase open, or the gate would stay closed for good.
        EXPECT_FALSE(Coordinator::CriticalMetadataInProgress());
    }
    EXPECT_TRUE(Requests().empty());
}

TEST_F(CriticalMetadataTest, StoppingTheOwnerClosesThePhaseWithoutACallback) {
    Connect("ERROR");
    Resolve(8, true, false);
    Run(0.1);
    // Stopping the coroutine has to release the phase it holds. The end event is raised, but no
    // result is delivered, so an owner that stops cannot count on the callback.
    runner->StopAllCoroutines();
    EXPECT_FALSE(result);
    EXPECT_FALSE(Coordinator::CriticalMetadataInProgress());
    EXPECT_EQ(events, std::vector<std::string>{"ended test_source"});
}

}  // namespace
}  // namespace virel::session::testing
