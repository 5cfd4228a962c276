#pragma once
// The state and rules of the Send Feedback form that the phone and the desktop preference screens
// share: the kind and severity chosen, the texts typed for each kind, when the form may be sent,
// the labels it shows and sends, and the send itself with its failure log. Each screen keeps its
// own layout and tells the form's user about the send through VirelFeedbackFormHost.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Routine.h"
#include "services/feedback/VirelFeedbackSubmission.h"

namespace virel::engine {
class Object;
}

namespace virel::services {

enum class VirelFeedbackKind : int {
    BugReport = 0,
    FeatureRequest = 1,
    GeneralFeedback = 2,
    Compliment = 3,
    // The phone screen's shorter names for the same kinds.
    Bug = BugReport,
    Feature = FeatureRequest,
    Feedback = GeneralFeedback,
};

enum class VirelFeedbackSeverity : int { Low = 0, Medium = 1, High = 2, Critical = 3 };

// The texts of the form. The report kinds share one set and a compliment has its own, so switching
// kinds never loses what was typed.
enum class VirelFeedbackText { WhatHappened, Expected, Steps, ComplimentEnjoyed, ComplimentAdditional };

class VirelFeedbackFormHost {
public:
    // The send has begun: show that it is on its way.
    virtual void OnFeedbackSubmitStarted() = 0;
    // The send has ended, with the service's result or the form's own failure.
    virtual void OnFeedbackSubmitCompleted(const VirelFeedbackSubmitResult& result) = 0;

protected:
    ~VirelFeedbackFormHost() = default;
};

class VirelFeedbackForm {
public:
    // logPrefix starts every warning, e.g. "[DesktopPreferencesController] Feedback submit".
    VirelFeedbackForm(VirelFeedbackFormHost& host, std::string logPrefix, VirelFeedbackSeverity initialSeverity,
                      const engine::Object* logContext = nullptr);

    static std::string KindLabel(VirelFeedbackKind kind);
    static std::string SubmitButtonLabel(VirelFeedbackKind kind);
    static std::string SeverityLabel(VirelFeedbackSeverity severity);
    static std::string KindIconResourceName(VirelFeedbackKind kind);

    VirelFeedbackKind Kind() const { return kind_; }
    void SetKind(VirelFeedbackKind kind) { kind_ = kind; }
    bool IsCompliment() const { return kind_ == VirelFeedbackKind::Compliment; }
    VirelFeedbackSeverity Severity() const { return severity_; }
    void SetSeverity(VirelFeedbackSeverity severity) { severity_ = severity; }
    bool IncludeSystemInfo() const { return includeSystemInfo_; }
    void SetIncludeSystemInfo(bool include) { includeSystemInfo_ = include; }
    std::string& Draft(VirelFeedbackText text);
    const std::string& Draft(VirelFeedbackText text) const;

    // The first text is always needed; a report also needs the second, a compliment does not.
    bool CanSubmit(std::string_view firstText, std::string_view secondText) const;

    // A device error's notification asks for a report about it: a Medium bug report whose texts
    // describe the error, where the user has not typed anything yet.
    void ApplyDeviceErrorPrefill(int errorCode, std::string_view prompt);

    bool SubmitInProgress() const { return submitInProgress_; }
    // Sends through the feedback service and waits for it frame by frame; the host runs it.
    engine::Routine Submit(VirelFeedbackSubmission submission);
    // Ends the send with the given result (none: the service gave no answer) and tells the host.
    void Complete(std::optional<VirelFeedbackSubmitResult> result);
    // The host stopped the send's routine: the form is free again, and nothing is reported.
    void Abandon() { submitInProgress_ = false; }

private:
    VirelFeedbackFormHost& host_;
    std::string logPrefix_;
    const engine::Object* logContext_;
    VirelFeedbackKind kind_ = VirelFeedbackKind::BugReport;
    VirelFeedbackSeverity severity_;
    bool includeSystemInfo_ = false;
    bool submitInProgress_ = false;
    std::string whatHappened_, expected_, steps_, complimentEnjoyed_, complimentAdditional_;
};

}  // namespace virel::services
