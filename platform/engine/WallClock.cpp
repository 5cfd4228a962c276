/*
 * Implements dates and spans counted in ticks of 100 nanoseconds from 0001-01-01, and the
 * adjustable clock that supplies the current time. Ticks divide into whole days, which
 * CivilFromDays turns into a calendar date, and a remainder holding the time of day; building a
 * date runs the other way. Constructors and arithmetic throw when out of range, TryParse returns
 * false, and zone conversions clamp. The clock's overrides sit in one state behind a mutex. Zone
 * conversions come back to it through LocalOffsetAt, so no code may convert a date while holding
 * that mutex.
 */
#include "platform/engine/WallClock.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iterator>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/engine/StaticReset.h"

namespace virel::engine {

namespace {
// Days from 0001-01-01, where ticks start, to 1970-01-01, where the civil-date functions count
// from.
constexpr std::int64_t kDaysTo1970 = 719'162;

struct Civil {
    int year;
    int month;
    int day;
};

// Days since 1970-01-01 <-> proleptic Gregorian dates (Howard Hinnant's algorithms).
std::int64_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 gives the days before a month: 0 for March, 31
    // for April, 61 for May.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 days separate 0000-03-01 from 1970-01-01. For 1970-01-01 the era is 4 and doe is
    // 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The corrections account for leap days, so that the last day of a leap cycle, century or era
    // does not spill into the next year.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverse of the month formula above: day 30 gives 152 / 153 = 0, still March, and day 31
    // gives 157 / 153 = 1, April.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2));
    return {year, month, day};
}

Civil CivilFromTicks(std::int64_t ticks) { return CivilFromDays(ticks / TimeSpan::TicksPerDay - kDaysTo1970); }

// The month test has to come before DaysInMonth, which throws for a bad month; TryParse relies on
// getting false instead.
bool ValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DateTime::DaysInMonth(year, month);
}

std::int64_t DateTicks(int year, int month, int day) {
    return (DaysFromCivil(year, month, day) + kDaysTo1970) * TimeSpan::TicksPerDay;
}

std::int64_t CheckedTicks(std::int64_t ticks) {
    if (ticks < 0 || ticks > DateTime::MaxTicks) throw std::out_of_range("DateTime ticks out of range");
    return ticks;
}

std::int64_t BuildTicks(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    if (!ValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59 || millisecond < 0 || millisecond > 999)
        throw std::out_of_range("DateTime component out of range");
    return DateTicks(year, month, day) + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
           second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
}

// Scales a double by a tick factor, rounding to the nearest tick.
std::int64_t ScaledTicks(double value, std::int64_t ticksPerUnit) {
    const double ticks = std::round(value * static_cast<double>(ticksPerUnit));
    // 9.2e18 is just under the int64 limit, so the cast below is always defined.
    if (std::isnan(ticks) || std::fabs(ticks) > 9.2e18) throw std::out_of_range("time value out of range");
    return static_cast<std::int64_t>(ticks);
}

// Rounds towards minus infinity, where plain division rounds towards zero: one tick before 1970
// belongs to second -1, not to second 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

struct ClockState {
    std::mutex mutex;
    // While set, it replaces the system clock altogether.
    std::optional<std::int64_t> fixedUtcTicks;
    // Added to the system clock as long as no fixed time is set.
    std::int64_t systemShiftTicks = 0;
    // While set, it is the offset for every instant; when empty, the system's time zone is asked.
    std::optional<std::int64_t> localOffsetTicks;
};

ClockState& State() {
    // Built on first use, so it is ready even for code that runs during static initialisation
    // elsewhere.
    static ClockState state;
    return state;
}

// Exists only for its initialiser, which hands StaticReset a callback that undoes every override
// in ClockState; a new override needs undoing there too.
[[maybe_unused]] const bool kResetRegistered = StaticReset::Register([] {
    WallClock::UseSystemClock();
    WallClock::UseSystemLocalOffset();
});

std::int64_t SystemUtcTicks() {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    const auto sinceEpoch = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
    return DateTime::UnixEpochTicks + sinceEpoch.count();
}

