/*
 * Shows the device's scent channels as a grid of coloured, numbered and named tiles, and plays a
 * channel's odor when its tile is clicked. Enabling subscribes to colour and name events and then
 * rebuilds the tiles from DeviceStatus; disabling unsubscribes. The button, image, number and name
 * lists run in parallel, with the channel number as the index. The footer slider sets a share from
 * 0 to 1 that scales the intensity of later clicks. Cell sizes are worked out on showing and again
 * whenever the panel's size changes.
 */
#include "admin/widgets/ScentChannelGridUI.h"

#include <algorithm>
#include <cmath>

#include "admin/editor/ScentPlaybackManager.h"
#include "admin/shell/Binding.h"
#include "link/connection/ConnectionManager.h"
#include "link/protocol/KytMessage.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Log.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/layout/Layout.h"
#include "session/status/DeviceStatus.h"

namespace virel::admin {
namespace {
using engine::Color;
using engine::GameObject;

constexpr const char* kTag = "[ScentChannelGridUI] ";

ui::RectTransform* NewRect(std::string name, GameObject& parent) {
    GameObject* go = GameObject::Create(std::move(name), &parent.transform());
    return go->AddComponent<ui::RectTransform>();
}

// Moves a colour towards white by a share of the distance left: 0.2 with amount 0.25 becomes 0.2 +
// 0.8 * 0.25 = 0.4. The result is opaque whatever alpha came in.
Color Toward(Color c, float amount) {
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, 1};
}

// The flag does two jobs: the grid layout leaves the object where it is, and BuildTiles spares it
// when it clears the old tiles. The footer and the exit button depend on both.
void IgnoredByGrid(GameObject& go) {
    auto* element = go.GetComponent<ui::LayoutElement>();
    if (!element) element = go.AddComponent<ui::LayoutElement>();
    element->ignore = true;
}

bool IsIgnored(GameObject& go) {
    auto* element = go.GetComponent<ui::LayoutElement>();
    return element && element->ignore;
}

// Searched for on each use, so a manager that appears or goes while the grid is open is noticed.
// Callers must handle null.
ScentPlaybackManager* PlaybackManager() { return engine::FindObjectOfType<ScentPlaybackManager>(); }

}  // namespace

Color ScentChannelGridUI::GetContrastingTextColor(Color background) {
    // Weighted brightness, with green counting most: yellow (1, 1, 0) gives 0.886 and black text,
    // pure green gives 0.587 and white text. Alpha plays no part.
    const float luminance = 0.299f * background.r + 0.587f * background.g + 0.114f * background.b;
    return luminance > 0.6f ? Color{0, 0, 0, 1} : Color{1, 1, 1, 1};
}

// A number out of range and a label that is gone both give null, so callers need one test.
ui::Label* ScentChannelGridUI::NameLabel(int i) const {
    return i >= 0 && i < static_cast<int>(nameLabels_.size()) ? nameLabels_[static_cast<size_t>(i)].Get() : nullptr;
}
ui::Image* ScentChannelGridUI::TileImage(int i) const {
    return i >= 0 && i < static_cast<int>(tileImages_.size()) ? tileImages_[static_cast<size_t>(i)].Get() : nullptr;
}

void ScentChannelGridUI::Awake() {
    rect_ = gameObject().GetComponent<ui::RectTransform>();
    EnsureEventSystem();
    EnsureGridLayout();
}

// The rebuild at the end picks up changes that happened while the grid was disabled and no handler
// was listening.
void ScentChannelGridUI::OnEnable() {
    colorListener_ = session::DeviceStatus::OnChannelColorChanged.Add(
        *this, [this](int channel, Color color) { HandleChannelColorChanged(channel, color); });
    nameListener_ = Kyt::KytMessage::OnScentNameReceived.Add(
        *this, [this](const std::string& name, int channel) { HandleScentNameReceived(name, channel); });
    InitializeOnShow();
}

// Undoes the two subscriptions of OnEnable; without this, each further showing would add another
// pair of handlers.
void ScentChannelGridUI::OnDisable() {
    session::DeviceStatus::OnChannelColorChanged.Remove(colorListener_);
    Kyt::KytMessage::OnScentNameReceived.Remove(nameListener_);
    colorListener_ = nameListener_ = 0;
    initializedThisEnable_ = false;
}

