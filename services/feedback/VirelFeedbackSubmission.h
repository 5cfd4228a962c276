#pragma once
// The feedback form as the preference screens fill it in, and the outcome they show.
#include <cstdint>
#include <string>

namespace virel::services {

struct VirelFeedbackSubmission {
    std::string FeedbackType;  // "Bug Report", "Feature Request", "General Feedback", "Compliment", ...
    std::string Severity;
    std::string Topic;
    std::string WhatHappened;      // for a compliment: what the user enjoyed
    std::string ExpectedBehavior;  // for a compliment: anything else
    std::string StepsToReproduce;
    std::string Surface;  // which form sent it
    // Support id, OS, device model and a diagnostic report may go with the form.
    bool IncludeSystemInfo = false;
};

enum class VirelFeedbackSubmitStatus : std::int32_t { Submitted = 0, Invalid = 1, NotConfigured = 2, Failed = 3 };

class VirelFeedbackSubmitResult {
public:
    VirelFeedbackSubmitResult(VirelFeedbackSubmitStatus status, std::string title, std::string details)
        : status_(status), title_(std::move(title)), details_(std::move(details)) {}

    // A blank details text takes the factory's default sentence.
    static VirelFeedbackSubmitResult Submitted(const std::string& details = {});
    static VirelFeedbackSubmitResult Invalid(const std::string& details = {});
    static VirelFeedbackSubmitResult NotConfigured();
    static VirelFeedbackSubmitResult Failed(const std::string& details = {});

    VirelFeedbackSubmitStatus Status() const { return status_; }
    const std::string& Title() const { return title_; }
    const std::string& Details() const { return details_; }
    bool Success() const { return status_ == VirelFeedbackSubmitStatus::Submitted; }

private:
    VirelFeedbackSubmitStatus status_;
    std::string title_;
    std::string details_;
};

}  // namespace virel::services
