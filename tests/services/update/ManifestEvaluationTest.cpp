// Judging a release manifest against the installed version and build.
#include <gtest/gtest.h>

#include "tests/services/update/UpdateTestSupport.h"

namespace virel::services {
namespace {

using Status = VirelAppUpdateCheckStatus;
using virel::testing::Manifest;

constexpr const char* kPage = "https://downloads.virel.example/app";
// The general message for an unusable manifest. A newer entry whose download page is refused gets
// a more specific one instead.
constexpr const char* kInvalid = "The update server returned invalid release information.";

// The expected statuses in the tables rest on these defaults: against 1.2.3 build 7, an entry with
// 1.2.3 build 8 is newer and one with 1.2.3 build 7 is not.
VirelAppUpdateCheckResult Evaluate(const std::string& manifest, VirelReleasePlatform platform = VirelReleasePlatform::Android,
                                   const std::string& installed = "1.2.3", int build = 7) {
    return VirelAppUpdateService::EvaluateManifest(manifest, platform, installed, build);
}

// The version is compared first and the build only breaks a tie: 1.2.2 build 99 is still old,
// 1.3.0 build 0 is still new. A version needs exactly three plain numbers, with an optional v in
// front, and a negative build spoils an entry even when its version is newer.
TEST(ManifestEvaluationTest, VersionAndBuildDecideWhetherTheEntryIsNewer) {
    const struct {
        std::string version;
        int build;
        Status status;
    } cases[] = {
        {"V1.2.3", 8, Status::UpdateAvailable}, {"1.2.3", 7, Status::UpToDate},  {"1.2.2", 99, Status::UpToDate},
        {"1.3.0", 0, Status::UpdateAvailable},  {"v01.02.004", 0, Status::UpdateAvailable},
        {"1.2", 9, Status::InvalidManifest},    {"1.2.3.4", 9, Status::InvalidManifest},
        {"+1.2.3", 9, Status::InvalidManifest}, {"1..3", 9, Status::InvalidManifest},
        {"1. 2.3", 9, Status::InvalidManifest}, {"1.2.4", -1, Status::InvalidManifest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version + " build " + std::to_string(c.build));
        const auto result = Evaluate(Manifest(c.version, c.build, kPage));
        EXPECT_EQ(result.Status(), c.status);
        // The installed version and build are reported back whatever the verdict, so these checks
        // stand outside the status branches.
        EXPECT_EQ(result.InstalledVersion(), "1.2.3");
        EXPECT_EQ(result.InstalledBuild(), 7);
        if (c.status == Status::UpdateAvailable) {
            EXPECT_EQ(result.Message(), "A newer app version is available.");
            EXPECT_EQ(result.DownloadUrl(), kPage);
            EXPECT_TRUE(result.CanOpenDownloadPage());
        }
        if (c.status == Status::InvalidManifest) {
            EXPECT_EQ(result.Message(), kInvalid);
        }
    }
    // The listed version comes back normalised, without the v and the leading zeros.
    EXPECT_EQ(Evaluate(Manifest("v01.02.004", 3, kPage)).LatestVersion(), "1.2.4");
}

TEST(ManifestEvaluationTest, DefectsOfTheManifestMakeItInvalid) {
    // A full digest has 64 hex digits. Dropping the first leaves 63, and adding a g brings the
    // length back to 64, so that case fails on the character alone.
    const std::string digest(64, 'a');
    const struct {
        std::string name;
        std::string manifest;
        Status status;
    } cases[] = {
        {"not json", "{", Status::InvalidManifest},
        {"schema 2", R"({"schemaVersion": 2, "platforms": {"android": {"version": "9.0.0", "build": 1, "downloadUrl": "https://a.example/"}}})",
         Status::InvalidManifest},
        {"no platforms", R"({"schemaVersion": 1})", Status::InvalidManifest},
        {"no entry for the platform", Manifest("9.0.0", 1, kPage, "windows"), Status::InvalidManifest},
        {"build of the wrong type", R"({"schemaVersion": 1, "platforms": {"android": {"version": "9.0.0", "build": "1"}}})",
         Status::InvalidManifest},
        {"63 digits", Manifest("9.0.0", 1, kPage, "android", R"(, "sha256": ")" + digest.substr(1) + "\""),
         Status::InvalidManifest},
        {"a digit outside hex", Manifest("9.0.0", 1, kPage, "android", R"(, "sha256": ")" + digest.substr(1) + "g\""),
         Status::InvalidManifest},
        {"prefixed digest", Manifest("9.0.0", 1, kPage, "android", R"(, "sha256": "SHA256:)" + digest + "\""),
         Status::UpdateAvailable},
    };
    for (const auto& c : cases) EXPECT_EQ(Evaluate(c.manifest).Status(), c.status) << c.name;

    // The manifest is well formed and newer, so the status comes from the platform argument.
    EXPECT_EQ(Evaluate(Manifest("9.0.0", 1, kPage), VirelReleasePlatform::Unknown).Status(), Status::UnsupportedPlatform);
    // An installed version that cannot be read ends as Failed, not InvalidManifest, because the
    // manifest is not at fault.
    const auto noInstalled = Evaluate(Manifest("9.0.0", 1, kPage), VirelReleasePlatform::Android, "Unavailable");
    EXPECT_EQ(noInstalled.Status(), Status::Failed);
    EXPECT_EQ(noInstalled.Message(), "The installed app version is unavailable.");
}

