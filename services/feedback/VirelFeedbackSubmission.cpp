/*
 * Builds the four outcomes of a feedback send, each a status, a fixed title and a details
 * sentence. Submitted, Invalid and Failed put the caller's details through one blank check that
 * picks their default sentence, while NotConfigured takes no text at all.
 */
#include "services/feedback/VirelFeedbackSubmission.h"

#include "platform/engine/Text.h"

namespace virel::services {
namespace {

// Trimming serves the blank test alone: details that hold text come back unchanged, outer spaces
// included, and only empty or whitespace text gives the fallback.
std::string OrDefault(const std::string& details, const char* fallback) {
    return engine::text::Trim(details).empty() ? std::string(fallback) : details;
}

}  // namespace

VirelFeedbackSubmitResult VirelFeedbackSubmitResult::Submitted(const std::string& details) {
    return {VirelFeedbackSubmitStatus::Submitted, "Feedback sent", OrDefault(details, "Your feedback was submitted.")};
}

VirelFeedbackSubmitResult VirelFeedbackSubmitResult::Invalid(const std::string& details) {
    return {VirelFeedbackSubmitStatus::Invalid, "Feedback needs more detail",
            OrDefault(details, "Add what happened and what you expected before sending feedback.")};
}

VirelFeedbackSubmitResult VirelFeedbackSubmitResult::NotConfigured() {
    return {VirelFeedbackSubmitStatus::NotConfigured, "Feedback reporting is not configured",
            "No feedback backend or Plexo User Reporting destination is configured for this build. The form data "
            "was not sent."};
}

VirelFeedbackSubmitResult VirelFeedbackSubmitResult::Failed(const std::string& details) {
    return {VirelFeedbackSubmitStatus::Failed, "Feedback failed to send",
            OrDefault(details, "The report could not be submitted. Try again later.")};
}

}  // namespace virel::services
