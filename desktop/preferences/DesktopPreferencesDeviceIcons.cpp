// The Device Settings icons and the small always-drawn glyphs (tab icons, switch and checkbox marks,
// chevrons, the drop-down arrow): a sprite from "DesktopPreferencesIcons/" when the app ships one,
// else drawn from strokes, dots and outlines in the requested colour.
#include <algorithm>
#include <cmath>
#include <optional>

#include "desktop/preferences/DesktopPreferencesKit.h"

namespace virel::desktop {

using engine::Color;
using engine::Vector2;
using Prefs = DesktopPreferencesKit;
using Images = std::vector<engine::Ref<ui::Graphic>>;

namespace {

// A small pen over one icon root: every piece is drawn in the pen's colour and collected, so
// list-returning icons hand back what they drew.
struct Pen {
    engine::Transform* root;
    Color color;
    Images drawn;

    ui::Graphic* Keep(ui::Graphic* g) {
        drawn.emplace_back(g);
        return g;
    }
    // S: placed by its top-left corner.
    ui::Image* S(float w, float h, float x, float y) {
        ui::Image* image = Prefs::AddIconStroke(root, "Stroke", color, {x, y}, {w, h});
        Keep(image);
        return image;
    }
    // L: placed by its centre and turned about it.
    ui::Image* L(float w, float h, float x, float y, float angle = 0) {
        ui::Image* image = Prefs::AddIconStrokeCentered(root, "Stroke", color, {x, y}, {w, h}, angle);
        Keep(image);
        return image;
    }
    ui::RoundedImage* D(float d, float x, float y, std::string name = "Dot") {
        ui::RoundedImage* image =
            Prefs::AddCircleImage(Prefs::CreateRect(std::move(name), root, d, d, x, y)->gameObject(), color, false);
        Keep(image);
        return image;
    }
    ui::RoundedImage* O(float w, float h, float x, float y, float t) {
        ui::RoundedImage* image = Prefs::AddCircleOutline(root, "Ring", {w, h}, {x, y}, color, t);
        Keep(image);
        return image;
    }
    ui::RoundedImage* R(float w, float h, float x, float y, float t) {
        ui::RoundedImage* image = Prefs::AddOutlineRect(root, "Frame", {w, h}, {x, y}, color, t);
        Keep(image);
        return image;
    }
};

constexpr Color Rgb(int r, int g, int b) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1); }

// Rects are placed by their top-left corner, which is also their pivot.
void TurnAboutTopLeft(ui::RectTransform& rect, float degrees) {
    rect.transform().localRotation = engine::Quaternion::Euler(0, 0, degrees);
}

// The sprite-or-vector rule: the sprite when it ships, else an empty root of the icon's size for the pen.
std::optional<Pen> SpriteOrRoot(engine::Transform* parent, const std::string& assetName, const std::string& rootName,
                                std::string_view resourceName, Vector2 size, Vector2 position, Color color,
                                Images* images) {
    if (ui::Image* sprite = Prefs::AddPreferencesIconSprite(parent, assetName, resourceName, size, position, color)) {
        if (images) images->emplace_back(sprite);
        return std::nullopt;
    }
    return Pen{&Prefs::CreateRect(rootName, parent, size.x, size.y, position.x, position.y)->transform(), color, {}};
}

}  // namespace

Images Prefs::CreateTabIcon(engine::Transform* parent, bool deviceTab) {
    Images images;
    if (!deviceTab) {
        ui::RectTransform* root = CreateRect("Tab Icon", parent, 16, 16, 16, 14);
        if (ui::Image* sprite = AddPreferencesIconSprite(&root->transform(), "App Preferences Tab Icon Asset",
                                                         "app_preferences_tab", {16, 16}, {0, 0}, TextSecondary))
            return {sprite};
        Pen pen{&root->transform(), TextSecondary, {}};
        for (float y : {4.0f, 8.0f, 12.0f}) pen.S(13, 1.5f, 1.5f, y);
        pen.D(3, 5, 3.25f, "Knob");
        pen.D(3, 10, 7.25f, "Knob");
        pen.D(3, 7, 11.25f, "Knob");
        return pen.drawn;
    }
    Pen pen{&CreateRect("Tab Icon", parent, 16, 16, 16, 14)->transform(), TextSecondary, {}};
    pen.S(12, 1.5f, 2, 4);
    pen.S(12, 1.5f, 2, 11);
    pen.S(1.5f, 8.5f, 2, 4);
    pen.S(1.5f, 8.5f, 12.5f, 4);
    pen.S(6, 1.5f, 5, 7.25f);
    return pen.drawn;
}

