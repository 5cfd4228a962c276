/*
 * Checks the link catalogue and the rule for what may be opened. The catalogue tests cover the
 * order of the social row, the fallbacks for values outside the enum and the addresses built from
 * configured hosts. The last test sends addresses through TryOpenUrl and compares what the
 * application recorded as opened. Configure changes shared state, so that test asks for the
 * current support address instead of repeating a literal.
 */
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "services/links/VirelExternalLinks.h"

namespace virel::services {
namespace {

using engine::Application;
using P = VirelSocialPlatform;

TEST(VirelExternalLinksTest, SocialRowOrderAndOutOfRangeValues) {
    auto first = VirelExternalLinks::GetSocialPlatforms();
    EXPECT_EQ(first, (std::vector<P>{P::X, P::LinkedIn, P::Instagram, P::Discord, P::TikTok, P::Bluesky}));
    first[0] = P::YouTube;
    EXPECT_EQ(VirelExternalLinks::GetSocialPlatforms()[0], P::X) << "each call gives its own copy";

    EXPECT_EQ(VirelExternalLinks::GetSocialLabel(P::LinkedIn), "LinkedIn");
    EXPECT_EQ(VirelExternalLinks::GetSocialFallbackText(P::LinkedIn), "in");
    EXPECT_EQ(VirelExternalLinks::GetSocialIconResourceName(P::Discord), "social_discord_raster");
    EXPECT_EQ(VirelExternalLinks::GetSocialUrl(P::YouTube), VirelExternalLinks::YouTubeUrl());
    // One value past the end and one below zero. The label keeps a readable fallback, while the
    // address, icon and short text are empty.
    for (auto bad : {static_cast<P>(7), static_cast<P>(-1)}) {
        EXPECT_EQ(VirelExternalLinks::GetSocialLabel(bad), "Social link");
        EXPECT_EQ(VirelExternalLinks::GetSocialUrl(bad), "");
        EXPECT_EQ(VirelExternalLinks::GetSocialIconResourceName(bad), "");
        EXPECT_EQ(VirelExternalLinks::GetSocialFallbackText(bad), "");
    }
}

TEST(VirelExternalLinksTest, AddressesFollowTheConfiguredHosts) {
    VirelExternalLinks::Settings settings;
    settings.websiteHost = "maker.test";
    settings.shopHost = "store.test";
    settings.supportEmailAddress = "help@maker.test";
    settings.regulatoryEmailAddress = "reg@maker.test";
    VirelExternalLinks::Configure(settings);
    EXPECT_EQ(VirelExternalLinks::WebsiteUrl(), "https://maker.test/");
    EXPECT_EQ(VirelExternalLinks::CassettePurchaseUrl(), "https://store.test/products/virel-scent-cassette");
    EXPECT_EQ(VirelExternalLinks::OdorframeUrl(), "https://maker.test/pages/dfr");
    // The subject is percent-encoded, with %20 for a space. In the regulatory address below, the
    // ampersand must be %26, since a bare one would end the subject and start another mail field.
    EXPECT_EQ(VirelExternalLinks::SupportEmailUrl(), "mailto:help@maker.test?subject=Virel%20Aromadesk%20Support");
    EXPECT_EQ(VirelExternalLinks::RegulatoryEmailUrl(),
              "mailto:reg@maker.test?subject=Regulatory%20%26%20Certification%20Request");
}

TEST(VirelExternalLinksTest, OpensOnlyWebPagesAndMailUnchanged) {
    // Blank text, other schemes, plain http and text without a scheme are refused. A leading space
    // is refused too, not trimmed away.
    for (const char* refused : {"", " \t\n", "  ", "file:///etc/passwd", "http://www.virel.example/",
                                "intent://scan#Intent;end", "not a url", " https://leading.space/"})
        EXPECT_FALSE(VirelExternalLinks::TryOpenUrl(refused)) << refused;
    EXPECT_TRUE(Application::OpenedUrls().empty());
    EXPECT_TRUE(VirelExternalLinks::TryOpenUrl(VirelExternalLinks::SupportEmailUrl()));
    // The scheme matches in any letter case, and the list below expects the address to be passed
    // on exactly as written, capitals included.
    EXPECT_TRUE(VirelExternalLinks::TryOpenUrl("HTTPS://Shop.Example.com/a?b=c"));
    EXPECT_EQ(Application::OpenedUrls(),
              (std::vector<std::string>{VirelExternalLinks::SupportEmailUrl(), "HTTPS://Shop.Example.com/a?b=c"}));
}

}  // namespace
}  // namespace virel::services
