#include "admin/data/EditableScentManager.h"

#include <algorithm>
#include <cmath>

#include "admin/data/SavedDataManager.h"
#include "admin/editor/PlaybackStatusUIHandler.h"
#include "admin/editor/ScentPlaybackManager.h"
#include "admin/shell/UIManager.h"
#include "link/connection/ConnectionManager.h"
#include "link/protocol/KytMessage.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/ui/tween/Tween.h"
#include "services/analytics/DataAnalyticsEvents.h"
#include "session/status/DeviceStatus.h"

namespace virel::admin {

using engine::Debug;
using engine::LogSafe;
using Kyt::Data::FormulaData;
using Kyt::Data::SavedFormula;

float SnapToTens(float raw) {
    // Halves to even on the tens: 45 gives 40, 55 gives 60.
    return static_cast<float>(std::nearbyint(static_cast<double>(raw) / 10.0) * 10.0);
}

std::string IntensityFieldText(const std::string& text) {
    double value = 0;
    if (!engine::text::TryParseDouble(text, value) || !std::isfinite(value)) return "";
    value = std::clamp(value, 0.0, 100.0);
    return std::to_string(static_cast<int>(std::floor(value)));
}

int PercentToByte(float percent) {
    if (!std::isfinite(percent)) return 0;
    return std::clamp(static_cast<int>(std::floor(percent * 255.0f / 100.0f)), 0, 255);
}

bool IsAllowedScentName(const std::string& text) {
    // ASCII letters and digits, white space and commas only.
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ',' || c == ' ' ||
               (c >= '\t' && c <= '\r');
    });
}

// --- EditableScentManager ---

ScentSliderElement* EditableScentManager::ElementOf(const engine::Ref<ui::Slider>& slider) {
    return slider ? slider->gameObject().GetComponent<ScentSliderElement>() : nullptr;
}

int EditableScentManager::ChannelOf(const engine::Ref<ui::Slider>& slider, int row) {
    if (slider)
        if (auto* tube = slider->gameObject().GetComponentInChildren<TubePreviewButton>(true)) return tube->channelIndex;
    return row;
}

void EditableScentManager::Start() {
    scentNameListener_ = Kyt::KytMessage::OnScentNameReceived.Add(
        *this, [this](const std::string& name, int channel) { OnScentNameReceived(name, channel); });
    scentSlidersNameText.resize(scentSliders.size());
    for (const auto& slider : scentSliders)
        if (auto* element = ElementOf(slider)) element->UpdateOrderIndex();
    if (auto* link = Kyt::ConnectionManager::instance())
        connectedListener_ = link->OnBLEConnected.Add(*this, [this] { SetSliderNames(); });
    bound_ = true;
}

void EditableScentManager::OnDestroy() {
    if (!bound_) return;
    Kyt::KytMessage::OnScentNameReceived.Remove(scentNameListener_);
    if (auto* link = Kyt::ConnectionManager::instance()) link->OnBLEConnected.Remove(connectedListener_);
}

void EditableScentManager::OnEnable() {
    clicks_.Clear();
    clicks_.Add(saveButton, *this, [this] { SaveScent(); });
    clicks_.Add(backButton, *this, [this] { ResetScentEditor(); });
    clicks_.Add(previewButton, *this, [this] { PreviewScentFormula(); });
    clicks_.Add(zeroButton, *this, [this] { ZeroSliders(); });
    for (const auto& slider : scentSliders)
        if (slider) sliderListeners_.emplace_back(slider, slider->onValueChanged.Add(*this, [this](float) { UpdateSliderInteractivity(); }));
    UpdateSliderInteractivity();
}

void EditableScentManager::OnDisable() {
    clicks_.Clear();
    for (auto& [slider, id] : sliderListeners_)
        if (slider) slider->onValueChanged.Remove(id);
    sliderListeners_.clear();
}

