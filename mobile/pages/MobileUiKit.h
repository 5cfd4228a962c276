#pragma once
// The run-time UI kit that the phone flow's pages built in code share: named UI nodes and their
// placement, shape images, labels with the app's typography, buttons, manual progress, and the two
// vector icons that draw themselves into the UI mesh. The kit keeps no state; what it builds
// belongs to the hierarchy it was attached to. Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/engine/Values.h"
#include "platform/ui/graphics/Graphic.h"
#include "platform/ui/text/Label.h"

namespace virel::ui {
class Button;
class Image;
class FontAsset;
class RectTransform;
class RoundedImage;
class Sprite;
}  // namespace virel::ui

namespace virel::mobile {

enum class MobileTypographyWeight { Regular = 0, Medium = 1, SemiBold = 2, Bold = 3 };

// The typography settings of the flow (its serialized fields).
struct MobileTypographySettings {
    bool applyFigmaTypographyToRuntimeText = true;
    bool optimizeMobileTextForRuntime = true;
    bool disableMobileTextKerning = true;
    bool clearMobileTextFontFeatures = true;
    bool replaceLegacyMontserratFontsWithInter = true;
    std::shared_ptr<ui::FontAsset> figmaInterRegularFont, figmaInterMediumFont, figmaInterSemiBoldFont,
        figmaInterBoldFont, figmaMontserratSemiBoldFont;

    // The app's own Inter and Montserrat assets.
    static MobileTypographySettings WithAppFonts();
};

class MobileUiKit {
public:
    // ---- nodes ----
    static ui::RectTransform* CreateUiRect(std::string name, ui::RectTransform* parent);
    static void StretchToFill(ui::RectTransform* rect);
    static void PositionTopLeft(ui::RectTransform* rect, float left, float top, float width, float height);

    // ---- images ----
    static ui::RoundedImage* AddRoundedRectImage(engine::GameObject& target, engine::Color color, float radius,
                                                 bool receivesTouches);
    static ui::RoundedImage* AddCircleImage(engine::GameObject& target, engine::Color color, bool receivesTouches);

    // ---- text ----
    static ui::RichTextLabel* CreateRuntimeText(const MobileTypographySettings& settings, std::string name,
                                                ui::RectTransform* parent, std::string_view text, float fontSize,
                                                ui::FontStyle style, MobileTypographyWeight weight, engine::Color colour);
    static void ApplyRuntimeTypography(const MobileTypographySettings& settings, ui::Label* label, ui::FontStyle style,
                                       MobileTypographyWeight weight);
    static std::shared_ptr<ui::FontAsset> ResolveRuntimeTypographyFont(const MobileTypographySettings& settings,
                                                                       ui::FontStyle style, MobileTypographyWeight weight);
    static bool ShouldUseFontAssetWeight(MobileTypographyWeight weight, ui::FontStyle style);
    static ui::FontStyle StripSyntheticBold(ui::FontStyle style) { return style & ~ui::FontStyle::Bold; }
    static void ApplyMobileTextPerformanceSettings(const MobileTypographySettings& settings, ui::Label* label);
    static void ApplyMobileTextPerformanceSettings(const MobileTypographySettings& settings, engine::Transform* root);
    static std::shared_ptr<ui::FontAsset> ResolveInterReplacementForLegacyFont(const MobileTypographySettings& settings,
                                                                               const std::shared_ptr<ui::FontAsset>& font);

