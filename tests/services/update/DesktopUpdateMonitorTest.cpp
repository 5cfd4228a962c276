// The desktop app-update monitor: its 12-hour schedule, and the inbox item it posts and removes.
#include <gtest/gtest.h>

#include <map>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "services/update/VirelDesktopAppUpdateMonitor.h"
#include "session/preferences/VirelNotificationServices.h"
#include "tests/services/support/LoopbackHttpServer.h"
#include "tests/services/update/UpdateTestSupport.h"
#include "tests/support/EngineTest.h"

namespace virel::services {
namespace {

using engine::DateTime;
using engine::TimeSpan;
using engine::WallClock;
using session::VirelNotificationInboxItem;
using storage::Prefs;
using Monitor = VirelDesktopAppUpdateMonitor;
using virel::testing::LoopbackHttpServer;
using virel::testing::Manifest;

constexpr const char* kPage = "https://downloads.virel.example/app";

// The inbox's local events as a map, with the calls it saw.
class FakeInbox final : public session::VirelNotificationInbox {
public:
    // Items are keyed by id, so posting an id again replaces the item instead of adding one.
    bool UpsertLocalEvent(const VirelNotificationInboxItem& item) override {
        items[item.Id] = item;
        return true;
    }
    // Calls are counted even when nothing matches, which lets a test prove that no clearing was
    // attempted. The return value tells whether an item was removed.
    bool ClearLocalEventsByPrefix(std::string_view prefix) override {
        ++clears;
        return std::erase_if(items, [&](const auto& entry) { return entry.first.starts_with(prefix); }) > 0;
    }
    std::map<std::string, VirelNotificationInboxItem> items;
    int clears = 0;
};

class DesktopUpdateMonitorTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Application::SetPlatform(engine::RuntimePlatform::WindowsPlayer);
        virel::testing::InstallBuild(assets_, "1.2.3", 7);
        virel::testing::ConfigureManifestUrl(assets_, server_.Url("/manifest.json"));
        session::VirelNotificationInbox::Install(inbox_);
        // Fixes the wall clock so that stored and posted ticks can be compared exactly. The tests
        // move it on by hand to reach the next check.
        WallClock::SetFixedUtc(now_);
    }

    // A new run of the app: the bootstrap, then frames until done holds (the answer travels over real
    // sockets), or a few frames when no check is expected.
    void RunApp(const std::function<bool()>& done = {}) {
        // Restarting the engine drops the running monitor but keeps the stored preferences, the
        // inbox, the server and the fixed wall clock. The next run therefore sees the last attempt
        // just as a restarted app would.
        engine::Engine::Shutdown();
        engine::Engine::Boot({engine::ClockKind::Virtual, engine::RuntimePlatform::WindowsPlayer});
        Monitor::Bootstrap();
        ASSERT_NE(Monitor::Instance(), nullptr);
        if (done)
            EXPECT_TRUE(virel::testing::PollUntil(done, std::chrono::seconds(10), [] { engine::Engine::Step(); }));
        else
            engine::Engine::RunFrames(5);
    }
    std::string StoredAttempt() const { return Prefs::GetString(Monitor::LastAttemptUtcTicksKey); }

    LoopbackHttpServer server_{LoopbackHttpServer::Kind::Tls};
    virel::testing::TempAssetRoot assets_;
    std::shared_ptr<FakeInbox> inbox_ = std::make_shared<FakeInbox>();
    DateTime now_{2026, 1, 10, 12, 0, 0, engine::DateTimeKind::Utc};
};