std::int64_t SystemOffsetSecondsAt(std::int64_t utcTicks) {
    const std::time_t t = static_cast<std::time_t>(FloorDiv(utcTicks - DateTime::UnixEpochTicks, TimeSpan::TicksPerSecond));
    std::tm local{};
    // When the system cannot convert the time, the zone counts as UTC.
    if (localtime_r(&t, &local) == nullptr) return 0;
    return local.tm_gmtoff;
}

// Lets zone shifts near either end of the range stop at the limit, where the DateTime constructor
// would throw.
std::int64_t ClampTicks(std::int64_t ticks) { return ticks < 0 ? 0 : (ticks > DateTime::MaxTicks ? DateTime::MaxTicks : ticks); }

constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// At least `width` digits, zeros in front. Written without a temporary string: every analytics
// event stamps a date.
void AppendPadded(std::string& out, std::int64_t value, int width) {
    // 24 characters hold the longest 64-bit value, 19 digits and a sign; a value wider than the
    // requested width is written whole.
    char digits[24];
    const std::size_t size = static_cast<std::size_t>(std::to_chars(digits, std::end(digits), value).ptr - digits);
    if (size < static_cast<std::size_t>(width)) out.append(static_cast<std::size_t>(width) - size, '0');
    out.append(digits, size);
}

void AppendOffset(std::string& out, std::int64_t offsetTicks, int count) {
    out.push_back(offsetTicks < 0 ? '-' : '+');
    // Dropping the sign before splitting keeps both parts positive: -330 minutes come out as
    // -05:30. A count of 1 would give -5, and 2 would give -05.
    const std::int64_t minutes = (offsetTicks < 0 ? -offsetTicks : offsetTicks) / TimeSpan::TicksPerMinute;
    AppendPadded(out, minutes / 60, count == 1 ? 1 : 2);
    if (count >= 3) {
        out.push_back(':');
        AppendPadded(out, minutes % 60, 2);
    }
}

// The round-trip form ("o"), written without reading its pattern: every analytics event stamps it.
std::string RoundTripText(const DateTime& value) {
    const Civil c = CivilFromTicks(value.Ticks());
    std::string out;
    out.reserve(33);
    AppendPadded(out, c.year, 4);
    out += '-';
    AppendPadded(out, c.month, 2);
    out += '-';
    AppendPadded(out, c.day, 2);
    out += 'T';
    AppendPadded(out, value.Hour(), 2);
    out += ':';
    AppendPadded(out, value.Minute(), 2);
    out += ':';
    AppendPadded(out, value.Second(), 2);
    out += '.';
    // Ticks within the second are exactly seven decimal places, so 5 ticks print as 0000005.
    AppendPadded(out, value.Ticks() % TimeSpan::TicksPerSecond, 7);
    if (value.Kind() == DateTimeKind::Utc)
        out += 'Z';
    else if (value.Kind() == DateTimeKind::Local)
        AppendOffset(out, WallClock::LocalOffsetAt(value.ToUniversalTime()).Ticks(), 3);
    return out;
}

// An unknown letter gives an empty view, and ToString then reads it as a custom pattern of one
// letter. The quoted Z and GMT are plain text: the value is not converted to UTC for them.
std::string_view StandardPattern(char letter) {
    switch (letter) {
        case 'o':
        case 'O': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 'u': return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'R':
        case 'r': return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        case 'd': return "MM/dd/yyyy";
        case 'D': return "dddd, dd MMMM yyyy";
        case 't': return "HH:mm";
        case 'T': return "HH:mm:ss";
        case 'g': return "MM/dd/yyyy HH:mm";
        case 'G': return "MM/dd/yyyy HH:mm:ss";
        case 'M':
        case 'm': return "MMMM dd";
        case 'y':
        case 'Y': return "yyyy MMMM";
        default: return {};
    }
}

// Reads exactly `count` digits at text[pos].
bool ReadDigits(std::string_view text, std::size_t& pos, int count, int& value) {
    // pos moves only when all digits are present; on failure value may hold part of the number.
    if (pos + static_cast<std::size_t>(count) > text.size()) return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[pos + static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += static_cast<std::size_t>(count);
    return true;
}

// Consumes the character only on a match, so TryParse can also use it to probe for optional
// separators.
bool ReadChar(std::string_view text, std::size_t& pos, char expected) {
    if (pos >= text.size() || text[pos] != expected) return false;
    ++pos;
    return true;
}
}  // namespace

