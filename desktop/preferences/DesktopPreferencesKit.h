/*
 * Declares the toolbox that builds the page's objects in layers. CreateRect places an empty
 * rectangle by top-left coordinates, primitives add images, text or a button to it, and composites
 * such as CreateCard, CreateSmallButton and CreateTabButton join these. Builders hand back raw
 * pointers to components that belong to the scene, not to the caller. Work that depends on the
 * loaded fonts needs an instance, while recolouring and placement are static. State changes go
 * through a second set of calls, StyleButton, ApplyNoticeTone and ApplyTabVisual, which repaint
 * widgets already built.
 */
#pragma once
// The Preferences page's widget kit: palette, named sizes, fonts and typography, the placement and
// widget primitives, and the icons. It keeps no state but the page's font settings, so every
// section draws alike; the page is built from it and so offers all of it under its own name.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/style/DesktopButtonStyle.h"
#include "platform/engine/Object.h"
#include "platform/engine/Values.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"
#include "services/links/VirelExternalLinks.h"

namespace virel::desktop {

// The numbers are plain labels, not font weights on a 100 to 900 scale. A new value needs a case
// in both font switches: without one ResolveRuntimeTypographyFont uses the Regular chain, and
// ApplyAppPreferencesTypography leaves the label unchanged.
enum class DesktopTypographyWeight : int { Regular = 0, Medium = 1, SemiBold = 2, Bold = 3 };

// How a status banner is coloured: green with a check only for a check that said so, red for a
// failure, plain otherwise.
enum class DesktopPreferencesNoticeTone { Neutral, Success, Failure };

// Copying a kit shares its fonts, as they are held by shared_ptr, but each copy has its own
// typography switch.
class DesktopPreferencesKit {
public:
    // There is no None here, so a zero or value-initialised kind means Bell; a row without an icon
    // has to be expressed in another way.
    enum class AppPreferenceIconKind : int {
        Bell = 0, Package = 1, Sparkles = 2, Megaphone = 3, Globe = 4, Share = 5, Document = 6, Analytics = 7, Crash = 8,
        Info = 9
    };
    enum class InfoRowIconKind : int {
        DeviceName = 0, Model = 1, SerialNumber = 2, FirmwareVersion = 3, Manufactured = 4, LastConnected = 5, Regulatory = 6
    };
    // None is 0, so a value-initialised kind asks for no icon. LedChoiceIconKind follows the same
    // rule, while in ActionRowIconKind 0 is already a real icon, Restart.
    enum class ToggleRowIconKind : int { None = 0, Bluetooth = 1, AutoReconnect = 2 };
    enum class ActionRowIconKind : int { Restart = 0, Pair = 1, Reset = 2 };
    enum class LedChoiceIconKind : int { None = 0, Off = 1, Dim = 2, On = 3 };
    using NoticeTone = DesktopPreferencesNoticeTone;

    // --- Palette ---
    static const engine::Color DesktopPreferencesRootBackground, PageBackground, TextPrimary, TextSecondary,
        BorderColor, SelectedColor, AccentColor, SuccessColor, GameLinkSuccessColor, GameLinkOfflineColor,
        WarningColor, DangerColor, DangerSurface, MutedSurface, ActionRowSurface, ActionRowBorder,
        ActionRowDangerColor, ActionRowDangerSurface, ActionRowDangerBorder, SwitchOffColor, HeaderIconSurface,
        HeaderIconStroke, InfoIconColor;

    // --- Named constants ---
    static constexpr float DesignedWidth = 1176, DesignedHeight = 828;
    // Cards, section headers, dividers and scroll content all take this width at x 0, which keeps
    // their left and right edges in line. Changing it moves all of them together.
    static constexpr float ContentWidth = 760;
    // Passed to CreateNoticeCard as the height, it puts the status dot's top edge at (74 - 10) / 2
    // = 32.
    static constexpr float AppPreferencesStatusNoticeHeight = 74;
    // Given to each ScrollRect that CreateScrollViewport makes, so those lists scroll at one
    // speed.
    static constexpr float DesktopPreferencesScrollSensitivity = 48;
    // An 18 knob centred in a track 22 high leaves 2 above and below. With the same 2 at the ends,
    // its left edge can go from 2 to 20, a travel of 18.
    static constexpr float RowSwitchTrackWidth = 40, RowSwitchTrackHeight = 22, RowSwitchKnobSize = 18;
    // Ends in a slash, so a resource name can follow directly. The views in this group point at
    // literals and stay valid for the whole run.
    static constexpr std::string_view PreferencesIconResourcePrefix = "DesktopPreferencesIcons/";
    // The escapes spell one character of two UTF-8 bytes, so size() is 4 for three characters on
    // screen, and the encoding of the source file does not matter.
    static constexpr std::string_view StatusSeparator = " \xC2\xB7 ";
    static constexpr std::string_view PairNewDeviceDefaultDetails = "Connect to a different Virel";
    static constexpr std::string_view CalibrationWarningDefaultDetails =
        "For best Calibration results, ensure that your Virel is within your line of smell, or pointed towards your "
        "nose.";

