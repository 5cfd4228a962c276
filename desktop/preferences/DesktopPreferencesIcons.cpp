// The page's icons: a sprite from "DesktopPreferencesIcons/" when the app ships one, else the same
// icon drawn from its pieces in the icon table, in the requested colour; and the drawing primitives
// the pieces are made of.
#include <cmath>
#include <map>
#include <numbers>

#include "desktop/preferences/DesktopPreferencesIconTable.h"
#include "desktop/preferences/DesktopPreferencesKit.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "platform/ui/graphics/Sprite.h"
#include "services/links/VirelExternalLinks.h"

namespace virel::desktop {

using engine::Color;
using engine::Vector2;
using Prefs = DesktopPreferencesKit;

namespace {

void Turn(ui::RectTransform& rect, float degrees) {
    rect.transform().localRotation = engine::Quaternion::Euler(0, 0, degrees);
}

// Shared by sprites and strokes. With raycastTarget off, the icon does not catch the pointer in
// place of the control it sits on.
ui::Image* PlainImage(ui::RectTransform& rect, Color color) {
    auto* image = rect.gameObject().AddComponent<ui::Image>();
    image->color = color;
    image->raycastTarget = false;
    return image;
}

// Misses are remembered too: a page rebuild never asks the resources again.
Prefs::IconSpriteCache g_iconSprites;
// Registered for its side effect alone, hence the unused flag. It stands below the cache so that
// the map is constructed before anything can ask to clear it.
[[maybe_unused]] const bool g_iconSpritesReset = engine::StaticReset::Register([] { g_iconSprites.clear(); });

}  // namespace

const Prefs::IconSpriteCache& Prefs::PreferencesIconSpriteCache() { return g_iconSprites; }

// Gives the cached sprite or loads it under the resource prefix on first request. A blank name
// gives null and is neither loaded nor cached.
std::shared_ptr<ui::Sprite> Prefs::LoadPreferencesIconSprite(std::string_view resourceName) {
    if (engine::text::IsBlank(resourceName)) return nullptr;
    // The test is whether an entry exists, not whether it holds a sprite: a null entry is a
    // remembered miss and is returned as null without another load.
    if (auto it = g_iconSprites.find(resourceName); it != g_iconSprites.end()) return it->second;
    std::shared_ptr<ui::Sprite> sprite =
        ui::Sprite::LoadResource(std::string(PreferencesIconResourcePrefix) + std::string(resourceName));
    // Stored even when null. The key is a string of its own because the caller's view may not
    // outlive the call.
    g_iconSprites.emplace(std::string(resourceName), sprite);
    return sprite;
}

ui::Image* Prefs::AddPreferencesIconSprite(engine::Transform* parent, std::string name, std::string_view resourceName,
                                           Vector2 size, Vector2 position, Color color) {
    std::shared_ptr<ui::Sprite> sprite = LoadPreferencesIconSprite(resourceName);
    // Leaves before any object is created, so after a null result the parent is unchanged and the
    // caller can draw its fallback there.
    if (!sprite) return nullptr;
    ui::RectTransform* rect = CreateRect(std::move(name), parent, size.x, size.y, position.x, position.y);
    ui::Image* image = PlainImage(*rect, color);
    image->sprite = std::move(sprite);
    // Keeps a sprite that is not square from being stretched to fill the given size.
    image->preserveAspect = true;
    return image;
}

ui::Image* Prefs::AddPreferencesIconSpriteCentered(engine::Transform* parent, std::string name,
                                                   std::string_view resourceName, Vector2 size, Vector2 center,
                                                   Color color) {
    ui::Image* image = AddPreferencesIconSprite(parent, std::move(name), resourceName, size, {}, color);
    // The sprite was placed at the origin only for the moment; its real place is set here, and
    // only if there is a sprite.
    if (image) SetCenteredTopLeft(*image->rectTransform(), size.x, size.y, center.x, center.y);
    return image;
}

ui::Image* Prefs::AddIconStroke(engine::Transform* parent, std::string name, Color color, Vector2 position,
                                Vector2 size) {
    return PlainImage(*CreateRect(std::move(name), parent, size.x, size.y, position.x, position.y), color);
}

ui::Image* Prefs::AddIconStrokeCentered(engine::Transform* parent, std::string name, Color color, Vector2 center,
                                        Vector2 size, float angle) {
    ui::RectTransform* rect = CreateRect(std::move(name), parent, size.x, size.y, 0, 0);
    SetCenteredTopLeft(*rect, size.x, size.y, center.x, center.y);
    Turn(*rect, angle);
    return PlainImage(*rect, color);
}

ui::RoundedImage* Prefs::AddCircleOutline(engine::Transform* parent, std::string name, Vector2 size, Vector2 position,
                                          Color color, float outlineWidth) {
    ui::RectTransform* rect = CreateRect(std::move(name), parent, size.x, size.y, position.x, position.y);
    // The fill has zero alpha, so only the outline set below is seen and whatever lies behind
    // shows through the middle.
    ui::RoundedImage* image = AddCircleImage(rect->gameObject(), Color(1, 1, 1, 0), false);
    image->outlineWidth = outlineWidth;
    image->outlineColor = color;
    return image;
}

ui::RoundedImage* Prefs::AddOutlineRect(engine::Transform* parent, std::string name, Vector2 size, Vector2 position,
                                        Color color, float outlineWidth) {
    ui::RectTransform* rect = CreateRect(std::move(name), parent, size.x, size.y, position.x, position.y);
    // The same clear fill as in AddCircleOutline, with a corner radius of 1.
    ui::RoundedImage* image = AddRoundedRectImage(rect->gameObject(), Color(1, 1, 1, 0), 1, false);
    image->outlineWidth = outlineWidth;
    image->outlineColor = color;
    return image;
}

// Lays separate strokes around an ellipse that fits the given box. It returns nothing, so colour
// and thickness have to be right at the call.
void Prefs::AddSegmentedCircleOutline(engine::Transform* parent, const std::string& name, Vector2 size,
                                      Vector2 position, Color color, float thickness, int segmentCount) {
    // At least eight dashes, which also keeps a count of zero or less out of the divisions below.
    const int n = std::max(segmentCount, 8);
    // The radii run to the middle of the dashes, so half the thickness is taken off to keep their
    // outer edge within the box: 18 wide and 1.6 thick gives 9 - 0.8 = 8.2. The floor of 1 keeps a
    // tiny or very thick ring from getting a zero or negative radius.
    const float rx = std::max(1.0f, size.x / 2 - thickness / 2), ry = std::max(1.0f, size.y / 2 - thickness / 2);
    const Vector2 c = position + size * 0.5f;
    const float pi = std::numbers::pi_v<float>;
    // A dash covers about 70% of its share of the circumference and the rest is gap: 18 across
    // with 12 dashes gives 18 * pi / 12 * 0.7, about 3.3. In an uneven box the shorter side
    // counts. With the minimum of 2, many dashes on a small ring can close the gaps.
    const float dash = std::max(2.0f, std::min(size.x, size.y) * pi / static_cast<float>(n) * 0.7f);
    for (int i = 0; i < n; ++i) {
        const float theta = static_cast<float>(i) * 2 * pi / static_cast<float>(n);
        AddIconStrokeCentered(parent, name + " Segment " + std::to_string(i + 1), color,
                              {c.x + rx * std::cos(theta), c.y + ry * std::sin(theta)}, {dash, thickness},
                              theta * 180 / pi + 90);
    }
}

// Returns the icon inactive in both forms, so the caller has to activate the returned rect's
// object to show it. The name is copied into the sprite attempt because the fallback still needs
// it.
ui::RectTransform* Prefs::CreateCheckCircleIcon(engine::Transform* parent, std::string name, Vector2 position,
                                                Color color) {
    if (ui::Image* sprite = AddPreferencesIconSprite(parent, name, "check_circle", {24, 24}, position, color)) {
        sprite->gameObject().SetActive(false);
        return sprite->rectTransform();
    }
    ui::RectTransform* root = CreateRect(std::move(name), parent, 24, 24, position.x, position.y);
    DrawIconPieces(&root->transform(), icon_table::CheckCircle, color);
    // Switching off the root hides all the drawn pieces with it.
    root->gameObject().SetActive(false);
    return root;
}

// Size and place are fixed here. The root name is left empty, so the sprite and the drawn form
// carry the same object name.
void Prefs::AddRefreshIcon(engine::Transform* parent, Color color) {
    AddIconSpriteOrPieces(parent, {"refresh", "Check Updates Refresh Icon", {}, {16, 16}, {24, 12}, color},
                          icon_table::Refresh);
}

// In the drawn form color reaches only the disc, since the check strokes are marked White in the
// table; a sprite is given color as a whole.
void Prefs::AddFirmwareHistoryCheckIcon(engine::Transform* parent, Vector2 position, Color color) {
    AddIconSpriteOrPieces(parent,
                          {"firmware_history_badge", "Firmware History Check Icon", {}, {20, 20}, position, color},
                          icon_table::FirmwareHistoryCheck);
}

// Both directions share the one chevron_down sprite, turned for up, while the drawn form has a
// separate list for each.
void Prefs::AddChevronDownIcon(engine::Transform* parent, Vector2 position, Color color, bool up) {
    const std::string name = up ? "Chevron Up" : "Chevron Down";
    // Callers pass the top-left corner of an 18×18 box, so its centre is 9 further each way: (4,
    // 6) gives (13, 15). Placing by the centre lets the half turn below leave the icon where it
    // is.
    const Vector2 center = position + Vector2{9, 9};
    if (ui::Image* sprite = AddPreferencesIconSpriteCentered(parent, name, "chevron_down", {18, 18}, center, color)) {
        if (up) Turn(*sprite->rectTransform(), 180);
        return;
    }
    ui::RectTransform* root = CreateRect(name, parent, 18, 18, 0, 0);
    SetCenteredTopLeft(*root, 18, 18, center.x, center.y);
    DrawIconPieces(&root->transform(), up ? IconPieceList(icon_table::ChevronUp) : icon_table::ChevronDown, color);
}

// Has no sprite form: the dots are made here directly, not from the icon table. It only builds
// them and starts no motion, and like the check circle it comes back inactive.
ui::RectTransform* Prefs::CreateSpinnerIcon(engine::Transform* parent, std::string name, Vector2 position,
                                            Color color) {
    ui::RectTransform* root = CreateRect(std::move(name), parent, 24, 24, position.x, position.y);
    const float pi = std::numbers::pi_v<float>;
    for (int i = 0; i < 8; ++i) {
        // Steps of 45 degrees on a circle of radius 8 about the middle of the 24×24 root: the
        // first dot is centred at (20, 12), the third at (12, 20).
        const float a = static_cast<float>(i) * pi / 4;
        ui::RectTransform* dot = CreateRect("Spinner Dot " + std::to_string(i + 1), &root->transform(), 3, 3, 0, 0);
        SetCenteredTopLeft(*dot, 3, 3, 12 + 8 * std::cos(a), 12 + 8 * std::sin(a));
        // Opacity climbs from about 0.34 on the first dot to 1 on the eighth, giving the ring a
        // fading tail. The alpha of the passed colour is not used.
        AddCircleImage(dot->gameObject(), Color(color.r, color.g, color.b, 0.25f + 0.75f * static_cast<float>(i + 1) / 8),
                       false);
    }
    root->gameObject().SetActive(false);
    return root;
}

std::string Prefs::GetAppPreferenceIconResourceName(AppPreferenceIconKind kind) {
    switch (kind) {
        case AppPreferenceIconKind::Bell: return "notification_bell_smooth_raster";
        case AppPreferenceIconKind::Package: return "app_update_package";
        case AppPreferenceIconKind::Sparkles: return "app_content_experiences";
        case AppPreferenceIconKind::Megaphone: return "app_news_promotions";
        case AppPreferenceIconKind::Globe: return "app_website";
        case AppPreferenceIconKind::Share: return "app_share";
        case AppPreferenceIconKind::Document: return "app_terms";
        case AppPreferenceIconKind::Analytics: return "app_usage_analytics";
        case AppPreferenceIconKind::Crash: return "app_crash_reporting";
        case AppPreferenceIconKind::Info: return "app_privacy_info";
    }
    // Reached only by a value that is not a named kind. The empty name counts as blank when
    // loading, so such a kind gets no sprite.
    return {};
}

// Also serves as the drawn form of the crash icon, called from AddAppPreferenceIcon.
void Prefs::AddWarningInfoIcon(engine::Transform* parent, Color color, Vector2 position) {
    AddIconSpriteOrPieces(parent,
                          {"calibration_status_warning", "Connection Warning Icon", {}, {20, 20}, position, color},
                          icon_table::Warning);
}

// Tries the kind's own sprite, then draws the kind's pieces under a new root. The names here and
// the AppPreferenceIcons table are both indexed by the kind's value, so a new or moved kind must
// be matched in both, and in the resource name switch.
void Prefs::AddAppPreferenceIcon(engine::Transform* parent, AppPreferenceIconKind kind, Vector2 position, Color color) {
    static constexpr const char* names[] = {"Bell",      "Package", "Sparkles", "Megaphone", "Globe",
                                            "Share",     "Document", "Analytics", "Crash",    "Info"};
    const auto index = static_cast<std::size_t>(kind);
    const std::string kindName = index < std::size(names) ? names[index] : "Unknown";
    if (AddPreferencesIconSprite(parent, kindName + " Icon Asset", GetAppPreferenceIconResourceName(kind), {20, 20},
                                 position, color))
        return;
    engine::Transform* r = &CreateRect(kindName + " Icon", parent, 20, 20, position.x, position.y)->transform();
    // A crash is the warning icon in the warning colour, whatever was asked.
    if (kind == AppPreferenceIconKind::Crash) {
        // Has to come before the table lookup, whose entry for Crash is empty. The place is 0, 0
        // because r already stands at the icon's position. Only this fallback forces the colour:
        // the crash sprite tried above takes the one passed in.
        AddWarningInfoIcon(r, WarningColor, {0, 0});
        return;
    }
    // A kind outside the table gives an empty list, which leaves a bare root named "Unknown Icon".
    DrawIconPieces(r, PiecesOf(icon_table::AppPreferenceIcons, kind), color);
}

// The two names tell the forms apart in the object tree: the first is the sprite's, the second the
// drawn root's.
void Prefs::AddExternalLinkIcon(engine::Transform* parent, Vector2 position, Color color) {
    AddIconSpriteOrPieces(
        parent, {"external_link", "External Link Icon Asset", "External Link Icon", {16, 16}, position, color},
        icon_table::ExternalLink);
}

// Tries the platform's sprite, then builds the icon from pieces, text or both: X is strokes alone,
// LinkedIn text alone, YouTube a frame with a triangle inside. The place and the 16×16 size are
// fixed.
void Prefs::AddSocialIcon(engine::Transform* parent, services::VirelSocialPlatform platform, Color color) {
    static constexpr const char* names[] = {"X", "LinkedIn", "Instagram", "YouTube", "TikTok", "Discord", "Bluesky"};
    const auto index = static_cast<std::size_t>(platform);
    const std::string kindName = index < std::size(names) ? names[index] : "Unknown";
    if (AddPreferencesIconSprite(parent, kindName + " Icon Asset",
                                 services::VirelExternalLinks::GetSocialIconResourceName(platform), {16, 16}, {8, 8},
                                 color))
        return;
    engine::Transform* r = &CreateRect(kindName + " Icon", parent, 16, 16, 8, 8)->transform();
    DrawIconPieces(r, PiecesOf(icon_table::SocialIcons, platform), color);
    // The range test must come first, as it guards the table read after it. Zero is written
    // literally in the table, so the exact comparison holds.
    if (index >= std::size(icon_table::SocialGlyphs) || icon_table::SocialGlyphs[index].fontSize == 0) return;
    const icon_table::SocialGlyph& glyph = icon_table::SocialGlyphs[index];
    // Discord and Bluesky have a null text in the table and take theirs from VirelExternalLinks.
    // The label is added after the pieces so that it lies over them.
    AddSocialIconText(r, glyph.text ? glyph.text : services::VirelExternalLinks::GetSocialFallbackText(platform),
                      glyph.fontSize, glyph.weight, color);
}

ui::Label* Prefs::AddSocialIconText(engine::Transform* root, const std::string& text, float size,
                                    DesktopTypographyWeight weight, Color color) {
    ui::Label* label = CreateText("Social Icon Text", root, text, size, color, ui::FontStyle::Normal, weight);
    // The label fills the root and centres its text there. With wrapping off and overflow allowed,
    // a glyph or word larger than the small box is neither broken nor cut.
    Stretch(*label->rectTransform());
    label->alignment = ui::TextAlignment::Center;
    label->wordWrapping = false;
    label->overflowMode = ui::TextOverflow::Overflow;
    return label;
}

}  // namespace virel::desktop
