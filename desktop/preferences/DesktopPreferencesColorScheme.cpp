/*
 * Builds a drop-down for the app colour scheme and ties it to the preferences service. A choice
 * travels from option index to scheme to service and ends in a page refresh; Refresh runs the
 * other way, from the stored scheme to the index and caption, without raising the change event.
 * The option strings and the two index conversions share one order, so a change to one has to be
 * made in the others. The service is looked up at the time of use and may be null, in which case
 * the control falls back to index 0 and an empty caption. The page methods at the end forward to
 * the section.
 */
#include "desktop/preferences/DesktopPreferencesColorScheme.h"

#include "desktop/preferences/DesktopPreferencesController.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/style/TypeScale.h"
#include "session/preferences/VirelPreferencesService.h"

namespace virel::desktop {

using engine::Color;
using Prefs = DesktopPreferencesController;
using Section = DesktopPreferencesColorSchemeSection;
using Weight = DesktopTypographyWeight;
using session::VirelAppColorScheme;

namespace {

// Takes channels from 0 to 255 and gives an opaque colour: 244, 237, 255 becomes about 0.957,
// 0.929, 1.
constexpr Color Rgb(int r, int g, int b) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1); }

}  // namespace

// Must follow the order in which CreateDropdown adds its options. MatchSystem and any value
// without a case of its own give 0, the first option.
int Prefs::AppColorSchemeToDropdownIndex(VirelAppColorScheme scheme) {
    switch (scheme) {
        case VirelAppColorScheme::Light: return 1;
        case VirelAppColorScheme::Dark: return 2;
        default: return 0;
    }
}

// Inverse of the mapping above. An index outside 1 and 2, a negative one included, means
// MatchSystem, so a stray index can't produce an invalid scheme.
VirelAppColorScheme Prefs::DropdownIndexToAppColorScheme(int index) {
    switch (index) {
        case 1: return VirelAppColorScheme::Light;
        case 2: return VirelAppColorScheme::Dark;
        default: return VirelAppColorScheme::MatchSystem;
    }
}

// Serves both the caption and the item label of the list. Text stays on one line and ends in an
// ellipsis when it is too long, and it takes no raycasts, so the pointer reaches the control or
// row behind it.
ui::Label* Section::CreateDropdownText(std::string name, engine::Transform* parent, const std::string& value,
                                       float width, float height, float x, float y) {
    ui::Label* label = page_.CreateText(std::move(name), parent, value, ui::type::Body, Prefs::TextPrimary,
                                        ui::FontStyle::Normal, Weight::Medium);
    Prefs::SetTopLeft(*ui::RectTransform::Of(label->gameObject()), width, height, x, y);
    label->wordWrapping = false;
    label->overflowMode = ui::TextOverflow::Ellipsis;
    label->raycastTarget = false;
    label->alignment = ui::TextAlignment::MidlineLeft;
    return label;
}

// Builds the hidden list that the drop-down opens, from the outside in: template, masked viewport,
// content, then one sample row. The item label goes back through itemLabel because the caller has
// to hand it to the drop-down. The list starts 4 below the control, so a height of 48 puts it at
// 52, and its 104 has room for three rows of 34, which take 102.
ui::RectTransform* Section::CreateDropdownTemplate(engine::Transform* dropdown, float width, float height,
                                                   engine::Ref<ui::Label>& itemLabel) {
    ui::RectTransform* templ = Prefs::CreateRect("Template", dropdown, width, 104, 0, height + 4);
    auto* background = templ->gameObject().AddComponent<ui::Image>();
    background->color = Color::white;
    background->raycastTarget = true;
    auto* outline = templ->gameObject().AddComponent<ui::Outline>();
    outline->effectColor = Prefs::BorderColor;
    outline->effectDistance = {1, -1};
    auto* group = templ->gameObject().AddComponent<ui::CanvasGroup>();
    group->alpha = 1;
    group->interactable = group->blocksRaycasts = true;
    auto* scroll = templ->gameObject().AddComponent<ui::ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->movementType = ui::ScrollRect::MovementType::Clamped;

    ui::RectTransform* viewport = Prefs::CreateRect("Viewport", &templ->transform(), width, 104, 0, 0);
    auto* viewportImage = viewport->gameObject().AddComponent<ui::Image>();
    // Nearly transparent, yet still a raycast target, so the viewport can take the pointer without
    // covering the white background.
    viewportImage->color = Color(1, 1, 1, 0.001f);
    viewportImage->raycastTarget = true;
    viewport->gameObject().AddComponent<ui::RectMask>();
    ui::RectTransform* content = Prefs::CreateRect("Content", &viewport->transform(), width, 34, 0, 0);
    scroll->viewport = viewport;
    scroll->content = content;

    ui::RectTransform* row = Prefs::CreateRect("Item", &content->transform(), width, 34, 0, 0);
    auto* rowImage = row->gameObject().AddComponent<ui::Image>();
    rowImage->color = Color::white;
    rowImage->raycastTarget = true;
    auto* toggle = row->gameObject().AddComponent<ui::Toggle>();
    toggle->targetGraphic = rowImage;
    toggle->transition = ui::Selectable::Transition::ColorTint;
    // An 8 high mark at 13 is centred in the 34 high row. The label starts at 34, to the right of
    // the mark, and ends 6 short of the row's right edge.
    ui::RectTransform* check = Prefs::CreateRect("Item Checkmark", &row->transform(), 8, 8, 14, 13);
    auto* checkImage = check->gameObject().AddComponent<ui::Image>();
    checkImage->color = Prefs::AccentColor;
    checkImage->raycastTarget = false;
    toggle->graphic = checkImage;
    itemLabel = CreateDropdownText("Item Label", &row->transform(), "Option", width - 40, 34, 34, 0);
    // Switched off once complete, so the sample row doesn't show while the drop-down is closed.
    templ->gameObject().SetActive(false);
    return templ;
}

