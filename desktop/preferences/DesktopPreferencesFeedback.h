#pragma once
// The Send Feedback section of the App Preferences tab: the view of the shared feedback form. It
// owns the form, the topics chosen, the text areas, the send button and the running send; the
// page builds it, repaints it on every refresh and rebuilds when the kind of feedback changed.
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/text/Label.h"
#include "services/feedback/VirelFeedbackForm.h"
#include "services/feedback/VirelFeedbackSubmission.h"

namespace virel::desktop {

class DesktopPreferencesController;

class DesktopPreferencesFeedbackSection final : private services::VirelFeedbackFormHost {
public:
    using Kind = services::VirelFeedbackKind;
    using Severity = services::VirelFeedbackSeverity;

    explicit DesktopPreferencesFeedbackSection(DesktopPreferencesController& page);
    DesktopPreferencesFeedbackSection(const DesktopPreferencesFeedbackSection&) = delete;
    DesktopPreferencesFeedbackSection& operator=(const DesktopPreferencesFeedbackSection&) = delete;

    // Builds the section at y and returns the y of its bottom edge.
    float Build(engine::Transform* parent, float y);
    void AddSeverityCard(engine::Transform* parent, Severity severity, const std::string& details, float x, float y);
    void AddSystemInfoCheckboxRow(engine::Transform* parent, float y);
    void ConfigureInput(ui::InputField* input, services::VirelFeedbackText draft);
    // Under the status notice while it shows, in its place otherwise.
    void PlaceSendButton();

    void SelectType(Kind kind);
    void ToggleTopic(const std::string& label);
    // A device error's notification asked for a report about it.
    void ApplyDeviceErrorPrefill(int errorCode, std::string_view prompt);
    bool CanSubmit() const;
    void RefreshControls();
    services::VirelFeedbackSubmission BuildSubmission() const;
    void HandleSendClicked();
    engine::Routine SubmitRoutine();
    void CompleteSubmission(std::optional<services::VirelFeedbackSubmitResult> result);
    // The page goes away: a running send is dropped unreported.
    void AbandonSubmit();

    const services::VirelFeedbackForm& Form() const { return appFeedbackForm_; }
    const std::set<std::string>& Topics() const { return appFeedbackTopics_; }
    const engine::Ref<ui::InputField>& HappenedInput() const { return appFeedbackHappenedInput_; }
    const engine::Ref<ui::InputField>& ExpectedInput() const { return appFeedbackExpectedInput_; }
    const engine::Ref<ui::InputField>& StepsInput() const { return appFeedbackStepsInput_; }
    const engine::Ref<ui::Button>& SubmitButton() const { return appFeedbackSubmitButton_; }
    const engine::Ref<ui::Label>& SubmitLabelText() const { return appFeedbackSubmitLabelText_; }

private:
    void OnFeedbackSubmitStarted() override;
    void OnFeedbackSubmitCompleted(const services::VirelFeedbackSubmitResult& result) override;

    DesktopPreferencesController& page_;
    // The form's state survives every rebuild.
    services::VirelFeedbackForm appFeedbackForm_;
    std::set<std::string> appFeedbackTopics_{"Crashes / Freezes"};
    engine::Coroutine appFeedbackSubmitRoutine_;
    engine::Ref<ui::InputField> appFeedbackHappenedInput_, appFeedbackExpectedInput_, appFeedbackStepsInput_;
    engine::Ref<ui::Button> appFeedbackSubmitButton_;
    engine::Ref<ui::Label> appFeedbackSubmitLabelText_;
};

}  // namespace virel::desktop