void ScentChannelGridUI::LateUpdate() {
    ui::RectTransform* rect = rect_.Get();
    if (!rect) return;
    const auto r = rect->rect();
    // Layout work is done only when the size differs from the last one seen. A changed number of
    // tiles is not noticed here, which is why InitializeOnShow recalculates by itself.
    if (r.width != lastWidth_ || r.height != lastHeight_) {
        lastWidth_ = r.width;
        lastHeight_ = r.height;
        RecalculateCellSize();
    }
}

// The order matters: the footer comes before the cell sizes because the bottom padding reads its
// height, and the tiles come before them because their number sets the rows and their child
// rectangles are resized. Footer and exit button are kept from one showing to the next, while the
// tiles are made anew.
void ScentChannelGridUI::InitializeOnShow() {
    if (!rect_) rect_ = gameObject().GetComponent<ui::RectTransform>();
    if (!grid_) EnsureGridLayout();
    EnsureFooter();
    EnsureExitButton();
    BuildTiles();
    RecalculateCellSize();
    ApplyAllFromChannelData();
    initializedThisEnable_ = true;
}

void ScentChannelGridUI::EnsureEventSystem() {
    // An event system that is already current is used as it is.
    if (!autoCreateEventSystem || ui::EventSystem::current()) return;
    GameObject* go = GameObject::Create("EventSystem", gameObject().transform().root());
    go->AddComponent<ui::EventSystem>();
}

// Takes the larger of the configured height and the footer's real one, rounded: 80 configured and
// 95.7 real give 96.
int ScentChannelGridUI::FooterPad() const {
    float pad = footerHeight;
    if (ui::RectTransform* footer = footer_.Get()) pad = std::max(pad, footer->rect().height);
    return engine::Mathf::RoundToInt(pad);
}

void ScentChannelGridUI::ApplyGridSettings() {
    ui::GridLayoutGroup* grid = grid_.Get();
    if (!grid) return;
    grid->childAlignment = ui::TextAnchor::UpperCenter;
    grid->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = std::max(1, columns);
    grid->spacing = spacing * spacingMultiplier;
    // Worked out from the component's own padding, not from the grid's present one, so repeated
    // calls do not add up.
    grid->padding = {padding.left, padding.right, padding.top + extraTopPadding, padding.bottom + FooterPad()};
}

void ScentChannelGridUI::EnsureGridLayout() {
    auto* grid = gameObject().GetComponent<ui::GridLayoutGroup>();
    if (!grid) grid = gameObject().AddComponent<ui::GridLayoutGroup>();
    grid_ = grid;
    ApplyGridSettings();
}

void ScentChannelGridUI::EnsureFooter() {
    if (footer_) return;
    GameObject* original = globalIntensitySliderTemplate.Get();
    if (!original) {
        engine::Debug::LogWarning(std::string(kTag) + "No global intensity slider template is assigned.");
        // footer_ stays empty here, so the next showing tries again.
        return;
    }
    GameObject* footer = engine::Instantiate(original, &gameObject().transform());
    footer->SetName("GlobalIntensity");
    footer->SetActive(true);
    IgnoredByGrid(*footer);
    auto* rect = footer->GetComponent<ui::RectTransform>();
    if (!rect) rect = footer->AddComponent<ui::RectTransform>();
    // Anchored across the full width of the bottom edge; a width delta of 0 means exactly as wide
    // as the panel.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 0};
    rect->pivot = {0.5f, 0};
    rect->sizeDelta = {0, footerHeight};
    rect->anchoredPosition = {0, footerPosY};
    footer_ = rect;
    ui::Label* label = nullptr;
    // The label is looked for by object name first, rich text before plain, then as the first rich
    // and at last the first plain label anywhere below the footer.
    if (GameObject* named = FindNamed(*footer, "Tube Name Text")) {
        if (auto* rich = named->GetComponent<ui::RichTextLabel>())
            label = rich;
        else
            label = named->GetComponent<ui::Label>();
    }
    if (!label) label = footer->GetComponentInChildren<ui::RichTextLabel>(true);
    if (!label) label = footer->GetComponentInChildren<ui::Label>(true);
    if (label) label->text = globalLabelText;
    ui::Slider* slider = footer->GetComponentInChildren<ui::Slider>(true);
    if (!slider) {
        engine::Debug::LogWarning(std::string(kTag) + "The global intensity slider template holds no slider.");
        return;
    }
    // Starts at full strength. The change is silent, so the share is set by hand to match.
    slider->SetValueWithoutNotify(slider->maxValue);
    globalIntensity01_ = 1;
    slider_ = slider;
    slider->onValueChanged.Add(*this, [this](float v) { OnGlobalSliderChanged(v); });
}