TEST_F(DesktopUpdateMonitorTest, AnUpdatePostsOneItemAndUpToDateRemovesIt) {
    server_.Respond(200, Manifest("1.4.0", 57, kPage, "windows"));
    RunApp([&] { return !inbox_->items.empty(); });
    ASSERT_EQ(inbox_->items.size(), 1u);
    const auto& item = inbox_->items.begin()->second;
    // The id is a fixed prefix followed by platform, version and build, with the dots of the
    // version turned into underscores: windows, 1.4.0 and 57 give windows_1_4_0_57. The stored
    // release key checked further down is that same tail without the prefix.
    EXPECT_EQ(item.Id, "app_update_available_desktop_windows_1_4_0_57");
    EXPECT_EQ(item.Title, "App update available");
    EXPECT_EQ(item.Body, "Virel Aromadesk v1.4.0 is ready. Open the download page when convenient.");
    EXPECT_EQ(item.LinkText, "Open download page");
    EXPECT_EQ(item.Category, "product_device_updates");
    EXPECT_EQ(item.DeepLink, kPage);
    EXPECT_EQ(item.Source, "local_app_update_monitor");
    EXPECT_EQ(item.Platforms, std::vector<std::string>{"windows"});
    EXPECT_EQ(item.CreatedUtcTicks, now_.Ticks());
    EXPECT_EQ(item.StartsUtcTicks, now_.Ticks());
    EXPECT_TRUE(item.ToastEligible);
    EXPECT_FALSE(item.PushEligible || item.NativeAlertEligible);
    EXPECT_EQ(Prefs::GetString(Monitor::LastNotifiedReleaseKey), "windows_1_4_0_57");

    // Twelve hours on, the installation is current: the item and the stored release go.
    WallClock::Advance(TimeSpan::FromHours(12));
    // The same version and build that SetUp installs, so no update remains. Exactly twelve hours
    // have passed, which is just enough for the second run to check again.
    server_.Respond(200, Manifest("1.2.3", 7, kPage, "windows"));
    RunApp([&] { return inbox_->items.empty(); });
    EXPECT_TRUE(inbox_->items.empty());
    EXPECT_FALSE(Prefs::HasKey(Monitor::LastNotifiedReleaseKey));
    EXPECT_EQ(server_.Requests().size(), 2u);
}

TEST_F(DesktopUpdateMonitorTest, TheAttemptIsRecordedBeforeTheCheckAndSpacesTheNextOne) {
    server_.Respond(500);
    // The server records a request before it waits for Release, so the test can see that the
    // request has arrived while the monitor still has no answer.
    server_.Hold();
    engine::Engine::Shutdown();
    engine::Engine::Boot({engine::ClockKind::Virtual, engine::RuntimePlatform::WindowsPlayer});
    Monitor::Bootstrap();
    ASSERT_TRUE(virel::testing::PollUntil([&] { return server_.Requests().size() == 1; }, std::chrono::seconds(10),
                                          [] { engine::Engine::Step(); }));
    EXPECT_EQ(StoredAttempt(), std::to_string(now_.Ticks())) << "written while the request is still open";
    // Plants an item from an older release while the check is open, so that there is something to
    // lose if a failed check were to clear the inbox.
    inbox_->items["app_update_available_desktop_windows_1_3_0_1"].Id = "app_update_available_desktop_windows_1_3_0_1";
    auto check = VirelAppUpdateService::CheckForUpdatesAsync();  // the monitor's check, still running
    server_.Release();
    ASSERT_TRUE(virel::testing::StepUntilCompleted(check));
    EXPECT_EQ(check.Result().Status(), VirelAppUpdateCheckStatus::Failed);
    // The shared check has completed, but the monitor may need further frames to act on it.
    // Without them the item count could pass before the monitor had reacted.
    engine::Engine::RunFrames(3);
    EXPECT_EQ(inbox_->items.size(), 1u) << "a failed check leaves the items";

    // The limit is inclusive: 11 h 59 min is too soon and exactly 12 h is due. A time in the
    // future is due as well, so a clock that was set back cannot block checks for long. Text that
    // is not a number, zero, a negative value and a number too large for 64-bit ticks are treated
    // as no usable attempt.
    const struct {
        std::string stored;
        bool due;
    } cases[] = {
        {std::to_string((now_ - TimeSpan(11, 59, 0)).Ticks()), false},
        {std::to_string((now_ - TimeSpan(12, 0, 0)).Ticks()), true},
        {std::to_string((now_ + TimeSpan(0, 1, 0)).Ticks()), true},
        {"not a number", true},
        {"0", true},
        {"-5", true},
        {"99999999999999999999", true},
    };
    for (const auto& c : cases) {
        Prefs::SetString(Monitor::LastAttemptUtcTicksKey, c.stored);
        EXPECT_EQ(Monitor::IsAutomaticCheckDue(now_), c.due) << c.stored;
    }

    // The loop above leaves its last, unreadable value in the store, which would make a check due.
    // It is replaced by a recent time before the app runs again.
    Prefs::SetString(Monitor::LastAttemptUtcTicksKey, std::to_string((now_ - TimeSpan(11, 59, 0)).Ticks()));
    RunApp();
    // The one request is the held one from the start of the test, which also shows that
    // CheckForUpdatesAsync joined the monitor's check instead of sending its own.
    EXPECT_EQ(server_.Requests().size(), 1u) << "a check 11 h 59 min ago is not repeated";
}

