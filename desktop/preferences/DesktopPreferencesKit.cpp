// The Preferences page's widget kit: placement, primitives, palette and the run-time typography.
#include <cmath>

#include "desktop/preferences/DesktopPreferencesController.h"
#include "platform/engine/Application.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/style/Palette.h"
#include "platform/ui/style/TypeScale.h"

namespace virel::desktop {

using engine::Color;
using engine::GameObject;
using Prefs = DesktopPreferencesKit;
using Weight = DesktopTypographyWeight;

namespace {

// Channels count from 0 to 255 and are divided without a clamp, so callers must stay in that
// range; Rgb(99, 106, 128) becomes about (0.388, 0.416, 0.502). Alpha is fixed at 1, so a
// translucent colour has to be built with Color directly.
constexpr Color Rgb(int r, int g, int b) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1); }

// Font styles are bit flags, so bold is tested with a mask: a style that joins bold with another
// flag still counts, which a plain == would miss.
bool HasBold(ui::FontStyle style) { return (static_cast<int>(style) & static_cast<int>(ui::FontStyle::Bold)) != 0; }
ui::FontStyle WithoutBold(ui::FontStyle style) {
    return static_cast<ui::FontStyle>(static_cast<int>(style) & ~static_cast<int>(ui::FontStyle::Bold));
}

// Pointers let the walk copy no shared_ptr; only the font returned gains an owner. List order is
// order of preference. The result is empty when each entry is missing, so callers test it before
// they assign it.
std::shared_ptr<ui::FontAsset> FirstPresent(std::initializer_list<const std::shared_ptr<ui::FontAsset>*> chain) {
    for (const auto* font : chain)
        if (*font) return *font;
    return nullptr;
}

}  // namespace

// HexColor entries follow the shared palette and move with it, while Rgb entries are fixed here.
// Similar names can therefore differ: SuccessColor is a literal, GameLinkSuccessColor comes from
// the palette.
const Color Prefs::DesktopPreferencesRootBackground = ui::HexColor(ui::palette::SurfaceNeutral);
const Color Prefs::PageBackground = ui::HexColor(ui::palette::Surface);
const Color Prefs::TextPrimary = ui::HexColor(ui::palette::Ink);
const Color Prefs::TextSecondary = Rgb(99, 106, 128);
const Color Prefs::BorderColor = ui::HexColor(ui::palette::BorderSoft);
const Color Prefs::SelectedColor = ui::HexColor(ui::palette::Ink);
const Color Prefs::AccentColor = ui::HexColor(ui::palette::Accent);
// GetNoticeSurfaceColor recognises a notice by comparing its accent with this colour, WarningColor
// and DangerColor. If two of them came within 0.01 of each other in r, g and b, the later one
// tested would get the earlier one's surface.
const Color Prefs::SuccessColor = Rgb(28, 139, 91);
const Color Prefs::GameLinkSuccessColor = ui::HexColor(ui::palette::Success);
const Color Prefs::GameLinkOfflineColor = ui::HexColor(ui::palette::InkTertiary);
const Color Prefs::WarningColor = Rgb(168, 118, 20);
const Color Prefs::DangerColor = Rgb(205, 68, 75);
const Color Prefs::DangerSurface = Rgb(255, 239, 240);
const Color Prefs::MutedSurface = Rgb(245, 246, 250);
const Color Prefs::ActionRowSurface = ui::HexColor(ui::palette::SurfaceSubtle);
const Color Prefs::ActionRowBorder = ui::HexColor(ui::palette::Border);
const Color Prefs::ActionRowDangerColor = ui::HexColor(ui::palette::Danger);
const Color Prefs::ActionRowDangerSurface = ui::HexColor(ui::palette::DangerSoft);
const Color Prefs::ActionRowDangerBorder = Rgb(247, 200, 200);
const Color Prefs::SwitchOffColor = Rgb(225, 228, 238);
const Color Prefs::HeaderIconSurface = Rgb(247, 249, 255);
const Color Prefs::HeaderIconStroke = Rgb(135, 145, 174);
const Color Prefs::InfoIconColor = ui::HexColor(ui::palette::InkMuted);

