#pragma once
// The Connecting page's list of detected devices, built in code as the last child of the page's
// primary content: a heading over a scrolling column of reused rows, one per device found.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Values.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "views/widgets/MobileDetectedDeviceRowView.h"

namespace virel::desktop {

class DesktopDetectedDeviceList {
public:
    struct Colors {
        engine::Color heading, viewport;
    };
    // Where the list goes and how far it may grow.
    struct Metrics {
        engine::Vector2 preferredSize;
        float widthRatio = 1, topGap = 0, bottomPadding = 0, headerGap = 0;
    };
    // One row's look: the text shown and what the row's press and status say.
    struct RowState {
        std::string name;
        bool pressable = false, connecting = false, paired = false, enabled = true;
    };

    // Builds the list under content unless it is already there (a list under another content is
    // replaced); it is left hidden.
    void Build(ui::RectTransform& content, std::shared_ptr<ui::FontAsset> font, const std::string& heading,
               float rowGap, const Colors& colors);
    // Places the list below the page's texts within content.
    void Layout(ui::RectTransform& content, ui::RectTransform* texts, const Metrics& metrics);
    // One row per entry of rows, copied from rowTemplate as needed; a row's press calls onSelect
    // with its index. reveal scrolls to the newest row.
    void ShowRows(const std::string& heading, const std::vector<RowState>& rows,
                  views::MobileDetectedDeviceRowView* rowTemplate, const engine::Object& owner,
                  const std::function<void(int)>& onSelect, bool reveal);
    void SetShown(bool shown);

    bool Built() const { return static_cast<bool>(root_); }
    ui::RectTransform* Root() const { return root_.Get(); }
    ui::Label* Heading() const { return heading_.Get(); }
    const std::vector<engine::Ref<views::MobileDetectedDeviceRowView>>& Rows() const { return rows_; }

private:
    void EnsureRowCount(int count, views::MobileDetectedDeviceRowView* rowTemplate);

    engine::Ref<ui::RectTransform> root_, content_, viewport_;
    engine::Ref<ui::Label> heading_;
    engine::Ref<ui::ScrollRect> scroll_;
    std::vector<engine::Ref<views::MobileDetectedDeviceRowView>> rows_;
};

}  // namespace virel::desktop