void EditableScentManager::SetSliderNames() {
    scentSlidersNameText.assign(scentSliders.size(), {});
    scentSlidersColor.assign(scentSliders.size(), {});
    size_t label = 0, fill = 0;
    auto* status = session::DeviceStatus::instance();
    for (const auto& slider : scentSliders) {
        if (!slider) continue;
        slider->SetValue(0);
        engine::GameObject& row = slider->gameObject();
        if (auto* text = FindNamedComponent<ui::Label>(row, "Tube Name Text")) {
            scentSlidersNameText[label] = text;
            if (status) status->GetChannelData(static_cast<int>(label));
            ++label;
        } else {
            Debug::LogWarning("The \"Tube Name Text\" object was not found in the hierarchy of " + row.name());
        }
        engine::GameObject* area = FindNamed(row, "Fill Area");
        if (auto* image = area ? FindNamedComponent<ui::Graphic>(*area, "Fill") : nullptr) {
            scentSlidersColor[fill++] = image;
        } else {
            Debug::LogWarning("The \"Fill\" object was not found in the hierarchy of " + row.name());
        }
    }
}

void EditableScentManager::OnScentNameReceived(const std::string& name, int channel) {
    if (channel < 0) return;
    const auto index = static_cast<size_t>(channel);
    if (index < scentSlidersNameText.size() && scentSlidersNameText[index]) scentSlidersNameText[index]->text = name;
    auto* status = session::DeviceStatus::instance();
    if (!status) return;
    if (index < status->channelData.size()) {
        auto& record = status->channelData[index];
        if (index < scentSlidersColor.size() && scentSlidersColor[index]) {
            const auto& c = record.color;
            scentSlidersColor[index]->color = ui::Color{c.r, c.g, c.b, c.a};
        }
        record.name = name;
    } else {
        session::TubeData record;
        record.name = name;
        status->channelData.push_back(record);
    }
}

void EditableScentManager::UpdateSliderInteractivity() {
    const auto above = std::count_if(scentSliders.begin(), scentSliders.end(),
                                     [](const auto& s) { return s && s->value() > 0; });
    for (const auto& slider : scentSliders)
        if (slider) slider->SetInteractable(above < kMaxMixedChannels || slider->value() > 0);
}

void EditableScentManager::ClearSliders() {
    for (const auto& slider : scentSliders)
        if (slider) slider->SetValue(0);
}

void EditableScentManager::ZeroSliders() {
    ClearSliders();
    UpdateSliderInteractivity();
}

void EditableScentManager::PrepareSliderAndInputs() {
    if (scentSlidersParent) {
        std::vector<engine::Ref<ui::Slider>> rows;
        engine::Transform& parent = scentSlidersParent->transform();
        for (int i = 0; i < parent.childCount(); ++i)
            if (auto* slider = parent.GetChild(i)->gameObject().GetComponent<ui::Slider>()) rows.emplace_back(slider);
        if (!rows.empty()) scentSliders = std::move(rows);
    }
    _savedFormula.formulaDataList.clear();
    const auto& assets = ScentPlaybackManager::Instance()->coreOdorAssets;
    for (size_t row = 0; row < scentSliders.size(); ++row) {
        const auto& slider = scentSliders[row];
        if (!slider) continue;
        const int intensity = PercentToByte(slider->value());
        Debug::Log("Intensity " + std::to_string(intensity));
        const int channel = ChannelOf(slider, static_cast<int>(row));
        FormulaData ingredient;
        if (channel >= 0 && static_cast<size_t>(channel) < assets.size() && assets[static_cast<size_t>(channel)])
            ingredient.odor = assets[static_cast<size_t>(channel)]->odorName;
        ingredient.intensity = intensity;
        if (auto* element = ElementOf(slider); element && element->ChannelNoteInput)
            ingredient.notes = element->ChannelNoteInput->text();
        _savedFormula.formulaDataList.push_back(std::move(ingredient));
    }
}

void EditableScentManager::SetSliderValuesFromBytes() {
    const size_t count = std::min(scentSliders.size(), _savedFormula.formulaDataList.size());
    for (size_t k = 0; k < count; ++k)
        if (scentSliders[k]) scentSliders[k]->SetValue(_savedFormula.formulaDataList[k].intensity / 255.0f * 100.0f);
}

void EditableScentManager::ApplyRates() {
    ScentPlaybackManager* playback = ScentPlaybackManager::Instance();
    _savedFormula.SendRateInternal = playback->BurstUpdateInterval;
    int burst = 1;
    if (!playback->PlayBurstInputField || !engine::text::TryParseInt(playback->PlayBurstInputField->text(), burst)) burst = 1;
    _savedFormula.BurstCountInternal = static_cast<float>(burst);
}