void Prefs::CreateHeaderCogIcon(engine::Transform* tile) {
    Pen pen{tile, HeaderIconStroke, {}};
    pen.S(2, 4, 19, 10);
    pen.S(2, 4, 19, 26);
    pen.S(4, 2, 10, 19);
    pen.S(4, 2, 26, 19);
    const struct { float x, y, angle; } diagonals[] = {{13, 13, -45}, {25, 13, 45}, {13, 25, 45}, {25, 25, -45}};
    for (const auto& d : diagonals) TurnAboutTopLeft(*pen.S(2, 4, d.x, d.y)->rectTransform(), d.angle);
    pen.O(14, 14, 13, 13, 1.5f);
    pen.D(4, 18, 18);
}

Images Prefs::AddConnectionActionIcon(engine::Transform* parent, Color color) {
    Images images;
    auto pen = SpriteOrRoot(parent, "Connection Action Icon", "Connection Action Icon", "disconnect_bluetooth", {12, 12},
                            {12, 8}, color, &images);
    if (!pen) return images;
    pen->S(5, 1.2f, 4, 5);
    pen->S(3, 1.2f, 8, 7);
    pen->S(1.2f, 3, 3, 2);
    pen->S(1.2f, 3, 6, 2);
    pen->L(1.2f, 12, 6, 6, -45);
    return pen->drawn;
}

Images Prefs::AddBridgeStatusIcon(engine::Transform* parent) {
    // No drawn form: without its sprite the badge shows only its text.
    if (ui::Image* sprite = AddPreferencesIconSprite(parent, "Bridge Status Badge Icon", "game_link_live_raster",
                                                     {11, 11}, {10, 6.5f}, Color::white))
        return {sprite};
    return {};
}

void Prefs::AddToggleRowIcon(engine::Transform* row, ToggleRowIconKind kind) {
    if (kind == ToggleRowIconKind::None) return;
    const bool bluetooth = kind == ToggleRowIconKind::Bluetooth;
    auto pen = SpriteOrRoot(row, "Toggle Icon", "Toggle Icon", bluetooth ? "bluetooth" : "auto_reconnect", {24, 24},
                            {0, 16}, InfoIconColor, nullptr);
    if (!pen) return;
    if (bluetooth) {
        pen->L(1.5f, 17, 10.5f, 12);
        pen->L(1.5f, 8, 13, 8.5f, -45);
        pen->L(1.5f, 8, 13, 15.5f, 45);
        pen->L(1.5f, 7, 8, 9.5f, 45);
        pen->L(1.5f, 7, 8, 14.5f, -45);
        return;
    }
    pen->S(9, 1.5f, 7, 6);
    pen->S(1.5f, 8, 15, 6);
    pen->S(9, 1.5f, 8, 16);
    pen->S(1.5f, 8, 7, 10);
    for (float angle : {-45.0f, 45.0f}) {
        pen->L(1.5f, 5, 16.5f, 6.5f, angle);
        pen->L(1.5f, 5, 6.5f, 16.5f, angle);
    }
}

std::string Prefs::GetInfoIconResourceName(InfoRowIconKind kind) {
    switch (kind) {
        case InfoRowIconKind::DeviceName: return "device_name";
        case InfoRowIconKind::Model: return "device_model";
        case InfoRowIconKind::SerialNumber: return "device_serial";
        case InfoRowIconKind::FirmwareVersion: return "firmware_version";
        case InfoRowIconKind::Manufactured: return "manufactured";
        case InfoRowIconKind::LastConnected: return "last_connected";
        case InfoRowIconKind::Regulatory: return "regulatory";
    }
    return {};
}

