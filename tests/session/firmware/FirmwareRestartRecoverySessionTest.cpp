// The firmware-restart record: its phases, the device match and the log lines the flows rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "session/firmware/VirelFirmwareRestartRecoverySession.h"
#include "tests/session/settings/ConnectedDeviceFixture.h"

namespace virel::session {
namespace {

using Phase = VirelFirmwareRestartRecoveryPhase;
using Transport = KytConnectionTransportMode;
using Session = VirelFirmwareRestartRecoverySession;

TEST(FirmwareRestartRecoverySessionTest, ReconnectTimeoutAndTransportCapture) {
    // Seventy-five seconds is a floor, not a default: 30 is raised to 75, 75 stays, and a longer
    // request such as 90 is kept.
    EXPECT_EQ(Session::ResolveReconnectTimeoutSeconds(30), 75);
    EXPECT_EQ(Session::ResolveReconnectTimeoutSeconds(75), 75);
    EXPECT_EQ(Session::ResolveReconnectTimeoutSeconds(90), 90);

    // The second argument is a fallback. It is used when there is no link or when the link reports
    // None, while a link with a real transport wins, so Serial beats the NativeBle passed in.
    testing::FakeSessionLink none, serial;
    none.transport = Transport::None;
    serial.transport = Transport::Serial;
    EXPECT_EQ(Session::CaptureTransport(nullptr, Transport::NativeBle), Transport::NativeBle);
    EXPECT_EQ(Session::CaptureTransport(&none, Transport::NativeBle), Transport::NativeBle);
    EXPECT_EQ(Session::CaptureTransport(&serial, Transport::NativeBle), Transport::Serial);
}

TEST(FirmwareRestartRecoverySessionTest, WalksFromTheExpectedDisconnectToHandoffAndBack) {
    engine::ScopedLogCapture log;
    Session record;
    // The padding is deliberate: source, id and name are all expected back trimmed. The last
    // argument says whether the disconnect has already been seen, and false makes the record wait
    // for it.
    record.Begin("  mobile_flow ", " AA:BB ", " Dev1 ", Transport::NativeBle, false);
    EXPECT_EQ(record.Phase(), Phase::WaitingForDisconnect);
    EXPECT_EQ(record.ExpectedDeviceId(), "AA:BB");
    EXPECT_EQ(record.ExpectedDeviceName(), "Dev1");

    // A connect before the restart's disconnect is no evidence of a reconnection.
    EXPECT_FALSE(record.ObserveConnection());
    // Validation cannot be forced either. Until the disconnect is observed the call leaves the
    // phase alone, so the old connection is never validated as if it were the restarted device.
    record.BeginValidation();
    EXPECT_EQ(record.Phase(), Phase::WaitingForDisconnect);

    record.ObserveDisconnect();
    EXPECT_TRUE(record.DisconnectObserved());
    EXPECT_EQ(record.Phase(), Phase::Reconnecting);
    EXPECT_TRUE(record.ObserveConnection());
    EXPECT_EQ(record.Phase(), Phase::Validating);

    record.MarkReady(" 3.4.0 ");
    EXPECT_TRUE(record.IsReadyForHandoff());
    EXPECT_EQ(record.ValidatedFirmwareVersion(), "3.4.0");
    // A duplicate connect event keeps the handoff; validating again leaves it.
    EXPECT_TRUE(record.ObserveConnection());
    EXPECT_EQ(record.Phase(), Phase::ReadyForHandoff);
    // An explicit call does what the duplicate connect event did not: it takes the record out of
    // the handoff phase, and another MarkReady is needed to return.
    record.BeginValidation();
    EXPECT_EQ(record.Phase(), Phase::Validating);
    record.MarkReady("3.4.0");
    // Losing the device after it was ready sends the record back to Reconnecting, so a handoff
    // cannot rest on a connection that is gone.
    record.ObserveDisconnect();
    EXPECT_EQ(record.Phase(), Phase::Reconnecting);

    // Release empties the record, yet its log line below still names mobile_flow and Reconnecting.
    // Source and phase must therefore be read before they are cleared.
    record.Release("  user_cancelled ");
    EXPECT_FALSE(record.IsActive());
    EXPECT_EQ(record.Transport(), Transport::None);
    EXPECT_EQ(record.ExpectedDeviceId(), "");
    EXPECT_EQ(record.ExpectedDeviceName(), "");
    EXPECT_EQ(record.ValidatedFirmwareVersion(), "");
    EXPECT_FALSE(record.DisconnectObserved());

    const std::string tag = "[VirelFirmwareRestartRecoverySession] ";
    // The whole list is compared, so the steps without a line here must stay silent: observing
    // connects and disconnects and starting validation. The ready line appears twice because
    // MarkReady was called twice.
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  tag + "Recovery ownership started. source=mobile_flow, transport=NativeBle, "
                        "phase=WaitingForDisconnect, deviceId='AA:BB', deviceName='Dev1'.",
                  tag + "Reconnected device is ready for ownership handoff. source=mobile_flow, transport=NativeBle, "
                        "firmwareVersion='3.4.0'.",
                  tag + "Reconnected device is ready for ownership handoff. source=mobile_flow, transport=NativeBle, "
                        "firmwareVersion='3.4.0'.",
                  tag + "Recovery ownership released. source=mobile_flow, phase=Reconnecting, reason=user_cancelled.",
              }));
}