// The entry is refused for its http address, yet version, build and notes stay in the result,
// while the address itself is blanked so that nothing can open it.
TEST(ManifestEvaluationTest, ANewerEntryWithoutAPublicPageKeepsItsNotes) {
    // 23:30 at five hours behind UTC is 04:30 on the next day in UTC, hence Jan 6 below.
    const auto result = Evaluate(Manifest("1.4.0", 57, "http://downloads.virel.example/app", "android",
                                          R"(, "publishedUtc": "2026-01-05T23:30:00-05:00", "releaseNotes": ["Faster pairing", "Fixes"])"));
    EXPECT_EQ(result.Status(), Status::InvalidManifest);
    EXPECT_EQ(result.Message(), "A newer version was listed, but its public download page is invalid.");
    EXPECT_EQ(result.DownloadUrl(), "");
    EXPECT_FALSE(result.CanOpenDownloadPage());
    EXPECT_EQ(result.LatestVersion(), "1.4.0");
    EXPECT_EQ(result.LatestBuild(), 57);
    ASSERT_TRUE(result.ReleaseInfo());
    EXPECT_EQ(result.ReleaseInfo()->Version(), "v1.4.0");
    // The manifest has no title, so the default one is used.
    EXPECT_EQ(result.ReleaseInfo()->Title(), "Latest Virel Aromadesk update");
    EXPECT_EQ(result.ReleaseInfo()->ReleaseDate(), "Jan 6, 2026") << "the UTC date";
    EXPECT_EQ(result.ReleaseInfo()->ReleaseType(), "App update");
    EXPECT_EQ(std::vector<std::string>(result.ReleaseInfo()->ChangeLog().begin(), result.ReleaseInfo()->ChangeLog().end()),
              (std::vector<std::string>{"Faster pairing", "Fixes"}));

    // A date that cannot be parsed is left blank, and a given title is trimmed.
    const auto undated = Evaluate(Manifest("1.4.0", 57, kPage, "android", R"(, "publishedUtc": "soon", "title": " Big one ")"));
    EXPECT_EQ(undated.ReleaseInfo()->ReleaseDate(), "");
    EXPECT_EQ(undated.ReleaseInfo()->Title(), "Big one");
    // A time without an offset is accepted too.
    EXPECT_EQ(Evaluate(Manifest("1.4.0", 1, kPage, "android", R"(, "publishedUtc": "2026-03-09T10:00:00")"))
                  .ReleaseInfo()->ReleaseDate(),
              "Mar 9, 2026");
}

TEST(ManifestEvaluationTest, CompareMarketingVersionsNamesTheBadArgument) {
    // Parts compare as numbers: 10 is above 9, where a text comparison would put 1.10.0 first.
    EXPECT_EQ(VirelAppUpdateService::CompareMarketingVersions("1.10.0", "v1.9.9"), 1);
    EXPECT_EQ(VirelAppUpdateService::CompareMarketingVersions("1.2.3", "01.2.3"), 0);
    EXPECT_EQ(VirelAppUpdateService::CompareMarketingVersions("0.9.9", "1.0.0"), -1);
    for (const auto& [left, right, name] : {std::tuple{"1.2", "1.2.3", "left"}, std::tuple{"1.2.3", "x", "right"}}) {
        try {
            VirelAppUpdateService::CompareMarketingVersions(left, right);
            // Without this line a call that throws nothing would pass unnoticed.
            ADD_FAILURE() << "no error for " << left << " vs " << right;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("Version must use major.minor.patch format. (Parameter '") + name + "')");
        }
    }
}

TEST(ManifestEvaluationTest, OnlyPublicHttpsAddressesAreSafe) {
    // Spaces around the address and capitals in scheme or host do not matter.
    for (const char* safe : {"https://downloads.virel.example/app", " HTTPS://Downloads.Virel.Example/a?b=1 "})
        EXPECT_TRUE(VirelAppUpdateService::IsSafePublicUrl(safe)) << safe;
    // Being encrypted is not enough: wss is refused like the rest.
    for (const char* unsafe : {"", "  ", "http://downloads.virel.example/app", "/relative/path", "file:///etc/hosts",
                               "mailto:a@virel.example", "wss://downloads.virel.example/"})
        EXPECT_FALSE(VirelAppUpdateService::IsSafePublicUrl(unsafe)) << unsafe;
}

}  // namespace
}  // namespace virel::services