// These factories round to the nearest tick and throw on NaN or a value too large for the tick
// count: FromMilliseconds(0.00006) is 0.6 ticks and becomes 1.
TimeSpan TimeSpan::FromDays(double days) { return TimeSpan(ScaledTicks(days, TicksPerDay)); }
TimeSpan TimeSpan::FromHours(double hours) { return TimeSpan(ScaledTicks(hours, TicksPerHour)); }
TimeSpan TimeSpan::FromMinutes(double minutes) { return TimeSpan(ScaledTicks(minutes, TicksPerMinute)); }
TimeSpan TimeSpan::FromSeconds(double seconds) { return TimeSpan(ScaledTicks(seconds, TicksPerSecond)); }
TimeSpan TimeSpan::FromMilliseconds(double milliseconds) {
    return TimeSpan(ScaledTicks(milliseconds, TicksPerMillisecond));
}

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(CheckedTicks(ticks)), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : ticks_(BuildTicks(year, month, day, 0, 0, 0, 0)), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : ticks_(BuildTicks(year, month, day, hour, minute, second, 0)), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : ticks_(BuildTicks(year, month, day, hour, minute, second, millisecond)), kind_(kind) {}

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) throw std::out_of_range("month out of range");
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int DateTime::Year() const { return CivilFromTicks(ticks_).year; }
int DateTime::Month() const { return CivilFromTicks(ticks_).month; }
int DateTime::Day() const { return CivilFromTicks(ticks_).day; }

engine::DayOfWeek DateTime::DayOfWeek() const {
    // Day 0 (0001-01-01) was a Monday.
    return static_cast<engine::DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_); }

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    // Compared by subtraction because ticks_ + ticks could overflow before it was checked.
    if (ticks > MaxTicks - ticks_ || ticks < -ticks_) throw std::out_of_range("DateTime result out of range");
    return DateTime(ticks_ + ticks, kind_);
}

DateTime DateTime::AddMilliseconds(double value) const {
    return AddTicks(ScaledTicks(value, TimeSpan::TicksPerMillisecond));
}
DateTime DateTime::AddSeconds(double value) const { return AddTicks(ScaledTicks(value, TimeSpan::TicksPerSecond)); }
DateTime DateTime::AddMinutes(double value) const { return AddTicks(ScaledTicks(value, TimeSpan::TicksPerMinute)); }
DateTime DateTime::AddHours(double value) const { return AddTicks(ScaledTicks(value, TimeSpan::TicksPerHour)); }
// A day is always 24 hours here; a Local value is not adjusted when daylight saving changes in
// between.
DateTime DateTime::AddDays(double value) const { return AddTicks(ScaledTicks(value, TimeSpan::TicksPerDay)); }

DateTime DateTime::AddMonths(int months) const {
    // 120,000 months cover more than the whole year range, and the limit keeps the int sum below
    // from overflowing.
    if (months < -120'000 || months > 120'000) throw std::out_of_range("months out of range");
    const Civil c = CivilFromTicks(ticks_);
    // Counts months from year 0: 2024-01-31 plus one month gives 24289, which is year 2024, month
    // 2, and the day is cut from 31 to 29.
    const int total = c.year * 12 + (c.month - 1) + months;
    const int year = total / 12;
    const int month = total % 12 + 1;
    if (total < 0 || year < 1 || year > 9999) throw std::out_of_range("DateTime result out of range");
    const int day = std::min(c.day, DaysInMonth(year, month));
    return DateTime(DateTicks(year, month, day) + ticks_ % TimeSpan::TicksPerDay, kind_);
}

