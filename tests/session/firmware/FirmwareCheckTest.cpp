// The preferences' firmware check against a scripted release service and firmware-update layer, on
// the fake link with a fake status model.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "session/bootstrap/VirelDeviceBootstrapCoordinator.h"
#include "session/firmware/VirelFirmwareUpdateServices.h"
#include "session/preferences/VirelNotificationServices.h"
#include "session/preferences/VirelPreferencesService.h"
#include "tests/session/settings/ConnectedDeviceFixture.h"

namespace virel::session::testing {
namespace {

using Status = VirelFirmwareCheckStatus;

// Does nothing by itself and exists to carry the caller's coroutine. Destroying its game object
// takes the calling screen away while the preferences service stays.
class Runner final : public engine::Component {
    VIREL_COMPONENT("Tests.FirmwareCheckRunner")
};

class RecordingNotifications final : public VirelNotificationServices {
public:
    bool TryRequestNotificationsFromPreferences() override { return false; }
    void SyncExternalNotificationSubscriptionFromPreferences() override {}
    bool HasStoredNotificationPreference() const override { return false; }
    bool GetStoredNotificationsGranted() const override { return false; }
    void ReportFirmwareCheckResult(const VirelFirmwareCheckResult& result, std::string_view surface) override {
        // Each report becomes one string, status name then surface, such as "UpToDate
        // preferences", so a test can compare the whole list and catch a missing, doubled or
        // misrouted report.
        reports.push_back(std::string(FirmwareCheckStatusName(result.Status)) + " " + std::string(surface));
    }
    std::vector<std::string> reports;
};

// Answers one frame after it starts, as a lookup would.
class ScriptedReleaseService final : public VirelFirmwareReleaseService {
public:
    // These three fields are the script, and an unset one means its callback is not called. With
    // neither hasUpdate nor error set, the lookup finishes without a verdict, which the "lookup
    // never answered" case relies on.
    std::optional<VirelFirmwareReleaseMetadata> release;
    std::optional<bool> hasUpdate;
    std::optional<std::string> error;
    int runs = 0;

    engine::Routine CheckLatestFirmwareUpdate(std::function<void(bool)> onHasUpdate,
                                              std::function<void(const std::string&)> onError,
                                              std::function<void(const VirelFirmwareReleaseMetadata&)> onReleaseInfo,
                                              bool forceRefresh) override {
        // Counted ahead of the one-frame wait, so a lookup that started but never got to answer is
        // still seen by the tests that expect zero runs.
        ++runs;
        // Asserted inside the fake, so each test that reaches the lookup also proves that the
        // preferences check does not force a refresh.
        EXPECT_FALSE(forceRefresh);
        co_await engine::NextFrame{};
        // Release details go out before the verdict, and an error suppresses the verdict even if
        // hasUpdate is set too. A run therefore ends in at most one of onError and onHasUpdate.
        if (release) onReleaseInfo(*release);
        if (error)
            onError(*error);
        else if (hasUpdate)
            onHasUpdate(*hasUpdate);
    }
};

class ScriptedUpdateServices final : public VirelFirmwareUpdateServices {
public:
    // Not owned: it points at the fixture's releaseService. Null is a scripted answer in its own
    // right, a layer that is installed but has no release service to offer.
    VirelFirmwareReleaseService* releaseService = nullptr;
    bool simulation = false;
    std::vector<std::string> simulationLog;

    VirelFirmwareReleaseService* ResolveFirmwareUploadManager() override { return releaseService; }
    bool IsFirmwareUpdateFlowSimulationEnabled() override { return simulation; }
    // The simulation test measures this wait as the time between start and completion, so changing
    // it means changing the expected 0.75 there and keeping that test's one-second run longer than
    // it.
    double CheckDelaySeconds() override { return 0.75; }
    engine::Routine WaitForSimulatedPhase(double seconds) override {
        co_await engine::WaitForSecondsRealtime{seconds};
    }
    VirelFirmwareReleaseMetadata CreateSimulatedReleaseMetadata() override {
        VirelFirmwareReleaseMetadata simulated;
        // Unlike any version the tests give the device or the release service, so finding it in a
        // result proves that the simulated metadata was used.
        simulated.version = "99.0.0";
        return simulated;
    }
    void LogSimulation(std::string_view surface, std::string_view phase) override {
        simulationLog.push_back(std::string(surface) + "/" + std::string(phase));
    }
};

class FirmwareCheckTest : public ConnectedDeviceTest {
protected:
    // The base fixture comes first because the engine and the fake link must exist before objects
    // are created. Both fakes are installed before any test starts a check, and the final step
    // lets a frame pass with everything in place.
    void SetUp() override {
        ConnectedDeviceTest::SetUp();
        VirelNotificationServices::Install(notifications);
        VirelFirmwareUpdateServices::Install(services);
        services->releaseService = &releaseService;
        runner = engine::GameObject::Create("Preferences screen")->AddComponent<Runner>();
        VirelDeviceBootstrapCoordinator::CriticalMetadataPhaseEnded.Add(
            [this](const std::string& source) { phasesEnded.push_back(source); });
        Step();
    }