void EditableScentManager::SaveScent() {
    if (isEditingExistingScent) {
        OverwriteExistingScent();
    } else {
        SaveNewScentToLibrary();
    }
}

void EditableScentManager::SaveNewScentToLibrary() {
    // The connected cassette's pack; before it is known the formula keeps the one it was loaded with.
    auto* status = session::DeviceStatus::instance();
    if (status && !status->scentPackName.empty()) _savedFormula.cartridgeName = status->scentPackName;
    if (_savedFormula.cartridgeName.empty()) _savedFormula.cartridgeName = "Default";
    _savedFormula.name = _inputField ? _inputField->text() : std::string();
    ApplyRates();
    if (_savedFormula.name.empty()) {
        Debug::Log("No scene name given");
        return;
    }
    PrepareSliderAndInputs();
    SavedDataManager* data = SavedDataManager::Instance();
    data->SaveScentToUserLibrary(_savedFormula);
    data->SaveJsonData();
    UIManager::Instance()->AddNewUserScent();
    services::DataAnalyticsEvents::RecordCustomScentCreated(&_savedFormula);
    ResetScentEditor();
}

void EditableScentManager::OverwriteExistingScent() {
    SavedDataManager* data = SavedDataManager::Instance();
    const int index = data->GetScentIndexByName(_savedFormula.name);
    if (_inputField && _inputField->text() != _savedFormula.name) {
        Debug::Log("new scent name detected");
        _savedFormula.name = _inputField->text();
    }
    ApplyRates();
    PrepareSliderAndInputs();
    if (index >= 0) {
        data->ReplaceOdorAtIndex(_savedFormula, index);
        data->SaveJsonData();
    }
    isEditingExistingScent = false;
    if (index >= 0) UIManager::Instance()->UpdateExistingScent(index);
    ResetScentEditor();
}

void EditableScentManager::EditExistingScent(const SavedFormula& formula) {
    ClearSliders();
    _savedFormula = formula;
    if (_inputField) _inputField->SetText(formula.name);
    ScentPlaybackManager* playback = ScentPlaybackManager::Instance();
    playback->BurstUpdateInterval = formula.SendRateInternal;
    if (playback->SendRateInput) playback->SendRateInput->SetText(engine::text::ToInvariantString(formula.SendRateInternal));
    playback->UpdateBurstCount(static_cast<int>(formula.BurstCountInternal));
    // Rows back in their authored order, then each ingredient's row moved to the ingredient's place,
    // in ingredient order, so the rows read as the formula does.
    RestoreRowOrder();
    const auto& assets = playback->coreOdorAssets;
    for (size_t k = 0; k < formula.formulaDataList.size(); ++k) {
        const FormulaData& ingredient = formula.formulaDataList[k];
        for (size_t c = 0; c < assets.size() && c < scentSliders.size(); ++c) {
            const auto& slider = scentSliders[c];
            if (!slider || !assets[c] || ingredient.odor != assets[c]->odorName) continue;
            slider->transform().SetSiblingIndex(static_cast<int>(k));
            slider->SetValue(ingredient.intensity / 255.0f * 100.0f);
            if (auto* element = ElementOf(slider); element && element->ChannelNoteInput)
                element->ChannelNoteInput->SetText(ingredient.notes);
        }
    }
}

void EditableScentManager::PreviewScentFormula() {
    PrepareSliderAndInputs();
    ScentPlaybackManager* playback = ScentPlaybackManager::Instance();
    playback->StopSmellPlayback();
    playback->PlayScentPreview(_savedFormula, playback->BurstUpdateInterval);
}

void EditableScentManager::RestoreRowOrder() {
    std::stable_sort(scentSliders.begin(), scentSliders.end(), [](const auto& a, const auto& b) {
        const auto* ea = ElementOf(a);
        const auto* eb = ElementOf(b);
        return (ea ? ea->OrderIndex : 0) < (eb ? eb->OrderIndex : 0);
    });
    for (const auto& slider : scentSliders)
        if (auto* element = ElementOf(slider)) slider->transform().SetSiblingIndex(element->OrderIndex);
}

