// Windows notifications against the recording shell: the grant and its shortcut, the confirmation
// after a focus loss, toasts and their failures.
#include "notifications/NotificationsManager.h"
#include "platform/engine/Engine.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/windows/WindowsShell.h"
#include "tests/notifications/InboxTestSupport.h"

namespace virel::notifications::testing {
namespace {

using storage::Prefs;
using windows::RecordingWindowsShell;
namespace fs = std::filesystem;

// Puts a manager on a simulated Windows player whose shell records shortcuts and toasts instead of
// touching the system. Timing comes from engine time, so a test moves the clock with RunFor.
class WindowsNotificationsTest : public InboxTest {
protected:
    void SetUp() override {
        InboxTest::SetUp();
        // Platform, data path and shell are in place before the component is created, so that it
        // starts under Windows. The step afterwards lets it run its first frame.
        engine::Application::SetPlatform(engine::RuntimePlatform::WindowsPlayer);
        // Shortcuts land below this directory, so the test can look for a real file without
        // writing to the user's own Start Menu.
        engine::Application::SetPersistentDataPath((dataDir_ / "data").string());
        shell_ = RecordingWindowsShell::Installed();
        ASSERT_NE(shell_, nullptr);
        manager_ = engine::GameObject::Create("Notifications Manager")->AddComponent<NotificationsManager>();
        engine::Engine::Step();
    }
    void Focus(bool focused) { engine::Engine::SendFocus(focused); }
    size_t Toasts() const { return shell_->ShownToasts().size(); }