// ---- placement ----

void Prefs::SetTopLeft(ui::RectTransform& rect, float width, float height, float x, float y) {
    // Anchors and pivot sit at the top-left corner, and the engine's y points up. The sign flip
    // lets callers count y downwards: x 22, y 32 gives the anchored position (22, -32).
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
    rect.anchoredPosition = {x, -y};
    rect.sizeDelta = {width, height};
}

void Prefs::SetCenteredTopLeft(ui::RectTransform& rect, float width, float height, float centerX, float centerY) {
    rect.anchorMin = rect.anchorMax = {0, 1};
    // The pivot is the rectangle's own middle, so a later rotation or scale works around its
    // centre. A 10 by 10 rectangle centred on (27, 37) covers the same area as SetTopLeft with x
    // 22, y 32.
    rect.pivot = {0.5f, 0.5f};
    rect.anchoredPosition = {centerX, -centerY};
    rect.sizeDelta = {width, height};
}

void Prefs::Stretch(ui::RectTransform& rect) {
    rect.Stretch();
    // A scale other than 1 would make the stretched rectangle draw larger or smaller than the
    // parent it is meant to fill, so it is reset too.
    rect.transform().localScale = {1, 1, 1};
}

ui::RectTransform* Prefs::CreateRect(std::string name, engine::Transform* parent, float width, float height, float x,
                                     float y) {
    ui::RectTransform* rect =
        ui::RectTransform::Create(std::move(name), parent ? ui::RectTransform::Of(parent->gameObject()) : nullptr);
    // Any transform is accepted as parent, though Create wants a rectangle; if Create did not
    // attach to the one asked for, it is attached here. This comes before SetTopLeft so that the
    // offsets are written last, against the final parent.
    if (parent && rect->transform().parent() != parent) rect->transform().SetParent(parent);
    SetTopLeft(*rect, width, height, x, y);
    return rect;
}

void Prefs::SetText(ui::Label* target, const std::string& value) {
    if (target) target->text = value;
}

void Prefs::SetImageColors(const std::vector<engine::Ref<ui::Graphic>>* images, Color color) {
    if (!images) return;
    for (const auto& image : *images) {
        if (!image) continue;
        // An outline keeps its transparent fill: recolouring the fill would turn a ring into a disc.
        if (auto* shape = dynamic_cast<ui::RoundedImage*>(image.Get());
            shape && shape->outlineWidth > 0 && shape->color.a == 0) {
            // Only an outline whose fill alpha is exactly 0 comes here. A shape with a visible
            // fill has the fill recoloured below and keeps its outline colour.
            shape->outlineColor = color;
            continue;
        }
        image->color = color;
    }
}

void Prefs::SetImagesActive(const std::vector<engine::Ref<ui::Graphic>>* images, bool active) {
    if (!images) return;
    // Objects already in the wanted state are left alone, so repeating a call with the same value
    // switches nothing.
    for (const auto& image : *images)
        if (image && image->gameObject().activeSelf() != active) image->gameObject().SetActive(active);
}

void Prefs::ClearChildren(engine::Transform& parent) {
    // Goes from the last child to the first because detaching one shifts the indices of those
    // after it; counting upwards would skip every second child.
    for (int i = parent.childCount() - 1; i >= 0; --i) {
        GameObject& child = parent.GetChild(i)->gameObject();
        // Destroyed at the end of the frame; taken out of the tree now so a rebuild never meets it.
        child.transform().SetParent(nullptr);
        engine::Destroy(&child);
    }
}

// ---- primitives ----

ui::RoundedImage* Prefs::AddRoundedRectImage(GameObject& target, Color color, float radius, bool raycastTarget) {
    auto* image = target.AddComponent<ui::RoundedImage>();
    image->shape = ui::RoundedImage::Shape::RoundedRectangle;
    image->SetAllRadii(radius);
    image->softEdge = 0.5f;
    image->color = color;
    image->raycastTarget = raycastTarget;
    return image;
}

