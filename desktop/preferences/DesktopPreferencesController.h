#pragma once
// The desktop Preferences page on its root "Desktop Preferences Screen Runtime". For now the page
// is its frame only: the background and the title; the entry points remember which tab and section
// were asked for, so the tabs and the routes have their target.
#include <string>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/ui/text/Label.h"

namespace virel::desktop {

class DesktopPreferencesController final : public engine::Component {
    VIREL_COMPONENT("DesktopPreferencesController")
public:
    enum class PreferencesTab : int { DeviceSettings = 0, AppPreferences = 1 };
    // The section the last entry point asked for: the top of a tab or one section of it.
    enum class Section : int { Top = 0, Connectivity, Firmware, Calibration, Feedback };

    static constexpr std::string_view TitleText = "Preferences";

    void ShowDeviceSettingsTop();
    void ShowConnectivitySection();
    void ShowFirmwareSectionAfterUpdate(const std::string& statusMessage, bool isWarning,
                                        const std::string& verifiedFirmwareVersion);
    void ShowCalibrationSection(const std::string& statusMessage, bool isWarning);
    void ShowAppPreferencesTop();
    void ShowFeedbackSection();

    PreferencesTab CurrentTab() const { return currentTab_; }
    Section CurrentSection() const { return currentSection_; }
    // The status message and warning flag handed over by the last firmware or calibration return.
    const std::string& StatusMessage() const { return statusMessage_; }
    bool StatusIsWarning() const { return statusIsWarning_; }
    ui::Label* TitleLabel() const { return title_.Get(); }

protected:
    void Awake() override;

private:
    void Show(PreferencesTab tab, Section section);

    PreferencesTab currentTab_ = PreferencesTab::DeviceSettings;
    Section currentSection_ = Section::Top;
    std::string statusMessage_;
    bool statusIsWarning_ = false;
    engine::Ref<ui::Label> title_;
};

}  // namespace virel::desktop
