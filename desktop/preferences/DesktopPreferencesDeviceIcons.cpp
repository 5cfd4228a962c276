// The Device Settings icons and the small always-drawn glyphs (tab icons, switch and checkbox marks,
// chevrons, the drop-down arrow): a sprite from "DesktopPreferencesIcons/" when the app ships one,
// else their pieces from the icon table in the requested colour.
#include <algorithm>

#include "desktop/preferences/DesktopPreferencesIconTable.h"
#include "desktop/preferences/DesktopPreferencesKit.h"

namespace virel::desktop {

using engine::Color;
using engine::Vector2;
using Prefs = DesktopPreferencesKit;
using Images = std::vector<engine::Ref<ui::Graphic>>;

namespace {

// Takes channels in 0 to 255 and gives an opaque colour with channels in 0 to 1, so 242 becomes
// about 0.949.
constexpr Color Rgb(int r, int g, int b) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1); }

}  // namespace

// Returns the graphics that make up the icon: one sprite, or the drawn pieces. The device tab goes
// straight to its pieces and never asks for a sprite; the app tab draws only when the sprite
// lookup gives null.
Images Prefs::CreateTabIcon(engine::Transform* parent, bool deviceTab) {
    ui::RectTransform* root = CreateRect("Tab Icon", parent, 16, 16, 16, 14);
    if (deviceTab) return DrawIconPieces(&root->transform(), icon_table::DeviceTab, TextSecondary);
    if (ui::Image* sprite = AddPreferencesIconSprite(&root->transform(), "App Preferences Tab Icon Asset",
                                                     "app_preferences_tab", {16, 16}, {0, 0}, TextSecondary))
        return {sprite};
    return DrawIconPieces(&root->transform(), icon_table::AppTab, TextSecondary);
}

// The pieces are drawn straight onto the tile with no rect of their own, so their table positions
// are relative to the tile.
void Prefs::CreateHeaderCogIcon(engine::Transform* tile) {
    DrawIconPieces(tile, icon_table::HeaderCog, HeaderIconStroke);
}

Images Prefs::AddConnectionActionIcon(engine::Transform* parent, Color color) {
    return AddIconSpriteOrPieces(parent,
                                 {"disconnect_bluetooth", "Connection Action Icon", {}, {12, 12}, {12, 8}, color},
                                 icon_table::ConnectionAction);
}

Images Prefs::AddBridgeStatusIcon(engine::Transform* parent) {
    // No drawn form: without its sprite the badge shows only its text.
    if (ui::Image* sprite = AddPreferencesIconSprite(parent, "Bridge Status Badge Icon", "game_link_live_raster",
                                                     {11, 11}, {10, 6.5f}, Color::white))
        return {sprite};
    // Callers must accept an empty list here, since this icon has no pieces to fall back on.
    return {};
}

// None leaves the row untouched. Any kind other than None and Bluetooth gets the auto-reconnect
// icon, so a new kind needs its own branch here.
void Prefs::AddToggleRowIcon(engine::Transform* row, ToggleRowIconKind kind) {
    if (kind == ToggleRowIconKind::None) return;
    const bool bluetooth = kind == ToggleRowIconKind::Bluetooth;
    // The explicit IconPieceList on one branch gives the conditional its type, and the other table
    // converts to it.
    AddIconSpriteOrPieces(
        row, {bluetooth ? "bluetooth" : "auto_reconnect", "Toggle Icon", {}, {24, 24}, {0, 16}, InfoIconColor},
        bluetooth ? IconPieceList(icon_table::Bluetooth) : icon_table::AutoReconnect);
}

// The switch has no default, so a compiler that checks enum switches can point out a kind that was
// added without a name.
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
    // Reached only by a value that matches no case; the empty name then goes into the icon spec as
    // it is.
    return {};
}

// The kind picks both the sprite name and the drawn pieces, so a new kind needs an entry in
// GetInfoIconResourceName and in the InfoIcons table.
void Prefs::AddInfoIcon(engine::Transform* row, InfoRowIconKind kind) {
    AddIconSpriteOrPieces(row, {GetInfoIconResourceName(kind), "Info Icon", {}, {24, 24}, {17, 12}, InfoIconColor},
                          PiecesOf(icon_table::InfoIcons, kind));
}

