/*
 * Builds a heading over a clipped vertical scroll view, sizes it to the space the page leaves, and
 * fills it with copies of a row template. Build has to run first, since the other methods return
 * without effect while the references it sets are empty. Layout then places the frame and ShowRows
 * fills the column, in either order, and the tree stays hidden until SetShown(true). Rows are
 * pooled by position, so row i is rewritten for whatever entry i holds at each ShowRows call.
 */
#include "desktop/setup/DesktopDetectedDeviceList.h"

#include <algorithm>

#include "platform/engine/Clone.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/style/TypeScale.h"
#include "platform/ui/text/RichText.h"

namespace virel::desktop {

using engine::GameObject;
using ui::RectTransform;

namespace {

constexpr float kHeadingHeight = 20;
constexpr float kRowHeight = 62;
// Floor for the whole block, heading and gap included; the next constant is the floor for the
// scrolling part alone.
constexpr float kMinimumListBlock = 208;
constexpr float kMinimumListHeight = 140;

void StretchToParent(RectTransform& rect) {
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 0.5f};
    rect.anchoredPosition = {0, 0};
    rect.sizeDelta = {0, 0};
}

// top is measured downwards from the parent's top edge, while the rect's y axis points up, hence
// the negated value: top 30 becomes y -30.
void SetTopLeft(RectTransform& rect, float left, float top, float width, float height) {
    rect.anchorMin = {0, 1};
    rect.anchorMax = {0, 1};
    rect.pivot = {0, 1};
    rect.anchoredPosition = {left, -top};
    rect.sizeDelta = {width, height};
}

RectTransform* Node(std::string name, engine::Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    return go->AddComponent<RectTransform>();
}

}  // namespace

void DesktopDetectedDeviceList::Build(RectTransform& content, std::shared_ptr<ui::FontAsset> font,
                                      const std::string& heading, float rowGap, const Colors& colors) {
    // A second call with the same content keeps the existing list and its rows; the font, heading,
    // gap and colors passed then are ignored.
    if (root_ && root_->transform().parent() == &content.transform()) return;
    if (root_) engine::Destroy(&root_->gameObject());

    RectTransform* root = Node("Detected Devices", &content.transform());
    root_ = root;

    RectTransform* labelRect = Node("Detected Devices Label", &root->transform());
    auto* label = labelRect->gameObject().AddComponent<ui::TextLabel>();
    label->font = std::move(font);
    label->fontSize = ui::type::Body;
    label->alignment = ui::TextAlignment::Left;
    label->color = colors.heading;
    label->raycastTarget = false;
    label->overflowMode = ui::TextOverflow::Truncate;
    label->text = heading;
    heading_ = label;

    RectTransform* scrollRect = Node("Detected Devices Scroll View", &root->transform());
    auto* scroll = scrollRect->gameObject().AddComponent<ui::ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->movementType = ui::ScrollRect::MovementType::Clamped;
    scroll->scrollSensitivity = 24;
    scroll_ = scroll;

    RectTransform* viewport = Node("Viewport", &scrollRect->transform());
    auto* viewportImage = viewport->gameObject().AddComponent<ui::Image>();
    viewportImage->color = colors.viewport;
    // Takes pointer hits across the whole viewport, so scrolling also works over the gaps between
    // rows.
    viewportImage->raycastTarget = true;
    viewport->gameObject().AddComponent<ui::RectMask>();
    StretchToParent(*viewport);
    scroll->viewport = viewport;
    viewport_ = viewport;

    RectTransform* list = Node("Content", &viewport->transform());
    auto* group = list->gameObject().AddComponent<ui::VerticalLayoutGroup>();
    group->spacing = rowGap;
    group->childAlignment = ui::TextAnchor::UpperCenter;
    group->childControlWidth = true;
    // Rows keep the height ShowRows gives them and only their width follows the column. The fitter
    // below then sizes the column to its rows: three rows of 62 with a gap of 8 make 202.
    group->childControlHeight = false;
    group->childForceExpandWidth = true;
    group->childForceExpandHeight = false;
    auto* fitter = list->gameObject().AddComponent<ui::ContentSizeFitter>();
    fitter->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    // Pinned to the viewport's top edge with the pivot there too, so the column grows downwards as
    // rows are added.
    list->anchorMin = {0, 1};
    list->anchorMax = {1, 1};
    list->pivot = {0.5f, 1};
    list->anchoredPosition = {0, 0};
    list->sizeDelta = {0, 0};
    scroll->content = list;
    content_ = list;
    // EnsureRowCount counts this vector, so entries left from a replaced list would pass for rows
    // of the new one.
    rows_.clear();

    root->gameObject().SetActive(false);
}

