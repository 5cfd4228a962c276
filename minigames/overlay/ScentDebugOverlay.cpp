/*
 * Keeps a small log panel of scent commands and the connection state in the bottom right corner of
 * the screen. Awake publishes the component through instance(), and Start launches a routine that
 * builds the panel a frame later. The Log methods return at once when the overlay is switched off;
 * otherwise they pass a row to AddEntry, which drops the oldest rows at the limit, while Update
 * fades and removes rows by age. A set overlayRoot marks the panel as built: before that, rows are
 * discarded and no screen width is reserved.
 */
#include "minigames/overlay/ScentDebugOverlay.h"

#include <algorithm>
#include <cfloat>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"

namespace virel::minigames {
namespace {

using engine::Color;
using uidoc::Element;
using uidoc::ElementPtr;
using uidoc::Label;
using uidoc::PickingMode;

constexpr Color kPanel{0.07f, 0.07f, 0.12f, 0.88f};
constexpr Color kAccent{0.6f, 0.49f, 1, 1};
constexpr Color kAccentBorder{0.6f, 0.49f, 1, 0.5f};
constexpr Color kMuted{0.6f, 0.63f, 0.72f, 1};
constexpr Color kConnected{0.18f, 0.8f, 0.53f, 1};
constexpr Color kDemo{0.9f, 0.6f, 0.2f, 1};
constexpr Color kStopTag{0.9f, 0.45f, 0.45f, 1};
constexpr Color kRowLine{1, 1, 1, 0.06f};
// Used both for laying out the panel and for the width reported to the game, so a change here
// moves both together.
constexpr float kPanelWidth = 260;
constexpr float kPanelMargin = 8;

engine::Ref<ScentDebugOverlay>& Instance() {
    static engine::Ref<ScentDebugOverlay> overlay;
    return overlay;
}
[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { Instance().Reset(); });

std::shared_ptr<Label> Text(std::string text, float fontSize, Color color, bool bold) {
    auto label = std::make_shared<Label>(std::string(), std::move(text));
    // Labels let taps through, as the other panel elements do, so the log can't block the game
    // beneath it.
    label->pickingMode = PickingMode::Ignore;
    label->style.fontSize = fontSize;
    label->style.color = color;
    label->style.bold = bold;
    return label;
}

bool DeviceConnected() {
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    // A missing connection manager counts as not connected, which shows as demo mode.
    return link && link->isConnected;
}

}  // namespace

ScentDebugOverlay* ScentDebugOverlay::instance() { return Instance().Get(); }

// The latest overlay to wake takes the place of an earlier one.
void ScentDebugOverlay::Awake() { Instance() = this; }

void ScentDebugOverlay::Start() {
    // No panel is built in this case, so ReservedScreenWidth stays 0 and the game keeps its full
    // width.
    if (!enableOverlay) return;
    if (!uiDocument) uiDocument = gameObject().GetComponent<uidoc::UiDocument>();
    if (!uiDocument) {
        engine::Debug::LogError("[ScentDebugOverlay] No UI document found; the overlay is not shown.", this);
        return;
    }
    StartCoroutine(BuildPanel());
}

engine::Routine ScentDebugOverlay::BuildPanel() {
    // Lets a frame pass before the root is asked for; the document is then tested again because it
    // may have gone in the meantime.
    co_await engine::NextFrame{};
    Element* root = uiDocument ? uiDocument->rootVisualElement() : nullptr;
    if (!root) co_return;
    root->style.flexGrow = 1;
    // The root fills the screen area, so it must ignore picking or it would take the taps outside
    // the panel too.
    root->pickingMode = PickingMode::Ignore;

    overlayRoot = std::make_shared<Element>("debug-overlay");
    Element& panel = *overlayRoot;
    panel.pickingMode = PickingMode::Ignore;
    panel.style.position = uidoc::Position::Absolute;
    panel.style.right = uidoc::Length::Px(kPanelMargin);
    panel.style.bottom = uidoc::Length::Px(kPanelMargin);
    panel.style.width = uidoc::Length::Px(kPanelWidth);
    panel.style.maxHeight = uidoc::Length::Px(200);
    panel.style.backgroundColor = kPanel;
    panel.style.SetBorderRadius(8);
    panel.style.paddingTop = panel.style.paddingBottom = 6;
    panel.style.paddingLeft = panel.style.paddingRight = 10;
    panel.style.SetBorderWidth(1);
    panel.style.borderColor = kAccentBorder;
    root->Add(overlayRoot);

    auto header = std::make_shared<Element>();
    header->pickingMode = PickingMode::Ignore;
    header->style.flexDirection = uidoc::FlexDirection::Row;
    header->style.alignItems = uidoc::Align::Center;
    header->style.marginBottom = 4;
    auto title = Text("Kyt BLE Debug", 10, kAccent, true);
    title->style.flexGrow = 1;
    header->Add(title);
    auto dot = std::make_shared<Element>();
    dot->pickingMode = PickingMode::Ignore;
    dot->style.width = dot->style.height = uidoc::Length::Px(6);
    dot->style.SetBorderRadius(3);
    dot->style.marginRight = 4;
    // This pointer and the label, list and container pointers set below are plain references into
    // the tree under overlayRoot and are valid only while those elements exist.
    statusDot = dot.get();
    header->Add(dot);
    auto status = Text("No device", 9, kMuted, false);
    statusLabel = status.get();
    header->Add(status);
    panel.Add(header);

    auto list = std::make_shared<uidoc::ScrollView>();
    list->pickingMode = PickingMode::Ignore;
    // The viewport and the content container are elements of their own, so setting the scroll view
    // alone would leave them catching taps.
    list->contentViewport()->pickingMode = PickingMode::Ignore;
    list->contentContainer()->pickingMode = PickingMode::Ignore;
    list->style.flexGrow = 1;
    list->style.maxHeight = uidoc::Length::Px(160);
    scrollView = list.get();
    logContainer = list->contentContainer();
    panel.Add(list);

    // The placeholder text differs from both status texts, so this call replaces it and gives the
    // dot its first colour.
    UpdateConnectionStatus();
    // Has to come after logContainer and scrollView are set, since AddEntry discards rows without
    // a container and uses the list to scroll.
    AddEntry("Ready", "Overlay initialized", EntryType::Info);
}

void ScentDebugOverlay::UpdateConnectionStatus() {
    const bool connected = DeviceConnected();
    const char* text = connected ? "Qim2 Connected" : "Demo mode (no device)";
    // Update calls this each frame, so the text shown doubles as the last known state and the
    // styles are written only when it changes.
    if (statusLabel && statusLabel->text == text) return;
    if (statusDot) statusDot->style.backgroundColor = connected ? kConnected : kDemo;
    if (statusLabel) statusLabel->text = text;
}

// The result is in screen pixels: 260 plus twice 8 is 276 units, or 552 pixels at scale 2. Callers
// divide by the scale of their own document.
float ScentDebugOverlay::ReservedScreenWidth() const {
    if (!overlayRoot || !uiDocument) return 0;
    // The panel's own width, its margin to the edge and as much again towards the game.
    return (kPanelWidth + 2 * kPanelMargin) * uiDocument->scaleFactor();
}

void ScentDebugOverlay::SetCovered(bool covered) {
    // Only the display changes. The panel stays built, rows are still added and aged, and the
    // reserved width remains, so the game's layout doesn't shift while a dialog is open.
    if (overlayRoot) overlayRoot->style.display = covered ? uidoc::Display::None : uidoc::Display::Flex;
}

void ScentDebugOverlay::LogPlayOdor(std::string_view scentName, float intensity) {
    if (!enableOverlay) return;
    UpdateConnectionStatus();
    // An intensity of 180 is shown as "int:180/255". Before the panel is built this row is lost,
    // but the line in the engine log below is still written.
    AddEntry(scentName, "int:" + engine::text::FormatNumber(intensity, "F0") + "/255", EntryType::Play);
    engine::Debug::Log("[Kyt BLE] PlayOdor(\"" + engine::LogSafe(scentName) + "\", " +
                       engine::text::ToInvariantString(intensity) + ")");
}

void ScentDebugOverlay::LogStopScent() {
    if (!enableOverlay) return;
    UpdateConnectionStatus();
    AddEntry("All channels", "cleared", EntryType::Stop);
    engine::Debug::Log("[Kyt BLE] ClearCommands()");
}

void ScentDebugOverlay::LogInfo(std::string_view message) {
    if (!enableOverlay) return;
    // Unlike the two methods above, this neither refreshes the status nor writes to the engine
    // log.
    AddEntry("System", message, EntryType::Info);
}

void ScentDebugOverlay::AddEntry(std::string_view label, std::string_view detail, EntryType type) {
    if (!overlayRoot || !logContainer) return;
    while (entries_.size() >= static_cast<size_t>(MaxEntries)) RemoveEntry(0);

    auto row = std::make_shared<Element>();
    row->pickingMode = PickingMode::Ignore;
    row->style.flexDirection = uidoc::FlexDirection::Row;
    row->style.alignItems = uidoc::Align::Center;
    row->style.marginBottom = 2;
    row->style.paddingTop = row->style.paddingBottom = 2;
    row->style.borderBottomWidth = 1;
    row->style.borderColor = kRowLine;

    const char* tagText = type == EntryType::Play ? "PLAY" : type == EntryType::Stop ? "STOP" : "INFO";
    const Color tagColor = type == EntryType::Play ? kConnected : type == EntryType::Stop ? kStopTag : kAccent;
    auto tag = Text(tagText, 8, Color(tagColor.r, tagColor.g, tagColor.b), true);
    tag->style.width = uidoc::Length::Px(32);
    tag->style.marginRight = 6;
    row->Add(tag);
    auto name = Text(std::string(label), 9, engine::Color::white, true);
    name->style.flexGrow = 1;
    row->Add(name);
    row->Add(Text(std::string(detail), 8, Color(kMuted.r, kMuted.g, kMuted.b), false));

    logContainer->Add(row);
    // Rows are appended, so the front of the vector is the oldest and is the one dropped at the
    // limit. The time is kept for the fading in Update.
    entries_.push_back({row, engine::Time::Now()});
    uidoc::ScrollView* list = scrollView;
    // The new row has no height until the layout has run, so scrolling now would stop short of it.
    // FLT_MAX asks for the far end without computing it.
    list->ScheduleAfterLayout([list] { list->verticalScroller().SetValue(FLT_MAX); });
}

// The index must be valid. The row leaves the visual tree first, because erasing the entry gives
// up the pointer needed for that.
void ScentDebugOverlay::RemoveEntry(size_t index) {
    entries_[index].element->RemoveFromHierarchy();
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

void ScentDebugOverlay::Update() {
    if (overlayRoot) UpdateConnectionStatus();
    const double now = engine::Time::Now();
    // Runs from the back so that an erase moves only entries already visited.
    for (size_t i = entries_.size(); i-- > 0;) {
        const double age = now - entries_[i].timestamp;
        if (age <= FadeTime) continue;
        // Full opacity lasts until FadeTime, then falls to 0 over two seconds: one second past it
        // the row is at 0.5.
        const float opacity = std::clamp(static_cast<float>(1 - (age - FadeTime) / 2), 0.0f, 1.0f);
        entries_[i].element->style.opacity = opacity;
        // Gone on the first frame at or after six seconds, as the frame loop reaches its deadlines.
        if (opacity <= 0 || age >= FadeTime + 2 - engine::kTimeEpsilon) RemoveEntry(i);
    }
}

}  // namespace virel::minigames