void ScentChannelGridUI::EnsureExitButton() {
    if (!addExitButton || exitButton_) return;
    ui::RectTransform* rect = NewRect("ScentGridExitButton", gameObject());
    GameObject& go = rect->gameObject();
    IgnoredByGrid(go);
    rect->anchorMin = rect->anchorMax = rect->pivot = {1, 1};
    rect->sizeDelta = exitButtonSize;
    // Anchor and pivot share the top-right corner, so positive offsets are turned negative to move
    // the button inwards: (10, 20) becomes (-10, -20).
    rect->anchoredPosition = {-exitButtonOffset.x, -exitButtonOffset.y};
    auto* image = go.AddComponent<ui::Image>();
    image->color = {0, 0, 0, 0.25f};
    auto* button = go.AddComponent<ui::Button>();
    button->targetGraphic = image;
    ui::RectTransform* textRect = NewRect("Text", go);
    textRect->Stretch();
    auto* label = textRect->gameObject().AddComponent<ui::TextLabel>();
    label->text = exitButtonText.empty() ? "Exit" : exitButtonText;
    label->alignment = ui::TextAlignment::Center;
    label->fontSize = 24;
    label->color = {1, 1, 1, 1};
    // Leaves pointer hits to the button's image behind the text.
    label->raycastTarget = false;
    button->onClick.Add(*this, [this] {
        // Looked up at the click, so a target assigned later still counts. With none, the grid
        // hides itself.
        GameObject* target = exitTarget.Get();
        (target ? target : &gameObject())->SetActive(false);
    });
    exitButton_ = button;
}

void ScentChannelGridUI::BuildTiles() {
    session::DeviceStatus* status = session::DeviceStatus::instance();
    // The smaller of both counts, so CreateTile can index channelData without a check: 12 entries
    // with 8 active channels give 8 tiles. Without a DeviceStatus the old tiles are still cleared
    // and none are made.
    const int count = status ? std::min(static_cast<int>(status->channelData.size()), session::DeviceStatus::ActiveChannelCount()) : 0;
    auto& t = gameObject().transform();
    // Backwards, since detaching a child moves the later ones down.
    for (int i = t.childCount() - 1; i >= 0; --i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (IsIgnored(child)) continue;
        // Off the panel at once so the new tiles are laid out alone.
        child.transform().SetParent(nullptr);
        engine::Destroy(&child);
    }
    // The four lists are emptied together to keep their indexes in step.
    tileButtons_.clear();
    tileImages_.clear();
    indexLabels_.clear();
    nameLabels_.clear();
    for (int i = 0; i < count; ++i) CreateTile(i);
    builtUI_ = true;
}

void ScentChannelGridUI::CreateTile(int i) {
    session::DeviceStatus* status = session::DeviceStatus::instance();
    ui::RectTransform* tile = NewRect("Scent Tile " + std::to_string(i + 1), gameObject());
    tile->anchorMin = tile->anchorMax = {0, 1};
    tile->pivot = {0.5f, 0.5f};

    // RecalculateCellSize finds this child and the one called "Name" by their names, so a renaming
    // has to be made there too. The button fills the tile's width from the bottom up and gets its
    // height there.
    ui::RectTransform* buttonRect = NewRect("Button", tile->gameObject());
    buttonRect->anchorMin = {0, 0};
    buttonRect->anchorMax = {1, 0};
    buttonRect->pivot = {0.5f, 0};
    auto* image = buttonRect->gameObject().AddComponent<ui::Image>();
    image->color = status ? status->channelData[static_cast<size_t>(i)].color : Color{1, 1, 1, 1};
    auto* button = buttonRect->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = image;
    auto* outline = buttonRect->gameObject().AddComponent<ui::Outline>();
    outline->effectColor = outlineColor;
    outline->effectDistance = outlineDistance;
    // The channel is captured by value, so each button keeps its own number.
    button->onClick.Add(*this, [this, i] { OnButtonClicked(i); });

    ui::RectTransform* indexRect = NewRect("Index", buttonRect->gameObject());
    indexRect->anchorMin = indexRect->anchorMax = indexRect->pivot = {1, 0};
    indexRect->anchoredPosition = {-6, 6};
    indexRect->sizeDelta = {80, 40};
    auto* index = indexRect->gameObject().AddComponent<ui::TextLabel>();
    index->text = std::to_string(i + 1);
    index->fontSize = static_cast<float>(indexLabelFontSize);
    index->alignment = ui::TextAlignment::BottomRight;
    index->color = defaultLabelColor;
    index->raycastTarget = false;

    ui::RectTransform* nameRect = NewRect("Name", tile->gameObject());
    auto* name = nameRect->gameObject().AddComponent<ui::TextLabel>();
    name->text = DisplayName(i);
    // Scaled, then rounded to a whole size: 1.2 * 24 = 28.8 gives 29.
    name->fontSize = static_cast<float>(engine::Mathf::RoundToInt(nameFontScale * static_cast<float>(nameFontSize)));
    name->alignment = ui::TextAlignment::Bottom;
    name->wordWrapping = true;
    // Names come from assets or the device, so any markup in them is shown as plain characters.
    name->richText = false;
    name->color = defaultLabelColor;
    name->raycastTarget = false;

    tileButtons_.emplace_back(button);
    tileImages_.emplace_back(image);
    indexLabels_.emplace_back(index);
    nameLabels_.emplace_back(name);
    // Must follow the four additions, because ApplyColor reaches the tile through the lists. It
    // replaces the number's default colour with one that contrasts with the tile.
    ApplyColor(i, image->color);
}

