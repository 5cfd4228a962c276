#pragma once
// The scent calibration screen: one widget per channel sets the channel's S-max-T (0-200 shown
// as 0-100 %) and fires test bursts while its test button is held.
#include <vector>

#include "minigames/screens/MyScreen.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/Label.h"
#include "spatial/Odorant.h"

namespace virel::admin {

class Calibrate final : public Kyt::Components::Odorant {
    VIREL_COMPONENT("Virel.Calibrate")
public:
    void Init(int channel);
    void OnChange(float value);
    void SnapScroll();
    void Reset();
    void OnButtonDown() { isTesting = true; }
    void OnButtonUp() { isTesting = false; }

    engine::Ref<ui::Scrollbar> scrollbar;
    engine::Ref<ui::Label> scrollText, scentText;
    engine::Ref<ui::Image> scrollHandle;
    float maxTPer = 0.5f;
    int maxTInt = 0;
    int tube = 0;
    int maxValue = 200;
    float BurstUpdateInterval = 0.05f;
    engine::Ref<engine::GameObject> animationHolder;
    engine::Ref<engine::GameObject> testAnimationTemplate;
    bool isTesting = false;
    bool shouldStop = false;

private:
    engine::Routine TestLoop();
    void FireTestBurst();
    void ColorHandle();
};

class MyScreen_Scent_Calibration final : public minigames::MyScreen {
    VIREL_COMPONENT("Virel.MyScreen_Scent_Calibration")
public:
    using MyScreen::Init;
    void Init() override;
    void Reset();
    // Position i is channel i.
    std::vector<engine::Ref<engine::GameObject>> calibrateComponents;

private:
    engine::Routine ResetRoutine();
};

}  // namespace virel::admin