void EditableScentManager::ResetScentEditor() {
    // Quietly: an emptied name after a save is no typing mistake to warn about.
    if (_inputField) _inputField->SetTextWithoutNotify("");
    isEditingExistingScent = false;
    // The form as a new scent finds it: rows in their own order, every row at 0 with empty fields,
    // none locked by the mix that was there.
    RestoreRowOrder();
    ClearSliders();
    for (const auto& slider : scentSliders)
        if (auto* element = ElementOf(slider)) element->ClearFields();
    UpdateSliderInteractivity();
    _savedFormula = SavedFormula();
}

// --- ScentSliderElement ---

void ScentSliderElement::Awake() {
    if (!_slider) _slider = gameObject().GetComponent<ui::Slider>();
    ShowSliderValueHint();
    if (ChannelNoteInput)
        if (auto* hint = dynamic_cast<ui::Label*>(ChannelNoteInput->placeholder.Get())) hint->text = "No Note";
}

void ScentSliderElement::ShowSliderValueHint() {
    if (IntensityInput && _slider)
        if (auto* hint = dynamic_cast<ui::Label*>(IntensityInput->placeholder.Get()))
            hint->text = std::to_string(static_cast<int>(_slider->value()));
}

void ScentSliderElement::ClearFields() {
    if (IntensityInput) IntensityInput->SetTextWithoutNotify("");
    if (ChannelNoteInput) ChannelNoteInput->SetTextWithoutNotify("");
    ShowSliderValueHint();
}

void ScentSliderElement::OnEnable() {
    if (_slider)
        sliderListener_ = _slider->onValueChanged.Add(*this, [this](float v) { SnapAndHandleValueChanged(v); });
    if (IntensityInput)
        inputListener_ = IntensityInput->onEndEdit.Add(*this, [this](const std::string& t) { UpdateSliderOnInputChanged(t); });
    CheckInitialValue();
}

void ScentSliderElement::OnDisable() {
    if (_slider) _slider->onValueChanged.Remove(sliderListener_);
    if (IntensityInput) IntensityInput->onEndEdit.Remove(inputListener_);
}

void ScentSliderElement::SnapAndHandleValueChanged(float value) {
    const float snapped = SnapToTens(value);
    if (_slider) _slider->SetValueWithoutNotify(snapped);
    CheckValueThreshold(snapped);
    UpdateInputField(snapped);
}

void ScentSliderElement::UpdateSliderOnInputChanged(const std::string& text) {
    if (IntensityInput) IntensityInput->SetTextWithoutNotify(IntensityFieldText(text));
}

void ScentSliderElement::UpdateInputField(float value) {
    if (IntensityInput) IntensityInput->SetTextWithoutNotify(engine::text::ToInvariantString(value));
}

void ScentSliderElement::CheckValueThreshold(float value) {
    if (playPreviewButton) playPreviewButton->SetInteractable(value > 0.005f);
}

void ScentSliderElement::CheckInitialValue() {
    if (playPreviewButton) playPreviewButton->SetInteractable(true);
}

// --- TubePreviewButton ---

void TubePreviewButton::OnEnable() {
    if (!button) button = gameObject().GetComponent<ui::Button>();
    clicks_.Clear();
    clicks_.Add(button, *this, [this] { PreviewTubeScent(); });
}

void TubePreviewButton::PreviewTubeScent() {
    EditableScentManager* editor = EditableScentManager::Instance();
    editor->PrepareSliderAndInputs();
    ScentPlaybackManager* playback = ScentPlaybackManager::Instance();
    if (auto* status = gameObject().GetComponentInChildren<PlaybackStatusUIHandler>(true)) {
        status->PlayOdorPreview(editor->_savedFormula, channelIndex, playback->BurstUpdateInterval);
    } else {
        playback->PlayOdorPreview(editor->_savedFormula, playback->BurstUpdateInterval, channelIndex);
    }
}

// --- NameFieldGuard ---

void NameFieldGuard::Awake() {
    if (!_button) _button = gameObject().GetComponent<ui::Button>();
}