    VirelFirmwareReleaseMetadata Release(const std::string& version) {
        VirelFirmwareReleaseMetadata r;
        r.version = version;
        r.assetName = "VIREL_Firmware_" + version + ".bin";
        return r;
    }

    // Starts a check on the runner and returns without waiting for it. An earlier result is not
    // cleared here, so a test that checks twice must reset it first, or the old answer would
    // satisfy its ASSERT_TRUE.
    void Check(float timeout = 3) {
        startedAt = engine::Time::Realtime();
        runner->StartCoroutine(VirelPreferencesService::EnsureInstance()->CheckFirmwareUpdateStatus(
            timeout, [this](const VirelFirmwareCheckResult& r) {
                result = r;
                completedAt = engine::Time::Realtime();
            }));
    }

    // The fixture keeps its own pointers to the installed fakes, so tests can go on scripting and
    // reading them, even after another layer has been installed in their place.
    std::shared_ptr<RecordingNotifications> notifications = std::make_shared<RecordingNotifications>();
    std::shared_ptr<ScriptedUpdateServices> services = std::make_shared<ScriptedUpdateServices>();
    ScriptedReleaseService releaseService;
    Runner* runner = nullptr;
    std::vector<std::string> phasesEnded;
    // Unset until the completion callback runs, which tells "no answer came" apart from an answer
    // that reports a failure.
    std::optional<VirelFirmwareCheckResult> result;
    double startedAt = 0, completedAt = 0;
};

TEST_F(FirmwareCheckTest, WithoutAConnectedDeviceTheCheckEndsAtOnce) {
    linkView.connected = false;
    Check();
    // No time is run between Check and this line, so the result has to arrive while the coroutine
    // is being started.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Status, Status::NoConnectedDevice);
    EXPECT_EQ(result->DeviceFirmwareVersion, "");
    EXPECT_FALSE(result->LatestRelease);
    EXPECT_TRUE(phasesEnded.empty());  // no resolve ran
    EXPECT_EQ(releaseService.runs, 0);
    // The early end is still reported to the notification layer, exactly once.
    EXPECT_EQ(notifications->reports, std::vector<std::string>{"NoConnectedDevice preferences"});
}

TEST_F(FirmwareCheckTest, FirmwareThatStaysUnknownForTheTimeoutIsUnavailable) {
    // "ERROR" is what the status model holds while the firmware is unknown. It must not leak into
    // the result, whose version is expected to be empty.
    Connect("ERROR");
    Check(3);
    Run(4);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Status, Status::DeviceFirmwareUnavailable);
    EXPECT_EQ(result->DeviceFirmwareVersion, "");
    // The run lasts 4 s, so a completion near 3.0 shows that the given timeout ended the wait and
    // not the end of the run.
    EXPECT_NEAR(completedAt - startedAt, 3.0, 0.05);
    // One request for the whole three seconds: the check asks once and then waits, without
    // repeating the question.
    EXPECT_EQ(Requests(), std::vector<std::string>{"firmware_version"});
    EXPECT_EQ(phasesEnded, std::vector<std::string>{"preferences_firmware_check"});
    EXPECT_EQ(releaseService.runs, 0);
    EXPECT_EQ(notifications->reports, std::vector<std::string>{"DeviceFirmwareUnavailable preferences"});
}

TEST_F(FirmwareCheckTest, ReleaseServiceOutcomesBecomeCheckResults) {
    struct Case {
        const char* name;
        std::optional<VirelFirmwareReleaseMetadata> release;
        std::optional<bool> hasUpdate;
        std::optional<std::string> error;
        Status status;
        std::string errorMessage;
    };
    // The release decides between two outcomes when there is no update: with one the result is
    // UpToDate, without one it is NotConfigured. An error's text passes through unchanged, and
    // silence from the service gets a message of the check's own.
    const std::vector<Case> cases = {
        {"newer release", Release("v3.5.0"), true, std::nullopt, Status::UpdateAvailable, ""},
        {"same release", Release("v3.4.0"), false, std::nullopt, Status::UpToDate, ""},
        {"no release published", std::nullopt, false, std::nullopt, Status::NotConfigured, ""},
        {"release without image", Release("v3.5.0"), std::nullopt, "No .bin firmware asset found in release.",
         Status::Failed, "No .bin firmware asset found in release."},
        {"lookup failed", std::nullopt, std::nullopt, "Failed to fetch latest release info: HTTP 503", Status::Failed,
         "Failed to fetch latest release info: HTTP 503"},
        {"lookup never answered", Release("v3.5.0"), std::nullopt, std::nullopt, Status::Failed,
         "Firmware update check did not complete."},
    };
    Connect("3.4.0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the last answer and its report must go before the next
        // check, or a check that never completed could pass on stale data.
        result.reset();
        notifications->reports.clear();
        releaseService.release = c.release;
        releaseService.hasUpdate = c.hasUpdate;
        releaseService.error = c.error;
        Check();
        // Far below the three-second timeout, yet enough: the version is already known and the
        // scripted lookup takes a single frame.
        Run(0.2);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Status, c.status);
        EXPECT_EQ(result->HasUpdate(), c.status == Status::UpdateAvailable);
        EXPECT_EQ(result->DeviceFirmwareVersion, "3.4.0");
        EXPECT_EQ(result->ErrorMessage, c.errorMessage);
        // Has to be an ASSERT, since the version comparison below dereferences the release
        // whenever the case has one.
        ASSERT_EQ(result->LatestRelease.has_value(), c.release.has_value());
        if (c.release) {
            EXPECT_EQ(result->LatestRelease->version, c.release->version);
        }
        EXPECT_EQ(notifications->reports,
                  std::vector<std::string>{std::string(FirmwareCheckStatusName(c.status)) + " preferences"});
    }
    // The version was known from the start, so none of the six checks had to ask the device for
    // it.
    EXPECT_TRUE(Requests().empty());
}