void Prefs::AddInlineChevronRightIcon(engine::Transform* parent, Color color, Vector2 position) {
    DrawIconPieces(&CreateRect("Button Icon", parent, 14, 14, position.x, position.y)->transform(),
                   icon_table::InlineChevronRight, color);
}

void Prefs::AddCalibrationHeaderIcon(engine::Transform* card) {
    // Used twice, as the tile's fill and as the second colour of the drawn gauge. One constant
    // keeps the two equal.
    const Color tileSurface = Rgb(242, 243, 247);
    ui::RectTransform* tile = CreateRect("Calibration Header Icon Tile", card, 36, 36, 20, 18);
    AddRoundedRectImage(tile->gameObject(), tileSurface, 4, false);
    // An 18 box at offset 9 sits in the middle of the 36 tile: 9 + 18 + 9 = 36.
    ui::RectTransform* inner = CreateRect("Calibration Header Icon", &tile->transform(), 18, 18, 9, 9);
    if (AddPreferencesIconSprite(&inner->transform(), "Calibration Header Icon Asset", "calibration_gauge", {18, 18},
                                 {0, 0}, InfoIconColor))
        return;
    DrawIconPieces(&inner->transform(), icon_table::CalibrationGauge, InfoIconColor, tileSurface);
}

void Prefs::AddCalibrationButtonIcon(engine::Transform* parent, Color color) {
    AddIconSpriteOrPieces(parent, {"calibration_action", "Calibrate Button Icon", {}, {12, 12}, {12, 8}, color},
                          icon_table::CalibrationAction);
}

