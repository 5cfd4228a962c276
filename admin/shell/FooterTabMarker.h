#pragma once
// Marks the footer tab of the panel on show: its icon and label take the marked colour, the other
// tabs the muted one.
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

class AppManager;

class FooterTabMarker final : public engine::Component {
    VIREL_COMPONENT("Kyt.FooterTabMarker")
public:
    struct Tab {
        engine::Ref<engine::GameObject> panel;
        engine::Ref<ui::Image> icon;
        engine::Ref<ui::Label> label;
    };
    std::vector<Tab> tabs;
    engine::Ref<AppManager> app;
    engine::Color markedColor{0.4235f, 0.298f, 0.9608f, 1};
    engine::Color mutedColor{0.447f, 0.431f, 0.522f, 1};

    // The tab whose panel slid in last; none before the first slide.
    int MarkedTab() const;

protected:
    void Update() override;

private:
    int shown_ = -2;
};

}  // namespace virel::admin
