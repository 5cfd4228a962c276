/*
 * Builds the outside addresses from one shared settings value and hands accepted ones to the
 * system. Configure replaces that value whole, and the getters read it at the moment of the call,
 * so a string fetched earlier keeps the old host or profile. The social lookups share one table
 * indexed by the platform's number; its rows hold pointers to the getters instead of finished
 * addresses, so they follow the current settings too. TryOpenUrl does not consult the settings: it
 * judges just the text it is given.
 */
#include "services/links/VirelExternalLinks.h"

#include "platform/engine/Application.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"

namespace virel::services {
namespace {

VirelExternalLinks::Settings g_settings;
// Puts the default member values back when the registered reset runs, so a configured value does
// not outlive it.
const bool g_reset = engine::StaticReset::Register([] { g_settings = {}; });

// The pieces are joined with nothing between them, so websiteHost must be a bare host name and
// path must bring its own leading slash.
std::string Site(const std::string& path) { return "https://" + g_settings.websiteHost + path; }

// The address is a function pointer because the table is built once: a stored string would freeze
// the settings of the first lookup.
struct SocialRow {
    const char* label;
    const char* icon;
    const char* fallback;
    std::string (*url)();
};

// Rows must stand in the order of the enum's numbers, as the number is the index: Discord is 5 and
// picks the sixth row.
const SocialRow* Row(VirelSocialPlatform platform) {
    static const SocialRow rows[] = {
        {"X", "social_x", "X", &VirelExternalLinks::XUrl},
        {"LinkedIn", "social_linkedin", "in", &VirelExternalLinks::LinkedInUrl},
        {"Instagram", "social_instagram", "I", &VirelExternalLinks::InstagramUrl},
        {"YouTube", "social_youtube", "Y", &VirelExternalLinks::YouTubeUrl},
        {"TikTok", "social_tiktok", "T", &VirelExternalLinks::TikTokUrl},
        {"Discord", "social_discord_raster", "D", &VirelExternalLinks::DiscordUrl},
        {"Bluesky", "social_bluesky_raster", "B", &VirelExternalLinks::BlueskyUrl},
    };
    auto index = static_cast<std::int32_t>(platform);
    // The enum can hold numbers without a name, so -1 or 7 gives null here. The bound has to grow
    // together with the table.
    return index >= 0 && index < 7 ? &rows[index] : nullptr;
}

}  // namespace

// Refers to the live value, so a later Configure changes what the holder of this reference sees.
const VirelExternalLinks::Settings& VirelExternalLinks::Current() { return g_settings; }
// Fields the caller leaves alone in a new Settings return to their defaults, not to their previous
// values. To change one field, copy Current(), edit the copy and pass it in.
void VirelExternalLinks::Configure(Settings settings) {
    (void)g_reset;
    g_settings = std::move(settings);
}

std::string VirelExternalLinks::WebsiteUrl() { return Site("/"); }
std::string VirelExternalLinks::CassettePurchaseUrl() {
    return "https://" + g_settings.shopHost + "/products/virel-scent-cassette";
}
std::string VirelExternalLinks::SupportEmailAddress() { return g_settings.supportEmailAddress; }
std::string VirelExternalLinks::SupportEmailUrl() {
    // The subject is already percent-encoded (%20 is a space), while the address is inserted as it
    // stands.
    return "mailto:" + g_settings.supportEmailAddress + "?subject=Virel%20Aromadesk%20Support";
}
std::string VirelExternalLinks::TermsAndConditionsUrl() { return Site("/pages/terms-service"); }
std::string VirelExternalLinks::PrivacyPolicyUrl() { return Site("/pages/privacy-policy"); }
std::string VirelExternalLinks::HealthAndSafetyUrl() { return Site("/pages/health-safety"); }
std::string VirelExternalLinks::ScentScienceNewsUrl() { return Site("/blogs/news"); }
std::string VirelExternalLinks::OdorframeUrl() { return Site("/pages/dfr"); }
std::string VirelExternalLinks::RegulatoryEmailAddress() { return g_settings.regulatoryEmailAddress; }
std::string VirelExternalLinks::RegulatoryEmailUrl() {
    // %26 is the ampersand of the subject; a bare one would end the subject and begin another mail
    // field.
    return "mailto:" + g_settings.regulatoryEmailAddress + "?subject=Regulatory%20%26%20Certification%20Request";
}
std::string VirelExternalLinks::XUrl() { return g_settings.xUrl; }
std::string VirelExternalLinks::LinkedInUrl() { return g_settings.linkedInUrl; }
std::string VirelExternalLinks::InstagramUrl() { return g_settings.instagramUrl; }
std::string VirelExternalLinks::YouTubeUrl() { return g_settings.youTubeUrl; }
std::string VirelExternalLinks::TikTokUrl() { return g_settings.tikTokUrl; }
std::string VirelExternalLinks::DiscordUrl() { return g_settings.discordUrl; }
std::string VirelExternalLinks::BlueskyUrl() { return g_settings.blueskyUrl; }

std::vector<VirelSocialPlatform> VirelExternalLinks::GetSocialPlatforms() {
    // The order differs from the enum's numbers (Discord, 5, comes before TikTok, 4), so a
    // position in this list must not be cast to a platform.
    static const std::vector<VirelSocialPlatform> order{VirelSocialPlatform::X,       VirelSocialPlatform::LinkedIn,
                                                        VirelSocialPlatform::Instagram, VirelSocialPlatform::Discord,
                                                        VirelSocialPlatform::TikTok,  VirelSocialPlatform::Bluesky};
    return order;
}

std::string VirelExternalLinks::GetSocialLabel(VirelSocialPlatform platform) {
    const SocialRow* row = Row(platform);
    return row ? row->label : "Social link";
}
std::string VirelExternalLinks::GetSocialUrl(VirelSocialPlatform platform) {
    const SocialRow* row = Row(platform);
    // An unknown platform gives an empty address, which TryOpenUrl then refuses because it has
    // neither prefix.
    return row ? row->url() : std::string();
}
std::string VirelExternalLinks::GetSocialIconResourceName(VirelSocialPlatform platform) {
    const SocialRow* row = Row(platform);
    return row ? row->icon : "";
}
std::string VirelExternalLinks::GetSocialFallbackText(VirelSocialPlatform platform) {
    const SocialRow* row = Row(platform);
    return row ? row->fallback : "";
}

bool VirelExternalLinks::TryOpenUrl(const std::string& url) {
    // Only web pages and new e-mails: the system would also run file: or app-specific addresses.
    if (!engine::text::StartsWithIgnoreCase(url, "https://") && !engine::text::StartsWithIgnoreCase(url, "mailto:"))
        return false;
    // True means the address was handed over; whether the system opened anything is not reported.
    engine::Application::OpenURL(url);
    return true;
}

}  // namespace virel::services
