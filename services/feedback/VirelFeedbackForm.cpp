#include "services/feedback/VirelFeedbackForm.h"

#include <exception>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "services/feedback/VirelFeedbackService.h"

namespace virel::services {

namespace {

// The type of a failure, for the log: never its message, which may quote what was typed.
std::string FailureTypeName(const std::exception_ptr& error) {
    if (!error) return "Unknown";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return engine::ExceptionTypeName(e);
    } catch (...) {
        return "Unknown";
    }
}

std::string_view StatusName(VirelFeedbackSubmitStatus status) {
    switch (status) {
        case VirelFeedbackSubmitStatus::Submitted: return "Submitted";
        case VirelFeedbackSubmitStatus::Invalid: return "Invalid";
        case VirelFeedbackSubmitStatus::NotConfigured: return "NotConfigured";
        case VirelFeedbackSubmitStatus::Failed: return "Failed";
    }
    return "Unknown";
}

}  // namespace

VirelFeedbackForm::VirelFeedbackForm(VirelFeedbackFormHost& host, std::string logPrefix,
                                     VirelFeedbackSeverity initialSeverity, const engine::Object* logContext)
    : host_(host), logPrefix_(std::move(logPrefix)), logContext_(logContext), severity_(initialSeverity) {}

std::string VirelFeedbackForm::KindLabel(VirelFeedbackKind kind) {
    switch (kind) {
        case VirelFeedbackKind::FeatureRequest: return "Feature Request";
        case VirelFeedbackKind::GeneralFeedback: return "General Feedback";
        case VirelFeedbackKind::Compliment: return "Compliment";
        default: return "Bug Report";
    }
}

std::string VirelFeedbackForm::SubmitButtonLabel(VirelFeedbackKind kind) {
    switch (kind) {
        case VirelFeedbackKind::FeatureRequest: return "Send Feature Request";
        case VirelFeedbackKind::GeneralFeedback: return "Send Feedback";
        case VirelFeedbackKind::Compliment: return "Send Compliment";
        default: return "Send Bug Report";
    }
}

std::string VirelFeedbackForm::SeverityLabel(VirelFeedbackSeverity severity) {
    switch (severity) {
        case VirelFeedbackSeverity::Medium: return "Medium";
        case VirelFeedbackSeverity::High: return "High";
        case VirelFeedbackSeverity::Critical: return "Critical";
        default: return "Low";
    }
}

std::string VirelFeedbackForm::KindIconResourceName(VirelFeedbackKind kind) {
    switch (kind) {
        case VirelFeedbackKind::BugReport: return "feedback_bug";
        case VirelFeedbackKind::FeatureRequest: return "feedback_feature";
        case VirelFeedbackKind::GeneralFeedback: return "feedback_general";
        case VirelFeedbackKind::Compliment: return "feedback_compliment";
    }
    return {};
}

std::string& VirelFeedbackForm::Draft(VirelFeedbackText text) {
    return const_cast<std::string&>(std::as_const(*this).Draft(text));
}

const std::string& VirelFeedbackForm::Draft(VirelFeedbackText text) const {
    switch (text) {
        case VirelFeedbackText::Expected: return expected_;
        case VirelFeedbackText::Steps: return steps_;
        case VirelFeedbackText::ComplimentEnjoyed: return complimentEnjoyed_;
        case VirelFeedbackText::ComplimentAdditional: return complimentAdditional_;
        default: return whatHappened_;
    }
}

bool VirelFeedbackForm::CanSubmit(std::string_view firstText, std::string_view secondText) const {
    if (engine::text::IsBlank(firstText)) return false;
    return IsCompliment() || !engine::text::IsBlank(secondText);
}

void VirelFeedbackForm::ApplyDeviceErrorPrefill(int errorCode, std::string_view prompt) {
    kind_ = VirelFeedbackKind::BugReport;
    severity_ = VirelFeedbackSeverity::Medium;
    if (engine::text::IsBlank(whatHappened_)) whatHappened_ = prompt;
    if (engine::text::IsBlank(expected_))
        expected_ = "Virel should continue operating without reporting Error " + std::to_string(errorCode) + ".";
}

engine::Routine VirelFeedbackForm::Submit(VirelFeedbackSubmission submission) {
    submitInProgress_ = true;
    host_.OnFeedbackSubmitStarted();
    engine::Task<VirelFeedbackSubmitResult> task;
    try {
        task = VirelFeedbackService::SubmitAsync(std::move(submission));
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(logPrefix_ + " could not start. exception=" + engine::ExceptionTypeName(e),
                                  logContext_);
    }
    if (!task.Valid()) {
        Complete(VirelFeedbackSubmitResult::Failed("The feedback service could not start."));
        co_return;
    }
    while (!task.IsCompleted()) co_await engine::NextFrame{};
    if (!task.IsCompletedSuccessfully()) {
        engine::Debug::LogWarning(logPrefix_ + " failed. exception=" + FailureTypeName(task.Exception()), logContext_);
        Complete(VirelFeedbackSubmitResult::Failed("The feedback service could not submit the report."));
        co_return;
    }
    Complete(task.Result());
}

void VirelFeedbackForm::Complete(std::optional<VirelFeedbackSubmitResult> result) {
    if (!result) result = VirelFeedbackSubmitResult::Failed("The feedback service returned no result. Try again later.");
    submitInProgress_ = false;
    if (!result->Success())
        engine::Debug::LogWarning(logPrefix_ + " completed without success. status=" +
                                      std::string(StatusName(result->Status())),
                                  logContext_);
    host_.OnFeedbackSubmitCompleted(*result);
}

}  // namespace virel::services