ui::RoundedImage* Prefs::AddCircleImage(GameObject& target, Color color, bool raycastTarget) {
    auto* image = target.AddComponent<ui::RoundedImage>();
    image->shape = ui::RoundedImage::Shape::Circle;
    image->softEdge = 0.5f;
    image->color = color;
    image->raycastTarget = raycastTarget;
    return image;
}

bool Prefs::ColorsApproximatelyMatch(Color a, Color b) {
    // The tolerance is about 2.55 steps of 255: channels 2 steps apart (0.0078) match, 3 steps
    // apart (0.0118) do not. Alpha is not compared, so a faded accent still matches its opaque
    // constant.
    return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
}

Color Prefs::GetNoticeSurfaceColor(Color accent) {
    // The first match wins, and an accent that matches none of the three gives a white surface. A
    // new notice colour therefore needs its own line here to get a tint.
    if (ColorsApproximatelyMatch(accent, SuccessColor)) return Rgb(239, 252, 246);
    if (ColorsApproximatelyMatch(accent, WarningColor)) return Rgb(255, 248, 232);
    if (ColorsApproximatelyMatch(accent, DangerColor)) return DangerSurface;
    return Color::white;
}

ui::Label* Prefs::CreateText(std::string name, engine::Transform* parent, const std::string& text, float size,
                             Color color, ui::FontStyle style, Weight weight) {
    // Each label starts as 100 by 20 at its parent's corner; the builders in this file then size
    // and place it with SetTopLeft.
    ui::RectTransform* rect = CreateRect(std::move(name), parent, 100, 20, 0, 0);
    auto* label = rect->gameObject().AddComponent<ui::RichTextLabel>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->fontStyle = style;
    label->wordWrapping = true;
    label->overflowMode = ui::TextOverflow::Ellipsis;
    // Text lets pointer hits through, so a press on a caption reaches the button image behind it.
    label->raycastTarget = false;
    label->alignment = ui::TextAlignment::Left;
    // Comes after fontStyle is set, because it may take the bold flag out again once a font of the
    // right weight is in place.
    ApplyRuntimeTypography(label, style, weight);
    return label;
}

ui::RectTransform* Prefs::CreateCard(engine::Transform* parent, std::string name, float y, float height) {
    ui::RectTransform* card = CreateRect(std::move(name), parent, ContentWidth, height, 0, y);
    auto* image = card->gameObject().AddComponent<ui::Image>();
    image->color = Color::white;
    // Presses on the bare card fall through to whatever lies behind it, such as the hit image of a
    // scroll viewport.
    image->raycastTarget = false;
    auto* outline = card->gameObject().AddComponent<ui::Outline>();
    outline->effectColor = BorderColor;
    outline->effectDistance = {1, -1};
    return card;
}

float Prefs::AddSectionHeader(engine::Transform* parent, float y, const std::string& title, const std::string& subtitle) {
    // With y 100 the title covers 100 to 122, the details 130 to 148, the divider starts at 160.5,
    // and 161 is returned. The offsets are fixed, so a subtitle too long for its 18 units does not
    // push the divider down.
    ui::Label* heading = CreateText(title + " Header", parent, title, ui::type::BodyLarge, TextPrimary,
                                    ui::FontStyle::Normal, Weight::SemiBold);
    // Replaces the Inter font that CreateText has just chosen, so it has to follow that call.
    ApplySectionHeaderTypography(heading);
    SetTopLeft(*ui::RectTransform::Of(heading->gameObject()), ContentWidth, 22, 0, y);
    ui::Label* details = CreateText(title + " Details", parent, subtitle, ui::type::Detail, InfoIconColor,
                                    ui::FontStyle::Normal, Weight::Regular);
    SetTopLeft(*ui::RectTransform::Of(details->gameObject()), ContentWidth, 18, 0, y + 30);
    ui::RectTransform* divider = CreateRect("Section Header Divider", parent, ContentWidth, 1, 0, y + 60.5f);
    auto* line = divider->gameObject().AddComponent<ui::Image>();
    line->color = ActionRowBorder;
    line->raycastTarget = false;
    return y + 61;
}

