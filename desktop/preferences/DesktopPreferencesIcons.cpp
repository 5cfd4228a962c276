// The page's icons: a sprite from "DesktopPreferencesIcons/" when the app ships one, else the same
// icon drawn from strokes, dots and outlines in the requested colour.
#include <cmath>
#include <map>
#include <numbers>

#include "desktop/preferences/DesktopPreferencesKit.h"
#include "platform/engine/Text.h"
#include "platform/ui/graphics/Sprite.h"
#include "services/links/VirelExternalLinks.h"

namespace virel::desktop {

using engine::Color;
using engine::Vector2;
using Prefs = DesktopPreferencesKit;
using Weight = DesktopTypographyWeight;

namespace {

void Turn(ui::RectTransform& rect, float degrees) {
    rect.transform().localRotation = engine::Quaternion::Euler(0, 0, degrees);
}

ui::Image* PlainImage(ui::RectTransform& rect, Color color) {
    auto* image = rect.gameObject().AddComponent<ui::Image>();
    image->color = color;
    image->raycastTarget = false;
    return image;
}

}  // namespace

std::shared_ptr<ui::Sprite> Prefs::LoadPreferencesIconSprite(std::string_view resourceName) {
    if (engine::text::IsBlank(resourceName)) return nullptr;
    // Misses are remembered too: a page rebuild never asks the resources again.
    static std::map<std::string, std::shared_ptr<ui::Sprite>, std::less<>> cache;
    if (auto it = cache.find(resourceName); it != cache.end()) return it->second;
    std::shared_ptr<ui::Sprite> sprite =
        ui::Sprite::LoadResource(std::string(PreferencesIconResourcePrefix) + std::string(resourceName));
    cache.emplace(std::string(resourceName), sprite);
    return sprite;
}

ui::Image* Prefs::AddPreferencesIconSprite(engine::Transform* parent, std::string name, std::string_view resourceName,
                                           Vector2 size, Vector2 position, Color color) {
    std::shared_ptr<ui::Sprite> sprite = LoadPreferencesIconSprite(resourceName);
    if (!sprite) return nullptr;
    ui::RectTransform* rect = CreateRect(std::move(name), parent, size.x, size.y, position.x, position.y);
    ui::Image* image = PlainImage(*rect, color);
    image->sprite = std::move(sprite);
    image->preserveAspect = true;
    return image;
}

ui::Image* Prefs::AddPreferencesIconSpriteCentered(engine::Transform* parent, std::string name,
                                                   std::string_view resourceName, Vector2 size, Vector2 center,
                                                   Color color) {
    ui::Image* image = AddPreferencesIconSprite(parent, std::move(name), resourceName, size, {}, color);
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
    ui::RoundedImage* image = AddCircleImage(rect->gameObject(), Color(1, 1, 1, 0), false);
    image->outlineWidth = outlineWidth;
    image->outlineColor = color;
    return image;
}

ui::RoundedImage* Prefs::AddOutlineRect(engine::Transform* parent, std::string name, Vector2 size, Vector2 position,
                                        Color color, float outlineWidth) {
    ui::RectTransform* rect = CreateRect(std::move(name), parent, size.x, size.y, position.x, position.y);
    ui::RoundedImage* image = AddRoundedRectImage(rect->gameObject(), Color(1, 1, 1, 0), 1, false);
    image->outlineWidth = outlineWidth;
    image->outlineColor = color;
    return image;
}

void Prefs::AddSegmentedCircleOutline(engine::Transform* parent, const std::string& name, Vector2 size,
                                      Vector2 position, Color color, float thickness, int segmentCount) {
    const int n = std::max(segmentCount, 8);
    const float rx = std::max(1.0f, size.x / 2 - thickness / 2), ry = std::max(1.0f, size.y / 2 - thickness / 2);
    const Vector2 c = position + size * 0.5f;
    const float pi = std::numbers::pi_v<float>;
    const float dash = std::max(2.0f, std::min(size.x, size.y) * pi / static_cast<float>(n) * 0.7f);
    for (int i = 0; i < n; ++i) {
        const float theta = static_cast<float>(i) * 2 * pi / static_cast<float>(n);
        AddIconStrokeCentered(parent, name + " Segment " + std::to_string(i + 1), color,
                              {c.x + rx * std::cos(theta), c.y + ry * std::sin(theta)}, {dash, thickness},
                              theta * 180 / pi + 90);
    }
}

ui::RectTransform* Prefs::CreateCheckCircleIcon(engine::Transform* parent, std::string name, Vector2 position,
                                                Color color) {
    if (ui::Image* sprite = AddPreferencesIconSprite(parent, name, "check_circle", {24, 24}, position, color)) {
        sprite->gameObject().SetActive(false);
        return sprite->rectTransform();
    }
    ui::RectTransform* root = CreateRect(std::move(name), parent, 24, 24, position.x, position.y);
    engine::Transform* r = &root->transform();
    AddSegmentedCircleOutline(r, "Check Circle Ring", {18, 18}, {3, 3}, color, 1.6f, 12);
    AddIconStrokeCentered(r, "Check Short", color, {10, 13}, {2, 7}, -45);
    AddIconStrokeCentered(r, "Check Long", color, {14, 11}, {2, 10}, 45);
    root->gameObject().SetActive(false);
    return root;
}

void Prefs::AddRefreshIcon(engine::Transform* parent, Color color) {
    const std::string name = "Check Updates Refresh Icon";
    if (AddPreferencesIconSprite(parent, name, "refresh", {16, 16}, {24, 12}, color)) return;
    engine::Transform* r = &CreateRect(name, parent, 16, 16, 24, 12)->transform();
    AddIconStrokeCentered(r, "Refresh Top", color, {8.25f, 3.5f}, {6.5f, 1.4f}, 0);
    AddIconStrokeCentered(r, "Refresh Right", color, {12.5f, 7.3f}, {1.4f, 5.8f}, 0);
    AddIconStrokeCentered(r, "Refresh Bottom", color, {7.75f, 12.5f}, {6.5f, 1.4f}, 0);
    AddIconStrokeCentered(r, "Refresh Left", color, {3.5f, 8.7f}, {1.4f, 5.8f}, 0);
    AddIconStrokeCentered(r, "Refresh Arrow A", color, {12.25f, 4.3f}, {1.4f, 4.2f}, -45);
    AddIconStrokeCentered(r, "Refresh Arrow B", color, {13.35f, 5.75f}, {1.4f, 4.2f}, 45);
}

void Prefs::AddFirmwareHistoryCheckIcon(engine::Transform* parent, Vector2 position, Color color) {
    const std::string name = "Firmware History Check Icon";
    if (AddPreferencesIconSprite(parent, name, "firmware_history_badge", {20, 20}, position, color)) return;
    engine::Transform* r = &CreateRect(name, parent, 20, 20, position.x, position.y)->transform();
    AddCircleImage(CreateRect("Badge Disc", r, 16, 16, 2, 2)->gameObject(), color, false);
    AddIconStrokeCentered(r, "Badge Check Short", Color::white, {8.2f, 10.8f}, {1.5f, 5}, -45);
    AddIconStrokeCentered(r, "Badge Check Long", Color::white, {12.2f, 9.2f}, {1.5f, 8}, 45);
}

void Prefs::AddChevronDownIcon(engine::Transform* parent, Vector2 position, Color color, bool up) {
    const std::string name = up ? "Chevron Up" : "Chevron Down";
    const Vector2 center = position + Vector2{9, 9};
    if (ui::Image* sprite = AddPreferencesIconSpriteCentered(parent, name, "chevron_down", {18, 18}, center, color)) {
        if (up) Turn(*sprite->rectTransform(), 180);
        return;
    }
    ui::RectTransform* root = CreateRect(name, parent, 18, 18, 0, 0);
    SetCenteredTopLeft(*root, 18, 18, center.x, center.y);
    const float c = up ? 8.5f : 9.5f;
    AddIconStrokeCentered(&root->transform(), "Chevron Left", color, {6.5f, c}, {1.5f, 7}, up ? -45.0f : 45.0f);
    AddIconStrokeCentered(&root->transform(), "Chevron Right", color, {11.5f, c}, {1.5f, 7}, up ? 45.0f : -45.0f);
}

ui::RectTransform* Prefs::CreateSpinnerIcon(engine::Transform* parent, std::string name, Vector2 position,
                                            Color color) {
    ui::RectTransform* root = CreateRect(std::move(name), parent, 24, 24, position.x, position.y);
    const float pi = std::numbers::pi_v<float>;
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * pi / 4;
        ui::RectTransform* dot = CreateRect("Spinner Dot " + std::to_string(i + 1), &root->transform(), 3, 3, 0, 0);
        SetCenteredTopLeft(*dot, 3, 3, 12 + 8 * std::cos(a), 12 + 8 * std::sin(a));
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
    return {};
}

void Prefs::AddWarningInfoIcon(engine::Transform* parent, Color color, Vector2 position) {
    const std::string name = "Connection Warning Icon";
    if (AddPreferencesIconSprite(parent, name, "calibration_status_warning", {20, 20}, position, color)) return;
    engine::Transform* r = &CreateRect(name, parent, 20, 20, position.x, position.y)->transform();
    AddCircleOutline(r, "Warning Ring", {16, 16}, {2, 2}, color, 1.5f);
    AddIconStroke(r, "Warning Bar", color, {9, 8}, {1.5f, 6});
    AddCircleImage(CreateRect("Warning Dot", r, 3, 3, 8.25f, 14.5f)->gameObject(), color, false);
}

void Prefs::AddAppPreferenceIcon(engine::Transform* parent, AppPreferenceIconKind kind, Vector2 position, Color color) {
    static constexpr const char* names[] = {"Bell",      "Package", "Sparkles", "Megaphone", "Globe",
                                            "Share",     "Document", "Analytics", "Crash",    "Info"};
    const auto index = static_cast<std::size_t>(kind);
    const std::string kindName = index < std::size(names) ? names[index] : "Unknown";
    if (AddPreferencesIconSprite(parent, kindName + " Icon Asset", GetAppPreferenceIconResourceName(kind), {20, 20},
                                 position, color))
        return;
    engine::Transform* r = &CreateRect(kindName + " Icon", parent, 20, 20, position.x, position.y)->transform();
    auto dot = [&](float d, float x, float y) {
        AddCircleImage(CreateRect("Dot", r, d, d, x, y)->gameObject(), color, false);
    };
    auto line = [&](float w, float h, float x, float y, float angle) {
        AddIconStrokeCentered(r, "Stroke", color, {x, y}, {w, h}, angle);
    };
    switch (kind) {
        case AppPreferenceIconKind::Bell:
            AddCircleOutline(r, "Bell Body", {11, 9}, {4.5f, 4}, color, 1.2f);
            line(12, 1.2f, 10, 14, 0);
            dot(3, 8.5f, 16);
            break;
        case AppPreferenceIconKind::Package:
            AddOutlineRect(r, "Package Box", {14, 12}, {3, 5}, color, 1.2f);
            line(13, 1.2f, 10, 8, 0);
            break;
        case AppPreferenceIconKind::Sparkles:
            line(1.3f, 14, 10, 10, 0);
            line(14, 1.3f, 10, 10, 0);
            dot(3, 15, 3);
            break;
        case AppPreferenceIconKind::Megaphone:
            line(12, 1.5f, 10, 8, -18);
            line(1.5f, 7, 7, 14, -15);
            dot(4, 14, 6);
            break;
        case AppPreferenceIconKind::Globe:
            AddCircleOutline(r, "Globe Ring", {16, 16}, {2, 2}, color, 1.2f);
            line(14, 1.1f, 10, 10, 0);
            line(1.1f, 14, 10, 10, 0);
            break;
        case AppPreferenceIconKind::Share:
            dot(4, 3, 8);
            dot(4, 13, 4);
            dot(4, 13, 13);
            line(9, 1.2f, 10, 8, -22);
            line(9, 1.2f, 10, 13, 24);
            break;
        case AppPreferenceIconKind::Document:
            AddOutlineRect(r, "Document Page", {13, 16}, {4, 2}, color, 1.2f);
            line(7, 1, 10.5f, 8, 0);
            line(7, 1, 10.5f, 12, 0);
            break;
        case AppPreferenceIconKind::Analytics:
            line(3, 9, 5, 13, 0);
            line(3, 13, 10, 11, 0);
            line(3, 17, 15, 9, 0);
            break;
        case AppPreferenceIconKind::Crash:
            AddWarningInfoIcon(r, WarningColor, {0, 0});
            break;
        case AppPreferenceIconKind::Info:
            AddCircleOutline(r, "Info Ring", {16, 16}, {2, 2}, color, 1.2f);
            line(1.2f, 6, 10, 11, 0);
            dot(2.5f, 8.75f, 5);
            break;
    }
}

void Prefs::AddExternalLinkIcon(engine::Transform* parent, Vector2 position, Color color) {
    if (AddPreferencesIconSprite(parent, "External Link Icon Asset", "external_link", {16, 16}, position, color)) return;
    engine::Transform* r = &CreateRect("External Link Icon", parent, 16, 16, position.x, position.y)->transform();
    AddOutlineRect(r, "Link Box", {9, 9}, {2, 5}, color, 1);
    AddIconStrokeCentered(r, "Link Arrow", color, {10, 6}, {7, 1.2f}, -45);
    AddIconStrokeCentered(r, "Link Head A", color, {12, 4}, {5, 1.2f}, 0);
    AddIconStrokeCentered(r, "Link Head B", color, {12, 4}, {1.2f, 5}, 0);
}

void Prefs::AddSocialIcon(engine::Transform* parent, services::VirelSocialPlatform platform, Color color) {
    using services::VirelSocialPlatform;
    static constexpr const char* names[] = {"X", "LinkedIn", "Instagram", "YouTube", "TikTok", "Discord", "Bluesky"};
    const auto index = static_cast<std::size_t>(platform);
    const std::string kindName = index < std::size(names) ? names[index] : "Unknown";
    if (AddPreferencesIconSprite(parent, kindName + " Icon Asset",
                                 services::VirelExternalLinks::GetSocialIconResourceName(platform), {16, 16}, {8, 8},
                                 color))
        return;
    engine::Transform* r = &CreateRect(kindName + " Icon", parent, 16, 16, 8, 8)->transform();
    auto glyph = [&](const std::string& value, float size, Weight weight) {
        ui::Label* label = CreateText("Social Icon Text", r, value, size, color, ui::FontStyle::Normal, weight);
        Stretch(*label->rectTransform());
        label->alignment = ui::TextAlignment::Center;
        label->wordWrapping = false;
        label->overflowMode = ui::TextOverflow::Overflow;
    };
    switch (platform) {
        case VirelSocialPlatform::X:
            AddIconStrokeCentered(r, "X Stroke A", color, {8, 8}, {13, 1.35f}, 45);
            AddIconStrokeCentered(r, "X Stroke B", color, {8, 8}, {13, 1.35f}, -45);
            break;
        case VirelSocialPlatform::LinkedIn: glyph("in", 10, Weight::Bold); break;
        case VirelSocialPlatform::Instagram:
            AddOutlineRect(r, "Instagram Frame", {13, 13}, {1.5f, 1.5f}, color, 1.15f);
            AddCircleOutline(r, "Instagram Lens", {5.5f, 5.5f}, {5.25f, 5.25f}, color, 1);
            AddCircleImage(CreateRect("Instagram Dot", r, 2, 2, 11.5f, 3)->gameObject(), color, false);
            break;
        case VirelSocialPlatform::YouTube:
            AddOutlineRect(r, "YouTube Frame", {15, 10}, {0.5f, 3}, color, 1.1f);
            glyph("\xE2\x96\xB6", 8, Weight::Medium);
            break;
        case VirelSocialPlatform::TikTok: glyph("\xE2\x99\xAA", 13, Weight::Bold); break;
        case VirelSocialPlatform::Discord:
        case VirelSocialPlatform::Bluesky:
            glyph(services::VirelExternalLinks::GetSocialFallbackText(platform), 11, Weight::Bold);
            break;
    }
}

}  // namespace virel::desktop
