/*
 * Keeps a chosen index into a list of options, shows that option in a caption, and opens a pop-up
 * list to change it. Clicks and submit lead to Show, which activates the template, puts a clear
 * blocker button just beneath it and builds a row per option from the template's item. A row's
 * toggle calls SetValue and then Hide; the blocker, cancel and disabling the control go straight
 * to Hide, which destroys the rows and the blocker. Value changes run through Set, which clamps,
 * refreshes the caption and raises the event if asked.
 */
#include "platform/engine/Clone.h"
#include "platform/ui/controls/Dropdown.h"

#include <algorithm>

namespace virel::ui {

using engine::GameObject;

namespace {

constexpr int kListSortingOrder = 30000;

// A toggle named "Item" wins; failing that, the first toggle found is used. Null means the
// template has no toggle, and Show then gives up before it has changed anything.
Toggle* FindItem(RectTransform& templ) {
    for (Toggle* t : templ.gameObject().GetComponentsInChildren<Toggle>(true))
        if (t->gameObject().name() == "Item") return t;
    auto all = templ.gameObject().GetComponentsInChildren<Toggle>(true);
    return all.empty() ? nullptr : all.front();
}

// Reuses a canvas and raycaster that are already there, so opening the same template again adds no
// second pair.
void EnsureSortingLayer(GameObject& object, int order) {
    Canvas* c = object.GetComponent<Canvas>();
    if (!c) c = object.AddComponent<Canvas>();
    c->overrideSorting = true;
    c->sortingOrder = order;
    if (!object.GetComponent<GraphicRaycaster>()) object.AddComponent<GraphicRaycaster>();
}

}  // namespace

// The row and blocker references must be dropped, or Hide on the copy would destroy the list the
// original has open.
void Dropdown::OnCloned(const engine::CloneMap& map) {
    Selectable::OnCloned(map);
    map.Remap(templateRect);
    map.Remap(captionText);
    map.Remap(captionImage);
    map.Remap(itemText);
    rows_.clear();  // an open list belongs to the original
    blocker_.Reset();
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    RefreshShownValue();
}

void Dropdown::Start() {
    // A list opened before Start ran lives in the template, so hiding the template then would
    // close it from view while its rows still exist.
    if (templateRect && !IsExpanded()) templateRect->gameObject().SetActive(false);
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    // The blocker sits under the root canvas, not under this object, so it would stay on screen if
    // it were not removed here.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::Set(int v, bool notify) {
    // With three options, 7 becomes 2 and -1 becomes 0. The empty case is split off because clamp
    // needs an upper bound that is not below the lower one.
    v = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    // An unchanged index raises no event, but the caption is still redrawn because the option's
    // text or image may have been edited.
    if (v == value_) {
        RefreshShownValue();
        return;
    }
    value_ = v;
    RefreshShownValue();
    if (notify) onValueChanged.Raise(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // The options are public and can shrink without the index following, so an index outside them
    // shows an empty caption instead of reading past the end.
    const OptionData* shown = value_ >= 0 && value_ < static_cast<int>(options.size()) ? &options[value_] : nullptr;
    if (captionText) captionText->text = shown ? shown->text : "";
    if (captionImage) {
        captionImage->sprite = shown ? shown->image : nullptr;
        // Without a sprite the image is switched off, so no plain box is drawn in its place.
        captionImage->SetEnabled(captionImage->sprite != nullptr);
    }
}

std::vector<Toggle*> Dropdown::Rows() const {
    std::vector<Toggle*> out;
    for (const auto& r : rows_)
        if (r) out.push_back(r->GetComponent<Toggle>());
    return out;
}

void Dropdown::Show() {
    if (!isActiveAndEnabled() || !IsInteractable() || IsExpanded() || !templateRect) return;
    Toggle* item = FindItem(*templateRect);
    if (!item) return;
    RectTransform* itemRect = RectTransform::Of(item->gameObject());
    RectTransform* contentRect = itemRect->parentRect();
    if (!contentRect) return;
    GameObject& templ = templateRect->gameObject();
    templ.SetActive(true);
    EnsureSortingLayer(templ, kListSortingOrder);
    // The item only serves as the pattern for the rows and must not show up as an extra one.
    item->gameObject().SetActive(false);

    // The blocker: a transparent full-screen button under the root canvas, just below the list.
    Canvas* root = nullptr;
    // The walk does not stop at the first hit: the outermost enabled canvas above the control
    // decides the root.
    for (engine::Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->isActiveAndEnabled()) root = c->rootCanvas();
    if (root) {
        RectTransform* blocker = RectTransform::Create("Blocker", root->rectTransform());
        blocker->Stretch();
        // At 29999 against the list's 30000, the blocker covers the rest of the interface but not
        // the rows.
        EnsureSortingLayer(blocker->gameObject(), kListSortingOrder - 1);
        auto* img = blocker->gameObject().AddComponent<Image>();
        img->color = Color::clear;
        auto* button = blocker->gameObject().AddComponent<Button>();
        button->transition = Transition::None;
        button->onClick.Add(*this, [this] { Hide(); });
        blocker_ = &blocker->gameObject();
    }

    const Rect itemBox = itemRect->rect();
    const float rowHeight = itemBox.height;
    const Image* itemBackground = item->targetGraphic ? dynamic_cast<Image*>(item->targetGraphic.Get()) : nullptr;
    for (size_t i = 0; i < options.size(); ++i) {
        RectTransform* row = RectTransform::Create("Item " + std::to_string(i) + ": " + options[i].text, contentRect);
        row->anchorMin = itemRect->anchorMin;
        row->anchorMax = itemRect->anchorMax;
        row->pivot = itemRect->pivot;
        row->sizeDelta = itemRect->sizeDelta;
        // Rows stack downwards from the item's own place: with a height of 20, row 3 sits 60 below
        // it.
        row->anchoredPosition = itemRect->anchoredPosition - Vector2(0, rowHeight * static_cast<float>(i));
        auto* background = row->gameObject().AddComponent<Image>();
        if (itemBackground) {
            background->color = itemBackground->color;
            background->sprite = itemBackground->sprite;
            background->type = itemBackground->type;
        }
        auto* toggle = row->gameObject().AddComponent<Toggle>();
        toggle->targetGraphic = background;
        toggle->colors = item->colors;
        toggle->transition = item->transition;
        // Marked before the listener is added and without notifying, so building the list can't
        // choose a row.
        toggle->SetIsOnWithoutNotify(static_cast<int>(i) == value_);
        if (itemText) {
            RectTransform* source = itemText->rectTransform();
            RectTransform* labelRect = RectTransform::Create("Item Label", row);
            labelRect->anchorMin = source->anchorMin;
            labelRect->anchorMax = source->anchorMax;
            labelRect->pivot = source->pivot;
            labelRect->sizeDelta = source->sizeDelta;
            labelRect->anchoredPosition = source->anchoredPosition;
            auto* label = labelRect->gameObject().AddComponent<RichTextLabel>();
            label->font = itemText->font;
            label->fontSize = itemText->fontSize;
            label->fontStyle = itemText->fontStyle;
            label->color = itemText->color;
            label->alignment = itemText->alignment;
            label->margin = itemText->margin;
            label->overflowMode = itemText->overflowMode;
            label->raycastTarget = false;
            label->text = options[i].text;
        }
        const int index = static_cast<int>(i);
        // The toggle's new state is ignored: clicking the current row switches it off, yet still
        // picks the same index, which raises no event, and closes the list.
        toggle->onValueChanged.Add(*this, [this, index](bool) {
            SetValue(index);
            Hide();
        });
        rows_.push_back(&row->gameObject());
    }
    // Five rows of height 20 give 100.
    contentRect->sizeDelta.y = rowHeight * static_cast<float>(options.size());
}

void Dropdown::Hide() {
    // Also runs when nothing is open, and skips rows that have gone in the meantime.
    for (auto& r : rows_)
        if (r) {
            r->SetActive(false);
            engine::Destroy(r.Get());
        }
    // IsExpanded reads this list, so clearing it is what lets Show open again.
    rows_.clear();
    if (blocker_) {
        blocker_->SetActive(false);
        engine::Destroy(blocker_.Get());
    }
    blocker_.Reset();
    if (templateRect) templateRect->gameObject().SetActive(false);
}

void Dropdown::OnPointerClick(PointerEventData& data) {
    if (data.button == InputButton::Left) Show();
}

void Dropdown::OnSubmit() { Show(); }

}  // namespace virel::ui
