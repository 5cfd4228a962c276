/*
 * Scripts a simulated Android device and checks what callers then see, either through the Java
 * bridge or through the C++ helpers. A test first sets facts on AndroidSystem, such as build
 * values, permission answers or radio state, and then reads them back by Java class, field and
 * method name. Permission requests also need the engine to step, because their answers arrive with
 * a later frame. The device state is shared by static calls, so a test sets what it depends on
 * before reading it.
 */
#include <gtest/gtest.h>

#include "platform/android/AndroidSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "tests/support/EngineTest.h"

namespace virel::android {
namespace {

class AndroidSystemTest : public testing::EngineTest {};

TEST_F(AndroidSystemTest, RunsOnAndroidFollowsTheEnginePlatform) {
    // Android is the platform the fixture starts with; nothing has been set at this point.
    EXPECT_TRUE(RunsOnAndroid());
    engine::Application::SetPlatform(engine::RuntimePlatform::WindowsPlayer);
    EXPECT_FALSE(RunsOnAndroid());
}

TEST_F(AndroidSystemTest, PlayerClassHoldsTheCurrentActivityUnlessScriptedAway) {
    JavaClass player(kPlayerActivityClass);
    JavaObject activity = player.GetStatic<JavaObject>("currentActivity");
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity.ClassName(), kPlayerActivityClass);
    // Compares the underlying references, not the class names, so a fresh activity object for each
    // read would fail.
    EXPECT_EQ(activity.Raw(), player.GetStatic<JavaObject>("currentActivity").Raw()) << "one activity per run";

    AndroidSystem::SetActivityAvailable(false);
    // A missing activity reads as a null object, which tests false, and not as an exception.
    EXPECT_FALSE(player.GetStatic<JavaObject>("currentActivity"));
}

TEST_F(AndroidSystemTest, BuildFactsReadThroughTheBridge) {
    BuildFacts facts;
    facts.sdkInt = 32;
    facts.manufacturer = "Oculus";
    // An empty optional stands for a field without a value. BRAND is left untouched here, so it
    // keeps its default.
    facts.model = std::nullopt;
    AndroidSystem::SetBuild(facts);
    EXPECT_EQ(JavaClass("android.os.Build$VERSION").GetStatic<int32_t>("SDK_INT"), 32);
    JavaClass build("android.os.Build");
    EXPECT_EQ(build.GetStatic<std::string>("MANUFACTURER"), "Oculus");
    EXPECT_EQ(build.GetStatic<std::string>("BRAND"), "google");
    // Read raw to see the variant itself: index 0 is the alternative for Java null.
    EXPECT_EQ(build.GetStaticRaw("MODEL").index(), 0u) << "a missing field is Java null";

    facts.readFails = true;
    AndroidSystem::SetBuild(facts);
    EXPECT_THROW(JavaClass("android.os.Build$VERSION").GetStatic<int32_t>("SDK_INT"), JavaException);
    // Uses the class handle made before the facts changed, so the failure comes from the field
    // read; values aren't captured when the handle is created.
    EXPECT_THROW(build.GetStatic<std::string>("PRODUCT"), JavaException);
}

TEST_F(AndroidSystemTest, PermissionDialogsAnswerOnTheNextFrameInListOrder) {
    const std::string connect = "android.permission.BLUETOOTH_CONNECT";
    const std::string scan = "android.permission.BLUETOOTH_SCAN";
    const std::string location = "android.permission.ACCESS_FINE_LOCATION";
    // The four permissions cover four paths: connect is already granted, scan is denied, location
    // is never answered, and the camera has no script and ends up granted.
    AndroidSystem::SetPermissionGranted(connect, true);
    AndroidSystem::SetPermissionAnswer(scan, PermissionAnswer::Deny);
    AndroidSystem::SetPermissionAnswer(location, PermissionAnswer::NoAnswer);

    std::vector<std::string> answers;
    auto callbacks = std::make_shared<PermissionCallbacks>();
    callbacks->granted = [&](const std::string& p) { answers.push_back("granted " + p); };
    callbacks->denied = [&](const std::string& p) { answers.push_back("denied " + p); };
    Permissions::Request({connect, scan, location, "android.permission.CAMERA"}, callbacks);
    // No callback may run inside Request() itself, not even for connect, which needs no dialog.
    EXPECT_TRUE(answers.empty());
    engine::Engine::Step();
    // Location leaves no entry, and its open dialog doesn't hold back the camera's answer behind
    // it in the list.
    EXPECT_EQ(answers, (std::vector<std::string>{"granted " + connect, "denied " + scan,
                                                 "granted android.permission.CAMERA"}));
    EXPECT_EQ(AndroidSystem::RequestedPermissions(), (std::vector<std::string>{scan, location, "android.permission.CAMERA"}))
        << "no dialog for a permission already granted";
    EXPECT_TRUE(Permissions::IsGranted("android.permission.CAMERA"));
    EXPECT_FALSE(Permissions::IsGranted(scan));
    // Without an answer a permission stays ungranted, just as after a denial.
    EXPECT_FALSE(Permissions::IsGranted(location));
    engine::Engine::RunFrames(5);
    EXPECT_EQ(answers.size(), 3u) << "an unanswered dialog stays open";
}

TEST_F(AndroidSystemTest, ActivityAnswersRationaleAndStartsSettingsScreens) {
    AndroidSystem::SetShowRationale("android.permission.BLUETOOTH_SCAN", true);
    JavaObject activity = AndroidSystem::CurrentActivity();
    EXPECT_TRUE(activity.Call<bool>("shouldShowRequestPermissionRationale", "android.permission.BLUETOOTH_SCAN"));
    // The rationale flag is kept for each permission separately; setting it for scan leaves
    // connect at false.
    EXPECT_FALSE(activity.Call<bool>("shouldShowRequestPermissionRationale", "android.permission.BLUETOOTH_CONNECT"));

    // An intent made without a data argument is recorded with empty data, as checked below.
    activity.Call("startActivity", JavaObject::New("android.content.Intent", "android.settings.BLUETOOTH_SETTINGS"));
    activity.Call("startActivity", JavaObject::New("android.content.Intent",
                                                   "android.settings.APPLICATION_DETAILS_SETTINGS",
                                                   "package:com.virel.app"));
    auto screens = AndroidSystem::StartedSettingsScreens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].action, "android.settings.BLUETOOTH_SETTINGS");
    EXPECT_EQ(screens[0].data, "");
    EXPECT_EQ(screens[1].action, "android.settings.APPLICATION_DETAILS_SETTINGS");
    EXPECT_EQ(screens[1].data, "package:com.virel.app");
}

TEST_F(AndroidSystemTest, BluetoothOffOrUnsupportedReadsAsDisabled) {
    EXPECT_TRUE(AndroidSystem::BluetoothEnabled());
    // Arguments are supported, then switched on. This is a phone with Bluetooth that is turned
    // off.
    AndroidSystem::SetBluetooth(true, false);
    EXPECT_TRUE(AndroidSystem::BluetoothSupported());
    EXPECT_FALSE(AndroidSystem::BluetoothEnabled());
    // The switch is on, but without support it must still read as disabled.
    AndroidSystem::SetBluetooth(false, true);
    EXPECT_FALSE(AndroidSystem::BluetoothEnabled());
    AndroidSystem::SetLocationServicesEnabled(false);
    EXPECT_FALSE(AndroidSystem::LocationServicesEnabled());
}

}  // namespace
}  // namespace virel::android
