/*
 * Checks time spans, calendar dates and the wall clock they are read from. The time values are
 * counts of 100-nanosecond ticks, and a DateTime adds a kind (UTC, local or unspecified) that
 * steers conversion and formatting but not comparison. The clock and the local offset are shared
 * static state: SetFixedUtc, Advance and SetLocalOffset change them for all later calls, and
 * StaticReset::RunAll puts them back. Local conversions and offset formats read that state, so a
 * test sets the offset before it uses them. Without a set offset, the system's time zone decides.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

#include "platform/engine/StaticReset.h"
#include "platform/engine/WallClock.h"

namespace virel::engine {
namespace {

TEST(TimeSpanTest, ComponentsTotalsAndFactories) {
    // Five arguments are days, hours, minutes, seconds and milliseconds. Four leave out the
    // milliseconds, and three start at hours.
    const TimeSpan span(1, 2, 3, 4, 5);
    EXPECT_EQ(span.Days(), 1);
    EXPECT_EQ(span.Hours(), 2);
    EXPECT_EQ(span.Minutes(), 3);
    EXPECT_EQ(span.Seconds(), 4);
    EXPECT_EQ(span.Milliseconds(), 5);
    EXPECT_DOUBLE_EQ(TimeSpan(36, 0, 0).TotalDays(), 1.5);
    EXPECT_DOUBLE_EQ(TimeSpan(0, 90, 0).TotalHours(), 1.5);
    // Here 1 hour, 30 minutes and 15 seconds are negated. Each component carries the sign; the
    // hours are not rounded down to -2 with positive minutes.
    const TimeSpan negative = -TimeSpan(0, 1, 30, 15);
    EXPECT_EQ(negative.Hours(), -1);
    EXPECT_EQ(negative.Minutes(), -30);
    EXPECT_EQ(negative.Seconds(), -15);
    EXPECT_EQ(TimeSpan::FromSeconds(1.5).Ticks(), 15'000'000);
    // 0.00005 ms is 50 ns, half a tick, and the half rounds up to 1; truncation would give 0.
    EXPECT_EQ(TimeSpan::FromMilliseconds(0.00005).Ticks(), 1);  // rounded to the nearest tick
    EXPECT_EQ(TimeSpan::FromMinutes(-2), -TimeSpan(0, 2, 0));
    EXPECT_EQ(TimeSpan::FromDays(1) + TimeSpan::FromHours(-24), TimeSpan());
    EXPECT_LT(TimeSpan::FromHours(1), TimeSpan::FromMinutes(61));
    EXPECT_THROW(TimeSpan::FromDays(std::nan("")), std::out_of_range);
    // A day is 864,000,000,000 ticks, so 1e20 days is far beyond 64 bits. Range and NaN have to be
    // checked before the conversion to an integer, which is undefined for such values.
    EXPECT_THROW(TimeSpan::FromDays(1e20), std::out_of_range);
}

TEST(DateTimeTest, ComponentsOfKnownDates) {
    const DateTime leap(2024, 2, 29, 13, 45, 30, 123, DateTimeKind::Utc);
    EXPECT_EQ(leap.Year(), 2024);
    EXPECT_EQ(leap.Month(), 2);
    EXPECT_EQ(leap.Day(), 29);
    EXPECT_EQ(leap.Hour(), 13);
    EXPECT_EQ(leap.Minute(), 45);
    EXPECT_EQ(leap.Second(), 30);
    EXPECT_EQ(leap.Millisecond(), 123);
    EXPECT_EQ(leap.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(leap.DayOfWeek(), DayOfWeek::Thursday);
    EXPECT_EQ(leap.Date(), DateTime(2024, 2, 29));
    // Checked separately because == ignores the kind, so the line above would pass even if Date()
    // lost it.
    EXPECT_EQ(leap.Date().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(leap.TimeOfDay(), TimeSpan(0, 13, 45, 30, 123));

    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    EXPECT_EQ(DateTime(1, 1, 1).Ticks(), 0);
    EXPECT_EQ(DateTime(1, 1, 1).DayOfWeek(), DayOfWeek::Monday);
    // MaxTicks is the last tick of the year 9999. A millisecond has 10,000 ticks, so the start of
    // the last millisecond lies 9,999 ticks before it.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks(), DateTime::MaxTicks - 9'999);
    EXPECT_EQ(DateTime(2000, 3, 1).DayOfWeek(), DayOfWeek::Wednesday);
    // Century years are leap years only when divisible by 400, so 1900 has 28 days in February and
    // 2000 has 29.
    EXPECT_EQ(DateTime::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(2000, 2), 29);

    // Invalid parts throw instead of rolling over: February 29 of a common year, month 13, year 0
    // and hour 24 are all refused.
    EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
    EXPECT_THROW(DateTime(2024, 13, 1), std::out_of_range);
    EXPECT_THROW(DateTime(0, 1, 1), std::out_of_range);
    EXPECT_THROW(DateTime(2024, 1, 1, 24, 0, 0), std::out_of_range);
    EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), std::out_of_range);
}

TEST(DateTimeTest, AddMonthsClampsToTheMonthEnd) {
    struct Case {
        DateTime start;
        int months;
        DateTime expected;
    };
    // The month moves first and the day is then cut to the length of the new month: January 31
    // plus 1 gives February 29 in 2024 and 28 in 2023. Year borders are crossed both ways: 25
    // months back from January 2024 is 24 to January 2022 and one more to December 2021. The last
    // row shows that the time of day is kept.
    const Case cases[] = {
        {DateTime(2024, 1, 31), 1, DateTime(2024, 2, 29)},
        {DateTime(2023, 1, 31), 1, DateTime(2023, 2, 28)},
        {DateTime(2024, 3, 31), -1, DateTime(2024, 2, 29)},
        {DateTime(2024, 5, 31), 1, DateTime(2024, 6, 30)},
        {DateTime(2024, 12, 15), 1, DateTime(2025, 1, 15)},
        {DateTime(2024, 1, 15), -1, DateTime(2023, 12, 15)},
        {DateTime(2024, 1, 15), -25, DateTime(2021, 12, 15)},
        {DateTime(2024, 8, 31, 10, 20, 30), 18, DateTime(2026, 2, 28, 10, 20, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.ToString() + " + " + std::to_string(c.months));
        EXPECT_EQ(c.start.AddMonths(c.months), c.expected);
    }
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(4), DateTime(2028, 2, 29));
    // Needs its own check of the kind, as the equality used in the table would not notice a lost
    // one.
    EXPECT_EQ(DateTime(2024, 1, 31, DateTimeKind::Local).AddMonths(1).Kind(), DateTimeKind::Local);
    EXPECT_THROW(DateTime(9999, 12, 1).AddMonths(1), std::out_of_range);
    EXPECT_THROW(DateTime(1, 1, 1).AddMonths(-1), std::out_of_range);
}

TEST(DateTimeTest, AddUnitsSubtractAndCompare) {
    const DateTime start(2024, 3, 10, 12, 0, 0, DateTimeKind::Utc);
    // Fractions count: from noon on March 10, one and a half days lead to midnight at the start of
    // March 12.
    EXPECT_EQ(start.AddDays(1.5), DateTime(2024, 3, 12, 0, 0, 0));
    EXPECT_EQ(start.AddHours(-25), DateTime(2024, 3, 9, 11, 0, 0));
    EXPECT_EQ(start.AddMinutes(90), DateTime(2024, 3, 10, 13, 30, 0));
    EXPECT_EQ(start.AddSeconds(0.25).Millisecond(), 250);
    EXPECT_EQ(start.AddMilliseconds(1.5).Ticks() - start.Ticks(), 15'000);
    EXPECT_EQ(start.AddDays(1).Kind(), DateTimeKind::Utc);
    EXPECT_EQ(start + TimeSpan(1, 0, 0), DateTime(2024, 3, 10, 13, 0, 0));
    EXPECT_EQ(start - TimeSpan(1, 0, 0), DateTime(2024, 3, 10, 11, 0, 0));
    // February 2024 has 29 days, so the difference is 29 days, and it turns negative when the
    // operands are swapped.
    EXPECT_EQ(DateTime(2024, 3, 1) - DateTime(2024, 2, 1), TimeSpan(29, 0, 0, 0));
    EXPECT_EQ(DateTime(2024, 2, 1) - DateTime(2024, 3, 1), -TimeSpan(29, 0, 0, 0));
    EXPECT_LT(DateTime(2024, 2, 1), DateTime(2024, 2, 2));
    EXPECT_GT(DateTime(2024, 2, 1, 0, 0, 1), DateTime(2024, 2, 1));
    // Kinds do not take part in comparisons.
    EXPECT_EQ(DateTime(2024, 1, 1, DateTimeKind::Utc), DateTime(2024, 1, 1, DateTimeKind::Local));
    // Arithmetic that leaves the supported range throws, unlike the local conversion tested
    // further down, which stops at the limit.
    EXPECT_THROW(DateTime::MaxValue().AddTicks(1), std::out_of_range);
    EXPECT_THROW(DateTime::MinValue().AddSeconds(-1), std::out_of_range);
}

TEST(DateTimeTest, LocalConversionsUseTheConfiguredOffset) {
    // The offset is what local time adds to UTC, so 12:00 local is 10:00 UTC. It stays in force
    // until it is set again or reset.
    WallClock::SetLocalOffset(TimeSpan(2, 0, 0));
    const DateTime local(2024, 6, 1, 12, 0, 0, DateTimeKind::Local);
    const DateTime utc = local.ToUniversalTime();
    EXPECT_EQ(utc, DateTime(2024, 6, 1, 10, 0, 0));
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(utc.ToLocalTime(), local);
    EXPECT_EQ(utc.ToLocalTime().Kind(), DateTimeKind::Local);
    // A value already of the wanted kind comes back unchanged; applying the offset a second time
    // would shift it by two hours.
    EXPECT_EQ(utc.ToUniversalTime(), utc);
    EXPECT_EQ(local.ToLocalTime(), local);
    // Unspecified reads as local going to UTC, and as UTC going to local.
    EXPECT_EQ(DateTime(2024, 6, 1, 12, 0, 0).ToUniversalTime(), DateTime(2024, 6, 1, 10, 0, 0));
    EXPECT_EQ(DateTime(2024, 6, 1, 12, 0, 0).ToLocalTime(), DateTime(2024, 6, 1, 14, 0, 0));

    WallClock::SetLocalOffset(-TimeSpan(5, 30, 0));
    // Midnight minus 5:30 is 18:30 on the day before, which here also changes the month and the
    // year.
    EXPECT_EQ(DateTime(2024, 1, 1, 0, 0, 0, DateTimeKind::Utc).ToLocalTime(), DateTime(2023, 12, 31, 18, 30, 0));
    // Clamped at the ends of the range instead of failing.
    EXPECT_EQ(DateTime::MinValue().ToLocalTime(), DateTime::MinValue());
}

// The default offset follows the system's rules for each instant, summer time included.
TEST(DateTimeTest, SystemOffsetFollowsTheTimeZoneRules) {
    // In a POSIX TZ string the number counts hours west of Greenwich, so EST5 means UTC-5. Summer
    // time runs from the second Sunday in March to the first Sunday in November. The C library
    // takes up the new value at tzset. An offset set through SetLocalOffset must not be in force
    // here, as it would replace these rules.
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
    const TimeSpan winter = WallClock::LocalOffsetAt(DateTime(2024, 1, 15, 12, 0, 0, DateTimeKind::Utc));
    const TimeSpan summer = WallClock::LocalOffsetAt(DateTime(2024, 7, 15, 12, 0, 0, DateTimeKind::Utc));
    const DateTime summerLocal = DateTime(2024, 7, 15, 8, 0, 0, DateTimeKind::Local);
    // In July the zone is four hours behind, so 08:00 local is 12:00 UTC; the winter offset would
    // give 13:00.
    const DateTime summerUtc = summerLocal.ToUniversalTime();
    // All zone-dependent results are already stored, so TZ goes back to UTC before the checks.
    // Later tests in the same process, such as the reset test, expect an offset of zero.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(winter, -TimeSpan(5, 0, 0));
    EXPECT_EQ(summer, -TimeSpan(4, 0, 0));
    EXPECT_EQ(summerUtc, DateTime(2024, 7, 15, 12, 0, 0));
    EXPECT_EQ(WallClock::LocalOffset(), TimeSpan());
}

TEST(DateTimeTest, FormatPatterns) {
    // 123,456 ticks are 0.0123456 seconds. The leading zero shows whether the fraction is padded
    // to seven digits: "fff" must give 012, not 123.
    const DateTime value = DateTime(2024, 3, 5, 7, 8, 9, DateTimeKind::Utc).AddTicks(123'456);
    struct Case {
        const char* format;
        const char* expected;
    };
    // A single letter names a standard format, so "d" alone is a whole date, while in a longer
    // pattern it is the day of the month. Text in single quotes or after a backslash is copied
    // literally, which keeps the h in "HH\\h" from being read as an hour.
    const Case cases[] = {
        {"yyyy-MM-dd", "2024-03-05"},
        {"yyyy-MM-ddTHH:mm:ssZ", "2024-03-05T07:08:09Z"},
        {"o", "2024-03-05T07:08:09.0123456Z"},
        {"MMM d, yyyy", "Mar 5, 2024"},
        {"dd.MM.yyyy", "05.03.2024"},
        {"HH:mm", "07:08"},
        {"dddd, MMMM d", "Tuesday, March 5"},
        {"ddd", "Tue"},
        {"h:mm tt", "7:08 AM"},
        {"yy/M/d", "24/3/5"},
        {"fff", "012"},
        {"FFFFFFF", "0123456"},
        {"'Date:' yyyy", "Date: 2024"},
        {"HH\\h", "07h"},
        {"zzz", "+00:00"},
        {"s", "2024-03-05T07:08:09"},
        {"u", "2024-03-05 07:08:09Z"},
        {"R", "Tue, 05 Mar 2024 07:08:09 GMT"},
        {"d", "03/05/2024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(value.ToString(c.format), c.expected);
    }
    EXPECT_EQ(value.ToString(), "03/05/2024 07:08:09");
    // F leaves out trailing zeros, and with no fraction left the point before it goes too.
    EXPECT_EQ(DateTime(2024, 3, 5, 7, 8, 9).ToString("HH:mm:ss.FFF"), "07:08:09");
    // The 12-hour clock has no hour 0: midnight is 12 AM, and 13:00 becomes 1 PM.
    EXPECT_EQ(DateTime(2024, 3, 5, 0, 5, 0).ToString("h tt"), "12 AM");
    EXPECT_EQ(DateTime(2024, 3, 5, 13, 0, 0).ToString("h tt"), "1 PM");
    // The "o" format ends according to the kind: nothing for unspecified, Z for UTC and the
    // numeric offset for local. The fraction keeps its seven digits even when it is zero.
    EXPECT_EQ(DateTime(2024, 3, 5, 7, 8, 9).ToString("o"), "2024-03-05T07:08:09.0000000");

    WallClock::SetLocalOffset(TimeSpan(2, 0, 0));
    EXPECT_EQ(DateTime(2024, 3, 5, 9, 8, 9, DateTimeKind::Local).ToString("o"), "2024-03-05T09:08:09.0000000+02:00");
    WallClock::SetLocalOffset(-TimeSpan(3, 30, 0));
    // K gives hours and minutes, zz just the hours with two digits, and z the hours without
    // padding, so the 30 minutes show only in K.
    EXPECT_EQ(DateTime(2024, 3, 5, 9, 8, 9, DateTimeKind::Local).ToString("K zz z"), "-03:30 -03 -3");
}

TEST(DateTimeTest, ParseIso8601) {
    struct Case {
        const char* text;
        bool ok;
        DateTime expected;
        DateTimeKind kind;
    };
    const DateTime at(2024, 3, 5, 7, 8, 9);
    const auto U = DateTimeKind::Utc;
    const auto N = DateTimeKind::Unspecified;
    // A text with Z or an offset yields UTC, and one without yields an unspecified kind with the
    // time as written. For 09:08:09+02:00 the offset is subtracted, giving 07:08:09. Fraction
    // digits past the seventh are cut, not rounded: .123456789 gives 1,234,567 ticks. The date
    // 0001-01-01 with +01:00 fails because its UTC time would fall before tick 0.
    const Case cases[] = {
        {"2024-03-05", true, DateTime(2024, 3, 5), N},
        {"2024-03-05T07:08:09Z", true, at, U},
        {"2024-03-05t07:08:09z", true, at, U},
        {"2024-03-05T07:08:09", true, at, N},
        {"2024-03-05 07:08:09", true, at, N},
        {"2024-03-05T07:08", true, DateTime(2024, 3, 5, 7, 8, 0), N},
        {"2024-03-05T07:08:09.5Z", true, at.AddMilliseconds(500), U},
        {"2024-03-05T07:08:09.123456789Z", true, at.AddTicks(1'234'567), U},
        {"2024-03-05T09:08:09+02:00", true, at, U},
        {"2024-03-05T02:08:09-0500", true, at, U},
        {"2024-03-05T10:08:09+03", true, at, U},
        {"2024-03-05T00:30:00+01:00", true, DateTime(2024, 3, 4, 23, 30, 0), U},
        {"2024-02-30", false, {}, N},
        {"2024-3-5", false, {}, N},
        {"0000-01-01", false, {}, N},
        {"2024-03-05T24:00:00Z", false, {}, N},
        {"2024-03-05T07:60", false, {}, N},
        {"2024-03-05T07:08:09+", false, {}, N},
        {"2024-03-05T07:08:09+02:", false, {}, N},
        {"2024-03-05T07:08:09Zjunk", false, {}, N},
        {"2024-03-05T07:08:09.Z", false, {}, N},
        {"2024-03-05X07:08:09", false, {}, N},
        {"0001-01-01T00:00:00+01:00", false, {}, N},
        {"", false, {}, N},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A recognisable starting value: after a failed parse the ticks must still be 12345, which
        // shows that no partial result was written.
        DateTime result(12345);
        ASSERT_EQ(DateTime::TryParse(c.text, result), c.ok);
        if (c.ok) {
            EXPECT_EQ(result, c.expected);
            EXPECT_EQ(result.Kind(), c.kind);
        } else {
            EXPECT_EQ(result.Ticks(), 12345);
        }
    }
    // The fraction uses all seven digits, so losing even one tick between formatting and parsing
    // would show.
    const DateTime value = DateTime(2031, 12, 31, 23, 59, 58, DateTimeKind::Utc).AddTicks(9'876'543);
    DateTime back;
    ASSERT_TRUE(DateTime::TryParse(value.ToString("o"), back));
    EXPECT_EQ(back, value);
    EXPECT_EQ(back.Kind(), DateTimeKind::Utc);
}

TEST(DateTimeTest, UnixTime) {
    EXPECT_EQ(DateTime::FromUnixTimeSeconds(0), DateTime(1970, 1, 1));
    EXPECT_EQ(DateTime::FromUnixTimeSeconds(0).Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::FromUnixTimeSeconds(1'700'000'000), DateTime(2023, 11, 14, 22, 13, 20));
    EXPECT_EQ(DateTime::FromUnixTimeMilliseconds(1'700'000'000'123).Millisecond(), 123);
    // The 999 milliseconds are dropped, not rounded up to the next second.
    EXPECT_EQ(DateTime(2023, 11, 14, 22, 13, 20, 999, DateTimeKind::Utc).ToUnixTimeSeconds(), 1'700'000'000);
    EXPECT_EQ(DateTime(2023, 11, 14, 22, 13, 20, 999, DateTimeKind::Utc).ToUnixTimeMilliseconds(), 1'700'000'000'999);
    // Before 1970 rounds towards earlier times.
    EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59, 500, DateTimeKind::Utc).ToUnixTimeSeconds(), -1);
    EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59, 500, DateTimeKind::Utc).ToUnixTimeMilliseconds(), -500);
    WallClock::SetLocalOffset(TimeSpan(2, 0, 0));
    // 02:00 local at +2 hours is the epoch, so the value is turned into UTC before the seconds are
    // counted.
    EXPECT_EQ(DateTime(1970, 1, 1, 2, 0, 0, DateTimeKind::Local).ToUnixTimeSeconds(), 0);
    // One second before the start of year 1; the line below is the first second of year 10000.
    // Both lie just outside the range.
    EXPECT_THROW(DateTime::FromUnixTimeSeconds(-62'135'596'801), std::out_of_range);
    EXPECT_THROW(DateTime::FromUnixTimeSeconds(253'402'300'800), std::out_of_range);
}

TEST(WallClockTest, FixedClockAdvancesOnlyWhenTold) {
    const DateTime start(2024, 5, 1, 8, 0, 0, DateTimeKind::Utc);
    // Stops the clock at this instant: UtcNow returns it until Advance or another call changes it.
    WallClock::SetFixedUtc(start);
    EXPECT_EQ(WallClock::UtcNow(), start);
    EXPECT_EQ(WallClock::UtcNow().Kind(), DateTimeKind::Utc);
    WallClock::Advance(TimeSpan(1, 30, 0));
    EXPECT_EQ(WallClock::UtcNow(), DateTime(2024, 5, 1, 9, 30, 0));
    WallClock::SetLocalOffset(TimeSpan(2, 0, 0));
    // Now is UtcNow plus the offset: 09:30 + 2:00 = 11:30.
    EXPECT_EQ(WallClock::Now(), DateTime(2024, 5, 1, 11, 30, 0));
    EXPECT_EQ(WallClock::Now().Kind(), DateTimeKind::Local);
    EXPECT_EQ(WallClock::LocalOffset(), TimeSpan(2, 0, 0));
    // A local value is taken as local time.
    WallClock::SetFixedUtc(DateTime(2024, 5, 1, 12, 0, 0, DateTimeKind::Local));
    // The +2 hours set above are still in force, so 12:00 local was stored as 10:00 UTC.
    EXPECT_EQ(WallClock::UtcNow(), DateTime(2024, 5, 1, 10, 0, 0));
}

TEST(WallClockTest, SystemClockCanBeShiftedAndIsRestoredByReset) {
    // Reads the system clock without going through WallClock, so the two can be compared. It drops
    // fractions of a second, and time passes between the two readings, hence the tolerance of a
    // few seconds.
    auto systemNow = [] {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::system_clock::now().time_since_epoch());
        return DateTime::FromUnixTimeSeconds(seconds.count());
    };
    EXPECT_LT(std::abs((WallClock::UtcNow() - systemNow()).TotalSeconds()), 5.0);
    // With no fixed time set, Advance shifts the running system clock: it keeps ticking, one day
    // ahead.
    WallClock::Advance(TimeSpan(1, 0, 0, 0));
    EXPECT_NEAR((WallClock::UtcNow() - systemNow()).TotalHours(), 24.0, 0.01);

    WallClock::SetFixedUtc(DateTime(2001, 1, 1, DateTimeKind::Utc));
    WallClock::SetLocalOffset(TimeSpan(9, 0, 0));
    StaticReset::RunAll();
    // Being close to the system time again shows that the fixed time from 2001 is gone and that
    // the earlier shift of one day has not come back.
    EXPECT_LT(std::abs((WallClock::UtcNow() - systemNow()).TotalSeconds()), 5.0);
    EXPECT_EQ(WallClock::LocalOffset(), TimeSpan());  // TZ=UTC in tests
}

}  // namespace
}  // namespace virel::engine
