// The Android permission request against the simulated phone: the state while the dialog is open,
// the answers, the channel, and the push registration that follows a grant.
#include <thread>

#include "notifications/NotificationsManager.h"
#include "notifications/panel/VirelNotificationInboxOverlay.h"
#include "platform/android/AndroidNotifications.h"
#include "platform/android/AndroidSystem.h"
#include "platform/cloud/CloudServices.h"
#include "platform/cloud/OperationHook.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/notifications/InboxTestSupport.h"

namespace virel::notifications::testing {
namespace {

using android::AndroidNotificationsPlugin;
using android::AndroidSystem;
using android::kPostNotificationsPermission;
using android::NotificationPermissionStatus;
using android::PermissionAnswer;
using storage::Prefs;

class NotificationPermissionAndroidTest : public InboxTest {
protected:
    // The services are installed before the manager is created, so they are in place when it wakes
    // during the first frame.
    void SetUp() override {
        InboxTest::SetUp();
        InstallNotificationServicesForPreferences();
        manager_ = engine::GameObject::Create("Notifications Manager")->AddComponent<NotificationsManager>();
        engine::Engine::Step();
    }
    // -1 stands for an absent key, so a stored 0 can be told apart.
    static int Stored(std::string_view key) { return Prefs::GetInt(key, -1); }
    // Returns false when the limit is reached first, so callers assert the result.
    bool StepUntil(const std::function<bool()>& done) {
        return engine::Engine::RunUntil(done, 10.0);
    }

