#pragma once
// One row of the cassette gauge panel: a channel's scent picture, name and remaining share as a bar
// and a number. Desktop rows draw a slider with a fill image; mobile rows an indicator image beside
// a coloured percent text. Parts are found by name fragments under the row.
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/Label.h"

namespace virel::views {

class ScentGaugeStatusItem final : public engine::Component {
    VIREL_COMPONENT("ScentGaugeStatusItem")
    VIREL_CLONEABLE(ScentGaugeStatusItem)
public:
    // A desktop row of this name is its own empty-state overlay.
    static constexpr std::string_view DesktopEmptyOverlayName = "Content Scent Gauge Status";

    engine::Ref<ui::Image> scentGraphic;
    engine::Ref<ui::Label> scentNameText;
    engine::Ref<ui::Label> percentText;
    engine::Ref<ui::Slider> percentSlider;
    engine::Ref<ui::Image> percentFillImage;
    engine::Ref<ui::Image> percentIndicatorImage;
    engine::Ref<ui::Image> emptyStateOverlayImage;
    bool autoWireOnValidate = true;

    // Finds the unset parts; a part already set stays.
    void ResolveBindings();
    void SetScentName(const std::string& name);
    void SetGraphic(std::shared_ptr<ui::Sprite> picture);
    void SetPercent(int percent);
    void SetPercent01(float value);
    void SetFillColor(engine::Color color);
    void SetEmptyStateVisible(bool visible);
    void SetData(const std::string& name, int percent, std::shared_ptr<ui::Sprite> picture);

protected:
    void OnCloned(const engine::CloneMap& map) override;
    void Awake() override;

private:
    void Show(float value01, int shownPercent);
};

}  // namespace virel::views
