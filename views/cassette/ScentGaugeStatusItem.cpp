/*
 * Binds a gauge row's parts by name fragment, then paints a scent's name, picture, level and
 * colour into the parts that were found. Binding fills only references that are still unset, so a
 * part assigned beforehand wins, and a setter skips a part that is missing. Both percent setters
 * clamp their input and end in Show, which keeps the bar, the filled indicator and the number in
 * step. SetData runs the name, picture, percent and empty-state setters in one go but leaves the
 * colour to SetFillColor.
 */
#include "views/cassette/ScentGaugeStatusItem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Clone.h"
#include "platform/engine/Text.h"

namespace virel::views {

namespace {

// The first T under the row (inactive ones included) whose trimmed object name contains the
// fragment, ignoring case.
template <class T>
T* FindByFragment(engine::GameObject& row, std::string_view fragment) {
    for (T* candidate : row.GetComponentsInChildren<T>(true))
        if (engine::text::ContainsIgnoreCase(engine::text::Trim(candidate->gameObject().name()), fragment))
            return candidate;
    return nullptr;
}

// The second fragment is tried only when the first finds nothing. If both fail the field stays
// unset, so a later ResolveBindings searches for it again.
template <class T>
void BindIfUnset(engine::Ref<T>& field, engine::GameObject& row, std::string_view first, std::string_view second = {}) {
    if (field) return;
    T* found = FindByFragment<T>(row, first);
    if (!found && !second.empty()) found = FindByFragment<T>(row, second);
    field = found;
}

}  // namespace

// Passes every part reference through the clone map; a part field added to the class needs its
// line here as well.
void ScentGaugeStatusItem::OnCloned(const engine::CloneMap& map) {
    map.Remap(scentGraphic);
    map.Remap(scentNameText);
    map.Remap(percentText);
    map.Remap(percentSlider);
    map.Remap(percentFillImage);
    map.Remap(percentIndicatorImage);
    map.Remap(emptyStateOverlayImage);
}

void ScentGaugeStatusItem::Awake() {
    // Either gauge, slider or indicator, is enough. The fill image and the overlay are not tested,
    // so they alone never start a search here.
    if (!scentGraphic || !scentNameText || !percentText || (!percentSlider && !percentIndicatorImage)) ResolveBindings();
}

void ScentGaugeStatusItem::ResolveBindings() {
    engine::GameObject& row = gameObject();
    BindIfUnset(scentGraphic, row, "img - Scent Graphic", "img - Scent Graphc");
    BindIfUnset(scentNameText, row, "Text Body Scent");
    BindIfUnset(percentText, row, "Text Body Percen", "Text Body Gauge");
    BindIfUnset(percentSlider, row, "ScentUsageBar");
    // The fill image comes from the slider's fill rect and not from a name, so the slider has to
    // be bound first.
    if (!percentFillImage && percentSlider && percentSlider->fillRect)
        percentFillImage = percentSlider->fillRect->gameObject().GetComponent<ui::Image>();
    BindIfUnset(percentIndicatorImage, row, "Mobile Cassette Gauge Indicator");
    if (!emptyStateOverlayImage && row.name() == DesktopEmptyOverlayName)
        emptyStateOverlayImage = row.GetComponent<ui::Image>();
}

void ScentGaugeStatusItem::SetScentName(const std::string& name) {
    if (scentNameText) scentNameText->text = name;
}

void ScentGaugeStatusItem::SetGraphic(std::shared_ptr<ui::Sprite> picture) {
    if (!scentGraphic) return;
    // The null test must come before the move, which empties picture.
    scentGraphic->SetEnabled(picture != nullptr);
    scentGraphic->sprite = std::move(picture);
}

void ScentGaugeStatusItem::Show(float value01, int shownPercent) {
    if (percentSlider) percentSlider->SetValueWithoutNotify(value01);
    // A filled indicator (the phone's rows) is the gauge itself: it shows the level, not only the colour.
    if (percentIndicatorImage && percentIndicatorImage->type == ui::Image::Type::Filled)
        percentIndicatorImage->fillAmount = value01;
    if (percentText) percentText->text = std::to_string(shownPercent) + "%";
}

void ScentGaugeStatusItem::SetPercent(int percent) {
    const int clamped = std::clamp(percent, 0, 100);
    Show(static_cast<float>(clamped) / 100.0f, clamped);
}

void ScentGaugeStatusItem::SetPercent01(float value) {
    // An input of 0.125 gives 12.5 and reads 12%, while the bar keeps 0.125.
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    // nearbyint rounds an exact half to the even neighbour in the default rounding mode.
    Show(clamped, static_cast<int>(std::nearbyint(clamped * 100.0f)));
}

void ScentGaugeStatusItem::SetFillColor(engine::Color color) {
    if (percentFillImage) percentFillImage->color = color;
    if (percentIndicatorImage) {
        percentIndicatorImage->color = color;
        // Only a row with an indicator colours its number; a row with just a slider keeps its text
        // colour.
        if (percentText) percentText->color = color;
    }
}

void ScentGaugeStatusItem::SetEmptyStateVisible(bool visible) {
    if (!emptyStateOverlayImage) return;
    engine::Color c = emptyStateOverlayImage->color;
    c.a = visible ? 1.0f : 0.0f;
    emptyStateOverlayImage->color = c;
}

void ScentGaugeStatusItem::SetData(const std::string& name, int percent, std::shared_ptr<ui::Sprite> picture) {
    SetScentName(name);
    // A null picture keeps the one already shown, whereas SetGraphic would disable the image for
    // it.
    if (picture && scentGraphic) SetGraphic(std::move(picture));
    SetPercent(percent);
    SetEmptyStateVisible(percent <= 0);
}

}  // namespace virel::views
