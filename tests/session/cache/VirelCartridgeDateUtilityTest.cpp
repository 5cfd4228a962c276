/*
 * Checks how stored cartridge date strings are read and what is derived from them. The first test
 * covers parsing and the storage format, the second the best-by date worked out from a stored
 * string, and the third a correction check that compares two stored dates with a third date given
 * by the caller. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "session/cache/VirelCartridgeDateUtility.h"

namespace virel::session {
namespace {

using engine::DateTime;
using Dates = VirelCartridgeDateUtility;

TEST(VirelCartridgeDateUtilityTest, ParsesStoredAndCommonForms) {
    const struct {
        std::string text;
        bool parses;
        DateTime date;
    } cases[] = {
        {"2026-06-01", true, DateTime(2026, 6, 1)},
        {std::string(" 2026-06-01") + '\0', true, DateTime(2026, 6, 1)},
        {"2026-6-1", true, DateTime(2026, 6, 1)},
        {"6/1/2026", true, DateTime(2026, 6, 1)},
        {"2026 - 06 - 01", true, DateTime(2026, 6, 1)},
        {"2026-06-01T18:30:00", true, DateTime(2026, 6, 1)},
        {"6/1/2026 18:30", true, DateTime(2026, 6, 1)},
        {"", false, DateTime()},
        {"   ", false, DateTime()},
        {"2026-02-30", false, DateTime()},
        {"not a date", false, DateTime()},
        {"1/2", false, DateTime()},
    };
    for (const auto& c : cases) {
        // The non-default start value proves that a failed parse resets the output to DateTime()
        // instead of leaving it untouched.
        DateTime parsed(5);
        EXPECT_EQ(Dates::TryParseStoredDate(c.text, parsed), c.parses) << c.text;
        EXPECT_EQ(parsed, c.date) << c.text;
    }
    // The time of day is dropped without rounding, so 23:59 on June 1 still gives June 1.
    EXPECT_EQ(Dates::FormatStorageDate(DateTime(2026, 6, 1, 23, 59, 0)), "2026-06-01");
}

TEST(VirelCartridgeDateUtilityTest, BestByAddsThreeMonthsWithTheDayClamped) {
    DateTime bestBy;
    ASSERT_TRUE(Dates::TryGetBestByDate("2026-11-30", bestBy));
    // Three months after November 30 would be February 30, so the day is clamped to the last one
    // of February 2027.
    EXPECT_EQ(bestBy, DateTime(2027, 2, 28));
    ASSERT_TRUE(Dates::TryGetBestByDate("2026-01-15", bestBy));
    EXPECT_EQ(bestBy, DateTime(2026, 4, 15));
    EXPECT_FALSE(Dates::TryGetBestByDate("", bestBy));
}

TEST(VirelCartridgeDateUtilityTest, CorrectionCandidatesLieInsideTheWindowAndAreSeenAfterIt) {
    // The same pair of dates changes from false to true when the third argument moves from
    // September 29 to September 30.
    EXPECT_FALSE(Dates::IsTemporary2026FirstUseCorrectionCandidate("2026-03-01", "2026-09-29", DateTime(2026, 9, 29)));
    EXPECT_TRUE(Dates::IsTemporary2026FirstUseCorrectionCandidate("2026-03-01", "2026-09-29", DateTime(2026, 9, 30)));
    // Here the first date is one day before the accepted March 1; in the next row the second date
    // is one day past the accepted September 29.
    EXPECT_FALSE(Dates::IsTemporary2026FirstUseCorrectionCandidate("2026-02-28", "2026-06-01", DateTime(2026, 10, 5)));
    EXPECT_FALSE(Dates::IsTemporary2026FirstUseCorrectionCandidate("2026-05-01", "2026-09-30", DateTime(2026, 10, 5)));
    EXPECT_FALSE(Dates::IsTemporary2026FirstUseCorrectionCandidate("2026-05-01", "", DateTime(2026, 10, 5)));
}

}  // namespace
}  // namespace virel::session