DateTime DateTime::ToUniversalTime() const {
    // Unspecified values fall through and are treated as local time.
    if (kind_ == DateTimeKind::Utc) return *this;
    // The offset depends on the UTC instant, which is not known yet: guess with the local value
    // read as UTC, then correct once.
    const std::int64_t guess = WallClock::LocalOffsetAt(DateTime(ticks_, DateTimeKind::Utc)).Ticks();
    // In a zone moving from +1 to +2 at 01:00 UTC, local 01:30 first guesses +2, which points to
    // 23:30 UTC the day before; there the offset is +1, giving 00:30 UTC.
    const std::int64_t offset =
        WallClock::LocalOffsetAt(DateTime(ClampTicks(ticks_ - guess), DateTimeKind::Utc)).Ticks();
    return DateTime(ClampTicks(ticks_ - offset), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    // Here Unspecified is read as UTC, the opposite of ToUniversalTime.
    if (kind_ == DateTimeKind::Local) return *this;
    const std::int64_t offset = WallClock::LocalOffsetAt(DateTime(ticks_, DateTimeKind::Utc)).Ticks();
    return DateTime(ClampTicks(ticks_ + offset), DateTimeKind::Local);
}

DateTime DateTime::FromUnixTimeSeconds(std::int64_t seconds) {
    // Limits derived from the tick range keep the multiplication below from overflowing and the
    // constructor from throwing.
    constexpr std::int64_t kMin = -UnixEpochTicks / TimeSpan::TicksPerSecond;
    constexpr std::int64_t kMax = (MaxTicks - UnixEpochTicks) / TimeSpan::TicksPerSecond;
    if (seconds < kMin || seconds > kMax) throw std::out_of_range("Unix seconds out of range");
    return DateTime(UnixEpochTicks + seconds * TimeSpan::TicksPerSecond, DateTimeKind::Utc);
}

DateTime DateTime::FromUnixTimeMilliseconds(std::int64_t milliseconds) {
    constexpr std::int64_t kMin = -UnixEpochTicks / TimeSpan::TicksPerMillisecond;
    constexpr std::int64_t kMax = (MaxTicks - UnixEpochTicks) / TimeSpan::TicksPerMillisecond;
    if (milliseconds < kMin || milliseconds > kMax) throw std::out_of_range("Unix milliseconds out of range");
    return DateTime(UnixEpochTicks + milliseconds * TimeSpan::TicksPerMillisecond, DateTimeKind::Utc);
}

std::int64_t DateTime::ToUnixTimeSeconds() const {
    // Half a second before 1970 gives -1, since the division floors.
    return FloorDiv(ToUniversalTime().ticks_ - UnixEpochTicks, TimeSpan::TicksPerSecond);
}

std::int64_t DateTime::ToUnixTimeMilliseconds() const {
    return FloorDiv(ToUniversalTime().ticks_ - UnixEpochTicks, TimeSpan::TicksPerMillisecond);
}

std::string DateTime::ToString() const { return ToString("G"); }

std::string DateTime::ToString(std::string_view format) const {
    if (format.empty()) format = "G";
    if (format == "o" || format == "O") return RoundTripText(*this);
    if (format.size() == 1) {
        const std::string_view pattern = StandardPattern(format[0]);
        if (!pattern.empty()) format = pattern;
    }
    const Civil c = CivilFromTicks(ticks_);
    const std::int64_t fraction = ticks_ % TimeSpan::TicksPerSecond;
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        const char ch = format[i];
        std::size_t run = 1;
        while (i + run < format.size() && format[i + run] == ch) ++run;
        const int n = static_cast<int>(run);
        switch (ch) {
            case 'y':
                // 2005 prints as 5 for y, 05 for yy and 2005 for yyyy.
                if (n <= 2) AppendPadded(out, c.year % 100, n);
                else AppendPadded(out, c.year, n);
                break;
            case 'M':
                if (n <= 2) AppendPadded(out, c.month, n);
                else if (n == 3) out += std::string_view(kMonthNames[c.month - 1]).substr(0, 3);
                else out += kMonthNames[c.month - 1];
                break;
            case 'd':
                if (n <= 2) AppendPadded(out, c.day, n);
                else if (n == 3) out += std::string_view(kDayNames[static_cast<int>(DayOfWeek())]).substr(0, 3);
                else out += kDayNames[static_cast<int>(DayOfWeek())];
                break;
            case 'H': AppendPadded(out, Hour(), std::min(n, 2)); break;
            case 'h': AppendPadded(out, Hour() % 12 == 0 ? 12 : Hour() % 12, std::min(n, 2)); break;
            case 'm': AppendPadded(out, Minute(), std::min(n, 2)); break;
            case 's': AppendPadded(out, Second(), std::min(n, 2)); break;
            case 'f':
            case 'F': {
                const int digits = std::min(n, 7);
                std::int64_t scaled = fraction;
                // Cuts digits without rounding: a fraction of 1234567 ticks under fff becomes 123.
                for (int k = digits; k < 7; ++k) scaled /= 10;
                std::string text;
                AppendPadded(text, scaled, digits);
                if (ch == 'F') {
                    while (!text.empty() && text.back() == '0') text.pop_back();
                    // An all-zero F fraction takes the point before it along.
                    if (text.empty() && !out.empty() && out.back() == '.') out.pop_back();
                }
                out += text;
                break;
            }
            case 't': out += n == 1 ? (Hour() < 12 ? "A" : "P") : (Hour() < 12 ? "AM" : "PM"); break;
            case 'K':
                for (int k = 0; k < n; ++k) {
                    if (kind_ == DateTimeKind::Utc) out += 'Z';
                    else if (kind_ == DateTimeKind::Local)
                        AppendOffset(out, WallClock::LocalOffsetAt(ToUniversalTime()).Ticks(), 3);
                }
                break;
            case 'z':
                // Unspecified takes the local offset here, because ToUniversalTime reads it as
                // local.
                AppendOffset(out, kind_ == DateTimeKind::Utc ? 0 : WallClock::LocalOffsetAt(ToUniversalTime()).Ticks(),
                             std::min(n, 3));
                break;
            case '\'':
            case '"': {
                const auto end = format.find(ch, i + 1);
                const std::size_t stop = end == std::string_view::npos ? format.size() : end;
                out += format.substr(i + 1, stop - i - 1);
                // Steps past the closing quote: for 'T' that is three characters, replacing the
                // run counted above.
                run = (stop == format.size() ? stop : stop + 1) - i;
                break;
            }
            case '\\':
                if (i + 1 < format.size()) out += format[i + 1];
                // Fixed at two, backslash and escaped character, since several backslashes in a
                // row would have been counted as one run.
                run = 2;
                break;
            default: out.append(run, ch); break;
        }
        i += run;
    }
    return out;
}

