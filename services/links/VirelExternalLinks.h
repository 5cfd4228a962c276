#pragma once
// Every address outside the app that the app may open. The hosts, addresses and social profiles are
// the maker's settings; the paths and mail subjects are fixed.
#include <cstdint>
#include <string>
#include <vector>

namespace virel::services {

enum class VirelSocialPlatform : std::int32_t { X = 0, LinkedIn = 1, Instagram = 2, YouTube = 3, TikTok = 4, Discord = 5, Bluesky = 6 };

class VirelExternalLinks {
public:
    struct Settings {
        std::string websiteHost = "www.virel.example";
        std::string shopHost = "shop.example.com";
        std::string supportEmailAddress = "support@virel.example";
        std::string regulatoryEmailAddress = "regulatory@virel.example";
        std::string xUrl = "https://x.example.com/virel";
        std::string linkedInUrl = "https://linkedin.example.com/company/virel";
        std::string instagramUrl = "https://instagram.example.com/virel";
        std::string youTubeUrl = "https://youtube.example.com/@virel";
        std::string tikTokUrl = "https://tiktok.example.com/@virel";
        std::string discordUrl = "https://discord.example.com/invite/virel";
        std::string blueskyUrl = "https://bsky.example.com/profile/virel";
    };
    static const Settings& Current();
    static void Configure(Settings settings);

    static std::string WebsiteUrl();
    static std::string CassettePurchaseUrl();
    static std::string SupportEmailAddress();
    static std::string SupportEmailUrl();
    static std::string TermsAndConditionsUrl();
    static std::string PrivacyPolicyUrl();
    static std::string HealthAndSafetyUrl();
    static std::string ScentScienceNewsUrl();
    static std::string OdorframeUrl();
    static std::string RegulatoryEmailAddress();
    static std::string RegulatoryEmailUrl();
    static std::string XUrl();
    static std::string LinkedInUrl();
    static std::string InstagramUrl();
    static std::string YouTubeUrl();
    static std::string TikTokUrl();
    static std::string DiscordUrl();
    static std::string BlueskyUrl();

    // The social row in display order (a new copy each call); YouTube has its data but is not shown.
    static std::vector<VirelSocialPlatform> GetSocialPlatforms();
    static std::string GetSocialLabel(VirelSocialPlatform platform);
    static std::string GetSocialUrl(VirelSocialPlatform platform);
    static std::string GetSocialIconResourceName(VirelSocialPlatform platform);
    static std::string GetSocialFallbackText(VirelSocialPlatform platform);

    // Hands an https or mailto address to the system unchanged; false (nothing opened) for anything
    // else, blank addresses included.
    static bool TryOpenUrl(const std::string& url);
};

}  // namespace virel::services
