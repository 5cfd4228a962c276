#pragma once
// Parameter values of analytics events and the insertion-ordered maps that carry them.
//
// A value keeps the exact kind the caller passed: text, boolean, 32- or 64-bit signed integer,
// single or double float, an enumeration member (by member name), or anything else with its text
// form (narrower or unsigned integers included), so the schema can refuse what its types do not
// allow. A default value is missing.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace virel::services {

class VirelAnalyticsValue {
public:
    enum class Kind { Missing, Text, Boolean, Int32, Int64, Single, Double, Enumeration, Other };

    VirelAnalyticsValue() = default;
    VirelAnalyticsValue(std::string text) : kind_(Kind::Text), data_(std::move(text)) {}
    VirelAnalyticsValue(std::string_view text) : VirelAnalyticsValue(std::string(text)) {}
    VirelAnalyticsValue(const char* text) : VirelAnalyticsValue(std::string(text)) {}
    template <class T>
        requires std::same_as<T, bool>
    VirelAnalyticsValue(T value) : kind_(Kind::Boolean), data_(value) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    VirelAnalyticsValue(T value) : kind_(IntegerKind<T>()), data_(IntegerData(value)) {}
    VirelAnalyticsValue(float value) : kind_(Kind::Single), data_(value) {}
    VirelAnalyticsValue(double value) : kind_(Kind::Double), data_(value) {}

    // An enumeration member, by its member name ("Connected").
    static VirelAnalyticsValue Enumeration(std::string memberName);
    // A value of another kind, by its text form.
    static VirelAnalyticsValue Other(std::string text);

    Kind kind() const { return kind_; }
    bool IsMissing() const { return kind_ == Kind::Missing; }
    // The text of a Text, Enumeration or Other value; empty for the rest.
    const std::string& Text() const;
    bool BoolValue() const { return std::get<bool>(data_); }
    std::int32_t Int32Value() const { return std::get<std::int32_t>(data_); }
    std::int64_t Int64Value() const { return std::get<std::int64_t>(data_); }
    float SingleValue() const { return std::get<float>(data_); }
    double DoubleValue() const { return std::get<double>(data_); }

    friend bool operator==(const VirelAnalyticsValue&, const VirelAnalyticsValue&) = default;

private:
    using Data = std::variant<std::monostate, std::string, bool, std::int32_t, std::int64_t, float, double>;

    // Built in the member initialisers: assigning the variant in the constructor's body makes GCC
    // warn of an uninitialised string in every temporary value.
    template <class T>
    static constexpr Kind IntegerKind() {
        if constexpr (std::signed_integral<T> && sizeof(T) == 4) return Kind::Int32;
        if constexpr (std::signed_integral<T> && sizeof(T) == 8) return Kind::Int64;
        return Kind::Other;
    }
    template <class T>
    static Data IntegerData(T value) {
        if constexpr (std::signed_integral<T> && sizeof(T) == 4) return Data(std::in_place_type<std::int32_t>, value);
        if constexpr (std::signed_integral<T> && sizeof(T) == 8) return Data(std::in_place_type<std::int64_t>, value);
        return Data(std::to_string(value));
    }

    Kind kind_ = Kind::Missing;
    Data data_;
};

// Parameters of one event: names compared ordinally, kept in the order they were first set.
class VirelAnalyticsParameters {
public:
    using Entry = std::pair<std::string, VirelAnalyticsValue>;

    VirelAnalyticsParameters() = default;
    // A later entry with the same name replaces the earlier value.
    VirelAnalyticsParameters(std::initializer_list<Entry> entries);

    // Replaces the value of an existing name in its place, else appends.
    void Set(std::string_view name, VirelAnalyticsValue value);
    const VirelAnalyticsValue* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    friend bool operator==(const VirelAnalyticsParameters&, const VirelAnalyticsParameters&) = default;

private:
    std::vector<Entry> entries_;
};

}  // namespace virel::services
