/*
 * Declares a panel component that keeps its look in public fields with defaults and its built
 * controls in private references. Input comes in through public handlers that take a channel or a
 * slider value, while the protected engine callbacks follow the component's life from waking to
 * each late update. Intensity and tile lists are private state, which other code reads through the
 * small getters.
 */
#pragma once
// A self-building panel with one square tile per cartridge channel (the channel's colour, number
// and scent name), a global intensity slider in a footer and an exit button. A tap plays the
// channel's odor asset at the global intensity.
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Values.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/Geometry.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

class ScentChannelGridUI final : public engine::Component {
    VIREL_COMPONENT("Virel.ScentChannelGridUI")
public:
    int columns = 4;
    engine::Vector2 spacing{8, 8};
    float spacingMultiplier = 5;
    ui::RectOffset padding{12, 12, 12, 12};
    int extraTopPadding = 36;
    bool autoCreateEventSystem = true;
    engine::Color defaultLabelColor{1, 1, 1, 1};
    int indexLabelFontSize = 16;
    int nameFontSize = 36;
    float nameFontScale = 1;
    float channelNameHeight = 48;
    float channelNameHeightScale = 1;
    // The fourth number is alpha, so the default outline is white at 60 percent opacity.
    engine::Color outlineColor{1, 1, 1, 0.6f};
    engine::Vector2 outlineDistance{2, -2};
    engine::Ref<engine::GameObject> globalIntensitySliderTemplate;
    float footerHeight = 120;
    float footerPosY = 800;
    std::string globalLabelText = "Global Intensity";
    bool addExitButton = true;
    std::string exitButtonText = "Exit";
    engine::Vector2 exitButtonSize{160, 64};
    engine::Vector2 exitButtonOffset{20, 20};
    engine::Ref<engine::GameObject> exitTarget;
    engine::Event<int> OnScentButtonPressed;

    void OnButtonClicked(int channel);
    void OnGlobalSliderChanged(float value);
    void HandleChannelColorChanged(int channel, engine::Color color);
    // The name comes first and the channel second, the reverse of the colour handler above; a
    // listener that forwards both kinds of message must not mix the two orders.
    void HandleScentNameReceived(const std::string& name, int channel);
    void RecalculateCellSize();
    // Static, so the result can depend only on the background passed in and not on the state of a
    // panel.
    static engine::Color GetContrastingTextColor(engine::Color background);

    float globalIntensity01() const { return globalIntensity01_; }
    // Counts the tile buttons, so it is 0 until the first tile has been added.
    int TileCount() const { return static_cast<int>(tileButtons_.size()); }
    ui::Label* NameLabel(int i) const;
    ui::Image* TileImage(int i) const;
    // A raw pointer taken from the reference, so check it for null: the slider does not exist
    // before the footer is built.
    ui::Slider* FooterSlider() const { return slider_.Get(); }
    ui::Button* ExitButton() const { return exitButton_.Get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void InitializeOnShow();
    void EnsureEventSystem();
    void EnsureGridLayout();
    void ApplyGridSettings();
    void EnsureFooter();
    void EnsureExitButton();
    void BuildTiles();
    void CreateTile(int i);
    void ApplyAllFromChannelData();
    void ApplyColor(int i, engine::Color color);
    std::string DisplayName(int i) const;
    int FooterPad() const;

    engine::Ref<ui::RectTransform> rect_;
    engine::Ref<ui::GridLayoutGroup> grid_;
    engine::Ref<ui::RectTransform> footer_;
    engine::Ref<ui::Slider> slider_;
    engine::Ref<ui::Button> exitButton_;
    float globalIntensity01_ = 1;
    std::vector<engine::Ref<ui::Button>> tileButtons_;
    std::vector<engine::Ref<ui::Image>> tileImages_;
    std::vector<engine::Ref<ui::Label>> indexLabels_, nameLabels_;
    bool builtUI_ = false;
    bool initializedThisEnable_ = false;
    engine::ListenerId colorListener_ = 0, nameListener_ = 0;
    // Negative start values stand apart from the size of a laid-out panel, so no real measurement
    // equals them.
    float lastWidth_ = -1, lastHeight_ = -1;
};

}  // namespace virel::admin