    // --- Fonts (by asset name; a missing one is skipped) ---
    bool applyFigmaTypographyToRuntimeText = true;
    // The fonts load as each kit is constructed. A label takes its font when typography is applied
    // to it, so replacing one of these later, or turning the switch above off, does not change
    // labels already made.
    std::shared_ptr<ui::FontAsset> figmaInterRegularFont = ui::FontAsset::Load("Inter-Regular");
    std::shared_ptr<ui::FontAsset> figmaInterMediumFont = ui::FontAsset::Load("Inter-Medium");
    std::shared_ptr<ui::FontAsset> figmaInterSemiBoldFont = ui::FontAsset::Load("Inter-SemiBold");
    std::shared_ptr<ui::FontAsset> figmaInterBoldFont = ui::FontAsset::Load("Inter-Bold");
    // Montserrat comes in two weights only, which is why its Regular and Bold requests are
    // answered partly by Inter.
    std::shared_ptr<ui::FontAsset> figmaMontserratMediumFont = ui::FontAsset::Load("Montserrat-Medium");
    std::shared_ptr<ui::FontAsset> figmaMontserratSemiBoldFont = ui::FontAsset::Load("Montserrat-SemiBold");

    // --- Icons (DesktopPreferencesIcons.cpp; their drawn forms are DesktopPreferencesIconTable.h) ---
    // Resource name to its sprite, or to none for a name that ships no sprite; filled by the loader.
    using IconSpriteCache = std::map<std::string, std::shared_ptr<ui::Sprite>, std::less<>>;
    // Returned as a const reference, so callers can look names up but not add them. The
    // std::less<> comparator allows a lookup by string_view without building a string first.
    static const IconSpriteCache& PreferencesIconSpriteCache();
    static std::shared_ptr<ui::Sprite> LoadPreferencesIconSprite(std::string_view resourceName);
    static ui::Image* AddPreferencesIconSprite(engine::Transform* parent, std::string name,
                                               std::string_view resourceName, engine::Vector2 size,
                                               engine::Vector2 position, engine::Color color);
    static ui::Image* AddPreferencesIconSpriteCentered(engine::Transform* parent, std::string name,
                                                       std::string_view resourceName, engine::Vector2 size,
                                                       engine::Vector2 center, engine::Color color);
    static ui::Image* AddIconStroke(engine::Transform* parent, std::string name, engine::Color color,
                                    engine::Vector2 position, engine::Vector2 size);
    static ui::Image* AddIconStrokeCentered(engine::Transform* parent, std::string name, engine::Color color,
                                            engine::Vector2 center, engine::Vector2 size, float angle);
    static ui::RoundedImage* AddCircleOutline(engine::Transform* parent, std::string name, engine::Vector2 size,
                                              engine::Vector2 position, engine::Color color, float outlineWidth);
    static ui::RoundedImage* AddOutlineRect(engine::Transform* parent, std::string name, engine::Vector2 size,
                                            engine::Vector2 position, engine::Color color, float outlineWidth);
    static void AddSegmentedCircleOutline(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                                          engine::Vector2 position, engine::Color color, float thickness,
                                          int segmentCount);
    static ui::RectTransform* CreateCheckCircleIcon(engine::Transform* parent, std::string name,
                                                    engine::Vector2 position, engine::Color color);
    static void AddRefreshIcon(engine::Transform* parent, engine::Color color);
    static void AddFirmwareHistoryCheckIcon(engine::Transform* parent, engine::Vector2 position, engine::Color color);
    static void AddChevronDownIcon(engine::Transform* parent, engine::Vector2 position, engine::Color color, bool up);
    static std::string GetAppPreferenceIconResourceName(AppPreferenceIconKind kind);
    static void AddWarningInfoIcon(engine::Transform* parent, engine::Color color, engine::Vector2 position);
    static void AddAppPreferenceIcon(engine::Transform* parent, AppPreferenceIconKind kind, engine::Vector2 position,
                                     engine::Color color);
    // Not static, unlike the icon functions around it, so drawing a social icon needs a kit
    // instance.
    void AddSocialIcon(engine::Transform* parent, services::VirelSocialPlatform platform, engine::Color color);
    // A social icon's text, centred over the whole icon root on one line.
    ui::Label* AddSocialIconText(engine::Transform* root, const std::string& text, float size,
                                 DesktopTypographyWeight weight, engine::Color color);
    static void AddExternalLinkIcon(engine::Transform* parent, engine::Vector2 position, engine::Color color);
    static ui::RectTransform* CreateSpinnerIcon(engine::Transform* parent, std::string name, engine::Vector2 position,
                                                engine::Color color);