void Prefs::ApplyNoticeTone(ui::Image* surface, ui::Graphic* dot, NoticeTone tone) {
    // Any tone but Success and Failure takes the accent colour. Its surface is then white, unless
    // AccentColor lies within the matching tolerance of a notice colour.
    const Color accent = tone == NoticeTone::Success   ? SuccessColor
                         : tone == NoticeTone::Failure ? DangerColor
                                                       : AccentColor;
    if (surface) surface->color = GetNoticeSurfaceColor(accent);
    if (dot) dot->color = accent;
}

ui::RectTransform* Prefs::CreateNoticeCard(engine::Transform* parent, std::string name, float y, float height,
                                           Color accent) {
    ui::RectTransform* card = CreateCard(parent, std::move(name), y, height);
    // The lookup is not checked because CreateCard has just added this Image; if CreateCard
    // stopped doing so, this line would dereference null.
    card->gameObject().GetComponent<ui::Image>()->color = GetNoticeSurfaceColor(accent);
    // Half of the spare height goes above the dot: a card 74 high puts its top edge at 32 and
    // leaves 32 below.
    ui::RectTransform* dot = CreateRect("Notice Status Dot", &card->transform(), 10, 10, 22, (height - 10) / 2);
    AddCircleImage(dot->gameObject(), accent, false);
    return card;
}

ui::Button* Prefs::CreateSmallButton(engine::Transform* parent, std::string name, const std::string& label, float x,
                                     float y, float width, float height, ButtonRole role) {
    ui::RectTransform* rect = CreateRect(std::move(name), parent, width, height, x, y);
    rect->gameObject().AddComponent<ui::RoundedImage>()->raycastTarget = true;
    auto* button = rect->gameObject().AddComponent<ui::Button>();
    ui::Label* text = CreateText("Button Label", &rect->transform(), label, ui::type::Compact, TextPrimary,
                                 ui::FontStyle::Normal, Weight::Medium);
    SetTopLeft(*ui::RectTransform::Of(text->gameObject()), width, height, 0, 0);
    text->alignment = ui::TextAlignment::Center;
    // Styling comes last because StyleButton recolours the graphics it finds under the button, so
    // the label must exist by then and loses the TextPrimary given above. An icon added afterwards
    // keeps its own colour until StyleButton runs again.
    StyleButton(button, role);
    return button;
}

void Prefs::StyleButton(ui::Button* button, ButtonRole role) {
    if (!button) return;
    DesktopButtonStyle::Apply(button, role);
    // The caption and the drawn icon inside take the label colour of the role and state.
    std::vector<engine::Ref<ui::Graphic>> ink;
    // Passing true takes in inactive children, so a hidden icon has the right colour when it is
    // shown. Graphics on the button's own object are left out, or the label colour would be
    // painted over its background.
    for (ui::Graphic* graphic : button->gameObject().GetComponentsInChildren<ui::Graphic>(true))
        if (&graphic->gameObject() != &button->gameObject()) ink.emplace_back(graphic);
    SetImageColors(&ink, DesktopButtonStyle::LabelColor(*button, role));
}

ui::Button* Prefs::AddClearButton(ui::RectTransform& rect, ui::Selectable::Transition transition) {
    auto* image = rect.gameObject().AddComponent<ui::Image>();
    image->color = Color(1, 1, 1, 0);
    image->raycastTarget = true;
    auto* button = rect.gameObject().AddComponent<ui::Button>();
    // The transition gets the same clear image that takes the hits, so the button needs no visible
    // background of its own.
    button->targetGraphic = image;
    button->transition = transition;
    return button;
}

ui::Button* DesktopPreferencesController::CreateLinkButton(engine::Transform* parent, std::string name,
                                                           const std::string& label, float x, float y, float width,
                                                           float height, std::function<void()> handler,
                                                           ui::TextAlignment alignment) {
    // Built from the kit's parts, but a controller method because onClick.Add registers the
    // handler with the controller as its owner.
    ui::RectTransform* rect = CreateRect(std::move(name), parent, width, height, x, y);
    auto* button = AddClearButton(*rect, ui::Selectable::Transition::ColorTint);
    ui::Label* text = CreateText("Link Label", &rect->transform(), "<u>" + label + "</u>", ui::type::Body, TextPrimary,
                                 ui::FontStyle::Normal, Weight::Medium);
    ApplyAppPreferencesTypography(text, Weight::Medium);
    SetTopLeft(*ui::RectTransform::Of(text->gameObject()), width, height, 0, 1);
    // The underline is written as a tag in the text, so rich text must be on or the tag would show
    // as characters.
    text->richText = true;
    text->alignment = alignment;
    // An empty std::function throws when called, so none is registered; the link is then drawn but
    // does nothing when pressed.
    if (handler) button->onClick.Add(*this, std::move(handler));
    return button;
}

