#pragma once
// The UI layer's demo scene: the card list of assets/scenes/UiDemo.json with its add-device sheet,
// driven by UiDemoController.
#include <map>

#include "platform/engine/Object.h"
#include "platform/input/Input.h"
#include "platform/ui/rect/Canvas.h"

namespace virel::app {

// On the demo's canvas. "btn - Add Device" opens the "Add Device Sheet" (activated, faded in from
// alpha 0 over 0.3 s); the sheet's "btn - Close" closes it (faded out over 0.2 s, then
// deactivated). It also logs each touch phase it reads from the input (info, the lowest level the
// log filters): a held finger's Stationary once, not every frame.
class UiDemoController final : public engine::Component {
    VIREL_COMPONENT("Virel.UiDemoController")
public:
    static constexpr float kOpenSeconds = 0.3f;
    static constexpr float kCloseSeconds = 0.2f;

    void OpenSheet();
    void CloseSheet();
    engine::GameObject* sheet() const { return sheet_.Get(); }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::GameObject> sheet_;
    engine::Ref<ui::CanvasGroup> group_;
    bool closing_ = false;
    std::map<int, input::TouchPhase> lastLogged_;
};

// Registers the scene "UiDemo": the description instantiated, with the controller on its canvas.
void RegisterUiDemoScene();

}  // namespace virel::app