    // --- Device Settings icons and drawn glyphs (DesktopPreferencesDeviceIcons.cpp) ---
    static std::vector<engine::Ref<ui::Graphic>> CreateTabIcon(engine::Transform* parent, bool deviceTab);
    static void CreateHeaderCogIcon(engine::Transform* tile);
    // The list has the type that SetImageColors and SetImagesActive take, so the caller can keep
    // it and later recolour or hide the icon's parts together.
    static std::vector<engine::Ref<ui::Graphic>> AddConnectionActionIcon(engine::Transform* parent, engine::Color color);
    static std::vector<engine::Ref<ui::Graphic>> AddBridgeStatusIcon(engine::Transform* parent);
    static void AddToggleRowIcon(engine::Transform* row, ToggleRowIconKind kind);
    static std::string GetInfoIconResourceName(InfoRowIconKind kind);
    static void AddInfoIcon(engine::Transform* row, InfoRowIconKind kind);
    static void AddInlineChevronRightIcon(engine::Transform* parent, engine::Color color, engine::Vector2 position);
    static void AddCalibrationHeaderIcon(engine::Transform* card);
    static void AddCalibrationButtonIcon(engine::Transform* parent, engine::Color color);
    static void AddCalibrationLevelIcon(engine::Transform* parent, int level, engine::Vector2 position);
    static std::string GetActionIconResourceName(ActionRowIconKind kind);
    static void AddActionIcon(engine::Transform* row, ActionRowIconKind kind, engine::Color color);
    static void AddExpandMoreIcon(engine::Transform* row, engine::Color color);
    static engine::GameObject* CreateSwitchCheckmark(engine::Transform* parent, float size, engine::Color color);
    static engine::GameObject* CreateCheckboxCheckmark(engine::Transform* parent, float size, engine::Color color);
    static std::string GetLedChoiceIconResourceName(LedChoiceIconKind kind);
    static std::vector<engine::Ref<ui::Graphic>> AddLedChoiceIcon(engine::Transform* button, LedChoiceIconKind kind,
                                                                 engine::Color color);
    static void AddSleepMoonIcon(engine::Transform* parent, std::string name, engine::Vector2 position,
                                 engine::Color color, engine::Color cutoutColor);
    static std::vector<engine::Ref<ui::Graphic>> AddSleepClockIcon(engine::Transform* parent, std::string name,
                                                                  engine::Vector2 position, engine::Color color);
    static void AddCalibrationCheckIcon(engine::Transform* parent, engine::Color color, engine::Vector2 position);
    static void CreateDropdownArrowIcon(engine::Transform* parent);