// Reads a date, then optionally a time, a fraction and a zone, giving up at the first mismatch;
// result is written only on full success. Text without a zone gives Unspecified, and any accepted
// zone gives Utc.
bool DateTime::TryParse(std::string_view text, DateTime& result) {
    std::size_t pos = 0;
    int year, month, day;
    if (!ReadDigits(text, pos, 4, year) || !ReadChar(text, pos, '-') || !ReadDigits(text, pos, 2, month) ||
        !ReadChar(text, pos, '-') || !ReadDigits(text, pos, 2, day) || !ValidDate(year, month, day))
        return false;
    std::int64_t ticks = DateTicks(year, month, day);
    DateTimeKind kind = DateTimeKind::Unspecified;
    if (pos < text.size()) {
        const char separator = text[pos++];
        if (separator != 'T' && separator != 't' && separator != ' ') return false;
        int hour, minute, second = 0;
        if (!ReadDigits(text, pos, 2, hour) || !ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, minute) ||
            hour > 23 || minute > 59)
            return false;
        ticks += hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute;
        if (ReadChar(text, pos, ':')) {
            if (!ReadDigits(text, pos, 2, second) || second > 59) return false;
            ticks += second * TimeSpan::TicksPerSecond;
            if (ReadChar(text, pos, '.') || ReadChar(text, pos, ',')) {
                std::int64_t fraction = 0;
                int digits = 0;
                while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                    // Digits beyond the seventh are finer than a tick; they are skipped but must
                    // still be consumed.
                    if (digits < 7) fraction = fraction * 10 + (text[pos] - '0');
                    ++digits;
                    ++pos;
                }
                if (digits == 0) return false;
                // Scales short fractions up to ticks: .5 is 5 times 1,000,000, or 5,000,000.
                for (int k = digits; k < 7; ++k) fraction *= 10;
                ticks += fraction;
            }
        }
        if (pos < text.size()) {
            const char zone = text[pos++];
            if (zone == 'Z' || zone == 'z') {
                kind = DateTimeKind::Utc;
            } else if (zone == '+' || zone == '-') {
                int offsetHours, offsetMinutes = 0;
                if (!ReadDigits(text, pos, 2, offsetHours)) return false;
                if (pos < text.size()) {
                    // The colon is optional, so the result is ignored: +0530 and +05:30 read the
                    // same.
                    ReadChar(text, pos, ':');
                    if (!ReadDigits(text, pos, 2, offsetMinutes)) return false;
                }
                if (offsetHours > 14 || offsetMinutes > 59) return false;
                const std::int64_t offset = offsetHours * TimeSpan::TicksPerHour + offsetMinutes * TimeSpan::TicksPerMinute;
                // A zone ahead of UTC is subtracted: 12:00+02:00 is 10:00 UTC.
                ticks += zone == '+' ? -offset : offset;
                kind = DateTimeKind::Utc;
            } else {
                return false;
            }
            if (pos != text.size()) return false;
        }
    }
    // An offset can push the first or last day out of range, and the constructor would throw where
    // this function must return false.
    if (ticks < 0 || ticks > MaxTicks) return false;
    result = DateTime(ticks, kind);
    return true;
}

