#include "app/host/FirmwareUpdateScreen.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/ui/scene/SceneDescription.h"

namespace virel::app {
namespace {

constexpr const char* kScreenPath = "OTA Progress Screen";
constexpr const char* kSliderPath = "OTA Progress Screen/Panel/Slider - Progress";
constexpr const char* kLabelPath = "OTA Progress Screen/Panel/Text Progress";
constexpr float kDemoProgress = 0.42f;

template <class T>
T* ComponentAt(engine::Transform& root, const char* path) {
    engine::Transform* node = root.Find(path);
    T* component = node ? node->gameObject().GetComponent<T>() : nullptr;
    if (!component) engine::Debug::LogWarning(std::string("[FirmwareUpdateScreen] Missing ") + path);
    return component;
}

}  // namespace

engine::GameObject* PlaceFirmwareUpdateScreen(firmware::QimUploadManager& manager, bool persistent) {
    engine::GameObject* root = ui::SceneDescription::Instantiate(std::string_view(kFirmwareUpdatePrefab));
    if (!root) {
        engine::Debug::LogWarning("[FirmwareUpdateScreen] Missing the prefab " + std::string(kFirmwareUpdatePrefab));
        return nullptr;
    }
    if (persistent) engine::DontDestroyOnLoad(root);
    if (engine::Transform* screen = root->transform().Find(kScreenPath)) manager.OTAProgressScreen = &screen->gameObject();
    manager.ProgressBar = ComponentAt<ui::Slider>(root->transform(), kSliderPath);
    manager.TMPProgressText = ComponentAt<ui::Label>(root->transform(), kLabelPath);
    return root;
}

void RegisterFirmwareUpdateProgressDemoScene() {
    engine::SceneManager::Register("FirmwareUpdateProgressDemo", [](engine::Scene&) {
        ui::SceneDescription::Instantiate(std::string_view("scenes/FirmwareUpdateProgressDemo"));
        firmware::QimUploadManager* manager = firmware::QimUploadManager::Instance();
        if (!PlaceFirmwareUpdateScreen(*manager, false)) return;
        if (auto* screen = manager->OTAProgressScreen.Get()) screen->SetActive(true);
        manager->UpdateDownloadProgress(kDemoProgress);
    });
}

}  // namespace virel::app