void Prefs::AddInfoIcon(engine::Transform* row, InfoRowIconKind kind) {
    auto pen = SpriteOrRoot(row, "Info Icon", "Info Icon", GetInfoIconResourceName(kind), {24, 24}, {17, 12},
                            InfoIconColor, nullptr);
    if (!pen) return;
    switch (kind) {
        case InfoRowIconKind::DeviceName:
            pen->L(2, 16, 12, 12, -135);
            pen->L(2, 5, 17, 17, -135);
            break;
        case InfoRowIconKind::Model:
            pen->R(14, 14, 5, 5, 1.5f);
            pen->S(6, 6, 9, 9);
            for (float y : {7.0f, 12.0f, 17.0f}) {
                pen->S(3, 1.5f, 2.5f, y);
                pen->S(3, 1.5f, 18.5f, y);
            }
            break;
        case InfoRowIconKind::SerialNumber:
            pen->L(1.5f, 16, 8, 12, 10);
            pen->L(1.5f, 16, 15, 12, 10);
            pen->S(16, 1.5f, 4, 8);
            pen->S(16, 1.5f, 4, 15);
            break;
        case InfoRowIconKind::FirmwareVersion:
            pen->L(2, 10, 12, 7, 30);
            pen->S(7, 2, 9, 11);
            pen->L(2, 10, 12, 17, 30);
            break;
        case InfoRowIconKind::Manufactured:
            pen->R(16, 16, 4, 5, 1.5f);
            pen->S(16, 1.5f, 4, 9);
            pen->S(1.5f, 4, 8, 3);
            pen->S(1.5f, 4, 15, 3);
            break;
        case InfoRowIconKind::LastConnected:
            pen->O(18, 18, 3, 3, 1.5f);
            pen->S(1.5f, 6, 11, 7);
            pen->L(1.5f, 7, 14, 14, -45);
            break;
        case InfoRowIconKind::Regulatory:
            pen->O(18, 18, 3, 3, 1.5f);
            pen->D(3, 10.5f, 7);
            pen->S(2, 7, 11, 11);
            break;
    }
}

// The upper stroke leans left and the lower right so the chevron points right, after its row's action.
void Prefs::AddInlineChevronRightIcon(engine::Transform* parent, Color color, Vector2 position) {
    Pen pen{&CreateRect("Button Icon", parent, 14, 14, position.x, position.y)->transform(), color, {}};
    pen.L(1.2f, 5, 7, 5, 45);
    pen.L(1.2f, 5, 7, 9, -45);
}

void Prefs::AddCalibrationHeaderIcon(engine::Transform* card) {
    ui::RectTransform* tile = CreateRect("Calibration Header Icon Tile", card, 36, 36, 20, 18);
    AddRoundedRectImage(tile->gameObject(), Rgb(242, 243, 247), 4, false);
    ui::RectTransform* inner = CreateRect("Calibration Header Icon", &tile->transform(), 18, 18, 9, 9);
    if (AddPreferencesIconSprite(&inner->transform(), "Calibration Header Icon Asset", "calibration_gauge", {18, 18},
                                 {0, 0}, InfoIconColor))
        return;
    Pen pen{&inner->transform(), InfoIconColor, {}};
    pen.O(14, 14, 2, 2, 1.3f);
    AddIconStroke(&inner->transform(), "Gauge Cover", Rgb(242, 243, 247), {0, 9}, {18, 9});
    pen.L(1.3f, 7, 9, 9, -45);
}

void Prefs::AddCalibrationButtonIcon(engine::Transform* parent, Color color) {
    auto pen = SpriteOrRoot(parent, "Calibrate Button Icon", "Calibrate Button Icon", "calibration_action", {12, 12},
                            {12, 8}, color, nullptr);
    if (!pen) return;
    pen->S(2, 4, 5, 1);
    pen->S(5, 1.2f, 3.5f, 1);
    pen->L(1.2f, 8, 4.5f, 7, 22);
    pen->L(1.2f, 8, 7.5f, 7, -22);
    pen->S(6, 1.2f, 3, 10);
}

