#pragma once
// The frame the onboarding pages built in code share: the page root, its main content column with
// the step bar, text blocks, cards, the device picture and the bottom buttons. Sizes are canvas
// reference units of the 375 x 812 layout. Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "mobile/pages/MobileUiKit.h"

namespace virel::ui {
class Button;
class RectTransform;
class RichTextLabel;
class Sprite;
}  // namespace virel::ui

namespace virel::mobile {

class MobileOnboardingFrame {
public:
    // The fill width of the step bar for step k of 8 (343·k/8 rounded up).
    static float StepWidth(int step);

    static void NormalizeRectTransform(ui::RectTransform* rect, engine::Vector2 size);
    static void ConfigureVerticalLayout(ui::RectTransform* rect, float spacing, int left, int right, int top, int bottom,
                                        bool forceExpandWidth);
    static void ConfigureHorizontalLayout(ui::RectTransform* rect, float spacing, int left, int right, int top, int bottom);
    static void AddPreferredHeight(ui::RectTransform* rect, float height);
    static void AddPreferredSize(ui::RectTransform* rect, float width, float height);

    // None without a parent; the root starts inactive and blocks touches to what lies behind it.
    static ui::RectTransform* CreateOnboardingPageRoot(std::string name, ui::RectTransform* parent,
                                                       engine::Vector2 pageSize, engine::Color background);
    static ui::RectTransform* CreateOnboardingMainContent(ui::RectTransform* root, float top, float bottom);
    static ui::RectTransform* BuildOnboardingProgressBar(ui::RectTransform* parent, float fillWidth, engine::Color fill,
                                                         engine::Color track);
    static ui::RectTransform* CreateBottomButtonGroup(ui::RectTransform* root, float height);
    static ui::RectTransform* CreateBottomButtonStack(ui::RectTransform* root, float height);
    static ui::RectTransform* AddOnboardingScrim(ui::RectTransform* root, engine::Color scrim);

    static ui::RectTransform* BuildOnboardingTextBlock(const MobileTypographySettings& s, ui::RectTransform* parent,
                                                       std::string_view title, std::string_view body, float titleHeight,
                                                       float bodyHeight);
    static ui::RichTextLabel* BuildOnboardingParagraph(const MobileTypographySettings& s, ui::RectTransform* parent,
                                                       std::string name, std::string_view text,
                                                       MobileTypographyWeight weight, float fontSize, float lineSpacing);
    static ui::RectTransform* BuildOnboardingErrorCard(const MobileTypographySettings& s, ui::RectTransform* parent,
                                                       std::string_view title, std::string_view body, float height);
    // The 252-high card with the backdrop and the device picture (a flat tint without a sprite).
    static ui::RectTransform* BuildOnboardingDeviceImage(ui::RectTransform* parent, std::string name,
                                                         engine::Vector2 deviceSize, std::shared_ptr<ui::Sprite> sprite,
                                                         std::string pictureName = "img - Visual Device");
    // The 343 x 195 dialog over a scrim, with its text and a row of buttons.
    static ui::RectTransform* CreateOnboardingDialog(ui::RectTransform* root, std::string name);
    static void BuildDialogText(const MobileTypographySettings& s, ui::RectTransform* parent, std::string_view title,
                                std::string_view body);
    static ui::RectTransform* CreateDialogButtonRow(ui::RectTransform* parent);
};

}  // namespace virel::mobile