TEST_F(FirmwareCheckTest, WithoutAReleaseServiceTheServiceIsUnavailable) {
    Connect("3.3.0");
    // The layer is still installed but resolves to null. The device version is found all the same
    // and kept in the result, so the missing service is noticed without losing it.
    services->releaseService = nullptr;
    Check();
    Run(0.1);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Status, Status::ServiceUnavailable);
    EXPECT_EQ(result->ErrorMessage, "Firmware update services are not available in this scene.");
    EXPECT_EQ(result->DeviceFirmwareVersion, "3.3.0");

    // Nor without the firmware-update layer at all.
    result.reset();
    VirelFirmwareUpdateServices::Install(nullptr);
    Check();
    Run(0.1);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Status, Status::ServiceUnavailable);
}

TEST_F(FirmwareCheckTest, FirmwareArrivingWithinTheTimeoutIsChecked) {
    Connect("ERROR");
    releaseService.release = Release("v3.4.0");
    // The scripted verdict is what makes this an update. The test is about the version that
    // arrives late, not about comparing 3.1.0 with v3.4.0.
    releaseService.hasUpdate = true;
    Check(3);
    Run(0.3);
    // Arrives 0.3 s into a three-second timeout, and the result must be there 0.2 s later, so the
    // check has to notice the new value instead of sitting out the timeout.
    status->firmwareVersion = "3.1.0";
    Run(0.2);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Status, Status::UpdateAvailable);
    EXPECT_EQ(result->DeviceFirmwareVersion, "3.1.0");
}

TEST_F(FirmwareCheckTest, SimulationReportsASimulatedUpdateWithoutTheNotificationLayer) {
    Connect("3.4.0");
    services->simulation = true;
    Check();
    Run(1.0);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Status, Status::UpdateAvailable);
    EXPECT_EQ(result->DeviceFirmwareVersion, "3.4.0");
    ASSERT_TRUE(result->LatestRelease);
    EXPECT_EQ(result->LatestRelease->version, "99.0.0");
    EXPECT_NEAR(completedAt - startedAt, 0.75, 0.05);
    EXPECT_EQ(services->simulationLog, std::vector<std::string>{"preferences/check"});
    // A simulated result reaches the caller and the simulation log, but it is neither reported as
    // a real finding nor backed by a real lookup.
    EXPECT_TRUE(notifications->reports.empty());
    EXPECT_EQ(releaseService.runs, 0);
}

TEST_F(FirmwareCheckTest, TheResolveRunsOnThePreferencesServiceAndOutlivesTheCaller) {
    Connect("ERROR");
    Check(1);
    Run(0.2);
    // Ends the caller 0.2 s into a one-second resolve. The critical metadata phase must still be
    // open right after, and it must close by itself once the timeout passes, at 1.0 s of the 1.2 s
    // run in total.
    engine::DestroyImmediate(&runner->gameObject());
    EXPECT_TRUE(VirelDeviceBootstrapCoordinator::CriticalMetadataInProgress());
    Run(1.0);
    EXPECT_FALSE(VirelDeviceBootstrapCoordinator::CriticalMetadataInProgress());
    EXPECT_EQ(phasesEnded, std::vector<std::string>{"preferences_firmware_check"});
    // The callback belonged to the destroyed caller's coroutine, so it never runs, although the
    // resolve itself finished and announced its end.
    EXPECT_FALSE(result);
}

TEST(FirmwareCheckResultTest, ForStatusKeepsItsValues) {
    const auto result = VirelFirmwareCheckResult::ForStatus(Status::UpToDate, {}, {}, std::nullopt);
    EXPECT_EQ(result.DeviceFirmwareVersion, "");
    EXPECT_EQ(result.ErrorMessage, "");
    EXPECT_FALSE(result.HasUpdate());
    // HasUpdate follows the status alone: it is true here even though no release is attached, so
    // callers must test LatestRelease before reading it.
    EXPECT_TRUE(VirelFirmwareCheckResult::ForStatus(Status::UpdateAvailable, "3.1.0", "", std::nullopt).HasUpdate());
}

}  // namespace
}  // namespace virel::session::testing
