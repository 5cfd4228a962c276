// The firmware layer as the preferences' firmware check reaches it, and the single-instance base the
// release service is found through.
#include <optional>
#include <string>

#include "firmware/FirmwareServicesForPreferences.h"
#include "firmware/Singleton.h"
#include "firmware/release/QimUploadManager.h"
#include "platform/engine/Scene.h"
#include "session/preferences/VirelPreferencesService.h"
#include "tests/firmware/release/ReleaseTestSupport.h"

namespace virel::firmware {
namespace {

using session::VirelFirmwareCheckResult;
using session::VirelFirmwareCheckStatus;
using testing::ReleaseServiceTest;

// Checks that a firmware check started from the preferences service gets through to the release
// lookup, and that Singleton finds a live component in the scene or creates one. The check is a
// coroutine, so a bare component on a new object runs it while the test polls and steps the
// engine. The singleton tests place components by hand, active and inactive, and destroy them in
// turn to see which instance comes back next.
class Runner final : public engine::Component {
    VIREL_COMPONENT("Tests.FirmwareRunner")
};

TEST_F(ReleaseServiceTest, PreferencesCheckReachesTheReleaseLookup) {
    // Has to come before the check starts, as it puts the firmware services in place for the
    // preferences service.
    InstallFirmwareServicesForPreferences();
    Connect("3.4.0");
    // The device runs 3.4.0 and the release is v3.5.0, so the result must be UpdateAvailable. The
    // result keeps the release's leading "v".
    Publish("v3.5.0", "VIREL_Firmware_3.5.0.bin", Image(10));
    std::optional<VirelFirmwareCheckResult> result;
    auto* runner = engine::GameObject::Create("Screen")->AddComponent<Runner>();
    runner->StartCoroutine(session::VirelPreferencesService::EnsureInstance()->CheckFirmwareUpdateStatus(
        3, [&](const VirelFirmwareCheckResult& r) { result = r; }));
    // Each poll also steps the engine; without those steps the coroutine would not advance and the
    // wait would run out.
    ASSERT_TRUE(virel::testing::PollUntil([&] { return result.has_value(); }, std::chrono::seconds(15),
                                          [this] { Step(); }));
    EXPECT_EQ(result->Status, VirelFirmwareCheckStatus::UpdateAvailable);
    EXPECT_EQ(result->DeviceFirmwareVersion, "3.4.0");
    // The release is optional, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(result->LatestRelease);
    EXPECT_EQ(result->LatestRelease->version, "v3.5.0");
    // One check costs one request to the release path.
    EXPECT_EQ(host.RequestsTo(testing::kReleasePath).size(), 1u);
}

class SingletonTest : public virel::testing::EngineTest {};

TEST_F(SingletonTest, CreatedOnceAsAPersistentObjectNamedAfterTheType) {
    QimUploadManager* first = Singleton<QimUploadManager>::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "QimUploadManager (Singleton)");
    EXPECT_EQ(Singleton<QimUploadManager>::Instance(), first);
    // Passing true counts inactive objects too, so a hidden duplicate would be noticed.
    EXPECT_EQ(engine::FindObjectsOfType<QimUploadManager>(true).size(), 1u);
    // It survives a scene load.
    engine::SceneManager::Register("SingletonTestNext", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("SingletonTestNext");
    engine::Engine::Step(0.01);
    EXPECT_EQ(Singleton<QimUploadManager>::Instance(), first);
}

TEST_F(SingletonTest, AnActiveSceneInstanceIsFoundAndASecondOneLeftAlone) {
    auto* inactive = engine::GameObject::Create("Inactive");
    inactive->AddComponent<QimUploadManager>();
    // Stays in the scene for the whole test, to show that the lookup passes over inactive objects.
    inactive->SetActive(false);
    auto* placed = engine::GameObject::Create("Firmware")->AddComponent<QimUploadManager>();
    auto* second = engine::GameObject::Create("Second")->AddComponent<QimUploadManager>();
    EXPECT_EQ(Singleton<QimUploadManager>::Instance(), placed);
    engine::Engine::Step(0.01);
    // The inactive, the placed and the second one: the lookup neither removed a duplicate nor
    // added its own.
    EXPECT_EQ(engine::FindObjectsOfType<QimUploadManager>(true).size(), 3u);
    EXPECT_EQ(engine::GameObject::Find("QimUploadManager (Singleton)"), nullptr);

    // Destroyed: the next access finds the other live one in the scene.
    engine::Destroy(&placed->gameObject());
    engine::Engine::Step(0.01);
    EXPECT_EQ(Singleton<QimUploadManager>::Instance(), second);
    // Takes away the last active instance, which forces the creation path below.
    engine::Destroy(&second->gameObject());
    engine::Engine::Step(0.01);
    // Only an inactive one is left: it is not returned; a new one is created.
    QimUploadManager* created = Singleton<QimUploadManager>::Instance();
    EXPECT_NE(created, nullptr);
    EXPECT_EQ(created->gameObject().name(), "QimUploadManager (Singleton)");
}

}  // namespace
}  // namespace virel::firmware