// The odor asset's name wins, then the name in DeviceStatus, then a number counted from 1, so
// index 2 reads "Channel 3". A missing asset or an empty name falls through to the next source.
std::string ScentChannelGridUI::DisplayName(int i) const {
    if (ScentPlaybackManager* playback = PlaybackManager()) {
        const auto& assets = playback->coreOdorAssets;
        if (i >= 0 && i < static_cast<int>(assets.size()) && assets[static_cast<size_t>(i)] &&
            !assets[static_cast<size_t>(i)]->odorName.empty())
            return assets[static_cast<size_t>(i)]->odorName;
    }
    if (session::DeviceStatus* status = session::DeviceStatus::instance())
        if (i >= 0 && i < static_cast<int>(status->channelData.size()) &&
            !status->channelData[static_cast<size_t>(i)].name.empty())
            return status->channelData[static_cast<size_t>(i)].name;
    return "Channel " + std::to_string(i + 1);
}

// Only the upper bound is tested for the number and button lists, so callers must not pass a
// negative index.
void ScentChannelGridUI::ApplyColor(int i, Color c) {
    if (ui::Image* image = TileImage(i)) image->color = c;
    if (i < static_cast<int>(indexLabels_.size()))
        if (ui::Label* index = indexLabels_[static_cast<size_t>(i)].Get()) index->color = GetContrastingTextColor(c);
    if (i < static_cast<int>(tileButtons_.size()))
        if (ui::Button* button = tileButtons_[static_cast<size_t>(i)].Get()) {
            button->colors.normalColor = c;
            // Lighter shades mark the states: a component of 0.2 becomes 0.32 when highlighted or
            // selected and 0.4 when pressed.
            button->colors.highlightedColor = button->colors.selectedColor = Toward(c, 0.15f);
            button->colors.pressedColor = Toward(c, 0.25f);
            button->colors.colorMultiplier = 1;
        }
}

void ScentChannelGridUI::ApplyAllFromChannelData() {
    session::DeviceStatus* status = session::DeviceStatus::instance();
    if (!status) return;
    // channelData may have changed length since the tiles were built, so the shorter of the two
    // sets the limit.
    const int n = std::min(static_cast<int>(status->channelData.size()), TileCount());
    for (int i = 0; i < n; ++i) {
        ApplyColor(i, status->channelData[static_cast<size_t>(i)].color);
        if (ui::Label* name = NameLabel(i)) name->text = DisplayName(i);
    }
}

void ScentChannelGridUI::HandleChannelColorChanged(int channel, Color color) {
    if (channel < 0 || channel >= TileCount()) return;
    ApplyColor(channel, color);
}

void ScentChannelGridUI::HandleScentNameReceived(const std::string& name, int channel) {
    if (channel < 0 || channel >= static_cast<int>(nameLabels_.size())) return;
    session::DeviceStatus* status = session::DeviceStatus::instance();
    // A channel that already has a name in DeviceStatus keeps its label.
    if (status && channel < static_cast<int>(status->channelData.size()) &&
        !status->channelData[static_cast<size_t>(channel)].name.empty())
        return;
    // The name goes to the label alone and is not stored, so the next ApplyAllFromChannelData
    // writes DisplayName over it.
    if (ui::Label* label = NameLabel(channel)) label->text = name;
}