    NotificationsManager* manager_ = nullptr;
};

TEST_F(NotificationPermissionAndroidTest, AGrantAnsweredLaterRegistersTheChannelAndPush) {
    // NoAnswer keeps the dialog open until the test answers it, which makes the state in between
    // visible.
    AndroidSystem::SetPermissionAnswer(kPostNotificationsPermission, PermissionAnswer::NoAnswer);
    manager_->GrantNotifications();
    EXPECT_TRUE(manager_->IsNotificationPermissionRequestPending());
    for (int frame = 0; frame < 5; ++frame) {
        engine::Engine::Step();
        EXPECT_TRUE(manager_->IsNotificationPermissionRequestPending()) << frame;
    }
    // The channel is registered while the dialog is still open, so it does not depend on the
    // answer.
    EXPECT_EQ(AndroidNotificationsPlugin::RegisteredChannels(),
              (std::vector<android::NotificationChannel>{
                  {"virel_status", "Virel status", "Device status and setup notifications.", 3}}));
    EXPECT_FALSE(manager_->CanSendNotifications());

    // The sign-in before the registration waits until released.
    engine::TaskCompletionSource<void> signIn;
    // Holding just the sign-in stops the registration at a known point. The copy in the lambda
    // shares its state with signIn, so setting the result below lets it go on.
    cloud::CloudOperationHook::Set([signIn](cloud::CloudOperation operation) {
        return operation == cloud::CloudOperation::SignIn ? signIn.GetTask() : engine::Task<void>::Completed();
    });
    ASSERT_TRUE(AndroidSystem::AnswerOpenPermissionDialog(kPostNotificationsPermission, PermissionAnswer::Grant));
    ASSERT_TRUE(StepUntil([&] { return !manager_->IsNotificationPermissionRequestPending(); }));
    // Gives the registration time to start and reach the held sign-in. The grant is stored by
    // then, so it does not wait for the push registration, whose state is 4 meanwhile.
    engine::Engine::RunFrames(3);
    EXPECT_EQ(Stored(NotificationsManager::NotificationsGrantedKey), 1);
    EXPECT_EQ(Stored(NotificationsManager::NotificationPermissionStateKey), 1);
    EXPECT_EQ(Stored(NotificationsManager::PxsPushRegistrationStateKey), 4);
    EXPECT_TRUE(Logged("[NotificationsManager] Android notification permission: Allowed"));

    signIn.TrySetResult();
    // Waiting for the state to leave 4, not to reach 1, makes a failed registration show up as a
    // wrong value below instead of a timeout.
    ASSERT_TRUE(StepUntil([] { return Stored(NotificationsManager::PxsPushRegistrationStateKey) != 4; }));
    EXPECT_EQ(Stored(NotificationsManager::PxsPushRegistrationStateKey), 1);
    const std::string token = Prefs::GetString(NotificationsManager::PxsPushTokenKey);
    ASSERT_FALSE(token.empty());
    EXPECT_TRUE(manager_->HasRegisteredPxsPushToken());
    EXPECT_TRUE(manager_->CanSendNotifications());
    EXPECT_TRUE(NotificationsManager::pushNotificationCallbackRegistered());
    EXPECT_TRUE(Logged("[NotificationsManager] PXS push token registered."));
    // The token must not appear in any log line. It was checked to be non-empty first, because an
    // empty text is found in every string.
    for (const std::string& line : log_->Messages()) EXPECT_EQ(line.find(token), std::string::npos) << line;
    // The dialog was answered once; nothing is left open.
    EXPECT_FALSE(AndroidSystem::AnswerOpenPermissionDialog(kPostNotificationsPermission, PermissionAnswer::Grant));

    // A push arriving on another thread reaches the handler on the main thread.
    std::thread push([] { cloud::PushNotifications::DeliverRemoteNotification({{"open_inbox", "1"}}); });
    // The delivery has finished once the thread is joined, yet the overlay is still closed: the
    // push is queued and handled in the next frame.
    push.join();
    EXPECT_FALSE(VirelNotificationInboxOverlay::IsOpen());
    engine::Engine::Step();
    ASSERT_TRUE(VirelNotificationInboxOverlay::IsOpen());
    EXPECT_EQ(VirelNotificationInboxOverlay::Current()->surface(), "mobile_push");
}

TEST_F(NotificationPermissionAndroidTest, EveryOtherFinalStatusIsARefusalWithoutPush) {
    // The first row has no scripted status and goes through the real dialog, refused below. The
    // other rows end the request with the given status, without the test answering a dialog.
    const struct {
        std::optional<NotificationPermissionStatus> scripted;  // none: the dialog is refused
        const char* logged;
    } cases[] = {
        {std::nullopt, "Denied"},
        {NotificationPermissionStatus::DeniedAndDontAskAgain, "DeniedAndDontAskAgain"},
        {NotificationPermissionStatus::Blocked, "Blocked"},
        {NotificationPermissionStatus::NotRequested, "NotRequested"},
    };
    for (const auto& c : cases) {
        // The same manager serves all rows, so the stored values are cleared here and the pending
        // flag has to drop after each request for the next one to start.
        Prefs::DeleteAll();
        AndroidSystem::SetPermissionAnswer(kPostNotificationsPermission, PermissionAnswer::NoAnswer);
        AndroidNotificationsPlugin::SetScriptedRequestOutcome(c.scripted);
        manager_->GrantNotifications();
        if (!c.scripted) {
            ASSERT_TRUE(AndroidSystem::AnswerOpenPermissionDialog(kPostNotificationsPermission, PermissionAnswer::Deny));
        }
        ASSERT_TRUE(StepUntil([&] { return !manager_->IsNotificationPermissionRequestPending(); })) << c.logged;
        // The extra frames give a wrongly started push registration time to write its key before
        // its absence is checked.
        engine::Engine::RunFrames(5);
        EXPECT_EQ(Stored(NotificationsManager::NotificationsGrantedKey), 0) << c.logged;
        // The log keeps the exact status, but the stored state is 2 for all four.
        EXPECT_EQ(Stored(NotificationsManager::NotificationPermissionStateKey), 2) << c.logged;
        EXPECT_FALSE(Prefs::HasKey(NotificationsManager::PxsPushRegistrationStateKey)) << c.logged;
        EXPECT_TRUE(Logged(std::string("[NotificationsManager] Android notification permission: ") + c.logged));
        EXPECT_FALSE(manager_->CanSendNotifications());
    }
}

TEST_F(NotificationPermissionAndroidTest, AFailedRegistrationIsStoredAsUnavailable) {
    // Each cloud operation fails, so the registration cannot get through whichever service it
    // calls first. The state ends at 3 and the message carries the exception's text.
    cloud::CloudOperationHook::Set([](cloud::CloudOperation) {
        return engine::Task<void>::FromException(std::make_exception_ptr(cloud::CloudServicesError("offline")));
    });
    manager_->GrantNotifications();
    ASSERT_TRUE(StepUntil([] { return Stored(NotificationsManager::PxsPushRegistrationStateKey) == 3; }));
    EXPECT_TRUE(Logged("[NotificationsManager] PXS push registration failed: offline"));
    EXPECT_FALSE(manager_->HasRegisteredPxsPushToken());
    // The permission itself stays granted.
    EXPECT_EQ(Stored(NotificationsManager::NotificationsGrantedKey), 1);
}

TEST_F(NotificationPermissionAndroidTest, AGrantedAppStartRegistersPushOnlyWhenThePhoneStillAllowsPosting) {
    // A fresh install can send nothing.
    EXPECT_FALSE(NotificationsManager::HasStoredNotificationPreference());
    EXPECT_EQ(NotificationsManager::GetNotificationPermissionState(), NotificationPermissionState::Unknown);
    EXPECT_FALSE(manager_->CanSendNotifications());

    // Stores a grant without any dialog, as an earlier run of the app would have left it.
    NotificationsManager::SetNotificationPreference(true, NotificationPermissionState::Granted, false);
    // The refusing round must come first: the preferences are not cleared between rounds, so a key
    // written by the allowing round would still be there afterwards.
    for (const bool phoneAllows : {false, true}) {
        AndroidSystem::SetPermissionGranted(kPostNotificationsPermission, phoneAllows);
        // Registration is tried when a manager wakes, so each round needs a new one. The old
        // object is gone after the step, and manager_ has to be set again before it is used.
        engine::Destroy(&manager_->gameObject());
        engine::Engine::Step();
        manager_ = engine::GameObject::Create("Notifications Manager")->AddComponent<NotificationsManager>();
        engine::Engine::RunFrames(2);
        EXPECT_EQ(Prefs::HasKey(NotificationsManager::PxsPushRegistrationStateKey), phoneAllows) << phoneAllows;
    }
    // The loop shows that the registration began; this waits until it has succeeded, with state 1.
    ASSERT_TRUE(StepUntil([] { return Stored(NotificationsManager::PxsPushRegistrationStateKey) == 1; }));
}

}  // namespace
}  // namespace virel::notifications::testing