DateTime WallClock::UtcNow() {
    ClockState& state = State();
    std::lock_guard lock(state.mutex);
    const std::int64_t ticks = state.fixedUtcTicks ? *state.fixedUtcTicks : SystemUtcTicks() + state.systemShiftTicks;
    return DateTime(ClampTicks(ticks), DateTimeKind::Utc);
}

// UtcNow has released the mutex by the time ToLocalTime locks it again through LocalOffsetAt.
DateTime WallClock::Now() { return UtcNow().ToLocalTime(); }

void WallClock::SetFixedUtc(DateTime utc) {
    // Must happen before locking: the conversion may call LocalOffsetAt, which takes the same
    // non-recursive mutex and would deadlock.
    const std::int64_t ticks = utc.ToUniversalTime().Ticks();
    ClockState& state = State();
    std::lock_guard lock(state.mutex);
    state.fixedUtcTicks = ticks;
}

void WallClock::Advance(TimeSpan span) {
    ClockState& state = State();
    std::lock_guard lock(state.mutex);
    // A fixed time is moved directly; otherwise the shift builds up and the system clock keeps
    // running beneath it. Negative spans move time back.
    if (state.fixedUtcTicks) state.fixedUtcTicks = ClampTicks(*state.fixedUtcTicks + span.Ticks());
    else state.systemShiftTicks += span.Ticks();
}

void WallClock::UseSystemClock() {
    ClockState& state = State();
    std::lock_guard lock(state.mutex);
    state.fixedUtcTicks.reset();
    // The shift goes too, or earlier Advance calls would still move the system time.
    state.systemShiftTicks = 0;
}

void WallClock::SetLocalOffset(TimeSpan offset) {
    ClockState& state = State();
    std::lock_guard lock(state.mutex);
    state.localOffsetTicks = offset.Ticks();
}

void WallClock::UseSystemLocalOffset() {
    ClockState& state = State();
    std::lock_guard lock(state.mutex);
    state.localOffsetTicks.reset();
}

TimeSpan WallClock::LocalOffsetAt(DateTime utc) {
    {
        ClockState& state = State();
        // The block releases the lock before the system is asked for its zone.
        std::lock_guard lock(state.mutex);
        if (state.localOffsetTicks) return TimeSpan(*state.localOffsetTicks);
    }
    // Only the ticks of utc are used; its kind is not checked, so callers must pass a UTC instant.
    return TimeSpan(SystemOffsetSecondsAt(utc.Ticks()) * TimeSpan::TicksPerSecond);
}

}  // namespace virel::engine
