/*
 * Fades a sheet in and out on button presses and logs the touches of each frame. Awake finds the
 * sheet, its canvas group and the two buttons, and missing parts give a warning and leave the
 * matching action without effect. OpenSheet and CloseSheet share one tween target and the closing_
 * flag, so each kills the running fade before starting its own.
 */
#include "app/host/UiDemo.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Text.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/scene/SceneDescription.h"
#include "platform/ui/tween/Tween.h"

namespace virel::app {
namespace {

constexpr const char* kSheetPath = "Add Device Sheet";

ui::Button* ButtonAt(const engine::Transform& root, std::string_view path) {
    engine::Transform* t = root.Find(path);
    ui::Button* button = t ? t->gameObject().GetComponent<ui::Button>() : nullptr;
    if (!button) engine::Debug::LogWarning("[UiDemo] Missing button " + std::string(path));
    return button;
}

}  // namespace

void UiDemoController::Awake() {
    if (engine::Transform* t = transform().Find(kSheetPath)) {
        sheet_ = &t->gameObject();
        group_ = t->gameObject().GetComponent<ui::CanvasGroup>();
    }
    if (!sheet_ || !group_) engine::Debug::LogWarning("[UiDemo] Missing the sheet with its canvas group");
    if (ui::Button* open = ButtonAt(transform(), "btn - Add Device")) open->onClick.Add(*this, [this] { OpenSheet(); });
    if (ui::Button* close = ButtonAt(transform(), std::string(kSheetPath) + "/Panel/btn - Close"))
        close->onClick.Add(*this, [this] { CloseSheet(); });
}

void UiDemoController::OpenSheet() {
    if (!sheet_ || !group_) return;
    // A close fade may still be running, and its completion would deactivate the sheet just
    // opened.
    ui::Tweens::Kill(*group_);
    closing_ = false;
    // Only a hidden sheet starts from 0. One reopened halfway through closing, say at alpha 0.4,
    // fades up from there without a jump.
    if (!sheet_->activeSelf()) group_->alpha = 0;
    sheet_->SetActive(true);
    ui::Tweens::Fade(*group_, 1, kOpenSeconds);
}

void UiDemoController::CloseSheet() {
    // The closing_ test keeps a second press from restarting the fade and delaying its end.
    if (!sheet_ || !group_ || !sheet_->activeSelf() || closing_) return;
    ui::Tweens::Kill(*group_);
    closing_ = true;
    // The completion runs later, when the controller may be gone, so it holds a Ref and tests it.
    // The sheet stays active until then, or the fade would not be seen.
    ui::Tweens::Fade(*group_, 0, kCloseSeconds).OnComplete([self = engine::Ref<UiDemoController>(this)] {
        if (!self || !self->sheet_) return;
        self->closing_ = false;
        self->sheet_->SetActive(false);
    });
}

void UiDemoController::Update() {
    using input::TouchPhase;
    for (const input::Touch& touch : input::Input::Touches()) {
        auto last = lastLogged_.find(touch.fingerId);
        // Drops repeats of a resting finger only. Began, Stationary, Stationary, Moved gives three
        // lines, while successive Moved phases are logged every time.
        const bool repeat =
            touch.phase == TouchPhase::Stationary && last != lastLogged_.end() && last->second == TouchPhase::Stationary;
        if (!repeat)
            engine::Debug::Log("[UiDemo] Touch finger=" + std::to_string(touch.fingerId) +
                               " phase=" + input::TouchPhaseName(touch.phase) +
                               " x=" + engine::text::FormatNumber(touch.position.x, "0.#") +
                               " y=" + engine::text::FormatNumber(touch.position.y, "0.#"));
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled)
            lastLogged_.erase(touch.fingerId);
        else
            lastLogged_[touch.fingerId] = touch.phase;
    }
}

void RegisterUiDemoScene() {
    engine::SceneManager::Register("UiDemo", [](engine::Scene&) {
        if (engine::GameObject* root = ui::SceneDescription::Instantiate(std::string_view("scenes/UiDemo")))
            root->AddComponent<UiDemoController>();
    });
}

}  // namespace virel::app
