/*
 * Checks how the app version, the runtime platform and a JSON config asset combine into a
 * marketing version, a build number, a display text and a diagnostic identity, and how version
 * texts are normalized and raised. The first tests work through shared static state: they write
 * the asset into a temporary root, set version and platform on Application, then read the static
 * getters of VirelBuildVersion. A config that loaded once stays cached, so swapping the asset
 * within a test shows up only after ClearCache. The later tests call the parser, the version
 * functions and the release record directly, without that state.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "platform/engine/Application.h"
#include "services/build/VirelBuildVersion.h"
#include "tests/services/support/AssetRoot.h"

namespace virel::services {
namespace {

using engine::Application;
using engine::RuntimePlatform;

// Android is listed twice on purpose: lookups take the first entry, so build 57 is expected and 99
// must not appear. The Windows version is written as "v03.1.0" and is expected back as "3.1.0".
// iOS and macOS have no entry, which gives the rows below a platform without one.
constexpr std::string_view kConfig = R"({"platforms": [
    {"platform": "Android", "marketingVersion": "1.4.0", "lastSuccessfulBuild": 57},
    {"platform": "Windows", "marketingVersion": "v03.1.0", "lastSuccessfulBuild": 4},
    {"platform": "Android", "marketingVersion": "9.9.9", "lastSuccessfulBuild": 99}
]})";

// A non-blank app version beats the config's marketing version, while the build number still comes
// from the config: " 2.0.1 " on Android gives "2.0.1" with build 57. A blank app version falls
// back to the platform's entry, and without an entry to "Unavailable".
TEST(BuildVersionTest, DisplayVersionFromTheAppVersionAndTheConfigEntry) {
    struct Case {
        std::string_view appVersion;
        std::string_view config;  // empty: an unreadable asset, so no config at all
        RuntimePlatform platform;
        std::string marketing;
        int build;
        std::string display;
    };
    // Build 0 reads as "development build" whether the entry is absent or holds 0. The last row
    // differs from a missing entry: an entry without a marketingVersion takes the default "1.0.0",
    // not "Unavailable".
    const Case cases[] = {
        {"1.4.0", kConfig, RuntimePlatform::Android, "1.4.0", 57, "1.4.0 (Android build 57)"},
        {" 2.0.1 ", kConfig, RuntimePlatform::Android, "2.0.1", 57, "2.0.1 (Android build 57)"},
        {"", kConfig, RuntimePlatform::WindowsEditor, "3.1.0", 4, "3.1.0 (Windows build 4)"},
        {"", kConfig, RuntimePlatform::IPhonePlayer, "Unavailable", 0, "Unavailable (iOS development build)"},
        {"", "", RuntimePlatform::Android, "Unavailable", 0, "Unavailable (Android development build)"},
        {"1.0.0", kConfig, RuntimePlatform::LinuxEditor, "1.0.0", 0, "1.0.0 (Unknown platform development build)"},
        {"", R"({"platforms": [{"platform": "Android", "lastSuccessfulBuild": 0}]})", RuntimePlatform::Android, "1.0.0",
         0, "1.0.0 (Android development build)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.appVersion) + " on " + engine::RuntimePlatformName(c.platform));
        virel::testing::TempAssetRoot assets;
        // For an empty config the asset is still written, with text that does not parse, so the
        // row covers a failed parse and not a missing asset.
        assets.Write(VirelReleaseVersionConfig::ResourcePath, c.config.empty() ? "not json" : c.config);
        // Needed in each round, since a loaded config is kept: without it the unreadable row would
        // still see the config of the row before, and Config() would not be null.
        VirelBuildVersion::ClearCache();
        Application::SetVersion(std::string(c.appVersion));
        Application::SetPlatform(c.platform);
        EXPECT_EQ(VirelBuildVersion::Config() != nullptr, !c.config.empty());
        EXPECT_EQ(VirelBuildVersion::MarketingVersion(), c.marketing);
        EXPECT_EQ(VirelBuildVersion::PlatformBuildNumber(), c.build);
        EXPECT_EQ(VirelBuildVersion::DisplayVersion(), c.display);
    }
}

// The player and the editor of one system share a release platform. Linux has none and resolves to
// Unknown.
TEST(BuildVersionTest, PlatformsMapToTheirNamesAndCodes) {
    struct Case {
        RuntimePlatform runtime;
        VirelReleasePlatform platform;
        std::string display, code;
    };
    const Case cases[] = {
        {RuntimePlatform::Android, VirelReleasePlatform::Android, "Android", "android"},
        {RuntimePlatform::IPhonePlayer, VirelReleasePlatform::IOS, "iOS", "ios"},
        {RuntimePlatform::WindowsPlayer, VirelReleasePlatform::Windows, "Windows", "windows"},
        {RuntimePlatform::WindowsEditor, VirelReleasePlatform::Windows, "Windows", "windows"},
        {RuntimePlatform::OSXPlayer, VirelReleasePlatform::MacOS, "macOS", "macos"},
        {RuntimePlatform::OSXEditor, VirelReleasePlatform::MacOS, "macOS", "macos"},
        {RuntimePlatform::LinuxPlayer, VirelReleasePlatform::Unknown, "Unknown platform", "unknown"},
        {RuntimePlatform::LinuxEditor, VirelReleasePlatform::Unknown, "Unknown platform", "unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(engine::RuntimePlatformName(c.runtime));
        Application::SetPlatform(c.runtime);
        EXPECT_EQ(VirelBuildVersion::CurrentPlatform(), c.platform);
        // Starts as a real platform so that the Linux rows show a failed resolve writing Unknown
        // to the output instead of leaving it untouched.
        VirelReleasePlatform resolved = VirelReleasePlatform::Android;
        EXPECT_EQ(VirelReleaseVersionConfig::TryResolveRuntimePlatform(c.runtime, resolved),
                  c.platform != VirelReleasePlatform::Unknown);
        EXPECT_EQ(resolved, c.platform);
        EXPECT_EQ(VirelBuildVersion::GetPlatformDisplayName(c.platform), c.display);
        EXPECT_EQ(VirelBuildVersion::GetPlatformCode(c.platform), c.code);
    }
    // A number cast to the enum must get the same fallback texts as Unknown.
    EXPECT_EQ(VirelBuildVersion::GetPlatformDisplayName(static_cast<VirelReleasePlatform>(9)), "Unknown platform");
    EXPECT_EQ(VirelBuildVersion::GetPlatformCode(static_cast<VirelReleasePlatform>(9)), "unknown");
}

TEST(BuildVersionTest, DiagnosticBuildIdentityAddsTheBuildGuidWhenThereIsOne) {
    virel::testing::TempAssetRoot assets;
    assets.Write(VirelReleaseVersionConfig::ResourcePath, kConfig);
    Application::SetPlatform(RuntimePlatform::Android);
    EXPECT_EQ(VirelBuildVersion::DiagnosticBuildIdentity(), "android-57");
    // A GUID of blanks counts as none, so no dash is left hanging at the end.
    VirelBuildVersion::SetBuildGuid("  ");
    EXPECT_EQ(VirelBuildVersion::DiagnosticBuildIdentity(), "android-57");
    VirelBuildVersion::SetBuildGuid("6f1c0d2e9a");
    EXPECT_EQ(VirelBuildVersion::DiagnosticBuildIdentity(), "android-57-6f1c0d2e9a");
    // Linux has no entry, so the code is "unknown" and the build is 0. The GUID set above still
    // applies, because changing the platform does not reset it.
    Application::SetPlatform(RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(VirelBuildVersion::DiagnosticBuildIdentity(), "unknown-0-6f1c0d2e9a");
}

// Only a successful load is remembered. A failed one leaves Config() null and the next read tries
// the asset again.
TEST(BuildVersionTest, TheConfigIsKeptOnceLoadedAndRetriedWhileAbsent) {
    virel::testing::TempAssetRoot assets;
    assets.Write(VirelReleaseVersionConfig::ResourcePath, "{broken");
    Application::SetVersion("");
    EXPECT_EQ(VirelBuildVersion::Config(), nullptr);
    assets.Write(VirelReleaseVersionConfig::ResourcePath, kConfig);
    EXPECT_EQ(VirelBuildVersion::PlatformBuildNumber(), 57);  // retried
    // This asset is valid but has no entries, so reading it again would give 0. Getting 57 shows
    // that the cached config answered, and the 0 after ClearCache shows that the asset was then
    // read.
    assets.Write(VirelReleaseVersionConfig::ResourcePath, R"({"platforms": []})");
    EXPECT_EQ(VirelBuildVersion::PlatformBuildNumber(), 57);  // kept
    VirelBuildVersion::ClearCache();
    EXPECT_EQ(VirelBuildVersion::PlatformBuildNumber(), 0);
}

// No temporary root is set up here, so the config comes from the default asset. Adding a release
// platform means adding it to this list and to that asset.
TEST(BuildVersionTest, TheBuiltInConfigHasAnEntryForEveryReleasePlatform) {
    const auto* config = VirelBuildVersion::Config();
    ASSERT_NE(config, nullptr);
    std::string normalized;
    for (auto platform : {VirelReleasePlatform::Android, VirelReleasePlatform::IOS, VirelReleasePlatform::Windows,
                          VirelReleasePlatform::MacOS}) {
        const auto* entry = config->Get(platform);
        // Stops before the entry is dereferenced, and prints the platform code because the loop
        // would not otherwise tell which one is missing.
        ASSERT_NE(entry, nullptr) << VirelBuildVersion::GetPlatformCode(platform);
        EXPECT_TRUE(VirelReleaseVersionConfig::TryNormalizeMarketingVersion(entry->MarketingVersion(), normalized));
    }
}

// The first four items fail for different reasons: a two-part version, a negative build, a
// platform name that is not accepted, and a number where an object belongs. Get passes over both
// bad Android items and returns the last one, with build 8.
TEST(BuildVersionTest, UnreadableEntriesAreSkipped) {
    const auto config = VirelReleaseVersionConfig::Parse(R"({"platforms": [
        {"platform": "Android", "marketingVersion": "1.2"},
        {"platform": "Android", "lastSuccessfulBuild": -1},
        {"platform": "Linux"},
        7,
        {"platform": "Android", "marketingVersion": "1.2.3", "lastSuccessfulBuild": 8}
    ]})");
    ASSERT_TRUE(config);
    // Skipped items keep their place in the list, so the size matches the JSON array and not the
    // number of usable entries.
    EXPECT_EQ(config->Platforms().size(), 5u);
    ASSERT_NE(config->Get(VirelReleasePlatform::Android), nullptr);
    EXPECT_EQ(config->Get(VirelReleasePlatform::Android)->LastSuccessfulBuild(), 8);
    // A bad item costs only itself, but a wrong outer shape fails the whole parse: the root must
    // be an object and "platforms" an array.
    EXPECT_FALSE(VirelReleaseVersionConfig::Parse(R"({"platforms": {}})"));
    EXPECT_FALSE(VirelReleaseVersionConfig::Parse("[]"));
}

// Outer blanks, one leading v in either case and leading zeros are dropped: " V01.02.003 " becomes
// "1.2.3". Each part may go up to 2147483647, the largest 32-bit signed value.
TEST(MarketingVersionTest, Normalizes) {
    const std::pair<std::string_view, std::string_view> accepted[] = {
        {" V01.02.003 ", "1.2.3"}, {"v1.2.3", "1.2.3"}, {"0.0.0", "0.0.0"}, {"2147483647.0.1", "2147483647.0.1"}};
    for (const auto& [input, expected] : accepted) {
        std::string normalized = "stale";
        EXPECT_TRUE(VirelReleaseVersionConfig::TryNormalizeMarketingVersion(input, normalized)) << input;
        EXPECT_EQ(normalized, expected);
    }
    // Signs, inner blanks, empty parts, a second v and trailing words are refused, as is
    // 2147483648, one above the limit. The output must be cleared on refusal, which the "stale"
    // start value makes visible.
    for (std::string_view refused : {"", "   ", "1.2", "1.2.3.4", "1.2.x", "+1.2.3", "1.2.-3", "1. 2.3", "1..3",
                                     "vv1.2.3", "1.2.2147483648", "1.2.3 beta", "1,2.3"}) {
        std::string normalized = "stale";
        EXPECT_FALSE(VirelReleaseVersionConfig::TryNormalizeMarketingVersion(refused, normalized)) << refused;
        EXPECT_EQ(normalized, "");
    }
}

// The index picks the part to raise, 0 for major to 2 for patch, and the parts after it go back to
// 0: "1.2.3" with 1 gives "1.3.0". The input is normalized first, so a leading v does not survive.
TEST(MarketingVersionTest, Increments) {
    EXPECT_EQ(VirelReleaseVersionConfig::IncrementMarketingVersion("v1.2.3", 2), "1.2.4");
    EXPECT_EQ(VirelReleaseVersionConfig::IncrementMarketingVersion("1.2.3", 1), "1.3.0");
    EXPECT_EQ(VirelReleaseVersionConfig::IncrementMarketingVersion("1.2.3", 0), "2.0.0");
    // Only the raised part can overflow. Here the full minor part is replaced by 0, while raising
    // that same part below throws.
    EXPECT_EQ(VirelReleaseVersionConfig::IncrementMarketingVersion("1.2147483647.3", 0), "2.0.0");
    EXPECT_THROW(VirelReleaseVersionConfig::IncrementMarketingVersion("1.2", 0), std::invalid_argument);
    EXPECT_THROW(VirelReleaseVersionConfig::IncrementMarketingVersion("1.2.3", 3), std::out_of_range);
    EXPECT_THROW(VirelReleaseVersionConfig::IncrementMarketingVersion("1.2.3", -1), std::out_of_range);
    EXPECT_THROW(VirelReleaseVersionConfig::IncrementMarketingVersion("1.2147483647.3", 1), std::overflow_error);
}

TEST(MarketingVersionTest, TheReleaseRecordChecksWhatItStores) {
    using Entry = VirelReleaseVersionConfig::PlatformReleaseVersion;
    Entry entry(VirelReleasePlatform::IOS, "v2.03.0", 5);
    EXPECT_EQ(entry.MarketingVersion(), "2.3.0");
    EXPECT_EQ(entry.NextBuild(), 6);
    try {
        entry.SetMarketingVersion("2.3");
        FAIL() << "a bad version was stored";
    } catch (const std::invalid_argument& error) {
        // rfind with position 0 is a prefix test. The message may go on after this sentence, but
        // it must also name the argument, 'value'.
        EXPECT_EQ(std::string(error.what()).rfind("Marketing version must use major.minor.patch format.", 0), 0u);
        EXPECT_NE(std::string(error.what()).find("'value'"), std::string::npos);
    }
    // A refused version leaves the stored one as it was.
    EXPECT_EQ(entry.MarketingVersion(), "2.3.0");
    EXPECT_THROW(entry.SetLastSuccessfulBuild(-1), std::out_of_range);
    EXPECT_THROW(Entry(VirelReleasePlatform::IOS, "1.0", 0), std::invalid_argument);
    // The largest build number can be stored. The overflow is reported when the next one is asked
    // for, instead of wrapping to a negative number.
    entry.SetLastSuccessfulBuild(std::numeric_limits<std::int32_t>::max());
    EXPECT_THROW(entry.NextBuild(), std::overflow_error);

    VirelReleaseVersionConfig config;
    // The first call adds an entry with the defaults. The second finds that same entry, which the
    // build of 3 and the size of 1 confirm. Get on an absent platform returns null and adds
    // nothing.
    auto& created = config.GetOrCreate(VirelReleasePlatform::MacOS);
    EXPECT_EQ(created.MarketingVersion(), "1.0.0");
    EXPECT_EQ(created.LastSuccessfulBuild(), 0);
    created.SetLastSuccessfulBuild(3);
    EXPECT_EQ(config.GetOrCreate(VirelReleasePlatform::MacOS).LastSuccessfulBuild(), 3);
    EXPECT_EQ(config.Platforms().size(), 1u);
    EXPECT_EQ(config.Get(VirelReleasePlatform::Android), nullptr);
}

}  // namespace
}  // namespace virel::services