void Prefs::AddCalibrationLevelIcon(engine::Transform* parent, int level, Vector2 position) {
    ui::RectTransform* root = CreateRect("Calibration Level Icon", parent, 42, 16, position.x, position.y);
    const int filled = std::max(1, std::min(level, 4));
    for (int i = 0; i < 4; ++i) {
        ui::RectTransform* bar =
            CreateRect("Calibration Level Bar " + std::to_string(i + 1), &root->transform(), 6, 16, 0, 0);
        SetCenteredTopLeft(*bar, 6, 16, 3 + 10.0f * static_cast<float>(i), 8);
        bar->transform().localRotation = engine::Quaternion::Euler(0, 0, -10);
        const bool on = i < filled;
        ui::RoundedImage* image = AddRoundedRectImage(bar->gameObject(), on ? AccentColor : Color(1, 1, 1, 0), 3, false);
        if (!on) {
            image->outlineWidth = 1;
            image->outlineColor = AccentColor;
        }
    }
}

std::string Prefs::GetActionIconResourceName(ActionRowIconKind kind) {
    switch (kind) {
        case ActionRowIconKind::Restart: return "restart_device";
        case ActionRowIconKind::Pair: return "pair_new_device";
        case ActionRowIconKind::Reset: return "factory_reset";
    }
    return {};
}

void Prefs::AddActionIcon(engine::Transform* row, ActionRowIconKind kind, Color color) {
    auto pen = SpriteOrRoot(row, "Action Icon", "Action Icon", GetActionIconResourceName(kind), {24, 24}, {17, 22},
                            color, nullptr);
    if (!pen) return;
    switch (kind) {
        case ActionRowIconKind::Restart:
            pen->S(10, 2, 7, 6);
            pen->S(2, 9, 16, 6);
            pen->S(10, 2, 8, 15);
            pen->S(5, 2, 5, 16);
            pen->S(2, 5, 5, 13);
            break;
        case ActionRowIconKind::Pair:
            pen->S(12, 2, 6, 11);
            pen->S(2, 12, 11, 6);
            break;
        case ActionRowIconKind::Reset:
            pen->S(2, 11, 11, 5);
            pen->D(4, 10, 18);
            break;
    }
}

void Prefs::AddExpandMoreIcon(engine::Transform* row, Color color) {
    // Points right like the inline chevron: the down chevron turned a quarter counter-clockwise in place.
    if (ui::Image* sprite =
            AddPreferencesIconSpriteCentered(row, "Expand More Icon", "chevron_down", {18, 18}, {734, 34}, color)) {
        sprite->rectTransform()->transform().localRotation = engine::Quaternion::Euler(0, 0, 90);
        return;
    }
    Pen pen{&CreateRect("Expand More Icon", row, 18, 18, 725, 25)->transform(), color, {}};
    pen.L(1.5f, 7, 10.5f, 7.5f, 45);
    pen.L(1.5f, 7, 10.5f, 10.5f, -45);
}

engine::GameObject* Prefs::CreateSwitchCheckmark(engine::Transform* parent, float size, Color color) {
    ui::RectTransform* root = CreateRect("Toggle Checkmark", parent, size, size, 0, 0);
    Pen pen{&root->transform(), color, {}};
    const float h = std::max(1.5f, 0.1f * size);
    pen.L(0.28f * size, h, 0.39f * size, 0.58f * size, -45);
    pen.L(0.48f * size, h, 0.58f * size, 0.48f * size, 45);
    root->gameObject().SetActive(false);
    return &root->gameObject();
}

engine::GameObject* Prefs::CreateCheckboxCheckmark(engine::Transform* parent, float size, Color color) {
    ui::RectTransform* root = CreateRect("Checkbox Checkmark", parent, size, size, 0, 0);
    const float h = std::max(1.75f, 0.14f * size);
    const struct { float w, x, y, angle; } strokes[] = {{0.4f, 0.38f, 0.57f, -45}, {0.7f, 0.64f, 0.45f, 45}};
    for (const auto& s : strokes) {
        ui::RectTransform* rect = CreateRect("Checkmark Stroke", &root->transform(), s.w * size, h, 0, 0);
        SetCenteredTopLeft(*rect, s.w * size, h, s.x * size, s.y * size);
        rect->transform().localRotation = engine::Quaternion::Euler(0, 0, s.angle);
        AddRoundedRectImage(rect->gameObject(), color, h / 2, false);
    }
    root->gameObject().SetActive(false);
    return &root->gameObject();
}