    // --- Placement, primitives and typography (DesktopPreferencesKit.cpp) ---
    static ui::RectTransform* CreateRect(std::string name, engine::Transform* parent, float width, float height,
                                         float x, float y);
    // Pass y as a positive distance down from the parent's top edge; the sign is turned inside.
    // Anchors and pivot are overwritten as well as position and size.
    static void SetTopLeft(ui::RectTransform& rect, float width, float height, float x, float y);
    // The coordinates are those of the middle, still measured from the parent's top-left corner
    // and not from its centre.
    static void SetCenteredTopLeft(ui::RectTransform& rect, float width, float height, float centerX, float centerY);
    static void Stretch(ui::RectTransform& rect);
    // A null target is ignored, so sections can refresh labels they have not built.
    static void SetText(ui::Label* target, const std::string& value);
    // A null list and empty entries are skipped, so the call is valid before the icons exist.
    static void SetImageColors(const std::vector<engine::Ref<ui::Graphic>>* images, engine::Color color);
    static void SetImagesActive(const std::vector<engine::Ref<ui::Graphic>>* images, bool active);
    // The children leave the tree at once but are destroyed later, so childCount is 0 on return
    // while the old objects still exist. Drop raw pointers to them when calling this.
    static void ClearChildren(engine::Transform& parent);
    // Adds a component to an existing object and leaves its rectangle alone, so size and place are
    // set separately. Pass false for raycastTarget on decoration, or it can take presses meant for
    // a button beneath it.
    static ui::RoundedImage* AddRoundedRectImage(engine::GameObject& target, engine::Color color, float radius,
                                                 bool raycastTarget);
    static ui::RoundedImage* AddCircleImage(engine::GameObject& target, engine::Color color, bool raycastTarget);
    // Expects one of the notice accents; anything else yields white and not an error.
    static engine::Color GetNoticeSurfaceColor(engine::Color accent);
    static bool ColorsApproximatelyMatch(engine::Color a, engine::Color b);
    // The banner's surface and status dot in the tone's colours.
    static void ApplyNoticeTone(ui::Image* surface, ui::Graphic* dot, NoticeTone tone);
    ui::Label* CreateText(std::string name, engine::Transform* parent, const std::string& text, float size,
                          engine::Color color, ui::FontStyle style, DesktopTypographyWeight weight);
    // Takes no x or width: a card always starts at the parent's left edge and is ContentWidth
    // wide.
    ui::RectTransform* CreateCard(engine::Transform* parent, std::string name, float y, float height);
    // Returns the y at which the next element can continue, 61 below the y passed in, so sections
    // can be stacked by feeding the result forward.
    float AddSectionHeader(engine::Transform* parent, float y, const std::string& title, const std::string& subtitle);
    ui::RectTransform* CreateNoticeCard(engine::Transform* parent, std::string name, float y, float height,
                                        engine::Color accent);
    using ButtonRole = DesktopButtonStyle::Role;
    // A button of the app's button set; its label is "Button Label".
    ui::Button* CreateSmallButton(engine::Transform* parent, std::string name, const std::string& label, float x,
                                  float y, float width, float height, ButtonRole role);
    // Restyles a button of the set after its role or interactable state changed, its icons included.
    static void StyleButton(ui::Button* button, ButtonRole role);
    // A button over the whole rectangle, hit through a clear image that takes the touches.
    static ui::Button* AddClearButton(ui::RectTransform& rect, ui::Selectable::Transition transition);
    // Overwrites all three reference arguments: iconImages is replaced and not added to, so use a
    // separate list for each tab. Keep them, since ApplyTabVisual needs the same three to show a
    // change of selection.
    ui::Button* CreateTabButton(engine::Transform* parent, std::string name, const std::string& label,
                                bool deviceTab, float x, float width, engine::Ref<ui::Label>& labelText,
                                engine::Ref<ui::Image>& underline,
                                std::vector<engine::Ref<ui::Graphic>>& iconImages);
    // Returns the masked viewport, not the scroll root above it, and hands the content rectangle
    // back through the last argument. Rows belong under the content; to move or hide the whole
    // list, go to the viewport's parent.
    ui::RectTransform* CreateScrollViewport(std::string name, engine::Transform* parent, float width, float height,
                                            float x, float y, engine::Ref<ui::RectTransform>& content);
    // May return an empty pointer when no font of the chain is loaded.
    std::shared_ptr<ui::FontAsset> ResolveRuntimeTypographyFont(ui::FontStyle style,
                                                                DesktopTypographyWeight weight) const;
    // Does nothing when the typography switch is off, the label is null or no font is found; the
    // label then keeps its former font and style. The other two label methods below follow the
    // same rule.
    void ApplyRuntimeTypography(ui::Label* label, ui::FontStyle style, DesktopTypographyWeight weight) const;
    void ApplySectionHeaderTypography(ui::Label* label) const;
    // Prefers Montserrat for Medium and above, where ApplyRuntimeTypography stays within Inter.
    // CreateText has already applied the Inter choice, so call this afterwards; the last call
    // wins.
    void ApplyAppPreferencesTypography(ui::Label* label, DesktopTypographyWeight weight) const;
    // Safe to repeat: it sets colours, font and underline from the selected flag alone. Each of
    // the three widgets may be null and is then skipped.
    void ApplyTabVisual(ui::Label* text, ui::Image* underline, const std::vector<engine::Ref<ui::Graphic>>* iconImages,
                        bool selected) const;
};

}  // namespace virel::desktop
