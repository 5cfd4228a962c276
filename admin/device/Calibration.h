#pragma once
// The scent calibration screen: one widget per channel sets the channel's S-max-T (0-200 shown
// as 0-100 %) and fires test bursts while its test button is held.
#include <vector>

#include "minigames/screens/MyScreen.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/events/EventData.h"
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
    void OnButtonDown();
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

// The channel's test button: held down, the widget fires its test bursts. Hiding the button
// counts as letting go, so no burst outlives the screen.
class CalibrateTestButton final : public engine::Component, public ui::PointerDownHandler, public ui::PointerUpHandler {
    VIREL_COMPONENT("Virel.CalibrateTestButton")
public:
    engine::Ref<Calibrate> calibrate;
    void OnPointerDown(ui::PointerEventData&) override {
        if (calibrate) calibrate->OnButtonDown();
    }
    void OnPointerUp(ui::PointerEventData&) override {
        if (calibrate) calibrate->OnButtonUp();
    }

protected:
    void OnDisable() override {
        if (calibrate) calibrate->OnButtonUp();
    }
};

// Sends the channel's value once the slider is let go.
class CalibrateSnapOnRelease final : public engine::Component, public ui::EndDragHandler {
    VIREL_COMPONENT("Virel.CalibrateSnapOnRelease")
public:
    engine::Ref<Calibrate> calibrate;
    void OnEndDrag(ui::PointerEventData&) override {
        if (calibrate) calibrate->SnapScroll();
    }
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