void NameFieldGuard::OnEnable() {
    if (inputField)
        inputListener_ = inputField->onValueChanged.Add(*this, [this](const std::string& t) { CheckInputLength(t); });
    clicks_.Clear();
    clicks_.Add(_button, *this, [this] { ValidateInputText(); });
}

void NameFieldGuard::OnDisable() {
    if (inputField) inputField->onValueChanged.Remove(inputListener_);
    clicks_.Clear();
    if (warning_) StopCoroutine(warning_);
    if (warningShowing_ && warningObject) warningObject->SetActive(false);
    warningShowing_ = false;
}

void NameFieldGuard::ValidateInputText() {
    if (inputField && !IsAllowedScentName(inputField->text())) ClearInputAndReset();
}

void NameFieldGuard::ClearInputAndReset() {
    if (inputField && !inputField->text().empty()) {
        std::string text = inputField->text();
        const char last = text.back();
        while (!text.empty() && text.back() == last) text.pop_back();
        inputField->SetTextWithoutNotify(text);
    }
    if (!warningShowing_) warning_ = StartCoroutine(Warning(kWarningSeconds));
}

engine::Routine NameFieldGuard::Warning(float seconds) {
    warningShowing_ = true;
    if (warningObject) warningObject->SetActive(true);
    if (componentToWiggle)
        ui::Tweens::Shake(*componentToWiggle, wiggleDuration, wiggleStrength, 10, 90, false, true);
    co_await engine::WaitForSeconds{seconds};
    if (warningObject) warningObject->SetActive(false);
    if (inputField) inputField->ActivateInputField();
    warningShowing_ = false;
}

// --- EditableScentConditionalButton ---

void EditableScentConditionalButton::Awake() {
    NameFieldGuard::Awake();
    _sliders = EditableScentManager::Instance()->GetSliders();
}

void EditableScentConditionalButton::OnEnable() {
    if (EditableScentManager::Instance()->isEditingExistingScent && _button) _button->SetInteractable(true);
    NameFieldGuard::OnEnable();
    for (const auto& slider : _sliders)
        if (slider) sliderListeners_.emplace_back(slider, slider->onValueChanged.Add(*this, [this](float) { CheckSliderThreshold(); }));
}

void EditableScentConditionalButton::OnDisable() {
    NameFieldGuard::OnDisable();
    for (auto& [slider, id] : sliderListeners_)
        if (slider) slider->onValueChanged.Remove(id);
    sliderListeners_.clear();
    if (_button) _button->SetInteractable(false);
}

void EditableScentConditionalButton::CheckSliderThreshold() {
    if (!_button) return;
    for (const auto& slider : _sliders) {
        if (!slider) continue;
        if (slider->value() == 0) _button->SetInteractable(false);
        if (slider->value() > 0.01f) {
            if (inputField && !inputField->text().empty()) _button->SetInteractable(true);
            return;
        }
    }
}

void EditableScentConditionalButton::CheckInputLength(const std::string& text) {
    if (text.empty() || !IsAllowedScentName(text)) {
        if (_button) _button->SetInteractable(false);
        ClearInputAndReset();
        return;
    }
    const bool mixed = std::any_of(_sliders.begin(), _sliders.end(), [](const auto& s) { return s && s->value() > 0.01f; });
    if (mixed && _button) _button->SetInteractable(true);
}

// --- InputFieldConditionalButton ---

void InputFieldConditionalButton::OnEnable() {
    NameFieldGuard::OnEnable();
    if (_button) _button->SetInteractable(inputField && !inputField->text().empty() && IsAllowedScentName(inputField->text()));
}

void InputFieldConditionalButton::CheckInputLength(const std::string& text) {
    const bool allowed = !text.empty() && IsAllowedScentName(text);
    if (_button) _button->SetInteractable(allowed);
    if (!allowed) ClearInputAndReset();
}

// --- ClearScentInputFieldButton ---

void ClearScentInputFieldButton::Awake() {
    if (!_button) _button = gameObject().GetComponent<ui::Button>();
}

void ClearScentInputFieldButton::OnEnable() {
    clicks_.Clear();
    clicks_.Add(_button, *this, [this] {
        if (_inputField) _inputField->SetText("");
    });
}

}  // namespace virel::admin
