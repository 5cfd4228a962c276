// The session supervisor on the simulated device: the status model started on connect, cartridge
// presence from the error status, and refreshes held back while the device bootstraps.
#include <gtest/gtest.h>

#include "session/bootstrap/VirelDeviceBootstrapCoordinator.h"
#include "session/overlay/AppLoadingBlocker.h"
#include "tests/session/supervisor/SessionOnSimulatedDeviceTest.h"

namespace virel::session::testing {
namespace {

class VirelAppManagerTest : public SessionOnDeviceTest {};

TEST_F(VirelAppManagerTest, ConnectStartsTheStatusModelAndTheFirstNoCartridgeStatusRefreshesOnceLoaded) {
    // The device's first error status [0, 1, 0] arrives while the model is still loading.
    StartSession(Described("3.4.0", {0, 1, 0}));
    ConnectReady();
    EXPECT_EQ(refreshes, 0);
    ASSERT_TRUE(RunUntilLoaded());
    EXPECT_EQ(completions, std::vector<bool>{true});
    Step();

    EXPECT_TRUE(manager->HasKnownCartridgePresence());
    EXPECT_FALSE(manager->HasCartridgeInserted());
    EXPECT_TRUE(VirelAppManager::IsKnownCartridgeMissing());
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(Logged("Cartridge removal detected, clearing cartridge UI..."));
    // The model's cartridge data are cleared; no loading phase for a missing cartridge.
    EXPECT_EQ(status->scentPackName, "");
    EXPECT_EQ(status->cartridgeSerial, "");
    EXPECT_FALSE(AppLoadingBlocker::TryEnsureInstance() && AppLoadingBlocker::TryEnsureInstance()->IsHeld(
                                                               VirelAppManager::CartridgeLoadingBlockerToken));
    EXPECT_TRUE(manager->ConsumePendingCartridgeRefresh());
    EXPECT_FALSE(manager->ConsumePendingCartridgeRefresh());

    // The same bytes again: nothing new.
    device->SetErrorCodes({0, 1, 0});
    Run(0.5);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(VirelAppManagerTest, RemovalThenInsertionRefreshAndTheInsertedCartridgeReloads) {
    StartSession(Described("3.4.0"));
    ConnectReady();
    ASSERT_TRUE(RunUntilSettingsRead());
    Step();
    // The first status [0] matched the loaded cartridge: no refresh.
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(Logged("[VirelAppManager] Initial cartridge status matched loaded data; skipped redundant swap refresh."));
    EXPECT_TRUE(manager->HasKnownCartridgePresence());
    EXPECT_TRUE(manager->HasCartridgeInserted());

    device->SetErrorCodes({1});
    Run(0.2);
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(manager->HasCartridgeInserted());

    device->ClearRecords();
    device->SetErrorCodes({});
    Run(0.02);
    EXPECT_EQ(refreshes, 2);
    EXPECT_TRUE(manager->HasCartridgeInserted());
    EXPECT_TRUE(Logged("Cartridge insertion detected, refreshing UI..."));
    // No loaded-data shortcut: the data are cleared and the serial asked for again; the pack name
    // this run already learned for that serial comes back with it.
    EXPECT_EQ(status->cartridgeSerial, "");
    EXPECT_EQ(status->scentPackName, "");
    ASSERT_TRUE(RunUntil([this] { return !status->scentPackName.empty(); }, 3));
    EXPECT_EQ(CountOf(32), 1);
    EXPECT_EQ(status->cartridgeSerial, sim::DefaultDeviceDescription().cartridge->serial);
    EXPECT_EQ(status->scentPackName, sim::DefaultDeviceDescription().cartridge->packName);
}

TEST_F(VirelAppManagerTest, RefreshDuringCriticalMetadataPhaseRunsOnceAfterThePhaseEnds) {
    StartSession(Described("3.4.0"));
    ConnectReady();
    ASSERT_TRUE(RunUntilSettingsRead());
    Step();
    log->Clear();

    auto phase = VirelDeviceBootstrapCoordinator::BeginCriticalMetadataPhase("test_phase");
    device->SetErrorCodes({1});
    Run(0.2);
    device->SetErrorCodes({});
    Run(0.2);
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(log->CountContaining("[VirelAppManager] Deferring cartridge refresh during device bootstrap. "
                                   "reason=critical_metadata_in_progress"),
              2u);
    Run(2);
    EXPECT_EQ(refreshes, 0);

    phase.Dispose();
    const double ended = Now();
    RunUntil([this] { return refreshes > 0; }, 2);
    EXPECT_EQ(refreshes, 1);
    EXPECT_GE(Now() - ended, 0.75 - 1e-6);
    EXPECT_LT(Now() - ended, 0.75 + 2 * kFrame);
    EXPECT_EQ(log->CountContaining("[VirelAppManager] Running deferred cartridge refresh after device bootstrap."), 1u);
    // The last request's message.
    EXPECT_TRUE(Logged("Cartridge insertion detected, refreshing UI..."));
    Run(2);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(VirelAppManagerTest, DisconnectDropsADeferredRefresh) {
    StartSession(Described("3.4.0"));
    ConnectReady();
    ASSERT_TRUE(RunUntilSettingsRead());
    Step();
    preferences->SetAutoReconnectEnabled(false);
    auto phase = VirelDeviceBootstrapCoordinator::BeginCriticalMetadataPhase("test_phase");
    device->SetErrorCodes({1});
    Run(0.2);
    device->DropLink();
    Run(0.2);
    ASSERT_FALSE(link->isConnected);
    phase.Dispose();
    Run(2);
    EXPECT_EQ(refreshes, 0);
    EXPECT_FALSE(manager->HasKnownCartridgePresence());
}

TEST_F(VirelAppManagerTest, FirmwarePlaceholderIdentityCountsAsNoCartridgeUntilARealOneArrives) {
    StartSession(Described("3.4.0"));
    ConnectReady();
    ASSERT_TRUE(RunUntilSettingsRead());
    Step();
    manager->ObserveCartridgeIdentity("  default ", "12345678");
    EXPECT_TRUE(VirelAppManager::IsKnownCartridgeMissing());
    EXPECT_EQ(refreshes, 1);
    manager->ObserveCartridgeIdentity("Starter Pack", "C0001234");
    EXPECT_TRUE(manager->HasCartridgeInserted());
    EXPECT_EQ(refreshes, 2);
    EXPECT_TRUE(Logged("[VirelAppManager] Cartridge identity replaced the firmware no-cartridge placeholder"));
}

}  // namespace
}  // namespace virel::session::testing
