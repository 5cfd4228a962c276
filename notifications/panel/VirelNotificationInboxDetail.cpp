// The detail view of the inbox panel: it covers the sheet with the item's title, meta line and
// body, a Back button and, for an item with a deep link, the button that follows it.
#include "notifications/panel/NotificationViewKit.h"
#include "notifications/panel/VirelNotificationInboxOverlay.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/style/TypeScale.h"
#include "platform/ui/text/RichText.h"

namespace virel::notifications {

namespace text = engine::text;
using Overlay = VirelNotificationInboxOverlay;

namespace {

// A wrapping text block for the scrolling column. The column gives it its place and height, so no
// rect is set here.
ui::RichTextLabel* DetailText(ui::RectTransform& content, const char* name, std::string value, float size,
                              engine::Color color, int weight) {
    ui::RectTransform* node = kit::Node(name, &content);
    ui::RichTextLabel* label = kit::Text(*node, std::move(value), size, color, weight, ui::TextAlignment::TopLeft, true);
    // Replaces the ellipsis that kit::Text sets, since long text should scroll here and not be
    // cut.
    label->overflowMode = ui::TextOverflow::Overflow;
    label->maxVisibleLines = 0;
    return label;
}

}  // namespace

// The tap that can follow a recognised swipe on a phone is dropped until the suppression time has
// passed; the moment of the limit itself still counts as suppressed. The desktop layout ignores
// that time.
void Overlay::HandleItemActivated(const VirelNotificationInboxItem& item) {
    if (mobileLayout_ && engine::Time::UnscaledNow() <= suppressMobileRowTapUntilUnscaledTime) return;
    ShowDetails(item);
}

void Overlay::ShowDetails(const VirelNotificationInboxItem& item) {
    if (!panelRect_) return;
    // Removes the view of an earlier item first, so at most one detail view is tracked and
    // detailRoot_ does not lose an old one.
    HideDetails();
    detailItem_ = item;
    BuildDetailView(item);
    MarkRead(item.Id);
}

// Safe to call with nothing open: the item is reset and the root is simply absent.
void Overlay::HideDetails() {
    detailItem_.reset();
    if (ui::RectTransform* root = detailRoot_.Get()) {
        // Hidden at once, so the view neither shows nor takes input while its destruction is
        // pending.
        root->gameObject().SetActive(false);
        engine::Destroy(&root->gameObject());
    }
    detailRoot_.Reset();
}

void Overlay::BuildDetailView(const VirelNotificationInboxItem& item) {
    ui::RectTransform* root = kit::Node("Notification Details", panelRect_.Get());
    kit::Fill(*root);
    // The panel has a vertical layout group; without this the detail view would be laid out as one
    // more row below the list and not over it.
    kit::Element(*root)->ignore = true;
    root->transform().SetAsLastSibling();
    // A raycast target, so presses on empty parts of the view do not reach the rows it covers.
    ui::RoundedImage* face = kit::Rounded(*root, PanelColor, MobileSheetCornerRadius, true);
    face->outlineWidth = 1;
    face->outlineColor = MobilePanelBorderColor;
    detailRoot_ = root;

    ui::RectTransform* header = kit::Node("Details Header", root);
    header->anchorMin = {0, 1};
    header->anchorMax = {1, 1};
    header->pivot = {0.5f, 1};
    header->anchoredPosition = {0, 0};
    header->sizeDelta = {0, 56};
    ui::RectTransform* back = kit::Node("Back Button", header);
    kit::PlaceTopLeft(*back, 12, 10, 68, 36);
    ui::Button* backButton = kit::PlainButton(*back, kit::Rounded(*back, MobileAccentSoftColor, 8, true));
    backButton->onClick.Add(*this, [this] { HideDetails(); });
    ui::RectTransform* backLabel = kit::Node("Label", back);
    kit::Fill(*backLabel);
    kit::Text(*backLabel, "Back", ui::type::Detail, MobileAccentColor, 500, ui::TextAlignment::Center, false);
    ui::RectTransform* title = kit::Node("Header Title", header);
    kit::PlaceTopLeft(*title, 92, 13, 216, 30);
    kit::Text(*title, "Notification", ui::type::Body, PrimaryTextColor, 500, ui::TextAlignment::Left, false);

    ui::RectTransform* divider = kit::Node("Header Divider", root);
    divider->anchorMin = {0, 1};
    divider->anchorMax = {1, 1};
    divider->pivot = {0.5f, 1};
    // The divider fills the header's last unit, from 55 to 56 below the top.
    divider->anchoredPosition = {0, -55};
    divider->sizeDelta = {0, 1};
    kit::Plain(*divider, BorderColor, false);

    const bool linked = !text::IsBlank(item.DeepLink);
    ui::RectTransform* scroll = kit::Node("Details Scroll View", root);
    // The top inset of 64 is the 56 of the header plus a gap of 8. With a link the bottom leaves
    // room for the button: 12 below it, 44 for its mobile height and again 8 above.
    kit::Fill(*scroll, 16, 16, 64, linked ? 64 : 16);
    kit::Plain(*scroll, PanelColor, true);
    const kit::ScrollColumn list = kit::MakeScrollColumn(*scroll, PanelColor);
    ui::RectTransform* content = list.content;
    list.column->padding = {0, 0, 8, 16};
    list.column->spacing = 10;

    DetailText(*content, "Title", ui::EscapeRichText(item.Title), 19, PrimaryTextColor, 600);
    DetailText(*content, "Meta", ui::EscapeRichText(BuildItemMeta(item)), ui::type::Detail, MutedTextColor, 400);
    // A linked item's body is shown as written; one without a link keeps its markup.
    DetailText(*content, "Body", linked ? ui::EscapeRichText(item.Body) : item.Body, ui::type::Body, SecondaryTextColor,
               400);

    if (linked) {
        ui::RectTransform* open = kit::Node("Open Related Page Button", root);
        open->anchorMin = {0, 0};
        open->anchorMax = {1, 0};
        open->pivot = {0.5f, 0};
        open->anchoredPosition = {0, 12};
        // The anchors span the full width, so -32 leaves 16 on each side, in line with the scroll
        // view.
        open->sizeDelta = {-32, mobileLayout_ ? 44.0f : 40.0f};
        ui::Button* openButton = kit::PlainButton(*open, kit::Rounded(*open, MobileAccentColor, 8, true));
        // The item is captured by value, so the button keeps working after the inbox list changes
        // or detailItem_ is reset.
        openButton->onClick.Add(*this, [this, item] { HandleItemLinkActivated(item); });
        ui::RectTransform* label = kit::Node("Label", open);
        kit::Fill(*label);
        kit::Text(*label, ui::EscapeRichText(ResolveDetailActionLabel(item)),
                  mobileLayout_ ? ui::type::Body : ui::type::Compact, engine::Color::white, 600,
                  ui::TextAlignment::Center, false);
    }

    // The content's height has to be known before the scroll position can be set; otherwise the
    // position would be worked out from the unlaid-out size.
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    // 1 is the top of the content, 0 the bottom.
    list.scrollRect->SetVerticalNormalizedPosition(1);
}

}  // namespace virel::notifications
