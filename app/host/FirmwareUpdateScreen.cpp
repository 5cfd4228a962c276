/*
 * Shows the update panel and later rewrites it with the result, in two steps joined by the
 * manager: placement stores the screen object, slider and label in it, and the outcome step reads
 * the screen and label back. Placement therefore has to come first; with no stored screen the
 * outcome call returns without doing anything. The remaining parts are looked up by path, and a
 * missing title, subtitle or fill is logged and skipped.
 */
#include "app/host/FirmwareUpdateScreen.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Graphic.h"
#include "platform/ui/scene/SceneDescription.h"

namespace virel::app {
namespace {

// These three are searched from the prefab's root, so they include the screen's own name.
constexpr const char* kScreenPath = "OTA Progress Screen";
constexpr const char* kSliderPath = "OTA Progress Screen/Panel/Slider - Progress";
constexpr const char* kLabelPath = "OTA Progress Screen/Panel/Text Progress";
constexpr float kDemoProgress = 0.42f;
// Relative to the screen object.
constexpr const char* kTitlePath = "Panel/Text Title";
constexpr const char* kSubtitlePath = "Panel/Text Subtitle";
constexpr const char* kNotePath = "Panel/Text Note";
constexpr const char* kClosePath = "Panel/Button - Close";
constexpr const char* kFillPath = "Panel/Slider - Progress/Fill Area/Fill";
const engine::Color kFailureColor(0.898f, 0.282f, 0.478f, 1);  // the kit's error pink

// One warning covers two cases: no object at the path, or an object without a T. Both return null,
// so callers must test the result.
template <class T>
T* ComponentAt(engine::Transform& root, const char* path) {
    engine::Transform* node = root.Find(path);
    T* component = node ? node->gameObject().GetComponent<T>() : nullptr;
    if (!component) engine::Debug::LogWarning(std::string("[FirmwareUpdateScreen] Missing ") + path);
    return component;
}

}  // namespace

// A non-null result only proves that the prefab was loaded: the root is returned even when an
// inner part was not found.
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

void ShowFirmwareUpdateOutcome(firmware::QimUploadManager& manager, bool succeeded, std::string_view status,
                               std::string_view detail) {
    engine::GameObject* screen = manager.OTAProgressScreen.Get();
    if (!screen) return;
    engine::Transform& root = screen->transform();
    if (auto* title = ComponentAt<ui::Label>(root, kTitlePath))
        title->text = succeeded ? "Firmware Update Complete" : "Firmware Update Failed";
    if (auto* subtitle = ComponentAt<ui::Label>(root, kSubtitlePath)) subtitle->text = std::string(detail);
    // Taken from the manager rather than by path, so the final status replaces the text in the
    // label that was handed over for progress.
    if (auto* label = manager.TMPProgressText.Get()) {
        label->text = std::string(status);
        if (!succeeded) label->color = kFailureColor;
    }
    // The lookup runs before the outcome is tested, so a missing fill is logged on success too.
    if (auto* fill = ComponentAt<ui::Graphic>(root, kFillPath); fill && !succeeded) fill->color = kFailureColor;
    if (engine::Transform* note = root.Find(kNotePath)) note->gameObject().SetActive(false);
    engine::Transform* close = root.Find(kClosePath);
    if (!close) {
        engine::Debug::LogWarning(std::string("[FirmwareUpdateScreen] Missing ") + kClosePath);
        return;
    }
    close->gameObject().SetActive(true);
    auto* button = close->gameObject().GetComponent<ui::Button>();
    if (!button) return;
    // The click comes long after this function has returned, so the handler keeps a Ref and tests
    // it again instead of holding the raw pointer.
    engine::Ref<engine::GameObject> panel(screen);
    // Without this, a second outcome on the same panel would add another handler to the button.
    button->onClick.RemoveAll();
    button->onClick.Add(*button, [panel] {
        if (engine::GameObject* shown = panel.Get()) shown->SetActive(false);
    });
}

void RegisterFirmwareUpdateProgressDemoScene() {
    engine::SceneManager::Register("FirmwareUpdateProgressDemo", [](engine::Scene&) {
        ui::SceneDescription::Instantiate(std::string_view("scenes/FirmwareUpdateProgressDemo"));
        firmware::QimUploadManager* manager = firmware::QimUploadManager::Instance();
        // Not persistent, so the demo's panel is not kept for later scenes.
        if (!PlaceFirmwareUpdateScreen(*manager, false)) return;
        if (auto* screen = manager->OTAProgressScreen.Get()) screen->SetActive(true);
        manager->UpdateDownloadProgress(kDemoProgress);
    });
}

}  // namespace virel::app
