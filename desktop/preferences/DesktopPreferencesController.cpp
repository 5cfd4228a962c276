#include "desktop/preferences/DesktopPreferencesController.h"

#include "platform/engine/Log.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Font.h"

namespace virel::desktop {

namespace {

constexpr std::string_view kBackgroundName = "Preferences Background Runtime";
constexpr std::string_view kTitleName = "Preferences Title Runtime";

engine::GameObject* ChildNamed(engine::GameObject& parent, std::string_view name) {
    for (int i = 0; i < parent.transform().childCount(); ++i)
        if (engine::GameObject& child = parent.transform().GetChild(i)->gameObject(); child.name() == name)
            return &child;
    return nullptr;
}

}  // namespace

void DesktopPreferencesController::Awake() {
    auto* root = ui::RectTransform::Of(gameObject());
    if (!root) return;
    if (!ChildNamed(gameObject(), kBackgroundName)) {
        ui::RectTransform* background = ui::RectTransform::Create(std::string(kBackgroundName), root);
        background->Stretch();
        background->transform().SetAsFirstSibling();
        auto* image = background->gameObject().AddComponent<ui::RoundedImage>();
        image->color = engine::Color::white;
        image->SetAllRadii(24);
        image->raycastTarget = false;
    }
    engine::GameObject* titleObject = ChildNamed(gameObject(), kTitleName);
    if (!titleObject) {
        ui::RectTransform* rect = ui::RectTransform::Create(std::string(kTitleName), root);
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
        rect->anchoredPosition = {32, -28};
        rect->sizeDelta = {600, 40};
        titleObject = &rect->gameObject();
        auto* label = titleObject->AddComponent<ui::RichTextLabel>();
        label->text = std::string(TitleText);
        label->fontSize = 28;
        label->font = ui::FontAsset::Load("Inter-SemiBold");
        label->color = {0x1E / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1};
        label->raycastTarget = false;
    }
    title_ = titleObject->GetComponent<ui::Label>();
}

void DesktopPreferencesController::Show(PreferencesTab tab, Section section) {
    currentTab_ = tab;
    currentSection_ = section;
}

void DesktopPreferencesController::ShowDeviceSettingsTop() { Show(PreferencesTab::DeviceSettings, Section::Top); }
void DesktopPreferencesController::ShowConnectivitySection() {
    Show(PreferencesTab::DeviceSettings, Section::Connectivity);
}
void DesktopPreferencesController::ShowFirmwareSectionAfterUpdate(const std::string& statusMessage, bool isWarning,
                                                                  const std::string& /*verifiedFirmwareVersion*/) {
    statusMessage_ = statusMessage;
    statusIsWarning_ = isWarning;
    Show(PreferencesTab::DeviceSettings, Section::Firmware);
}
void DesktopPreferencesController::ShowCalibrationSection(const std::string& statusMessage, bool isWarning) {
    statusMessage_ = statusMessage;
    statusIsWarning_ = isWarning;
    Show(PreferencesTab::DeviceSettings, Section::Calibration);
}
void DesktopPreferencesController::ShowAppPreferencesTop() { Show(PreferencesTab::AppPreferences, Section::Top); }
void DesktopPreferencesController::ShowFeedbackSection() { Show(PreferencesTab::AppPreferences, Section::Feedback); }

}  // namespace virel::desktop
