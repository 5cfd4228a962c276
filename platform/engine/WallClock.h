#pragma once
// Calendar time: DateTime and TimeSpan in ticks of 100 ns (day 0 is 0001-01-01, proleptic
// Gregorian), and WallClock, the app's source of the current date and time, which tests can fix
// and move. This is the calendar clock; frame time is the engine's own clock.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace virel::engine {

class TimeSpan {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 1'000 * TicksPerMillisecond;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
    constexpr TimeSpan(int hours, int minutes, int seconds)
        : ticks_(hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond) {}
    constexpr TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0)
        : ticks_(days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond +
                 milliseconds * TicksPerMillisecond) {}

    // Rounded to the nearest tick; throw std::out_of_range for NaN or values past the tick range.
    static TimeSpan FromDays(double days);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMilliseconds(double milliseconds);

    constexpr std::int64_t Ticks() const { return ticks_; }
    // Components, each truncated towards zero and carrying the sign of the span.
    constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
    constexpr int Hours() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }
    constexpr double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
    constexpr double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
    constexpr double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
    constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
    constexpr double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }

    friend constexpr TimeSpan operator+(TimeSpan a, TimeSpan b) { return TimeSpan(a.ticks_ + b.ticks_); }
    friend constexpr TimeSpan operator-(TimeSpan a, TimeSpan b) { return TimeSpan(a.ticks_ - b.ticks_); }
    friend constexpr TimeSpan operator-(TimeSpan a) { return TimeSpan(-a.ticks_); }
    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;

private:
    std::int64_t ticks_ = 0;
};

enum class DateTimeKind { Unspecified, Utc, Local };
enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
public:
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01

    // 0001-01-01 00:00, Unspecified.
    constexpr DateTime() = default;
    // Operations that would leave [0, MaxTicks] or get an invalid date throw std::out_of_range.
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(MaxTicks); }
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value.ticks_, kind); }

    std::int64_t Ticks() const { return ticks_; }
    DateTimeKind Kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
    int Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
    int Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }
    engine::DayOfWeek DayOfWeek() const;
    // Midnight of the same day, same kind.
    DateTime Date() const;
    TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

    DateTime Add(TimeSpan span) const { return AddTicks(span.Ticks()); }
    DateTime AddTicks(std::int64_t ticks) const;
    DateTime AddMilliseconds(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddDays(double value) const;
    // Keeps the day of month unless the target month is shorter: Jan 31 + 1 month = Feb 28/29.
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const { return AddMonths(years * 12); }

    // Unspecified counts as local for ToUniversalTime and as UTC for ToLocalTime. The offset
    // comes from WallClock.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    static DateTime FromUnixTimeSeconds(std::int64_t seconds);
    static DateTime FromUnixTimeMilliseconds(std::int64_t milliseconds);
    // Of the UTC instant; rounds towards earlier times.
    std::int64_t ToUnixTimeSeconds() const;
    std::int64_t ToUnixTimeMilliseconds() const;

    // "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;
    // Invariant-culture custom patterns (yyyy yy MMMM MMM MM M dddd ddd dd d HH H hh h mm m ss s
    // f..fffffff F..FFFFFFF tt t K zzz zz z, quoted '...' literals and \ escapes) or one of the
    // standard letters: o/O round trip "yyyy-MM-ddTHH:mm:ss.fffffffK", s, u, R, d, D, t, T, g, G, M, y.
    // K prints "Z" for UTC, the offset for local and nothing for unspecified; z.. prints +00:00 for
    // UTC and the local offset otherwise.
    std::string ToString(std::string_view format) const;

    // ISO 8601: "yyyy-MM-dd", optionally followed by 'T' (or a space) and "HH:mm", "HH:mm:ss" or
    // "HH:mm:ss.f..." (extra fraction digits past seven are dropped), optionally followed by 'Z' or
    // an offset "+hh:mm", "+hhmm" or "+hh". With Z or an offset the result is the UTC instant, kind
    // Utc; without, the value as written, kind Unspecified.
    static bool TryParse(std::string_view text, DateTime& result);

    // Comparisons and differences use the ticks only, whatever the kinds.
    friend bool operator==(DateTime a, DateTime b) { return a.ticks_ == b.ticks_; }
    friend std::strong_ordering operator<=>(DateTime a, DateTime b) { return a.ticks_ <=> b.ticks_; }
    friend TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan(a.ticks_ - b.ticks_); }
    friend DateTime operator+(DateTime a, TimeSpan b) { return a.Add(b); }
    friend DateTime operator-(DateTime a, TimeSpan b) { return a.Add(-b); }

private:
    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

// The current date and time. Tests fix it with SetFixedUtc and move it with Advance; every test
// starts back on the system clock and the system's time zone.
class WallClock {
public:
    static DateTime UtcNow();
    static DateTime Now();

    // Freezes the clock at the given instant (a local or unspecified value is taken as local).
    static void SetFixedUtc(DateTime utc);
    // Moves the clock forward (or back, for a negative span), fixed or not.
    static void Advance(TimeSpan span);
    static void UseSystemClock();

    // A fixed offset of local time from UTC, in place of the system's time-zone rules.
    static void SetLocalOffset(TimeSpan offset);
    static void UseSystemLocalOffset();
    // Offset of local time from UTC at the given UTC instant, and now.
    static TimeSpan LocalOffsetAt(DateTime utc);
    static TimeSpan LocalOffset() { return LocalOffsetAt(UtcNow()); }
};

}  // namespace virel::engine