void DesktopDetectedDeviceList::Layout(RectTransform& content, RectTransform* texts, const Metrics& metrics) {
    RectTransform* root = root_.Get();
    if (!root) return;
    // Pending layout is settled before any rect is read, and the texts are rebuilt next, because
    // their height decides where the list starts.
    ui::Canvas::ForceUpdateCanvases();
    float textsHeight = 0;
    if (texts) {
        ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*texts);
        textsHeight = texts->rect().height;
    }
    const float contentWidth = content.rect().width;
    const float contentHeight = content.rect().height;
    // The larger of the preferred width and the share of the content, but not wider than the
    // content: with 400 preferred and a ratio of 0.5, a content of 1000 gives 500 and one of 300
    // gives 300.
    const float width =
        std::min(std::max(metrics.preferredSize.x, metrics.widthRatio * contentWidth), contentWidth);
    const float available = contentHeight - textsHeight - metrics.topGap - metrics.bottomPadding;
    // With 430 available, 360 preferred and a header gap of 8, the block is 360 and the list 332.
    // With only 150 available the block is raised to 208 and the list gets 180, so it reaches past
    // the space left. A header gap of 60 would leave 128 there, which the last floor lifts to 140.
    const float clamped = available < kMinimumListBlock ? kMinimumListBlock : std::min(available, metrics.preferredSize.y);
    const float listHeight = std::max(clamped - kHeadingHeight - metrics.headerGap, kMinimumListHeight);
    SetTopLeft(*root, 0, textsHeight + metrics.topGap, width, metrics.headerGap + kHeadingHeight + listHeight);
    if (heading_) SetTopLeft(*RectTransform::Of(heading_->gameObject()), 0, 0, width, kHeadingHeight);
    if (scroll_)
        SetTopLeft(*RectTransform::Of(scroll_->gameObject()), 0, metrics.headerGap + kHeadingHeight, width, listHeight);
}

// Grows and shrinks at the end only, so the rows that remain keep their index.
void DesktopDetectedDeviceList::EnsureRowCount(int count, views::MobileDetectedDeviceRowView* rowTemplate) {
    if (!rowTemplate || !content_) return;
    while (static_cast<int>(rows_.size()) < count) {
        GameObject* copy = engine::Instantiate(&rowTemplate->gameObject(), &content_->transform());
        // The pool may stay shorter than count after a failed copy, which is why ShowRows bounds
        // its loop by both sizes.
        if (!copy) return;
        copy->SetName("Container Desktop Detected Device");
        rows_.push_back(copy->GetComponent<views::MobileDetectedDeviceRowView>());
    }
    while (static_cast<int>(rows_.size()) > count) {
        if (auto* row = rows_.back().Get()) engine::Destroy(&row->gameObject());
        rows_.pop_back();
    }
}

void DesktopDetectedDeviceList::ShowRows(const std::string& heading, const std::vector<RowState>& rows,
                                         views::MobileDetectedDeviceRowView* rowTemplate, const engine::Object& owner,
                                         const std::function<void(int)>& onSelect, bool reveal) {
    if (!content_) return;
    const int count = static_cast<int>(rows.size());
    if (ui::Label* label = heading_.Get()) label->text = heading;
    EnsureRowCount(count, rowTemplate);
    for (int i = 0; i < static_cast<int>(rows_.size()) && i < count; ++i) {
        views::MobileDetectedDeviceRowView* row = rows_[i].Get();
        if (!row) continue;
        const RowState& state = rows[i];
        row->gameObject().SetActive(true);
        row->ResolveBindings();
        // Escaped so that markup characters in a device's name are shown as text instead of
        // styling the label.
        if (ui::Label* name = row->DeviceNameText()) name->text = ui::EscapeRichText(state.name);
        // Both buttons report the same index. Should they be one and the same button, the second
        // pass replaces the first listener and a press still calls onSelect once.
        for (ui::Button* button : {row->EnsurePrimaryActionButton(), row->ConnectButton()}) {
            if (!button) continue;
            // The row is reused for another device: only this device's press stays.
            button->onClick.RemoveAll();
            // The listener holds its own copy of onSelect, and i refers to the rows of this call,
            // so the caller must keep that order until the next ShowRows.
            button->onClick.Add(owner, [onSelect, i] { onSelect(i); });
        }
        row->SetActionInteractable(state.pressable);
        row->SetStatusVisual(state.connecting, state.paired, state.enabled);
        auto* element = row->gameObject().GetComponent<ui::LayoutElement>();
        if (!element) element = row->gameObject().AddComponent<ui::LayoutElement>();
        // The same height goes into sizeDelta below: the group does not control heights, so the
        // rect's own size has to agree with the layout element.
        element->preferredHeightValue = element->minHeightValue = kRowHeight;
        element->flexibleWidthValue = 1;
        RectTransform& rect = *RectTransform::Of(row->gameObject());
        rect.anchorMin = {0, 1};
        rect.anchorMax = {1, 1};
        rect.pivot = {0.5f, 1};
        rect.sizeDelta = {0, kRowHeight};
    }
    // The scroll position is a fraction of the column's height, so the new rows must be laid out
    // before it is set; 0 is the bottom, where the last row lies.
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*content_);
    if (reveal && scroll_) scroll_->SetVerticalNormalizedPosition(0);
}

void DesktopDetectedDeviceList::SetShown(bool shown) {
    if (root_ && root_->gameObject().activeSelf() != shown) root_->gameObject().SetActive(shown);
}

}  // namespace virel::desktop
