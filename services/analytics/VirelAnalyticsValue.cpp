/*
 * Builds tagged analytics values and keeps event parameters in a small vector searched linearly,
 * which preserves the order of first insertion.
 */
#include "services/analytics/VirelAnalyticsValue.h"

namespace virel::services {

VirelAnalyticsValue VirelAnalyticsValue::Enumeration(std::string memberName) {
    VirelAnalyticsValue value(std::move(memberName));
    // The constructor has tagged the string as Text. Equality compares the kind too, so an
    // enumeration member differs from a plain text with the same characters.
    value.kind_ = Kind::Enumeration;
    return value;
}

VirelAnalyticsValue VirelAnalyticsValue::Other(std::string text) {
    VirelAnalyticsValue value(std::move(text));
    value.kind_ = Kind::Other;
    return value;
}

const std::string& VirelAnalyticsValue::Text() const {
    // Static, so the returned reference stays valid for values that hold no string.
    static const std::string empty;
    const auto* text = std::get_if<std::string>(&data_);
    return text ? *text : empty;
}

VirelAnalyticsParameters::VirelAnalyticsParameters(std::initializer_list<Entry> entries) {
    for (const auto& [name, value] : entries) Set(name, value);
}

void VirelAnalyticsParameters::Set(std::string_view name, VirelAnalyticsValue value) {
    for (auto& entry : entries_) {
        if (entry.first == name) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::string(name), std::move(value));
}

// The pointer refers into the vector; a later Set that appends may invalidate it.
const VirelAnalyticsValue* VirelAnalyticsParameters::Find(std::string_view name) const {
    for (const auto& entry : entries_)
        if (entry.first == name) return &entry.second;
    return nullptr;
}

}  // namespace virel::services
