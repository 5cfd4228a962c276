/*
 * Stores the texts and flags of one device code and composes its notification texts from them on
 * each call. The constructor sets the fields once, and the builders trim what they read without
 * changing what is stored. The depleted-channel range comes from the catalogue's constants, so no
 * table lookup is involved.
 */
#include "session/errors/VirelDeviceErrorDefinition.h"

#include <string_view>
#include <utility>

#include "platform/engine/Text.h"
#include "session/errors/VirelDeviceErrorCatalog.h"

namespace virel::session {

using engine::text::Trim;
// Strings are taken by value and moved into place, so temporaries are not copied again. Only an
// absent severity gets the default; an empty string stays empty.
VirelDeviceErrorDefinition::VirelDeviceErrorDefinition(
    int code, int firmwarePriority, std::string ledState, std::string engineeringDescription,
    std::string customerTitle, std::string explanation, std::string recommendedAction,
    std::string availabilityGuidance, std::optional<std::string> severity, std::string deepLink,
    std::string actionLabel, bool isReportable, bool toastEligible)
    : code_(code),
      firmwarePriority_(firmwarePriority),
      ledState_(std::move(ledState)),
      engineeringDescription_(std::move(engineeringDescription)),
      customerTitle_(std::move(customerTitle)),
      explanation_(std::move(explanation)),
      recommendedAction_(std::move(recommendedAction)),
      availabilityGuidance_(std::move(availabilityGuidance)),
      severity_(severity ? std::move(*severity) : std::string("warning")),
      deepLink_(std::move(deepLink)),
      actionLabel_(std::move(actionLabel)),
      isReportable_(isReportable),
      toastEligible_(toastEligible) {}

bool VirelDeviceErrorDefinition::IsDepletedChannel() const {
    return VirelDeviceErrorCatalog::IsDepletedChannelCode(code_);
}

// Code 201 gives 201 - 200 = 1 and 216 gives 16.
int VirelDeviceErrorDefinition::DepletedChannelNumber() const {
    return IsDepletedChannel() ? code_ - (VirelDeviceErrorCatalog::FirstDepletedChannelCode - 1) : 0;
}

std::string VirelDeviceErrorDefinition::BuildNotificationTitle() const {
    std::string title = Trim(customerTitle_);
    if (title.empty()) title = "Virel needs attention";
    return title + " (Error " + std::to_string(code_) + ")";
}

std::string VirelDeviceErrorDefinition::BuildCompactNotificationTitle() const {
    // Table titles are ASCII, so byte positions are character positions.
    std::string title = Trim(customerTitle_);
    if (title.empty()) title = "Needs attention";
    std::string shortened(title);
    if (title.size() > CompactDescriptionMaxCharacters) {
        // One of the 18 places is kept for the ellipsis, which leaves 17 for the title.
        const std::size_t keep = CompactDescriptionMaxCharacters - 1;
        // Prefer a word boundary, unless it would leave too little of the title.
        const std::size_t space = title.rfind(' ', keep);
        // "Pressure sensor issue" has its last usable space at 15 and becomes "Pressure sensor…".
        // "Sensor miscalibration found" has only the one at 6, so it is cut at 17 to "Sensor
        // miscalibra…".
        const std::size_t cut = space != std::string::npos && space >= 8 ? space : keep;
        shortened = Trim(std::string_view(title).substr(0, cut)) + "\u2026";
    }
    return "Error " + std::to_string(code_) + ": " + shortened;
}

// Empty paragraphs are skipped together with their blank line, so the body never starts or ends
// with a gap; with all four texts empty it is an empty string.
std::string VirelDeviceErrorDefinition::BuildNotificationBody() const {
    std::string body;
    const auto append = [&body](std::string_view paragraph) {
        if (paragraph.empty()) return;
        if (!body.empty()) body += "\n\n";
        body += paragraph;
    };
    append(Trim(explanation_));
    append(Trim(recommendedAction_));
    append(Trim(availabilityGuidance_));
    const std::string led = Trim(ledState_);
    // For code 1 this adds "Device indicator: Fast blinking green."
    if (!led.empty()) append("Device indicator: " + led + ".");
    return body;
}

}  // namespace virel::session