TEST_F(DesktopUpdateMonitorTest, ANewReleaseReplacesTheOldItem) {
    server_.Respond(200, Manifest("1.4.0", 57, kPage, "windows"));
    RunApp([&] { return inbox_->items.count("app_update_available_desktop_windows_1_4_0_57") > 0; });
    // Past the twelve-hour spacing, so the next run really asks the server.
    WallClock::Advance(TimeSpan::FromHours(13));
    server_.Respond(200, Manifest("1.5.0", 60, kPage, "windows"));
    RunApp([&] { return inbox_->items.count("app_update_available_desktop_windows_1_5_0_60") > 0; });
    // The wait above ends as soon as the new item exists, so a count of one means that the old
    // item was already gone by then.
    ASSERT_EQ(inbox_->items.size(), 1u);
    EXPECT_EQ(inbox_->items.begin()->first, "app_update_available_desktop_windows_1_5_0_60");

    // The same release again re-posts without clearing.
    const int clears = inbox_->clears;
    WallClock::Advance(TimeSpan::FromHours(13));
    // The item is there from the start of this run, so waiting for its presence would end at once.
    // Its creation time changes only when it is posted again, and the clock was moved on to make
    // that visible.
    RunApp([&] { return inbox_->items.begin()->second.CreatedUtcTicks == WallClock::UtcNow().Ticks(); });
    EXPECT_EQ(inbox_->clears, clears);
    EXPECT_EQ(inbox_->items.size(), 1u);
}

TEST_F(DesktopUpdateMonitorTest, OnAPhoneTheBootstrapDoesNothingAndASecondMonitorGoes) {
    virel::testing::ConfigureManifestUrl(assets_, "");  // the monitor created below checks nothing
    engine::Engine::Shutdown();
    // Boots as a phone, replacing the Windows platform chosen in SetUp.
    engine::Engine::Boot({engine::ClockKind::Virtual, engine::RuntimePlatform::Android});
    Monitor::Bootstrap();
    EXPECT_EQ(Monitor::Instance(), nullptr);

    // Creates the monitor directly, since on this platform Bootstrap leaves none. It gives the
    // duplicate below an existing instance to yield to.
    Monitor* first = Monitor::EnsureInstance();
    auto* extra = engine::GameObject::Create("Extra Monitor");
    extra->AddComponent<Monitor>();
    // The duplicate is looked for after a frame has run, giving the engine time to remove it. Its
    // whole game object must be gone, not just the component, and the first monitor must still be
    // the registered instance.
    engine::Engine::Step();
    EXPECT_EQ(engine::GameObject::Find("Extra Monitor"), nullptr);
    EXPECT_EQ(Monitor::Instance(), first);
}

}  // namespace
}  // namespace virel::services