ui::Button* Prefs::CreateTabButton(engine::Transform* parent, std::string name, const std::string& label,
                                   bool deviceTab, float x, float width, engine::Ref<ui::Label>& labelText,
                                   engine::Ref<ui::Image>& underline, std::vector<engine::Ref<ui::Graphic>>& iconImages) {
    ui::RectTransform* rect = CreateRect(std::move(name), parent, width, 44, x, 0);
    auto* button = AddClearButton(*rect, ui::Selectable::Transition::ColorTint);
    iconImages = CreateTabIcon(&rect->transform(), deviceTab);
    ui::Label* text = CreateText("Tab Text", &rect->transform(), label, ui::type::Control, TextSecondary,
                                 ui::FontStyle::Normal, Weight::Regular);
    // The text starts at 40 to leave room for the icon and ends 4 short of the right edge: in a
    // tab 160 wide it runs from 40 to 156.
    SetTopLeft(*ui::RectTransform::Of(text->gameObject()), width - 44, 22, 40, 12);
    labelText = text;
    // At y 42 and 2 high, the line ends exactly at the button's height of 44.
    ui::RectTransform* line = CreateRect("Tab Underline", &rect->transform(), width, 2, 0, 42);
    auto* lineImage = line->gameObject().AddComponent<ui::Image>();
    lineImage->color = AccentColor;
    lineImage->raycastTarget = false;
    // The underline is not hidden here whether or not the tab is selected; ApplyTabVisual settles
    // that, so it has to run for a new tab.
    underline = lineImage;
    return button;
}

ui::RectTransform* Prefs::CreateScrollViewport(std::string name, engine::Transform* parent, float width, float height,
                                               float x, float y, engine::Ref<ui::RectTransform>& content) {
    // The name is used three times, so it is copied and not moved: "List" gives "List ScrollRoot",
    // "List" and "List Content".
    ui::RectTransform* root = CreateRect(name + " ScrollRoot", parent, width, height, x, y);
    auto* scroll = root->gameObject().AddComponent<ui::ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->movementType = ui::ScrollRect::MovementType::Clamped;
    scroll->scrollSensitivity = DesktopPreferencesScrollSensitivity;
    ui::RectTransform* viewport = CreateRect(name, &root->transform(), width, height, 0, 0);
    auto* hit = viewport->gameObject().AddComponent<ui::Image>();
    // Almost invisible, yet a raycast target, so a press or scroll in the gaps between rows still
    // meets the viewport.
    hit->color = Color(1, 1, 1, 0.001f);
    hit->raycastTarget = true;
    viewport->gameObject().AddComponent<ui::RectMask>();
    scroll->viewport = viewport;
    content = CreateRect(name + " Content", &viewport->transform(), ContentWidth, 1200, 0, 0);
    return viewport;
}

// ---- typography ----

std::shared_ptr<ui::FontAsset> Prefs::ResolveRuntimeTypographyFont(ui::FontStyle style, Weight weight) const {
    // A bold style raises only the Regular weight: Regular with bold resolves as Bold, while
    // Medium with bold stays Medium.
    const Weight effective = weight == Weight::Regular && HasBold(style) ? Weight::Bold : weight;
    switch (effective) {
    case Weight::Medium: return FirstPresent({&figmaInterMediumFont, &figmaInterRegularFont});
    // Each chain begins at the wanted weight and steps to lighter ones. With only Inter Medium and
    // Regular loaded, SemiBold gives Medium.
    case Weight::SemiBold: return FirstPresent({&figmaInterSemiBoldFont, &figmaInterMediumFont, &figmaInterRegularFont});
    case Weight::Bold:
        return FirstPresent({&figmaInterBoldFont, &figmaInterSemiBoldFont, &figmaInterMediumFont, &figmaInterRegularFont});
    case Weight::Regular: break;
    }
    // Regular has nothing lighter to fall back on, so it steps up to Medium. SemiBold and Bold are
    // not tried, and the result can be empty even when those are loaded.
    return FirstPresent({&figmaInterRegularFont, &figmaInterMediumFont});
}