std::string Prefs::GetLedChoiceIconResourceName(LedChoiceIconKind kind) {
    switch (kind) {
        case LedChoiceIconKind::Off: return "led_off";
        case LedChoiceIconKind::Dim: return "led_dim";
        case LedChoiceIconKind::On: return "led_on";
        case LedChoiceIconKind::None: break;
    }
    return {};
}

Images Prefs::AddLedChoiceIcon(engine::Transform* button, LedChoiceIconKind kind, Color color) {
    const float buttonWidth = ui::RectTransform::Of(button->gameObject())->sizeDelta.x;
    Images images;
    auto pen = SpriteOrRoot(button, "LED Choice Icon", "LED Choice Icon", GetLedChoiceIconResourceName(kind), {14, 14},
                            {buttonWidth / 2 - 20.5f, 12}, color, &images);
    if (!pen) return images;
    switch (kind) {
        case LedChoiceIconKind::Off:
            pen->S(4, 1.2f, 5, 11);
            pen->S(4, 1.2f, 5, 9);
            pen->O(8, 8, 3, 1, 1.2f);
            pen->L(1.2f, 14, 7, 7, -45);
            break;
        case LedChoiceIconKind::Dim:
            pen->O(8, 8, 3, 2, 1.2f);
            pen->S(4, 1.2f, 5, 11);
            pen->S(1.2f, 2, 6.4f, 0);
            pen->S(2, 1.2f, 0, 6.5f);
            pen->S(2, 1.2f, 12, 6.5f);
            break;
        case LedChoiceIconKind::On:
            pen->O(8, 8, 3, 2, 1.2f);
            pen->S(4, 1.2f, 5, 11);
            pen->D(4, 5, 4);
            break;
        case LedChoiceIconKind::None: break;
    }
    return pen->drawn;
}

void Prefs::AddSleepMoonIcon(engine::Transform* parent, std::string name, Vector2 position, Color color,
                             Color cutoutColor) {
    auto pen = SpriteOrRoot(parent, name, name, "sleep_timer", {20, 20}, position, color, nullptr);
    if (!pen) return;
    pen->D(14, 2, 3);
    pen->color = cutoutColor;
    pen->D(14, 7, 0, "Cutout");
}

Images Prefs::AddSleepClockIcon(engine::Transform* parent, std::string name, Vector2 position, Color color) {
    Images images;
    auto pen = SpriteOrRoot(parent, name, name, "sleep_timeout", {16, 16}, position, color, &images);
    if (!pen) return images;
    pen->O(12, 12, 2, 2, 1.2f);
    pen->S(1.2f, 4.3f, 7.4f, 4.6f);
    pen->S(4.2f, 1.2f, 7.4f, 8.1f);
    return pen->drawn;
}

void Prefs::AddCalibrationCheckIcon(engine::Transform* parent, Color color, Vector2 position) {
    auto pen = SpriteOrRoot(parent, "Calibration Status Icon", "Calibration Status Icon", "calibration_status_success",
                            {20, 20}, position, color, nullptr);
    if (!pen) return;
    AddSegmentedCircleOutline(pen->root, "Check Ring", {16, 16}, {2, 2}, color, 1.5f, 12);
    pen->L(1.5f, 5.5f, 8.5f, 11, -45);
    pen->L(1.5f, 8, 12.5f, 9.5f, 45);
}

void Prefs::CreateDropdownArrowIcon(engine::Transform* parent) {
    Pen pen{&CreateRect("Dropdown Arrow Icon", parent, 24, 24, 4, 4)->transform(), TextPrimary, {}};
    TurnAboutTopLeft(*pen.S(7, 2, 7.5f, 11.5f)->rectTransform(), -45);
    TurnAboutTopLeft(*pen.S(7, 2, 12.5f, 11.5f)->rectTransform(), 45);
}

}  // namespace virel::desktop