    // ---- buttons and progress ----
    static ui::Button* CreateOnboardingButton(const MobileTypographySettings& settings, ui::RectTransform* parent,
                                              std::string name, std::string_view label, bool primary);
    // A 14 x 14 outlined square turned 45 degrees, without fill.
    static ui::RoundedImage* AddDiamondIcon(ui::RectTransform* parent, engine::Color colour);
    static void AddOutline(engine::GameObject& target, engine::Color colour, float size);
    // A centred rounded shape of that size at that anchored position.
    static ui::RoundedImage* CreateDeviceBackdropShape(ui::RectTransform* parent, std::string name,
                                                       engine::Vector2 size, engine::Vector2 position,
                                                       engine::Color colour);
    // The three shapes behind the device picture, the purple bar drawn last.
    static void BuildDeviceBackdrop(ui::RectTransform* parent);
    // The Montserrat SemiBold asset in the normal style, when typography is on and the asset is set.
    static void ApplyMontserratSemiBold(const MobileTypographySettings& settings, ui::Label* label);
    // Anchors and pivot at the parent's top centre, `top` below its top edge.
    static void PositionTopCenter(ui::RectTransform* rect, float width, float height, float top);
    // A 1-unit line along the parent's top edge.
    static ui::Image* AddDivider(ui::RectTransform* parent, std::string name);
    // The full-width Android dialog action of 46 units, topOffset below the parent's top, under a divider.
    static ui::Button* CreateDialogActionButton(const MobileTypographySettings& settings, ui::RectTransform* parent,
                                                std::string name, std::string_view label, float topOffset);
    // A stretched, almost invisible button that only catches taps.
    static ui::Button* CreateTransparentButton(ui::RectTransform* parent, std::string name);
    // Two 16 x 2 bars crossed at 45 degrees.
    static void BuildSimpleCloseIcon(ui::RectTransform* parent, engine::Color colour);
    // The Android-style 40-high outlined button; none (and no touches) when not interactable.
    static ui::Button* CreateMaterialPermissionButton(const MobileTypographySettings& settings,
                                                      ui::RectTransform* parent, std::string name,
                                                      std::string_view label, bool interactable);
    // White fill with an outline in colour, and the button's first label in colour.
    static void StyleOutlineButton(ui::Button* button, engine::Color colour);
    // A 20 x 20 icon right of the centred label; none without a usable sprite.
    static ui::Image* AddTrailingButtonIcon(ui::Button* button, const std::shared_ptr<ui::Sprite>& sprite,
                                            std::string iconName, float xOffset);
    // The drawn forward chevron used when no chevron sprite is available, placed like a trailing icon.
    static ui::Graphic* AddTrailingChevronIcon(ui::Button* button, std::string iconName, float xOffset);
    // Indeterminate bars: "Loading Bar" (12 high) with a sliding "Loading Fill", or the 40-high
    // column of the "Progress Bar" track and a "Text Progress" caption under it.
    static ui::RectTransform* BuildLoadingBar(ui::RectTransform* parent, float fillWidth);
    static ui::RectTransform* BuildLoadingBarWithHelper(const MobileTypographySettings& settings,
                                                        ui::RectTransform* parent, float fillWidth,
                                                        std::string_view helperText);
    struct ManualLoadingBar {
        ui::RectTransform* fill = nullptr;
        ui::RichTextLabel* caption = nullptr;
    };
    // The same column with an empty fill and no animation, for SetManualProgress.
    static ManualLoadingBar BuildManualLoadingBarWithHelper(const MobileTypographySettings& settings,
                                                            ui::RectTransform* parent, std::string_view helperText);
    static void AttachLoopingProgressBar(ui::RectTransform* bar);
    // The fill spans clamp(normalized, 0, 1) of its parent's width, whenever that width is set.
    static void SetManualProgress(ui::RectTransform* fill, ui::Label* caption, float normalized,
                                  std::string_view captionText);

    // ---- sprites ----
    static bool IsUsableSprite(const ui::Sprite* sprite);
};

enum class PhoneSettingIconKind { BluetoothOff = 0, LocationOff = 1 };

// Vector icons: each draws its glyph in the graphic's colour into its own mesh, scaled with the
// smaller side of its rectangle, and redraws whenever the toolkit rebuilds that mesh.
class PhoneSettingIconGraphic final : public ui::Graphic {
    VIREL_COMPONENT("PhoneSettingIconGraphic")
    VIREL_CLONEABLE(PhoneSettingIconGraphic)
public:
    // The Bluetooth or the location glyph, struck through.
    PhoneSettingIconKind Kind = PhoneSettingIconKind::BluetoothOff;
    void OnPopulateMesh(ui::VertexHelper& vh) override;
};

class BellIconGraphic final : public ui::Graphic {
    VIREL_COMPONENT("BellIconGraphic")
    VIREL_CLONEABLE(BellIconGraphic)
public:
    void OnPopulateMesh(ui::VertexHelper& vh) override;
};

class ChevronIconGraphic final : public ui::Graphic {
    VIREL_COMPONENT("ChevronIconGraphic")
    VIREL_CLONEABLE(ChevronIconGraphic)
public:
    void OnPopulateMesh(ui::VertexHelper& vh) override;
};

class MobileVectorIcons {
public:
    // Each adds its icon graphic, which takes no touches.
    static PhoneSettingIconGraphic* AddPhoneSettingIconGraphic(engine::GameObject& target, PhoneSettingIconKind kind);
    static BellIconGraphic* AddBellIconGraphic(engine::GameObject& target);
    static ChevronIconGraphic* AddChevronIconGraphic(engine::GameObject& target);

    static void PopulatePhoneSettingIcon(ui::VertexHelper& vh, const engine::Rect& rect, engine::Color color,
                                         PhoneSettingIconKind kind);
    static void PopulateBellIcon(ui::VertexHelper& vh, const engine::Rect& rect, engine::Color color);
    static void PopulateChevronIcon(ui::VertexHelper& vh, const engine::Rect& rect, engine::Color color);
    // Drawing primitives, in local space.
    static void AddLine(ui::VertexHelper& vh, engine::Vector2 start, engine::Vector2 end, float thickness,
                        engine::Color32 color);
    static void AddPolyline(ui::VertexHelper& vh, const std::vector<engine::Vector2>& points, float thickness,
                            engine::Color32 color);
    static void AddCircle(ui::VertexHelper& vh, engine::Vector2 centre, float radius, engine::Color32 color);
};

}  // namespace virel::mobile
