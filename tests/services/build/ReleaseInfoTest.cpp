/*
 * Checks which release entry is taken from a JSON asset as the latest, what replaces it when there
 * is none, and how an entry and the app version become display lines. Asset tests write into a
 * temporary root or use the built-in asset and read through the static provider, which caches what
 * it loaded. Entries built by hand test the blank rule and the change log limit without an asset.
 */
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "services/build/VirelAppReleaseInfo.h"
#include "tests/services/support/AssetRoot.h"

namespace virel::services {
namespace {

using Entry = VirelAppReleaseInfo::AppReleaseEntry;
using Lines = std::vector<std::string>;

// The first item holds only blanks and a null, and the second is not an object, so both are passed
// over. A title alone is enough to make the third count as a release.
TEST(ReleaseInfoTest, TheLatestReleaseIsTheFirstThatIsNotEmpty) {
    virel::testing::TempAssetRoot assets;
    assets.Write(VirelAppReleaseInfo::ResourcePath, R"({"releases": [
        {"version": " ", "title": "", "releaseDate": null, "releaseType": "\t", "changeLog": ["", "  "]},
        "not an entry",
        {"version": "", "title": "Spring update", "releaseDate": "", "releaseType": "", "changeLog": []},
        {"version": "v0.9.0"}
    ]})");
    const auto latest = VirelAppReleaseInfoProvider::LatestRelease();
    EXPECT_EQ(latest.Title(), "Spring update");
    ASSERT_NE(VirelAppReleaseInfoProvider::Info(), nullptr);
    // Skipped items keep their place, which is why the entry with only a version is found at index
    // 3.
    EXPECT_EQ(VirelAppReleaseInfoProvider::Info()->Releases().size(), 4u);
    // Fields an entry leaves out take the defaults of a new entry.
    const auto& last = *VirelAppReleaseInfoProvider::Info()->Releases()[3];
    EXPECT_EQ(last.Title(), "Latest Virel Aromadesk update");
    EXPECT_EQ(last.ReleaseType(), "App update");
}

TEST(ReleaseInfoTest, WithoutAReleaseTheFallbackEntryIsBuiltFromTheAppVersion) {
    // An empty list and an unreadable asset end in the same fallback entry. Its version is the
    // trimmed app version, or "Unavailable" when that is blank.
    for (const auto& [asset, appVersion, expectedVersion] :
         {std::tuple{R"({"releases": []})", " 1.4.0 ", "1.4.0"}, std::tuple{"not json", "", "Unavailable"}}) {
        virel::testing::TempAssetRoot assets;
        assets.Write(VirelAppReleaseInfo::ResourcePath, asset);
        VirelAppReleaseInfoProvider::ClearCache();
        engine::Application::SetVersion(appVersion);
        const auto latest = VirelAppReleaseInfoProvider::LatestRelease();
        EXPECT_EQ(latest.Version(), expectedVersion);
        EXPECT_EQ(latest.Title(), "Latest Virel Aromadesk update");
        EXPECT_EQ(latest.ReleaseDate(), "");
        EXPECT_EQ(latest.ReleaseType(), "App update");
        EXPECT_EQ(Lines(latest.ChangeLog().begin(), latest.ChangeLog().end()),
                  Lines{"App release notes have not been added yet."});
    }
}

TEST(ReleaseInfoTest, TheBuiltInAssetHasALatestRelease) {
    ASSERT_NE(VirelAppReleaseInfoProvider::Info(), nullptr);
    // Asks the info object and not the provider: the provider would hide an asset without releases
    // behind its fallback entry, while this call returns null.
    EXPECT_NE(VirelAppReleaseInfoProvider::Info()->LatestRelease(), nullptr);
}

TEST(ReleaseInfoTest, IsEmptyNeedsEveryTextAndLineBlank) {
    // A default entry already carries a title and a release type, so leaving a field out is not
    // the same as giving it blank.
    EXPECT_FALSE(Entry().IsEmpty());
    EXPECT_TRUE(Entry("", " ", "", "\n", {"", " "}).IsEmpty());
    EXPECT_FALSE(Entry("", "", "", "", {"", "x"}).IsEmpty());
    EXPECT_FALSE(Entry("", "", "May 1", "", {}).IsEmpty());
}

// Blank lines are dropped before the limit is counted: a limit of 2 gives "a" and "b" although a
// blank line stands between them. A limit of zero or less, or a null entry, gives an empty list.
TEST(ReleaseInfoTest, ChangeLogLinesAreTrimmedNonBlankAndLimited) {
    const Entry entry("v1", "t", "", "", {" a ", "", "b", "c"});
    EXPECT_EQ(VirelAppReleaseInfoProvider::BuildChangeLogLines(&entry, 5), (Lines{"a", "b", "c"}));
    EXPECT_EQ(VirelAppReleaseInfoProvider::BuildChangeLogLines(&entry, 2), (Lines{"a", "b"}));
    EXPECT_EQ(VirelAppReleaseInfoProvider::BuildChangeLogLines(&entry, 0), Lines{});
    EXPECT_EQ(VirelAppReleaseInfoProvider::BuildChangeLogLines(&entry, -3), Lines{});
    EXPECT_EQ(VirelAppReleaseInfoProvider::BuildChangeLogLines(nullptr, 5), Lines{});
}

// The version is trimmed and gets a "v" unless it starts with one in either case. It is not
// normalized, so "01.2" is shown as "v01.2" although the marketing version rules would refuse it.
TEST(ReleaseInfoTest, TheDisplayVersionLineUsesTheRawAppVersion) {
    const std::pair<std::string, std::string> cases[] = {
        {"1.4.0", "Virel Aromadesk v1.4.0"},
        {" v3.1.0 ", "Virel Aromadesk v3.1.0"},
        {"V2.0.0", "Virel Aromadesk V2.0.0"},
        {"01.2", "Virel Aromadesk v01.2"},
        {"  ", "Virel Aromadesk version unavailable"},
    };
    for (const auto& [version, line] : cases) {
        engine::Application::SetVersion(version);
        EXPECT_EQ(VirelAppReleaseInfoProvider::BuildDisplayVersionLine(), line) << version;
    }
}

}  // namespace
}  // namespace virel::services
