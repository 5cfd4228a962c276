// The macOS bridge against a test library that answers from free-running worker threads, and the
// permission layer on the macOS player on top of it.
#include <map>
#include <mutex>
#include <thread>

#include "notifications/NotificationsManager.h"
#include "notifications/mac/VirelMacNotificationBridge.h"
#include "platform/engine/NativeLibrary.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/notifications/InboxTestSupport.h"

namespace virel::notifications::testing {
namespace {

using Bridge = VirelMacNotificationBridge;
using Status = VirelMacNotificationAuthorizationStatus;
using storage::Prefs;

// What the library was asked, and its answers. Entry points run on the main thread; answers come
// from worker threads the fixture joins.
struct FakeMac {
    // Null until the bridge calls Initialize. Answer hands this pointer to a worker, so a test
    // must have made at least one bridge call first, or the worker would call null.
    Bridge::NativeCallback callback = nullptr;
    std::vector<std::int64_t> statusCalls;
    std::vector<std::int64_t> requestCalls;
    // The texts are owned copies, because the char pointers given to the Post entry point belong
    // to the caller and the test reads these entries later.
    struct Post {
        std::int64_t id;
        std::string identifier, title, body;
    };
    std::vector<Post> posts;
    // Answered at once on a worker when set.
    std::optional<int> autoStatus;
    // Left empty, a request stays open until the test calls Answer with its id. A set value
    // answers straight from the entry point, with no step by the test.
    std::optional<int> autoRequest;
    std::vector<std::thread> workers;

    // Sends one answer from a new thread. The lambda copies the callback, the id and the error
    // text, so the worker reads nothing of FakeMac while the main thread goes on. The text pointer
    // refers to the lambda's own copy and is valid only during the callback. The workers list has
    // no lock, so Answer must be called from the main thread.
    void Answer(std::int64_t id, std::int32_t result, std::optional<std::string> error = std::nullopt) {
        workers.emplace_back([cb = callback, id, result, error] { cb(id, result, error ? error->c_str() : nullptr); });
    }
    // When this returns, the started answers have passed through the callback, but the awaiting
    // tasks may still need engine frames to complete. The list is cleared because joining a thread
    // twice throws, and a thread destroyed unjoined ends the process.
    void JoinWorkers() {
        for (auto& worker : workers) worker.join();
        workers.clear();
    }
};

// The entry points are plain functions without a context argument, so this pointer is their way to
// the running test's FakeMac. It is valid from SetUp to the end of TearDown.
FakeMac* g_fake = nullptr;

void Initialize(Bridge::NativeCallback callback) { g_fake->callback = callback; }
// The id is recorded before the automatic answer starts, so a test can look it up whichever way
// the answer comes.
void GetStatus(std::int64_t id) {
    g_fake->statusCalls.push_back(id);
    if (g_fake->autoStatus) g_fake->Answer(id, *g_fake->autoStatus);
}
void RequestAuthorization(std::int64_t id) {
    g_fake->requestCalls.push_back(id);
    if (g_fake->autoRequest) g_fake->Answer(id, *g_fake->autoRequest);
}
void Post(std::int64_t id, const char* identifier, const char* title, const char* body) {
    g_fake->posts.push_back({id, identifier, title, body});
}

// Entry points are looked up as untyped addresses, so the caller must cast back to the exact
// signature. A changed parameter list in the functions above would not be caught by the compiler.
template <class Fn>
void* Address(Fn function) {
    return reinterpret_cast<void*>(function);
}

class FakeMacLibrary final : public engine::NativeLibrary {
public:
    // The table is built once and shared between tests. That works because the functions in it
    // hold no state and go through g_fake. An unknown name gives null.
    void* FindEntryPoint(std::string_view name) const override {
        static const std::map<std::string_view, void*> table{
            {Bridge::InitializeEntryPoint, Address(&Initialize)},
            {Bridge::GetAuthorizationStatusEntryPoint, Address(&GetStatus)},
            {Bridge::RequestAuthorizationEntryPoint, Address(&RequestAuthorization)},
            {Bridge::PostEntryPoint, Address(&Post)},
        };
        auto found = table.find(name);
        return found == table.end() ? nullptr : found->second;
    }
};

class MacNotificationBridgeTest : public InboxTest {
protected:
    // The pointer is set before the library is installed, so no entry point can run while g_fake
    // is null. The platform is set after the base SetUp and before any test code makes a bridge
    // call.
    void SetUp() override {
        InboxTest::SetUp();
        g_fake = &fake_;
        engine::Application::SetPlatform(engine::RuntimePlatform::OSXPlayer);
        engine::NativeLibraries::Install(std::string(Bridge::NativeLibraryName), std::make_shared<FakeMacLibrary>());
    }
    // Workers may still be inside the bridge callback, so they are joined before the base class
    // takes the engine state down. g_fake is cleared last, so an entry point called during the
    // base TearDown still finds the fake.
    void TearDown() override {
        fake_.JoinWorkers();
        InboxTest::TearDown();
        g_fake = nullptr;
    }
    // Runs frames until the task completes or ten seconds pass. A timeout fails the test, but a
    // task that ends with an exception just yields T{}, so a false result here can also stand for
    // a faulted task.
    template <class T>
    T Await(const engine::Task<T>& task) {
        // Answers may start new workers while frames run, so each round joins them first.
        EXPECT_TRUE(virel::testing::PollUntil([&] { return task.IsCompleted(); }, std::chrono::seconds(10), [this] {
            fake_.JoinWorkers();
            engine::Engine::Step();
        }));
        return task.IsCompletedSuccessfully() ? task.Result() : T{};
    }
    // The one frame lets the component wake before the caller looks at it. Waking may already read
    // the OS status, so answers and stored preferences have to be set up before this call.
    NotificationsManager* AddManager() {
        auto* manager = engine::GameObject::Create("Notifications Manager")->AddComponent<NotificationsManager>();
        engine::Engine::Step();
        return manager;
    }

