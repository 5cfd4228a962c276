// The main camera: which camera it is as cameras are tagged, enabled, deactivated, destroyed and
// copied, and across scene loads.
#include <gtest/gtest.h>

#include "platform/engine/Camera.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "tests/support/EngineTest.h"

namespace virel::engine {
namespace {

class CameraTest : public testing::EngineTest {
protected:
    // The tag is set before the camera is added, so the camera is already tagged when it is first
    // enabled.
    static Camera* Add(const char* name, bool tagged) {
        GameObject* go = GameObject::Create(name);
        if (tagged) go->SetTag(std::string(MainCameraTag));
        return go->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOfAnActiveTaggedObject) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = Add("Untagged", false);
    EXPECT_EQ(Camera::main(), nullptr) << "an untagged camera is never the main one";
    EXPECT_EQ(untagged->clearFlags, Camera::ClearFlags::Skybox);

    Camera* disabled = Add("Disabled", true);
    disabled->SetEnabled(false);
    Camera* inactive = Add("Inactive", true);
    inactive->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);

    Camera* first = Add("First", true);
    Camera* second = Add("Second", true);
    EXPECT_EQ(Camera::main(), first);
    // The order follows enabling, not creation: this camera was created before the other two but
    // now queues behind them. It becomes the main one further down, once the first is inactive and
    // the second has lost its tag.
    disabled->SetEnabled(true);
    EXPECT_EQ(Camera::main(), first) << "the earlier camera stays first";

    first->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject().SetTag(std::string(UntaggedTag));
    EXPECT_EQ(Camera::main(), disabled) << "a tag taken away counts at once";

    Destroy(&disabled->gameObject());
    EXPECT_EQ(Camera::main(), disabled) << "a destroy takes effect at the end of the frame";
    // Nothing is left after this frame: the first two tagged cameras sit on inactive objects, and
    // the second has no tag.
    Engine::Step();
    EXPECT_EQ(Camera::main(), nullptr);

    // Reactivating enters a camera anew, so the one reactivated first wins, although the other had
    // been the main camera before.
    inactive->gameObject().SetActive(true);
    first->gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(), inactive) << "enabled again before the other";
    DestroyImmediate(&inactive->gameObject());
    EXPECT_EQ(Camera::main(), first);
    // Only the component is destroyed here; its tagged, active object remains, but without a
    // camera it no longer counts.
    DestroyImmediate(first);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ASceneLoadTakesItsCameraAlongAndACopyKeepsTheSettings) {
    SceneManager::Register("Shot", [](Scene&) { Add("Scene Camera", true); });
    SceneManager::Register("Empty", [](Scene&) {});
    ASSERT_TRUE(SceneManager::LoadScene("Shot"));
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    camera->clearFlags = Camera::ClearFlags::SolidColor;
    camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1};

    // Passing a component copies its whole object and returns the matching component of the copy.
    Camera* copy = Instantiate(camera);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->clearFlags, Camera::ClearFlags::SolidColor);
    EXPECT_EQ(copy->backgroundColor, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(copy->gameObject().tag(), MainCameraTag);
    DestroyImmediate(&camera->gameObject());
    EXPECT_EQ(Camera::main(), copy) << "the copy enabled as a new camera";

    // The copy belongs to the loaded scene and goes with it, so no camera is left before the kept
    // one is added.
    ASSERT_TRUE(SceneManager::LoadScene("Empty"));
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* kept = Add("Kept", true);
    DontDestroyOnLoad(&kept->gameObject());
    ASSERT_TRUE(SceneManager::LoadScene("Shot"));
    EXPECT_EQ(Camera::main(), kept) << "a camera kept across loads was enabled before the scene's";
}

}  // namespace
}  // namespace virel::engine