void Prefs::ApplyRuntimeTypography(ui::Label* label, ui::FontStyle style, Weight weight) const {
    if (!applyFigmaTypographyToRuntimeText || !label) return;
    std::shared_ptr<ui::FontAsset> font = ResolveRuntimeTypographyFont(style, weight);
    // Without a font the label keeps its bold flag, so bold text still asks for bold in whatever
    // font it has.
    if (!font) return;
    label->font = font;
    // The chosen font carries the weight itself; leaving the flag on would embolden it a second
    // time. Other style flags stay.
    if (HasBold(style)) label->fontStyle = WithoutBold(style);
}

void Prefs::ApplySectionHeaderTypography(ui::Label* label) const {
    if (!applyFigmaTypographyToRuntimeText || !label) return;
    if (auto font = FirstPresent({&figmaMontserratSemiBoldFont, &figmaInterSemiBoldFont, &figmaInterMediumFont,
                                  &figmaInterRegularFont})) {
        label->font = font;
        // Clears the whole style, not just bold as ApplyRuntimeTypography does, and only when a
        // font was found.
        label->fontStyle = ui::FontStyle::Normal;
    }
}

void Prefs::ApplyAppPreferencesTypography(ui::Label* label, Weight weight) const {
    if (!applyFigmaTypographyToRuntimeText || !label) return;
    std::shared_ptr<ui::FontAsset> font;
    switch (weight) {
    case Weight::Medium:
        font = FirstPresent({&figmaMontserratMediumFont, &figmaMontserratSemiBoldFont, &figmaInterMediumFont,
                             &figmaInterRegularFont});
        break;
    case Weight::SemiBold:
        font = FirstPresent({&figmaMontserratSemiBoldFont, &figmaMontserratMediumFont, &figmaInterSemiBoldFont,
                             &figmaInterMediumFont, &figmaInterRegularFont});
        break;
    case Weight::Bold:
        // No Montserrat Bold is loaded, so Bold starts from Montserrat SemiBold and takes Inter
        // Bold only when that is missing.
        font = FirstPresent({&figmaMontserratSemiBoldFont, &figmaInterBoldFont, &figmaInterSemiBoldFont,
                             &figmaMontserratMediumFont, &figmaInterMediumFont, &figmaInterRegularFont});
        break;
    case Weight::Regular:
        // There is no Montserrat Regular either, so Regular prefers Inter Regular and keeps the
        // true weight over the family.
        font = FirstPresent({&figmaInterRegularFont, &figmaMontserratMediumFont, &figmaInterMediumFont});
        break;
    }
    if (!font) return;
    label->font = font;
    label->fontStyle = ui::FontStyle::Normal;
}

void Prefs::ApplyTabVisual(ui::Label* text, ui::Image* underline, const std::vector<engine::Ref<ui::Graphic>>* iconImages,
                           bool selected) const {
    if (text) {
        text->color = selected ? TextPrimary : TextSecondary;
        text->fontStyle = selected ? ui::FontStyle::Bold : ui::FontStyle::Normal;
        // The Bold set above matters only when no font is found. Otherwise the selected tab gets
        // the SemiBold chain and its flag is cleared; the style is passed by value, so changing
        // the label's own does not disturb the call.
        ApplyRuntimeTypography(text, text->fontStyle, selected ? Weight::SemiBold : Weight::Medium);
    }
    SetImageColors(iconImages, selected ? AccentColor : TextSecondary);
    if (underline && underline->gameObject().activeSelf() != selected) underline->gameObject().SetActive(selected);
}

}  // namespace virel::desktop