    RecordingWindowsShell* shell_ = nullptr;
    NotificationsManager* manager_ = nullptr;
};

TEST_F(WindowsNotificationsTest, TheGrantWritesTheShortcutStoresTheAnswerAndArmsTheConfirmation) {
    auto granted = manager_->GrantDesktopNotificationsAsync();
    // The task is already finished when the call returns, so the result can be read without
    // stepping the engine.
    ASSERT_TRUE(granted.IsCompleted());
    EXPECT_TRUE(granted.Result());
    EXPECT_EQ(Prefs::GetInt(NotificationsManager::NotificationsGrantedKey, -1), 1);
    EXPECT_EQ(NotificationsManager::GetNotificationPermissionState(), NotificationPermissionState::Granted);
    // The grant shows no toast itself. It arms a confirmation that waits for the window to lose
    // focus.
    EXPECT_TRUE(manager_->IsDesktopPermissionTestPending());
    EXPECT_TRUE(Logged("[NotificationsManager] Desktop notification focus-loss test armed. source=Windows notifications granted"));

    ASSERT_EQ(shell_->SavedLinks().size(), 1u);
    const auto& saved = shell_->SavedLinks()[0];
    EXPECT_EQ(saved.file, dataDir_ / "data" / "windows" / "Start Menu" / "Programs" / "Virel.lnk");
    EXPECT_TRUE(fs::is_regular_file(saved.file));
    // The target is the executable beside the data directory, and the icon is taken from the same
    // file.
    EXPECT_EQ(saved.link.target, (dataDir_ / "Virel.exe").string());
    EXPECT_EQ(saved.link.workingDirectory, dataDir_.string());
    EXPECT_EQ(saved.link.description, "Virel");
    EXPECT_EQ(saved.link.iconPath, saved.link.target);
    EXPECT_EQ(saved.link.iconIndex, 0);
    // The link carries one property, whose value is the application id that the toasts below are
    // sent under. The two have to stay equal.
    ASSERT_EQ(saved.link.properties.size(), 1u);
    EXPECT_EQ(saved.link.properties[0].key.formatId, "{9F4C2855-9F79-4B39-A8D0-E1D42DE1D5F3}");
    EXPECT_EQ(saved.link.properties[0].key.propertyId, 5u);
    EXPECT_EQ(saved.link.properties[0].type, 31);
    EXPECT_EQ(saved.link.properties[0].value, u"com.kyt.virel");
    EXPECT_EQ(Toasts(), 0u);
}

TEST_F(WindowsNotificationsTest, TheConfirmationComesOnly750MsIntoAFocusLossAndOnce) {
    manager_->GrantNotifications();
    // Five seconds is well past the 750 ms delay, so it is the focus, and not the time, that holds
    // the toast back.
    engine::Engine::RunFor(5.0);
    EXPECT_EQ(Toasts(), 0u) << "never while focused";

    // A return within 750 ms cancels it until the next loss.
    Focus(false);
    // 0.5 s is less than the 0.75 s delay, so the return to focus comes in time to cancel. The two
    // seconds after it show that the old countdown does not run on.
    engine::Engine::RunFor(0.5);
    Focus(true);
    engine::Engine::RunFor(2.0);
    EXPECT_EQ(Toasts(), 0u);

    Focus(false);
    // The delay starts anew with this loss. Had the earlier 0.5 s counted, 1.2 s would have passed
    // and the toast would be there already.
    engine::Engine::RunFor(0.7);
    EXPECT_EQ(Toasts(), 0u);
    // Brings this loss to 0.8 s, just beyond 0.75 s. The narrow steps on both sides pin the delay,
    // so changing it means changing them.
    engine::Engine::RunFor(0.1);
    ASSERT_EQ(Toasts(), 1u);
    const auto& toast = shell_->ShownToasts()[0];
    EXPECT_EQ(toast.appId, "com.kyt.virel");
    EXPECT_EQ(toast.templateName, "ToastText02");
    ASSERT_EQ(toast.texts.size(), 2u);
    EXPECT_EQ(toast.texts[0].id, "1");
    EXPECT_EQ(toast.texts[0].text, "Notifications Enabled");
    EXPECT_EQ(toast.texts[1].id, "2");
    EXPECT_EQ(toast.texts[1].text, "You will receive notifications on this device.");
    // The shortcut is rewritten before the toast.
    EXPECT_EQ(shell_->SavedLinks().size(), 2u);
    EXPECT_TRUE(Logged("[NotificationsManager] Desktop focus-loss test notification scheduled successfully."));

    Focus(true);
    engine::Engine::RunFor(0.5);
    // A second full loss, held longer than the delay, shows that the sent confirmation is no
    // longer armed.
    Focus(false);
    engine::Engine::RunFor(2.0);
    EXPECT_EQ(Toasts(), 1u) << "once per grant";
}

TEST_F(WindowsNotificationsTest, AFailedConfirmationIsRetriedAtTheNextFocusLoss) {
    // An empty application id makes the toast fail while the grant still works: the shortcut is
    // written, with an empty property value.
    manager_->windowsAumid = "";
    manager_->GrantNotifications();
    ASSERT_EQ(shell_->SavedLinks().size(), 1u);
    EXPECT_EQ(shell_->SavedLinks()[0].link.properties[0].value, u"");
    Focus(false);
    engine::Engine::RunFor(1.0);
    EXPECT_EQ(Toasts(), 0u);
    EXPECT_TRUE(Logged("[NotificationsManager] AUMID is not set. Toast will not be sent."));
    EXPECT_TRUE(Logged("[NotificationsManager] Desktop focus-loss test notification could not be scheduled."));
    // A failed attempt leaves the confirmation armed. Clearing it here would mean that the user
    // never gets one for this grant.
    EXPECT_TRUE(manager_->IsDesktopPermissionTestPending());

    manager_->windowsAumid = "com.kyt.virel";
    // The focus has to come back and be lost again, since the retry hangs on a new loss and not on
    // a timer.
    Focus(true);
    engine::Engine::Step();
    Focus(false);
    engine::Engine::RunFor(1.0);
    EXPECT_EQ(Toasts(), 1u);
    // Success is what clears the pending flag.
    EXPECT_FALSE(manager_->IsDesktopPermissionTestPending());
}

TEST_F(WindowsNotificationsTest, WithoutAGrantNothingIsWrittenOrShown) {
    // With a stored refusal, the component method, the static async call and the direct toast call
    // must each refuse before they reach the shell, so not even a shortcut is written.
    Prefs::SetInt(NotificationsManager::NotificationsGrantedKey, 0);
    EXPECT_FALSE(manager_->TrySendNotification("Title", "Body"));
    auto async = NotificationsManager::TrySendNativeNotificationAsync("id", "Title", "Body");
    ASSERT_TRUE(async.IsCompleted());
    EXPECT_FALSE(async.Result());
    EXPECT_FALSE(NotificationsManager::SendWindowsToast("com.kyt.virel", "Title", "Body"));
    EXPECT_TRUE(shell_->SavedLinks().empty());
    EXPECT_EQ(Toasts(), 0u);
}

TEST_F(WindowsNotificationsTest, TextsReachTheToastVerbatimWithOrWithoutTheComponent) {
    Prefs::SetInt(NotificationsManager::NotificationsGrantedKey, 1);
    // The texts hold quotes, markup, line breaks and shell syntax. They have to arrive character
    // for character, so any escaping or script building on the way would show as a difference.
    const std::string title = "He said \"it's done\"; & <b>bold</b>\r\nnext line";
    const std::string body = "'; Remove-Item C:\\ -Recurse #\n$(calc)";
    EXPECT_TRUE(manager_->TrySendNotification(title, body));
    // Destruction takes effect with the next frame, hence the step before instance() is checked.
    engine::Destroy(&manager_->gameObject());
    engine::Engine::Step();
    ASSERT_EQ(NotificationsManager::instance(), nullptr);
    // Without a component the static call falls back to the same application id, as the loop below
    // checks for both toasts.
    EXPECT_TRUE(NotificationsManager::TrySendNativeNotification(title, body));
    ASSERT_EQ(Toasts(), 2u);
    for (const auto& toast : shell_->ShownToasts()) {
        EXPECT_EQ(toast.appId, "com.kyt.virel");
        EXPECT_EQ(toast.texts[0].text, title);
        EXPECT_EQ(toast.texts[1].text, body);
    }
}

TEST_F(WindowsNotificationsTest, ShellFailuresAreWarningsAndTheToastIsStillTried) {
    Prefs::SetInt(NotificationsManager::NotificationsGrantedKey, 1);
    // With the executable missing no shortcut can be made. That is logged as a warning, and the
    // toast still succeeds.
    shell_->SetExecutablePresent(false);
    EXPECT_TRUE(manager_->TrySendNotification("A", "B"));
    EXPECT_TRUE(Logged("[NotificationsManager] Cannot create shortcut. Executable not found."));
    shell_->SetExecutablePresent(true);
    shell_->FailShellLinkSaves("Access is denied.");
    EXPECT_TRUE(manager_->TrySendNotification("A", "B"));
    EXPECT_TRUE(Logged("[NotificationsManager] Failed to create shortcut: Access is denied."));
    // Neither the missing executable nor the failed save left a link, yet both toasts were shown.
    EXPECT_TRUE(shell_->SavedLinks().empty());
    EXPECT_EQ(Toasts(), 2u);

    // A failure of the toast itself is different: it makes the call return false, because nothing
    // reached the user.
    shell_->FailToasts("The notification platform is unavailable.");
    EXPECT_FALSE(manager_->TrySendNotification("A", "B"));
    EXPECT_TRUE(Logged("[NotificationsManager] Failed to send toast: The notification platform is unavailable."));
}

TEST_F(WindowsNotificationsTest, ShortcutNamesAndTheEditorSwitch) {
    // A blank name falls back to "Virel.lnk" for the file, while the description keeps the two
    // blanks as they were set.
    manager_->windowsShortcutName = "  ";
    manager_->createShortcutOnGrant = true;
    manager_->GrantNotifications();
    ASSERT_EQ(shell_->SavedLinks().size(), 1u);
    EXPECT_EQ(shell_->SavedLinks()[0].file.filename(), "Virel.lnk");
    EXPECT_EQ(shell_->SavedLinks()[0].link.description, "  ");

    // Removes the grant just stored, so the Unavailable state below has to come from the editor
    // case.
    Prefs::DeleteAll();
    engine::Application::SetPlatform(engine::RuntimePlatform::WindowsEditor);
    manager_->allowInEditor = false;
    manager_->GrantNotifications();
    EXPECT_EQ(NotificationsManager::GetNotificationPermissionState(), NotificationPermissionState::Unavailable);
    EXPECT_TRUE(Logged("[NotificationsManager] Notifications are disabled in Editor."));
    // Still the one link from the first grant: with the editor switch off, a grant writes no
    // shortcut.
    EXPECT_EQ(shell_->SavedLinks().size(), 1u);
}

TEST_F(WindowsNotificationsTest, OtherPlatformsHaveNoNativeAlerts) {
    // A grant is stored on purpose, so that the refusals below are down to the platform and not to
    // a missing permission.
    Prefs::SetInt(NotificationsManager::NotificationsGrantedKey, 1);
    for (const auto platform : {engine::RuntimePlatform::Android, engine::RuntimePlatform::LinuxPlayer}) {
        engine::Application::SetPlatform(platform);
        EXPECT_FALSE(NotificationsManager::CanSendNativeNotifications());
        auto sent = NotificationsManager::TrySendNativeNotificationAsync("id", "Title", "Body");
        // The async call finishes at once with false here, so a caller on these platforms does not
        // wait for an answer.
        ASSERT_TRUE(sent.IsCompleted());
        EXPECT_FALSE(sent.Result());
    }
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    auto desktop = manager_->GrantDesktopNotificationsAsync();
    EXPECT_FALSE(desktop.Result());
    EXPECT_TRUE(Logged("[NotificationsManager] Desktop notifications are not supported on this platform."));
    // The general grant on an unsupported platform stores Unavailable, which replaces the grant
    // seeded at the start.
    manager_->GrantNotifications();
    EXPECT_EQ(NotificationsManager::GetNotificationPermissionState(), NotificationPermissionState::Unavailable);
    EXPECT_TRUE(Logged("[NotificationsManager] Notifications are not supported on this platform."));
    EXPECT_EQ(Toasts(), 0u);
}

}  // namespace
}  // namespace virel::notifications::testing
