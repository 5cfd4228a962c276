#pragma once
// The older screens' landscape and portrait switch: portrait while its rectangle is taller than
// wide (a square counts as landscape); every change tells the screens and backgrounds.
#include <vector>

#include "admin/widgets/OrientedLayout.h"
#include "platform/engine/Object.h"

namespace virel::ui {
class RectTransform;
}

namespace virel::admin {

class Orientation final : public engine::Component {
    VIREL_COMPONENT("Virel.Orientation")
public:
    static Orientation* instance();
    // True when there is no orientation component.
    static bool Portrait();

    void SetOrientation();

    engine::Ref<ui::RectTransform> rectTransform;
    bool isPortrait = true;
    engine::Ref<engine::GameObject> deviceScreen, mainMenuScreen, mixer, screenIntroBG;
    // The manufacturing menu, whose pages turn with the screen too.
    engine::Ref<engine::GameObject> mfgMenu;
    engine::Ref<engine::GameObject> landscapeBG, portraitBG, landscapeSmoke, portraitSmoke;
    // Screens laid out for both orientations by a TurningLayout of their own.
    std::vector<engine::Ref<TurningLayout>> turningLayouts;

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    float lastWidth_ = -1, lastHeight_ = -1;
};

}  // namespace virel::admin