// Draws four slanted bars, filled from the left up to the level and outlined after that. Level 2
// gives two filled bars and two outlined ones.
void Prefs::AddCalibrationLevelIcon(engine::Transform* parent, int level, Vector2 position) {
    ui::RectTransform* root = CreateRect("Calibration Level Icon", parent, 42, 16, position.x, position.y);
    // Keeps the count in 1 to 4: level 0 or below still fills one bar, and level 7 fills all four.
    const int filled = std::max(1, std::min(level, 4));
    for (int i = 0; i < 4; ++i) {
        ui::RectTransform* bar =
            CreateRect("Calibration Level Bar " + std::to_string(i + 1), &root->transform(), 6, 16, 0, 0);
        // Replaces the 0, 0 position from CreateRect with one given by the bar's centre. The
        // centres are 3, 13, 23 and 33, so before the tilt the 6 wide bars cover 0 to 6, 10 to 16,
        // 20 to 26 and 30 to 36 of the 42 wide root.
        SetCenteredTopLeft(*bar, 6, 16, 3 + 10.0f * static_cast<float>(i), 8);
        // Positive angles turn counter-clockwise, so -10 leans the top of the bar to the right.
        bar->transform().localRotation = engine::Quaternion::Euler(0, 0, -10);
        const bool on = i < filled;
        ui::RoundedImage* image = AddRoundedRectImage(bar->gameObject(), on ? AccentColor : Color(1, 1, 1, 0), 3, false);
        // An unfilled bar has a fully transparent fill, so without this outline it would not be
        // seen.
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

// Works like AddInfoIcon, but the caller picks the colour. A new kind needs a sprite name and an
// entry in ActionIcons.
void Prefs::AddActionIcon(engine::Transform* row, ActionRowIconKind kind, Color color) {
    AddIconSpriteOrPieces(row, {GetActionIconResourceName(kind), "Action Icon", {}, {24, 24}, {17, 22}, color},
                          PiecesOf(icon_table::ActionIcons, kind));
}

void Prefs::AddExpandMoreIcon(engine::Transform* row, Color color) {
    // Points right like the inline chevron: the down chevron turned a quarter counter-clockwise in place.
    if (ui::Image* sprite =
            AddPreferencesIconSpriteCentered(row, "Expand More Icon", "chevron_down", {18, 18}, {734, 34}, color)) {
        // The turn applies to the sprite only; the drawn pieces below are used without a rotation.
        sprite->rectTransform()->transform().localRotation = engine::Quaternion::Euler(0, 0, 90);
        return;
    }
    // This rect is placed by its corner and the sprite by its centre. 725 + 9 = 734 and 25 + 9 =
    // 34, so both forms cover the same spot; move them together.
    DrawIconPieces(&CreateRect("Expand More Icon", row, 18, 18, 725, 25)->transform(), icon_table::ExpandMore, color);
}

// The marks scale with their box, so their pieces are worked out from its size.
engine::GameObject* Prefs::CreateSwitchCheckmark(engine::Transform* parent, float size, Color color) {
    using icon_pieces::L;
    ui::RectTransform* root = CreateRect("Toggle Checkmark", parent, size, size, 0, 0);
    // The stroke thickness is a tenth of the box but at least 1.5: a 20 box gives 2, while a 12
    // box would give 1.2 and is raised to 1.5. The minimum takes over below size 15.
    const float h = std::max(1.5f, 0.1f * size);
    const IconPiece strokes[] = {L(0.28f * size, h, 0.39f * size, 0.58f * size, -45),
                                 L(0.48f * size, h, 0.58f * size, 0.48f * size, 45)};
    DrawIconPieces(&root->transform(), strokes, color);
    // The mark starts hidden, so the caller has to keep the returned object and activate it when
    // the switch is on.
    root->gameObject().SetActive(false);
    return &root->gameObject();
}

engine::GameObject* Prefs::CreateCheckboxCheckmark(engine::Transform* parent, float size, Color color) {
    using icon_pieces::Rounded;
    ui::RectTransform* root = CreateRect("Checkbox Checkmark", parent, size, size, 0, 0);
    // Thicker than the switch mark: 0.14 of the box and at least 1.75. A 20 box gives 2.8; below
    // size 12.5 the minimum applies.
    const float h = std::max(1.75f, 0.14f * size);
    const IconPiece strokes[] = {Rounded(0.4f * size, h, 0.38f * size, 0.57f * size, -45).Named("Checkmark Stroke"),
                                 Rounded(0.7f * size, h, 0.64f * size, 0.45f * size, 45).Named("Checkmark Stroke")};
    DrawIconPieces(&root->transform(), strokes, color);
    // Hidden at first, like the switch mark; the caller shows it through the returned object.
    root->gameObject().SetActive(false);
    return &root->gameObject();
}

std::string Prefs::GetLedChoiceIconResourceName(LedChoiceIconKind kind) {
    switch (kind) {
        case LedChoiceIconKind::Off: return "led_off";
        case LedChoiceIconKind::Dim: return "led_dim";
        case LedChoiceIconKind::On: return "led_on";
        // None has no sprite name and falls through to the empty string below. Naming it keeps the
        // switch complete without a default.
        case LedChoiceIconKind::None: break;
    }
    return {};
}

Images Prefs::AddLedChoiceIcon(engine::Transform* button, LedChoiceIconKind kind, Color color) {
    // The icon's x is worked out once from the button's current width, so the button needs its
    // size before this call and a later resize does not move the icon. A width of 100 gives 50 -
    // 20.5 = 29.5.
    const float buttonWidth = ui::RectTransform::Of(button->gameObject())->sizeDelta.x;
    return AddIconSpriteOrPieces(
        button,
        {GetLedChoiceIconResourceName(kind), "LED Choice Icon", {}, {14, 14}, {buttonWidth / 2 - 20.5f, 12}, color},
        PiecesOf(icon_table::LedChoiceIcons, kind));
}

void Prefs::AddSleepMoonIcon(engine::Transform* parent, std::string name, Vector2 position, Color color,
                             Color cutoutColor) {
    // The only icon spec here that sets a cutout colour; the others leave that member at its
    // default.
    AddIconSpriteOrPieces(parent, {"sleep_timer", std::move(name), {}, {20, 20}, position, color, cutoutColor},
                          icon_table::SleepMoon);
}

Images Prefs::AddSleepClockIcon(engine::Transform* parent, std::string name, Vector2 position, Color color) {
    return AddIconSpriteOrPieces(parent, {"sleep_timeout", std::move(name), {}, {16, 16}, position, color},
                                 icon_table::SleepClock);
}

void Prefs::AddCalibrationCheckIcon(engine::Transform* parent, Color color, Vector2 position) {
    AddIconSpriteOrPieces(parent,
                          {"calibration_status_success", "Calibration Status Icon", {}, {20, 20}, position, color},
                          icon_table::CalibrationCheck);
}

// Always drawn from its pieces, in a 24 box set 4 in from the parent's left and top.
void Prefs::CreateDropdownArrowIcon(engine::Transform* parent) {
    DrawIconPieces(&CreateRect("Dropdown Arrow Icon", parent, 24, 24, 4, 4)->transform(), icon_table::DropdownArrow,
                   TextPrimary);
}

}  // namespace virel::desktop