// The caption runs from 16 to width - 40, exactly where the arrow box begins. The box is 32 high
// at a fixed 8 from the top, so it is centred only when height is 48.
ui::Dropdown* Section::CreateDropdown(engine::Transform* parent, float x, float y, float width, float height) {
    ui::RectTransform* rect = Prefs::CreateRect("App Color Scheme Dropdown", parent, width, height, x, y);
    ui::RoundedImage* image = Prefs::AddRoundedRectImage(rect->gameObject(), Color::white, 4, true);
    image->outlineWidth = 1;
    image->outlineColor = Color(0.69f, 0.55f, 1, 0.5f);
    auto* dropdown = rect->gameObject().AddComponent<ui::Dropdown>();
    dropdown->targetGraphic = image;
    dropdown->transition = ui::Selectable::Transition::ColorTint;
    const session::VirelPreferencesService* service = page_.preferencesService();
    ui::Label* caption = CreateDropdownText("Label", &rect->transform(),
                                            service ? service->BuildAppColorSchemeSummary() : "", width - 56, height,
                                            16, 0);
    // Kept so that Refresh can rewrite the caption; a second call makes Refresh follow the newer
    // control.
    valueText_ = caption;
    ui::RectTransform* arrow = Prefs::CreateRect("Dropdown Arrow Button", &rect->transform(), 32, 32, width - 40, 8);
    ui::RoundedImage* arrowImage = Prefs::AddRoundedRectImage(arrow->gameObject(), Rgb(244, 237, 255), 2, false);
    arrowImage->outlineWidth = 1;
    arrowImage->outlineColor = Prefs::AccentColor;
    Prefs::CreateDropdownArrowIcon(&arrow->transform());

    engine::Ref<ui::Label> itemLabel;
    dropdown->templateRect = CreateDropdownTemplate(&rect->transform(), width, height, itemLabel);
    dropdown->captionText = caption;
    dropdown->itemText = itemLabel;
    dropdown->AddOptions({"Match system", "Light", "Dark"});
    // Sets the starting choice without an event, since showing the stored scheme is not a choice
    // by the user.
    dropdown->SetValueWithoutNotify(
        Prefs::AppColorSchemeToDropdownIndex(service ? service->AppColorScheme() : VirelAppColorScheme::MatchSystem));
    // Looks the service up at each change instead of capturing the pointer read above, which may
    // be null or out of date by then. The page refreshes even when there is no service to store
    // the choice.
    dropdown->onValueChanged.Add(page_, [this](int index) {
        if (session::VirelPreferencesService* s = page_.preferencesService())
            s->SetAppColorScheme(Prefs::DropdownIndexToAppColorScheme(index));
        page_.Refresh();
    });
    return dropdown;
}

// Without a service the controls keep what they show. The caption and the drop-down are handled
// separately, so the caption is updated even when dropdown_ is empty.
void Section::Refresh() {
    const session::VirelPreferencesService* service = page_.preferencesService();
    if (!service) return;
    ui::Dropdown* dropdown = dropdown_.Get();
    if (dropdown) {
        const int index = Prefs::AppColorSchemeToDropdownIndex(service->AppColorScheme());
        // A notifying write here would run the change handler, which stores the scheme again and
        // asks for another page refresh.
        if (dropdown->value() != index) dropdown->SetValueWithoutNotify(index);
    }
    Prefs::SetText(valueText_.Get(), service->BuildAppColorSchemeSummary());
    if (dropdown) dropdown->RefreshShownValue();
}

// This and the page methods below pass straight through to colorScheme_, which holds the state.
ui::Dropdown* Prefs::CreateAppColorSchemeDropdown(engine::Transform* parent, float x, float y, float width,
                                                  float height) {
    return colorScheme_.CreateDropdown(parent, x, y, width, height);
}
ui::Label* Prefs::CreateDropdownText(std::string name, engine::Transform* parent, const std::string& value, float width,
                                     float height, float x, float y) {
    return colorScheme_.CreateDropdownText(std::move(name), parent, value, width, height, x, y);
}
ui::RectTransform* Prefs::CreateDropdownTemplate(engine::Transform* dropdown, float width, float height,
                                                 engine::Ref<ui::Label>& itemLabel) {
    return colorScheme_.CreateDropdownTemplate(dropdown, width, height, itemLabel);
}
void Prefs::RefreshAppColorSchemeDropdown() { colorScheme_.Refresh(); }

}  // namespace virel::desktop