    FakeMac fake_;
};

TEST_F(MacNotificationBridgeTest, AnswersInReverseOrderReachTheirOwnCallers) {
    auto first = Bridge::RefreshAuthorizationStatusAsync();
    auto second = Bridge::RefreshAuthorizationStatusAsync();
    // Two refreshes in a row are two separate library calls with ids from 1 upwards. The
    // hand-written ids in the answers below depend on this.
    ASSERT_EQ(fake_.statusCalls, (std::vector<std::int64_t>{1, 2}));
    // Id 2 gets result 1 (Denied) and is joined before id 1 gets result 2 (Authorized). Without
    // the join the two workers could arrive in either order.
    fake_.Answer(2, 1);
    fake_.JoinWorkers();
    fake_.Answer(1, 2);
    EXPECT_EQ(Await(second), Status::Denied);
    EXPECT_EQ(Await(first), Status::Authorized);
    // The cache holds the answer that arrived last, which belongs to the first request, not to the
    // newest one.
    EXPECT_EQ(Bridge::CachedAuthorizationStatus(), Status::Authorized);
}

TEST_F(MacNotificationBridgeTest, OddAnswersAreUnavailableFailuresOrIgnored) {
    auto status = Bridge::RefreshAuthorizationStatusAsync();
    // An id never issued changes nothing.
    Bridge::HandleNativeCallback(99, 2, nullptr);
    // A few frames give a wrongly matched answer time to show up, since results reach the tasks
    // while frames run.
    engine::Engine::RunFrames(3);
    EXPECT_FALSE(status.IsCompleted());
    // 7 is no known status, so the task completes normally with Unavailable instead of failing or
    // staying open.
    fake_.Answer(fake_.statusCalls.back(), 7);
    EXPECT_EQ(Await(status), Status::Unavailable);

    auto request = Bridge::RequestAuthorizationAsync();
    fake_.Answer(fake_.requestCalls.back(), 0, "prompt failed");
    EXPECT_EQ(Await(request), Status::Unavailable);
    EXPECT_TRUE(Logged("[VirelMacNotificationBridge] macOS notification permission request failed: prompt failed"));

    // Both answers above ended as Unavailable, so an authorized status is put in place by hand
    // before posting.
    Bridge::SetCachedAuthorizationStatus(Status::Authorized);
    auto failedPost = Bridge::PostAsync("id-1", "Title", "Body");
    ASSERT_EQ(fake_.posts.size(), 1u);
    // The error text decides: result 1 with a text counts as failed, while the same result 1
    // without one counts as delivered in the next post.
    fake_.Answer(fake_.posts.back().id, 1, "not delivered");
    EXPECT_FALSE(Await(failedPost));
    EXPECT_TRUE(Logged("[VirelMacNotificationBridge] macOS notification delivery failed: not delivered"));

    auto post = Bridge::PostAsync("id-2", "Title", "Body");
    fake_.Answer(fake_.posts.back().id, 1);
    EXPECT_TRUE(Await(post));
    EXPECT_EQ(fake_.posts.back().identifier, "id-2");

    // A request whose answer never comes stays pending.
    auto silent = Bridge::PostAsync("id-3", "Title", "Body");
    engine::Engine::RunFrames(30);
    EXPECT_FALSE(silent.IsCompleted());
}

TEST_F(MacNotificationBridgeTest, WithoutTheLibraryEverythingIsUnavailableWithOneWarning) {
    // Installing null under the bridge's name stands for a library that cannot be loaded.
    engine::NativeLibraries::Install(std::string(Bridge::NativeLibraryName), nullptr);
    EXPECT_EQ(Await(Bridge::RefreshAuthorizationStatusAsync()), Status::Unavailable);
    EXPECT_EQ(Await(Bridge::RequestAuthorizationAsync()), Status::Unavailable);
    EXPECT_FALSE(Await(Bridge::PostAsync("id", "Title", "Body")));
    // Three calls have met the absent library by now, yet this warning appears once. The status
    // and permission messages checked below are logged separately from it.
    EXPECT_EQ(log_->CountContaining("[VirelMacNotificationBridge] Native bridge is unavailable: "), 1u);
    EXPECT_TRUE(Logged("[VirelMacNotificationBridge] Could not read macOS notification settings: "));
    EXPECT_TRUE(Logged("[VirelMacNotificationBridge] macOS notification permission request failed: "));
    EXPECT_TRUE(fake_.posts.empty());

    // Off the macOS player the library is never touched.
    engine::NativeLibraries::Install(std::string(Bridge::NativeLibraryName), std::make_shared<FakeMacLibrary>());
    engine::Application::SetPlatform(engine::RuntimePlatform::WindowsPlayer);
    // With an authorized status in the cache, the refused post below can be put down to the
    // platform and not to a lack of permission.
    Bridge::SetCachedAuthorizationStatus(Status::Authorized);
    EXPECT_EQ(Await(Bridge::RefreshAuthorizationStatusAsync()), Status::Unavailable);
    EXPECT_FALSE(Await(Bridge::PostAsync("id", "Title", "Body")));
    EXPECT_TRUE(fake_.statusCalls.empty());
}

TEST_F(MacNotificationBridgeTest, TwoDesktopGrantsShareOneOsRequest) {
    NotificationsManager* manager = AddManager();
    // No automatic answer is set while the manager wakes, so a status read made there stays open
    // and cannot change the state in this test.
    fake_.JoinWorkers();
    fake_.autoStatus = 0;
    fake_.autoRequest = 2;
    // Reads made at wake are counted out, so the check below covers just the two grants.
    const size_t wakeReads = fake_.statusCalls.size();
    auto first = manager->GrantDesktopNotificationsAsync();
    auto second = manager->GrantDesktopNotificationsAsync();
    // Both grants have started, but no frame has run since, so the state is Pending even if a
    // worker has already answered.
    EXPECT_EQ(NotificationsManager::GetNotificationPermissionState(), NotificationPermissionState::Pending);
    EXPECT_TRUE(Await(first));
    EXPECT_TRUE(Await(second));
    // The second grant joins the first: one status read answers 0 (not determined), one prompt
    // answers 2 (authorized), and both tasks return true.
    EXPECT_EQ(fake_.statusCalls.size() - wakeReads, 1u);
    EXPECT_EQ(fake_.requestCalls.size(), 1u);
    EXPECT_EQ(NotificationsManager::GetNotificationPermissionState(), NotificationPermissionState::Granted);
    EXPECT_TRUE(manager->HasGrantedNotifications());
    EXPECT_TRUE(manager->IsDesktopPermissionTestPending());
    EXPECT_EQ(log_->CountContaining("[NotificationsManager] macOS notification permission: Authorized"), 1u);
}

TEST_F(MacNotificationBridgeTest, TheRequestStoresWhatTheOsAnswered) {
    // A known status is stored without a prompt: 2 gives Granted and 1 gives Denied. Status 0
    // leads to the prompt, which also answers 0 here and is stored as Unavailable. Without the
    // library no prompt is made and the result is Unavailable too.
    const struct {
        int status;
        bool libraryPresent;
        NotificationPermissionState stored;
        bool prompted;
    } cases[] = {
        {2, true, NotificationPermissionState::Granted, false},
        {1, true, NotificationPermissionState::Denied, false},
        {0, true, NotificationPermissionState::Unavailable, true},  // still not determined after the prompt
        {0, false, NotificationPermissionState::Unavailable, false},
    };
    for (const auto& c : cases) {
        // Preferences and recorded requests outlive a manager, so both are cleared or a row would
        // see the outcome of the one before.
        Prefs::DeleteAll();
        fake_.requestCalls.clear();
        fake_.autoStatus = c.status;
        fake_.autoRequest = 0;
        engine::NativeLibraries::Install(std::string(Bridge::NativeLibraryName),
                                         c.libraryPresent ? std::make_shared<FakeMacLibrary>() : nullptr);
        NotificationsManager* manager = AddManager();
        EXPECT_EQ(Await(manager->GrantDesktopNotificationsAsync()), c.stored == NotificationPermissionState::Granted);
        EXPECT_EQ(NotificationsManager::GetNotificationPermissionState(), c.stored) << c.status;
        EXPECT_EQ(!fake_.requestCalls.empty(), c.prompted) << c.status;
        EXPECT_EQ(manager->IsDesktopPermissionTestPending(), c.stored == NotificationPermissionState::Granted);
        // The manager is destroyed and a frame run, so the next row starts with a new component
        // and not with two of them.
        engine::Destroy(&manager->gameObject());
        engine::Engine::Step();
    }
}

TEST_F(MacNotificationBridgeTest, ALegacyUnavailableIsResetAtWakeUnlessGranted) {
    // The log is not cleared between rounds. Round 0 writes the reset line and round 1 must add
    // none, so the count is 1 both times; in the opposite order the first round would find 0.
    for (const int granted : {0, 1}) {
        Prefs::DeleteAll();
        Prefs::SetInt(NotificationsManager::NotificationsGrantedKey, granted);
        // The raw 3 is read back as Unavailable, as the granted round shows. No automatic status
        // is set, so the state seen after waking comes from the stored values alone.
        Prefs::SetInt(NotificationsManager::NotificationPermissionStateKey, 3);
        NotificationsManager* manager = AddManager();
        EXPECT_EQ(NotificationsManager::GetNotificationPermissionState(),
                  granted ? NotificationPermissionState::Unavailable : NotificationPermissionState::Unknown);
        EXPECT_EQ(log_->CountContaining("[NotificationsManager] Reset legacy macOS unavailable notification state."), 1u);
        engine::Destroy(&manager->gameObject());
        engine::Engine::Step();
    }
}

TEST_F(MacNotificationBridgeTest, TheRefreshResolvesAPendingRequestLeftBehind) {
    // A clear OS answer replaces the stored state in both directions: 2 turns Pending or Unknown
    // into Granted, and 1 takes back an earlier grant. Status 0 decides nothing, so Pending stays.
    const struct {
        int status;
        int grantedBefore;
        NotificationPermissionState before;
        NotificationPermissionState after;
        int grantedAfter;
    } cases[] = {
        {2, 0, NotificationPermissionState::Pending, NotificationPermissionState::Granted, 1},
        {1, 0, NotificationPermissionState::Pending, NotificationPermissionState::Denied, 0},
        {1, 1, NotificationPermissionState::Granted, NotificationPermissionState::Denied, 0},
        {2, 1, NotificationPermissionState::Unknown, NotificationPermissionState::Granted, 1},
        {0, 0, NotificationPermissionState::Pending, NotificationPermissionState::Pending, 0},
    };
    for (const auto& c : cases) {
        Prefs::DeleteAll();
        Prefs::SetInt(NotificationsManager::NotificationsGrantedKey, c.grantedBefore);
        Prefs::SetInt(NotificationsManager::NotificationPermissionStateKey, static_cast<int>(c.before));
        fake_.autoStatus = c.status;
        NotificationsManager* manager = AddManager();
        // The answer to the read made at wake must have reached the bridge before the frames run,
        // or three frames might pass before the worker has started.
        fake_.JoinWorkers();
        engine::Engine::RunFrames(3);
        EXPECT_EQ(NotificationsManager::GetNotificationPermissionState(), c.after) << c.status << c.grantedBefore;
        // The default of -1 tells an absent key from a stored 0.
        EXPECT_EQ(Prefs::GetInt(NotificationsManager::NotificationsGrantedKey, -1), c.grantedAfter);
        engine::Destroy(&manager->gameObject());
        engine::Engine::Step();
    }
}

}  // namespace
}  // namespace virel::notifications::testing
