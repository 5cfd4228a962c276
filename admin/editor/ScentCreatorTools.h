#pragma once
// The creator tools under the timeline: the scent chosen for the next block, its duration (3 to
// 10 s) and intensity sliders, and the add/edit and remove buttons. With a block under the
// playhead the sliders edit it at once; otherwise they prepare the next block.
#include <string>
#include <vector>

#include "admin/editor/ScentData.h"
#include "admin/editor/ScentTimeline.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

// A slider's read-out: multiplier x value, rounded halves to even or with one decimal, then the
// unit text.
std::string SliderValueText(float value, float multiplier, bool rounded, const std::string& postfix);

class BaseScentSlider : public engine::Component {
    VIREL_COMPONENT("Kyt.BaseScentSlider")
public:
    engine::Ref<ui::Slider> slider;
    engine::Ref<ui::Label> valueField;
    bool isValueRounded = false;
    std::string unitsPostfix;
    float defaultValue = 0;
    float multiplier = 1;
    std::shared_ptr<ScentData> tempScentData;

    void ValueChangedWithoutNotification(float value);
    void UpdateValueField(float value);
    virtual void ValueChanged(float value) { UpdateValueField(value); }
    virtual void UpdateData(float) {}
    virtual void UpdateMaxValue(int count);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::ListenerId listener_ = 0;
};

class ScentDurationSlider final : public BaseScentSlider {
    VIREL_COMPONENT("Kyt.ScentDurationSlider")
public:
    std::vector<engine::Ref<engine::GameObject>> DurationNotches;
    int minimumDurationValue = 3;
    void ValueChanged(float value) override;
    void UpdateData(float value) override;
    void UpdateMaxValue(int count) override;
    int ShownNotches() const;
};

class ScentIntensitySlider final : public BaseScentSlider {
    VIREL_COMPONENT("Kyt.ScentIntensitySlider")
public:
    void ValueChanged(float value) override;
    void UpdateData(float value) override;
};

class ScentSelectionButton;

class ScentCreatorTools final : public engine::Component {
    VIREL_COMPONENT("Kyt.ScentCreatorTools")
public:
    static constexpr const char* EDIT_BUTTON_TEXT = "EDIT SCENT";
    static constexpr const char* CREATE_BUTTON_TEXT = "ADD SCENT";
    static constexpr float kSlideSeconds = 0.25f;

    std::shared_ptr<ScentData> tempScentData;
    engine::Ref<ui::Label> scentCreatorStateLabel, scentInstructionButtonStateLabel;
    engine::Ref<ScentSelectionButton> scentSelectionButton;
    engine::Ref<ScentDurationSlider> scentDurationSlider;
    engine::Ref<ScentIntensitySlider> scentIntensitySlider;
    engine::Ref<ui::Button> scentCreateButton, scentAddInstructionButton, scentRemoveButton;
    engine::Ref<ui::Label> scentCreateButtonText;
    bool isModalShowing = false;

    void AdjustSliders(ScentBlock* block);
    void ResetCreatorPanel();
    void ShowCurrentScentName(const std::string& name);
    void DisplayEditMode();
    void DisplayCreateMode();
    void EnableAddButton();
    void ShowModal();
    void HideModal();

protected:
    void Start() override;
    void OnEnable() override;

private:
    // Below the screen: the panel's parent's height under its bottom edge.
    float HiddenY() const;
    void SetInstructionUsable(bool usable);
};

}  // namespace virel::admin