void ScentChannelGridUI::RecalculateCellSize() {
    ui::GridLayoutGroup* grid = grid_.Get();
    ui::RectTransform* rect = rect_.Get();
    if (!grid || !rect) return;
    ApplyGridSettings();
    const int cols = std::max(1, columns);
    // At least one tile is assumed, because zero tiles would give zero rows and a division by zero
    // below.
    const int n = std::max(1, TileCount());
    // Rounds up: 10 tiles in 4 columns give 13 / 4 = 3 rows.
    const int rows = (n + cols - 1) / cols;
    const auto r = rect->rect();
    const float freeWidth = r.width - static_cast<float>(padding.left + padding.right) - spacing.x * static_cast<float>(cols - 1);
    const float freeHeight = r.height - static_cast<float>(padding.top + padding.bottom) - spacing.y * static_cast<float>(rows - 1);
    // A panel with no room yet keeps its former cell size; LateUpdate calls again once the size
    // changes.
    if (freeWidth <= 0 || freeHeight <= 0) return;
    const float h = channelNameHeight * channelNameHeightScale;
    // The button is square, limited by the tighter direction. With 800 free across 4 columns, 720
    // free over 3 rows and h = 50, the choice is between 200 and 190, so side is 190 and the cell
    // 190 by 240. A name taller than its row's share gives 0, not a negative size.
    const float side = std::floor(std::max(0.0f, std::min(freeWidth / static_cast<float>(cols), freeHeight / static_cast<float>(rows) - h)));
    grid->cellSize = {side, side + h};
    auto& t = gameObject().transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (engine::Transform* nameT = child.transform().Find("Name"))
            if (auto* nr = nameT->gameObject().GetComponent<ui::RectTransform>()) {
                // The name takes the top h of the tile, 6 in from both sides, and the button the
                // remaining side below it, so they meet without overlapping.
                nr->anchorMin = {0, 1};
                nr->anchorMax = {1, 1};
                nr->pivot = {0.5f, 1};
                nr->anchoredPosition = {0, 0};
                nr->sizeDelta = {-12, h};
            }
        if (engine::Transform* buttonT = child.transform().Find("Button"))
            if (auto* br = buttonT->gameObject().GetComponent<ui::RectTransform>()) br->sizeDelta = {0, side};
    }
}

void ScentChannelGridUI::OnButtonClicked(int channel) {
    // Raised before the checks below, so listeners hear of the press even when nothing can be
    // played.
    OnScentButtonPressed.Raise(channel);
    ScentPlaybackManager* playback = PlaybackManager();
    if (playback && channel >= 0 && channel < static_cast<int>(playback->coreOdorAssets.size()) &&
        playback->coreOdorAssets[static_cast<size_t>(channel)]) {
        Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
        if (!link) {
            engine::Debug::LogWarning(std::string(kTag) + "ConnectionManager not found. Cannot play scent.");
            return;
        }
        // The share becomes a whole number from 0 to 255; 0.4 gives 102.
        const int intensity = std::clamp(engine::Mathf::RoundToInt(globalIntensity01_ * 255.0f), 0, 255);
        link->PlayOdor(playback->coreOdorAssets[static_cast<size_t>(channel)].get(), static_cast<float>(intensity));
        return;
    }
    engine::Debug::LogWarning(std::string(kTag) +
                              "coreOdorAssets not found or not initialized. Button press will not play a scent.");
}

void ScentChannelGridUI::OnGlobalSliderChanged(float value) {
    ui::Slider* slider = slider_.Get();
    // A slider whose ends practically coincide would divide by about zero, so it counts as full
    // strength. The tolerance grows with the size of the ends.
    if (!slider || std::abs(slider->maxValue - slider->minValue) <= 1e-6f * std::max(std::abs(slider->maxValue), std::abs(slider->minValue))) {
        globalIntensity01_ = 1;
        return;
    }
    // On a slider from 0 to 200, the value 50 gives 0.25, which the next click sends as 64. Moving
    // the slider sends nothing by itself.
    globalIntensity01_ = std::clamp((value - slider->minValue) / (slider->maxValue - slider->minValue), 0.0f, 1.0f);
}

}  // namespace virel::admin
