#pragma once
// The slider scent editor: one slider row per cartridge channel (percent 0..100), labelled and
// coloured as the device reports the channel, at most three channels in one mix. Saves go to My
// Scents through the save data; previews play through the scent playback manager.
#include <string>
#include <vector>

#include "admin/shell/Binding.h"
#include "firmware/Singleton.h"
#include "link/media/SavedFormula.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/graphics/Graphic.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

class ScentSliderElement;

// Slider snapping: the nearest multiple of 10, a value halfway between going to the even tens digit.
float SnapToTens(float raw);
// The intensity field's text: "" for no number, else the whole part of the number clamped to 0..100.
std::string IntensityFieldText(const std::string& text);
// A slider percent as an ingredient byte: floor(percent x 255 / 100), 0..255.
int PercentToByte(float percent);

class EditableScentManager final : public engine::Component, public firmware::Singleton<EditableScentManager> {
    VIREL_COMPONENT("Kyt.EditableScentManager")
public:
    static constexpr int kMaxMixedChannels = 3;

    engine::Ref<ui::Button> previewButton, saveButton, backButton, zeroButton;
    std::vector<engine::Ref<ui::Slider>> scentSliders;
    engine::Ref<ui::InputField> _inputField;
    std::vector<engine::Ref<ui::Label>> scentSlidersNameText;
    std::vector<engine::Ref<ui::Graphic>> scentSlidersColor;
    engine::Ref<engine::GameObject> scentSlidersParent;
    // The colour of each channel position and of text over it (the timeline's blocks use them).
    std::vector<engine::Color> colors, textColors;
    bool isEditingExistingScent = false;
    bool isPreviewingScent = false;
    Kyt::Data::SavedFormula _savedFormula;

    void SetSliderNames();
    void OnScentNameReceived(const std::string& name, int channel);
    void SaveScent();
    void SaveNewScentToLibrary();
    void OverwriteExistingScent();
    void EditExistingScent(const Kyt::Data::SavedFormula& formula);
    void PreviewScentFormula();
    void ResetScentEditor();
    void ClearSliders();
    void ZeroSliders();
    void UpdateSliderInteractivity();
    void PrepareSliderAndInputs();
    void SetSliderValuesFromBytes();
    const std::vector<engine::Ref<ui::Slider>>& GetSliders() const { return scentSliders; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static ScentSliderElement* ElementOf(const engine::Ref<ui::Slider>& slider);
    // The channel of a slider's row: its preview button's; the row position when it has none.
    static int ChannelOf(const engine::Ref<ui::Slider>& slider, int row);
    void ApplyRates();
    // Sorts the sliders by their rows' authored positions and puts the rows back there.
    void RestoreRowOrder();

    ClickBindings clicks_;
    std::vector<std::pair<engine::Ref<ui::Slider>, engine::ListenerId>> sliderListeners_;
    engine::ListenerId scentNameListener_ = 0, connectedListener_ = 0;
    bool bound_ = false;
};

// On each channel slider: snapping, the intensity and note fields, the row's preview button.
class ScentSliderElement final : public engine::Component {
    VIREL_COMPONENT("Kyt.ScentSliderElement")
    VIREL_CLONEABLE(ScentSliderElement)
public:
    engine::Ref<ui::Button> playPreviewButton;
    engine::Ref<ui::Slider> _slider;
    engine::Ref<ui::InputField> IntensityInput, ChannelNoteInput;
    int OrderIndex = 0;

    void UpdateOrderIndex() { OrderIndex = transform().GetSiblingIndex(); }
    void SnapAndHandleValueChanged(float value);
    void UpdateSliderOnInputChanged(const std::string& text);
    void UpdateInputField(float value);
    void CheckValueThreshold(float value);
    void CheckInitialValue();
    // Both fields emptied, the intensity hint showing the slider's value.
    void ClearFields();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowSliderValueHint();
    engine::ListenerId sliderListener_ = 0, inputListener_ = 0;
};

// A row's channel preview: rebuilds the editor's formula, then previews its channel.
class TubePreviewButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.TubePreviewButton")
    VIREL_CLONEABLE(TubePreviewButton)
public:
    int channelIndex = 0;
    engine::Ref<ui::Button> button;
    void PreviewTubeScent();

protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

// A button kept from use while its name field is empty or holds characters other than letters,
// digits, blanks and commas. A forbidden character typed is cut at once and the warning shows,
// the guarded part shaking.
class NameFieldGuard : public engine::Component {
public:
    static constexpr float kWarningSeconds = 1.5f;
    engine::Ref<ui::RectTransform> componentToWiggle;
    engine::Ref<engine::GameObject> warningObject;
    engine::Ref<ui::InputField> inputField;
    float wiggleDuration = 0.4f, wiggleStrength = 8;
    engine::Ref<ui::Button> _button;

    void ValidateInputText();
    void ClearInputAndReset();
    bool IsWarningShowing() const { return warningShowing_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void CheckInputLength(const std::string& text) = 0;

private:
    engine::Routine Warning(float seconds);
    engine::ListenerId inputListener_ = 0;
    ClickBindings clicks_;
    engine::Coroutine warning_;
    bool warningShowing_ = false;
};

// Guards the editor's save button: a name within the pattern, and a mix.
class EditableScentConditionalButton final : public NameFieldGuard {
    VIREL_COMPONENT("Kyt.EditableScentConditionalButton")
    VIREL_CLONEABLE(EditableScentConditionalButton)
public:
    void CheckSliderThreshold();
    void CheckInputLength(const std::string& text) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<engine::Ref<ui::Slider>> _sliders;
    std::vector<std::pair<engine::Ref<ui::Slider>, engine::ListenerId>> sliderListeners_;
};

// Guards a button by a name field alone.
class InputFieldConditionalButton final : public NameFieldGuard {
    VIREL_COMPONENT("Kyt.InputFieldConditionalButton")
    VIREL_CLONEABLE(InputFieldConditionalButton)
public:
    void CheckInputLength(const std::string& text) override;

protected:
    void OnEnable() override;
};

// Empties a name field.
class ClearScentInputFieldButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.ClearScentInputFieldButton")
    VIREL_CLONEABLE(ClearScentInputFieldButton)
public:
    engine::Ref<ui::InputField> _inputField;
    engine::Ref<ui::Button> _button;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

// Whether a scent name keeps to letters, digits, blanks and commas.
bool IsAllowedScentName(const std::string& text);

}  // namespace virel::admin
