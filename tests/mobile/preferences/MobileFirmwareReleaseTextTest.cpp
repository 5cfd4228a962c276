/*
 * Pins how a firmware release's metadata becomes the text and the heights of the preferences page.
 * A release body is split into lines, cleaned and filtered into a short list of notes, and that
 * list feeds both the notes text and the height estimates. Changing the cleaning or the limits
 * therefore moves layout numbers as well as strings. The date tests switch the process time zone
 * and have their own fixture to put it back.
 */
#include "mobile/preferences/MobileFirmwareReleaseText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace virel::mobile {
namespace {

// Sets only version and body; tests that need a size, a date or the cached flag assign them on the
// returned copy.
session::VirelFirmwareReleaseMetadata ReleaseWithBody(std::string body) {
    session::VirelFirmwareReleaseMetadata release;
    release.version = "1.2.3";
    release.body = std::move(body);
    return release;
}

// The body mixes all three line endings, \r\n, \n and a lone \r, and each one must split. "# v1.2"
// goes as a heading, "Changes:" stays, and "* [x] Add LED" loses both its bullet and its checkbox.
TEST(MobileFirmwareReleaseTextTest, NotesDropHeadingsAndMarkupButKeepAColonLine) {
    const auto lines = BuildLatestFirmwareBulletLines(ReleaseWithBody("# v1.2\r\nChanges:\n- **Fix** crash\r* [x] Add LED"));
    EXPECT_EQ(lines, (std::vector<std::string>{"Changes:", "Fix crash", "Add LED"}));
    EXPECT_TRUE(BuildLatestFirmwareBulletLines(std::nullopt).empty());
    // Headings, images and version lines alone leave nothing to show.
    const auto none = BuildLatestFirmwareBulletLines(ReleaseWithBody("## Notes\n![shot](a.png)\n(Changelog)\nv1.4.0\nVIREL 2\n\n"));
    EXPECT_TRUE(none.empty());
    // The cleaned list stays empty, and the placeholder is added only by the display functions, so
    // callers can still tell that there were no notes.
    EXPECT_EQ(BuildFirmwareUpdateDisplayNotes(none), (std::vector<std::string>{"Release notes were not provided"}));
    EXPECT_EQ(BuildLatestFirmwareNotesText(none), "Release notes were not provided");
}

// Leading bullets are stripped repeatedly, then a checkbox. Markup is removed character by
// character, not as tags: <b>bold</b> loses its angle brackets and leaves bbold/b.
TEST(MobileFirmwareReleaseTextTest, NoteLineCleaning) {
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        {"  - * \xE2\x80\xA2 nested  ", "nested"},
        {"* [ ] open box", "open box"},
        {"- [X] done box", "done box"},
        {"`code` <b>bold</b>", "code bbold/b"},
        {"#heading", ""},
        {"![img](x)", ""},
        {"   ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CleanReleaseNoteLine(c.line), c.expected) << c.line;
    // A long version-like line is a note, a short one a heading.
    EXPECT_TRUE(IsFirmwareReleaseHeaderLine("v2 brings fixes"));
    // Length decides here: the 15-character line above is a heading, and this one of 35 characters
    // is a note.
    EXPECT_FALSE(IsFirmwareReleaseHeaderLine("v2 brings fixes to pairing and LEDs"));
    EXPECT_FALSE(IsFirmwareReleaseHeaderLine("Faster pairing"));
}

// Notes up to 140 characters are kept whole. Longer ones keep 137 and gain three dots, which makes
// 140 again, or 139 when a trailing space is dropped first.
TEST(MobileFirmwareReleaseTextTest, LongNotesAreCutAndAtMostEightAreKept) {
    const std::string longNote = std::string(136, 'a') + "   " + std::string(61, 'b');
    const std::string cut = CleanReleaseNoteLine(longNote);
    EXPECT_EQ(cut, std::string(136, 'a') + "...");  // the 137th character is a space, dropped before "..."
    EXPECT_EQ(CleanReleaseNoteLine(std::string(200, 'c')), std::string(137, 'c') + "...");
    EXPECT_EQ(CleanReleaseNoteLine(std::string(140, 'c')), std::string(140, 'c'));

    std::string body;
    for (int i = 1; i <= 10; ++i) body += "- change " + std::to_string(i) + "\n";
    const auto lines = BuildLatestFirmwareBulletLines(ReleaseWithBody(body));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines.back(), "change 8");
    // The remainder is counted from the eight kept notes, not the ten in the body: two are shown,
    // so 8 - 2 = 6.
    EXPECT_EQ(BuildLatestFirmwareNotesText(lines), "- change 1\n- change 2\n+ 6 more changes");
    EXPECT_EQ(BuildFirmwareMoreChangesText(static_cast<int>(lines.size()) - FirmwareUpdateVisibleNoteCount),
              "+ 4 more changes");
}

TEST(MobileFirmwareReleaseTextTest, SizeVersionAndMetaTexts) {
    // Asset sizes use binary units, 1'572'864 / 1'048'576 = 1.5. The unit is picked before
    // rounding, so one byte short of a megabyte reads 1024 KB.
    EXPECT_EQ(FormatFirmwareAssetSize(1'572'864), "Size: 1.5 MB");
    EXPECT_EQ(FormatFirmwareAssetSize(1'536), "Size: 2 KB");
    EXPECT_EQ(FormatFirmwareAssetSize(0), "Size: --");
    EXPECT_EQ(FormatFirmwareAssetSize(1'048'575), "Size: 1024 KB");

    EXPECT_EQ(BuildFirmwareDisplayVersion("VIREL_Firmware_1.2.3.bin"), "v1.2.3");
    // Dashes become dots and the capital V is kept.
    EXPECT_EQ(BuildFirmwareDisplayVersion("V2-0-1"), "V2.0.1");
    EXPECT_EQ(BuildFirmwareDisplayVersion("latest FIRMWARE"), "Latest firmware");
    EXPECT_EQ(BuildFirmwareDisplayVersion("VIREL_Firmware_.bin"), "Latest firmware");
    EXPECT_EQ(FormatFirmwareVersion("ERROR"), "--");
    EXPECT_EQ(FormatFirmwareVersion(" 3.4.0 "), "v3.4.0");
    EXPECT_EQ(BuildFirmwareUpdateFromVersionText("3.4.0"), "from v3.4.0");
    EXPECT_EQ(BuildFirmwareUpdateFromVersionText(""), "from --");

    auto release = ReleaseWithBody("");
    release.assetSizeBytes = 1'572'864;
    release.usedCachedResponse = true;
    EXPECT_EQ(BuildLatestFirmwareMetaText(release), "Firmware release \xC2\xB7 Size: 1.5 MB \xC2\xB7 Cached");
    EXPECT_EQ(BuildLatestFirmwareMetaText(std::nullopt), "Check for updates to fetch the latest release from GitHub");
    // A known size drops its "Size: " label here, while an unknown one keeps it.
    EXPECT_EQ(BuildFirmwareUpdateSizeAndDateText(release), "1.5 MB \xC2\xB7 --");
    EXPECT_EQ(BuildFirmwareUpdateSizeAndDateText(std::nullopt), "Size: -- \xC2\xB7 --");
    EXPECT_EQ(BuildLatestFirmwareTitleText(release), "Latest Virel firmware release");
    release.version = "  ";
    EXPECT_EQ(BuildLatestFirmwareVersionText(release), "Latest firmware");
}

// The time zone is process state, so this fixture sets it back to UTC after each test; other tests
// in the process may depend on it.
class MobileFirmwareReleaseDateTest : public ::testing::Test {
protected:
    void TearDown() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    static std::string DateAt(const char* zone, const char* publishedAt) {
        setenv("TZ", zone, 1);
        // The C library may keep using the old zone until tzset runs, so it comes after setenv and
        // before the date is built.
        tzset();
        auto release = ReleaseWithBody("");
        release.publishedAt = publishedAt;
        return BuildLatestFirmwareDateText(release);
    }
};

TEST_F(MobileFirmwareReleaseDateTest, ReleaseDateIsShownInThePhonesZone) {
    EXPECT_EQ(DateAt("UTC", "2026-03-05T23:30:00Z"), "Mar 5, 2026");
    // POSIX zone strings count offsets westward, so CET-1 is one hour ahead of UTC: 23:30 becomes
    // 00:30 on the next day.
    EXPECT_EQ(DateAt("CET-1", "2026-03-05T23:30:00Z"), "Mar 6, 2026");
    EXPECT_EQ(DateAt("CET-1", "2026-03-05T23:30:00"), "Mar 6, 2026");  // no zone: read as UTC
    EXPECT_EQ(DateAt("UTC", " last spring "), "last spring");
    EXPECT_EQ(DateAt("UTC", "  "), "--");
}

TEST(MobileFirmwareReleaseTextTest, HeightsOfTheNoticeAndTheOpenCardOnA343Lane) {
    const float lane = 343;
    std::vector<std::string> notes(4, std::string(60, 'n'));
    // A fifth note goes past the visible limit of four, so the card has to account for the notes
    // it doesn't list.
    notes.push_back("fifth");
    EXPECT_FLOAT_EQ(ResolveFirmwareBulletHeight(notes[0], lane), 32);
    EXPECT_FLOAT_EQ(ResolveFirmwareUpdateNotesCardHeight(notes, lane), 230);
    EXPECT_FLOAT_EQ(ResolveFirmwareUpdateNoticeHeight(notes, lane), 413);
    EXPECT_FLOAT_EQ(ResolveFirmwareUpdateInstallButtonY(notes, lane), 357);
    // The notes row takes 257 - 167 - 18 = 72 here, above its floor.
    EXPECT_FLOAT_EQ(ResolveLatestFirmwareDetailsHeight(BuildLatestFirmwareNotesText(notes), lane), 257);

    const std::vector<std::string> one{"Short"};
    EXPECT_FLOAT_EQ(ResolveFirmwareUpdateNoticeHeight(one, lane), 319);
    // One line still takes the notes row's 34-unit floor: 34 + 167 + 18.
    EXPECT_FLOAT_EQ(ResolveLatestFirmwareDetailsHeight("Release notes were not provided", lane), 219);
}

// The estimate is at least 1, even for empty text or a line limit of 0, and never exceeds a
// positive limit.
TEST(MobileFirmwareReleaseTextTest, WrappedLineEstimate) {
    EXPECT_EQ(EstimateWrappedLineCount("", 100, 12, 3), 1);
    EXPECT_EQ(EstimateWrappedLineCount(std::string(13, 'x'), 1, 12, 5), 2);  // at least 12 per line
    // \r\n counts as one break, and the empty line between c and d takes a line of its own: a, b,
    // c, blank, d.
    EXPECT_EQ(EstimateWrappedLineCount("a\r\nb\rc\n\nd", 1000, 12, 10), 5);
    EXPECT_EQ(EstimateWrappedLineCount("a\nb\nc\nd", 1000, 12, 2), 2);
    EXPECT_EQ(EstimateWrappedLineCount("abc", 1000, 0, 0), 1);
}

}  // namespace
}  // namespace virel::mobile