TEST(FirmwareRestartRecoverySessionTest, BeginAfterTheDisconnectAndMarkReadyBeforeIt) {
    engine::ScopedLogCapture log;
    Session record;
    // A blank source is logged as "unknown". With the disconnect already seen, the record skips
    // the waiting phase and starts in Reconnecting.
    record.Begin(" ", "", "", Transport::CompanionWebSocket, true);
    EXPECT_EQ(record.Phase(), Phase::Reconnecting);
    EXPECT_TRUE(log->Contains("source=unknown, transport=CompanionWebSocket, phase=Reconnecting, deviceId='', "
                              "deviceName=''."));

    // Begin starts over whatever the phase; a ready mark needs no disconnect.
    record.Begin("desktop_setup_flow", "CC", "", Transport::NativeBle, false);
    EXPECT_FALSE(record.DisconnectObserved());
    record.MarkReady("3.4.1");
    EXPECT_EQ(record.Phase(), Phase::ReadyForHandoff);
    // Being ready does not count as evidence of a reconnection. ObserveConnection goes by the
    // observed disconnect, which this second Begin cleared, so it still returns false.
    EXPECT_FALSE(record.ObserveConnection());
}

TEST(FirmwareRestartRecoverySessionTest, IdleRecordIgnoresEverythingButBeginAndRelease) {
    engine::ScopedLogCapture log;
    Session record;
    record.ObserveDisconnect();
    EXPECT_FALSE(record.ObserveConnection());
    record.BeginValidation();
    record.MarkReady("3.4.0");
    // Releasing an idle record is harmless and logs nothing, so a flow may release without first
    // asking whether it ever began.
    record.Release("idle");
    EXPECT_EQ(record.Phase(), Phase::Idle);
    EXPECT_FALSE(record.DisconnectObserved());
    EXPECT_EQ(record.ValidatedFirmwareVersion(), "");
    EXPECT_TRUE(log->Messages().empty());
}

TEST(FirmwareRestartRecoverySessionTest, DeviceMatchPrefersTheIdAndFallsBackToTheName) {
    struct Case {
        const char* expectedId;
        const char* expectedName;
        const char* id;
        const char* name;
        bool matches;
        bool nameOnlyLogged;
    };
    // Ids and names are compared without regard to case or outer spaces. If the id differs or is
    // missing, an expected name can still match, as "dev1" does for "Dev1" beside id CC. With no
    // expected name a wrong id is final, and with neither expected any device matches.
    const std::vector<Case> cases = {
        {"AA:BB", "Dev1", "aa:bb", "anything", true, false},
        {"AA:BB", "Dev1", " AA:BB ", "", true, false},
        {"AA:BB", "Dev1", "CC", "dev1", true, true},
        {"AA:BB", "Dev1", "", " DEV1 ", true, true},
        {"AA:BB", "Dev1", "CC", "Dev2", false, false},
        {"AA:BB", "", "CC", "Dev1", false, false},
        {"", "Dev1", "CC", "dev1", true, false},
        {"", "Dev1", "CC", "Dev2", false, false},
        {"", "", "CC", "Dev2", true, false},
        {"", "", "", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expectedId) + "/" + c.expectedName + " vs " + c.id + "/" + c.name);
        Session record;
        record.Begin("mobile_flow", c.expectedId, c.expectedName, Transport::NativeBle, true);
        // Opened after Begin, so the capture holds only what the match itself logs.
        engine::ScopedLogCapture log;
        EXPECT_EQ(record.MatchesDevice(c.id, c.name), c.matches);
        // The name-only line is for a match made despite an expected id that did not fit. A record
        // that never had an id matches by name without it.
        EXPECT_EQ(log->Contains("[VirelFirmwareRestartRecoverySession] Matched restarted device by name only. "
                                "source=mobile_flow, expectedDeviceId='" +
                                std::string(c.expectedId) + "'"),
                  c.nameOnlyLogged);
    }
}

}  // namespace
}  // namespace virel::session
