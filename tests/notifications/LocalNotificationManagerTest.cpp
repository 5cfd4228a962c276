// The local notification manager without a device: the unclean end of a run, the companion
// bridge on desktop and phone, the static reports, and the desktop update monitor's item.
#include "link/connection/ConnectionManager.h"
#include "notifications/local/VirelLocalNotificationManager.h"
#include "platform/engine/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "services/update/VirelDesktopAppUpdateMonitor.h"
#include "tests/notifications/InboxTestSupport.h"
#include "tests/services/update/UpdateTestSupport.h"

namespace virel::notifications::testing {
namespace {

using Manager = VirelLocalNotificationManager;
using engine::RuntimePlatform;
using storage::Prefs;

// Takes the local notification manager through whole engine runs on a chosen platform and reads
// the outcome from the inbox's local events. Prefs outlive a run, so both the open-session flag
// and the stored events carry over to the next one. EndRunCleanly closes the flag, while calling
// StartRun over a live run leaves it set, which the next manager takes for a crash. The remaining
// tests raise connection events by hand, call the manager's static reports, or let the desktop
// update monitor fetch a manifest from a loopback server.
class LocalNotificationManagerTest : public InboxTest {
protected:
    // A new run on this platform over the same settings store: the inbox, then the manager.
    void StartRun(RuntimePlatform platform = RuntimePlatform::Android) {
        // Shuts the engine down without the quit notice, so a run that is still open here counts
        // as one that ended uncleanly.
        engine::Engine::Shutdown();
        engine::Engine::Boot({engine::ClockKind::Virtual, platform});
        // The inbox comes first because the manager may raise an event as soon as it starts. This
        // also renews inbox_, which pointed into the previous run.
        StartInbox();
        Manager::EnsureInstance();
        engine::Engine::Step();
    }
    void EndRunCleanly() { engine::Engine::QuitNow(); }
    bool Has(std::string_view id) const { return inbox_->LocalEvents().count(std::string(id)) == 1; }
};

TEST_F(LocalNotificationManagerTest, ARunThatEndsWithoutTheQuitNoticeShowsTheCrashEventAtTheNextStart) {
    StartRun();
    EXPECT_FALSE(Has(Manager::AppCrashEventId));
    // The flag is set for as long as the run lasts, and only the quit notice resets it to 0.
    EXPECT_EQ(Prefs::GetInt(Manager::PreviousSessionOpenKey), 1);
    EndRunCleanly();
    EXPECT_EQ(Prefs::GetInt(Manager::PreviousSessionOpenKey), 0);

    StartRun();  // the previous one quit
    EXPECT_FALSE(Has(Manager::AppCrashEventId));
    StartRun();  // the previous one never quit
    ASSERT_TRUE(Has(Manager::AppCrashEventId));
    const auto& event = inbox_->LocalEvents().at(std::string(Manager::AppCrashEventId));
    EXPECT_EQ(event.Title, "App crash detected.");
    EXPECT_EQ(event.Body, "The last app session did not close normally.");
    EXPECT_EQ(event.DeepLink, "preferences/feedback");
    EXPECT_FALSE(event.ToastEligible);

    // The report reuses the crash event's id, so its trimmed text replaces the standard body and
    // no second event appears.
    Manager::ReportAppCrashDetected("  Renderer stopped.  ");
    EXPECT_EQ(inbox_->LocalEvents().at(std::string(Manager::AppCrashEventId)).Body, "Renderer stopped.");
    Manager::ClearAppCrashDetected();
    EXPECT_FALSE(Has(Manager::AppCrashEventId));
}

TEST_F(LocalNotificationManagerTest, ARunInTheEditorNeverReportsACrash) {
    // The same flag would raise the crash event on Android, as the test above shows; in the editor
    // it is ignored.
    Prefs::SetInt(Manager::PreviousSessionOpenKey, 1);
    StartRun(RuntimePlatform::LinuxEditor);
    EXPECT_FALSE(Has(Manager::AppCrashEventId));
}

TEST_F(LocalNotificationManagerTest, TheBridgeEventIsRaisedOnlyOnADesktopSurface) {
    StartRun(RuntimePlatform::WindowsPlayer);
    auto* object = engine::GameObject::Create("ConnectionManager");
    auto* link = object->AddComponent<Kyt::ConnectionManager>();  // hooked at once, not on the next frame
    // This event carries no text of its own, so the manager supplies the reason found in the log
    // line below.
    link->OnCompanionBridgeFallbackToNative.Raise();
    ASSERT_TRUE(Has(Manager::BridgeUnavailableEventId));
    EXPECT_TRUE(Logged("[VirelLocalNotificationManager] Companion bridge local notification raised. reason=Using "
                       "direct connection because the Companion bridge is unavailable."));
    link->OnCompanionBridgeConnected.Raise();
    EXPECT_FALSE(Has(Manager::BridgeUnavailableEventId));
    // The surface is still a desktop one, but a reason saying that the bridge is desktop-only
    // raises nothing, whereas the refusal that follows does.
    link->OnCompanionBridgeUnavailable.Raise("Bridge is desktop-only here");
    EXPECT_FALSE(Has(Manager::BridgeUnavailableEventId));
    link->OnCompanionBridgeUnavailable.Raise("Bridge refused\nthe pairing");
    EXPECT_TRUE(Has(Manager::BridgeUnavailableEventId));
    // The line break in the reason is logged as a backslash and an n, so the entry stays on one
    // line.
    EXPECT_TRUE(Logged("reason=Bridge refused\\nthe pairing"));
    link->OnCompanionBridgeDisconnected.Raise();  // the last disconnect was not a manual one
    EXPECT_TRUE(Has(Manager::BridgeUnavailableEventId));

    // On a phone an event stored by an older run goes at the first evaluation, and none is raised.
    StartRun(RuntimePlatform::Android);
    // The Windows run left this event raised, so the store the Android run loads still contains it
    // until the manager evaluates.
    EXPECT_FALSE(Has(Manager::BridgeUnavailableEventId));
    auto* phoneLink = engine::GameObject::Create("ConnectionManager")->AddComponent<Kyt::ConnectionManager>();
    phoneLink->OnCompanionBridgeFallbackToNative.Raise();
    EXPECT_FALSE(Has(Manager::BridgeUnavailableEventId));
}

TEST_F(LocalNotificationManagerTest, DeviceErrorReportsFollowTheCatalogue) {
    StartRun();
    // The id ends in the code as two hexadecimal digits: 101 is 0x65, hence local_device_error_65.
    Manager::ReportLocalDeviceError(101, "  Seen twice.  ");
    ASSERT_TRUE(Has("local_device_error_65"));
    const std::string body = inbox_->LocalEvents().at("local_device_error_65").Body;
    // The caller's text is trimmed and appended to the catalogue's own body after a blank line; it
    // does not replace it.
    EXPECT_TRUE(body.ends_with("\n\nAdditional details: Seen twice.")) << body;
    // Code 2 raises no event, even with details given.
    Manager::ReportLocalDeviceError(2, "asleep");
    EXPECT_FALSE(Has("local_device_error_02"));
    Manager::ClearLocalDeviceError(101);
    EXPECT_FALSE(Has("local_device_error_65"));
    EXPECT_EQ(Manager::BuildHardwareErrorEventId(1), "local_device_error_01");
    // 217 is 13 * 16 + 9, so d9. Small codes are padded to two digits, and a negative one is
    // treated as 0.
    EXPECT_EQ(Manager::BuildHardwareErrorEventId(217), "local_device_error_d9");
    EXPECT_EQ(Manager::BuildHardwareErrorEventId(-4), "local_device_error_00");
    EXPECT_EQ(Manager::FormatChannelList({2, 4, 7}), "2, 4, and 7");
    EXPECT_EQ(Manager::FormatChannelList({3}), "3");
}

TEST_F(LocalNotificationManagerTest, OnWindowsTheDesktopUpdateMonitorsItemReachesTheInbox) {
    virel::testing::LoopbackHttpServer server(virel::testing::LoopbackHttpServer::Kind::Tls);
    virel::testing::TempAssetRoot assets;
    // The installed 1.2.3 build 7 is older than the manifest's 1.4.0 build 57, so there is an
    // update to announce.
    virel::testing::InstallBuild(assets, "1.2.3", 7);
    virel::testing::ConfigureManifestUrl(assets, server.Url("/manifest.json"));
    server.Respond(200, virel::testing::Manifest("1.4.0", 57, "https://downloads.virel.example/app", "windows"));
    StartRun(RuntimePlatform::WindowsPlayer);
    services::VirelDesktopAppUpdateMonitor::Bootstrap();
    // The manifest comes over a real connection and not on the virtual clock, so the test polls
    // and steps the engine between checks until the item arrives.
    ASSERT_TRUE(virel::testing::PollUntil([&] { return !inbox_->Items().empty(); }, std::chrono::seconds(10),
                                          [] { engine::Engine::Step(); }));
    // The id names the platform, the version with its dots as underscores, and the build, so
    // another release gets another id.
    EXPECT_EQ(VisibleIds(), (std::vector<std::string>{"app_update_available_desktop_windows_1_4_0_57"}));
    EXPECT_EQ(inbox_->Items()[0].Category, "product_device_updates");
    ASSERT_NE(session::VirelNotificationInbox::Current(), nullptr);
    // Clears through the session's interface and not through inbox_. The empty list afterwards
    // shows that both lead to the same inbox.
    EXPECT_TRUE(session::VirelNotificationInbox::Current()->ClearLocalEventsByPrefix(
        services::VirelDesktopAppUpdateMonitor::NotificationIdPrefix));
    EXPECT_TRUE(inbox_->Items().empty());
}

}  // namespace
}  // namespace virel::notifications::testing
