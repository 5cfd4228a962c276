#pragma once
// One device status code with its customer texts, LED indication, severity, helping route and
// notification flags. Immutable; shared by reference between every caller.
#include <cstddef>
#include <optional>
#include <string>

namespace virel::session {

class VirelDeviceErrorDefinition {
public:
    static constexpr std::size_t CompactDescriptionMaxCharacters = 18;

    // An absent severity becomes "warning".
    VirelDeviceErrorDefinition(int code, int firmwarePriority, std::string ledState,
                               std::string engineeringDescription, std::string customerTitle,
                               std::string explanation, std::string recommendedAction,
                               std::string availabilityGuidance, std::optional<std::string> severity,
                               std::string deepLink, std::string actionLabel, bool isReportable,
                               bool toastEligible);

    int Code() const { return code_; }
    int FirmwarePriority() const { return firmwarePriority_; }
    const std::string& LedState() const { return ledState_; }
    const std::string& EngineeringDescription() const { return engineeringDescription_; }
    const std::string& CustomerTitle() const { return customerTitle_; }
    const std::string& Explanation() const { return explanation_; }
    const std::string& RecommendedAction() const { return recommendedAction_; }
    const std::string& AvailabilityGuidance() const { return availabilityGuidance_; }
    const std::string& Severity() const { return severity_; }
    const std::string& DeepLink() const { return deepLink_; }
    const std::string& ActionLabel() const { return actionLabel_; }
    bool IsReportable() const { return isReportable_; }
    bool ToastEligible() const { return toastEligible_; }

    bool IsDepletedChannel() const;
    // 1 to 16 for a depleted-channel code, else 0.
    int DepletedChannelNumber() const;

    // "Pressure sensor issue (Error 101)".
    std::string BuildNotificationTitle() const;
    // "Error 101: Pressure sensor…": the title shortened to fit the inbox overlay.
    std::string BuildCompactNotificationTitle() const;
    // Explanation, action, guidance and the indicator line, as paragraphs.
    std::string BuildNotificationBody() const;

private:
    int code_;
    int firmwarePriority_;
    std::string ledState_;
    std::string engineeringDescription_;
    std::string customerTitle_;
    std::string explanation_;
    std::string recommendedAction_;
    std::string availabilityGuidance_;
    std::string severity_;
    std::string deepLink_;
    std::string actionLabel_;
    bool isReportable_;
    bool toastEligible_;
};

}  // namespace virel::session
