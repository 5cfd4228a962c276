/*
 * Opens the inbox panel over a canvas and keeps its list in step with the inbox service. Show
 * reuses the tracked panel or builds a new one, draws what the service already holds, then starts
 * a refresh that draws again when it ends. User actions go the other way: they only ask the
 * service for a change, and its InboxChanged event brings the result back through Render. Render
 * discards the rows and makes them anew, so what must outlive it, such as the display order and
 * the dismiss reservations, is kept in members.
 */
#include "notifications/panel/VirelNotificationInboxOverlay.h"

#include <algorithm>
#include <map>

#include "notifications/panel/NotificationViewKit.h"
#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "platform/input/InputModule.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/style/TypeScale.h"

namespace virel::notifications {

namespace text = engine::text;
using engine::Vector2;

namespace {

// The tracked panel. Set once a new panel is built and cleared in OnDestroy.
engine::Ref<VirelNotificationInboxOverlay> g_current;

[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { g_current.Reset(); });

// Prefers the canvas the hint sits in, then the active canvas with the highest sorting order, and
// creates an overlay canvas only when there is none.
ui::Canvas* ChooseCanvas(engine::Transform* parentHint) {
    if (parentHint)
        if (auto* canvas = parentHint->gameObject().GetComponentInParent<ui::Canvas>()) return canvas;
    const std::vector<ui::Canvas*> canvases = ui::Canvas::ActiveCanvasesBySortingOrder();
    // The list is ordered by sorting order, so the last canvas is the one drawn on top.
    if (!canvases.empty()) return canvases.back();
    return ui::Canvas::CreateOverlay(std::string(VirelNotificationInboxOverlay::FallbackCanvasName),
                                     VirelNotificationInboxOverlay::FallbackCanvasSortingOrder, {1280, 720}, 0.5f,
                                     true);
}

}  // namespace

// --- Opening and closing ---

VirelNotificationInboxOverlay* VirelNotificationInboxOverlay::Current() { return g_current.Get(); }

bool VirelNotificationInboxOverlay::IsOpen() {
    VirelNotificationInboxOverlay* panel = g_current.Get();
    // A panel that is tracked but inactive, itself or through a parent, counts as closed.
    return panel && panel->gameObject().activeInHierarchy();
}

VirelNotificationInboxOverlay* VirelNotificationInboxOverlay::Show(std::string_view surface,
                                                                   engine::Transform* parentHint) {
    // A blank surface becomes "unknown", so the refresh gets a non-empty name.
    const std::string code = text::IsBlank(surface) ? std::string("unknown") : text::Trim(surface);
    // An existing panel is brought back to the front and drawn again. Its layout is not rebuilt,
    // so the mobile or desktop choice made in Build stays.
    if (VirelNotificationInboxOverlay* open = g_current.Get()) {
        open->surface_ = code;
        open->gameObject().SetActive(true);
        open->transform().SetAsLastSibling();
        open->Render();
        open->StartRefresh();
        return open;
    }
    // Clears out panels that g_current does not track, inactive ones included, so that two do not
    // lie on top of each other.
    for (VirelNotificationInboxOverlay* other : engine::FindObjectsOfType<VirelNotificationInboxOverlay>(true)) {
        other->gameObject().SetActive(false);
        engine::Destroy(&other->gameObject());
    }

    ui::Canvas* canvas = ChooseCanvas(parentHint);
    // Clicks are delivered through an event system, so a scene without one gets it here.
    if (!ui::EventSystem::current()) input::CreateEventSystem("EventSystem", true);

    ui::RectTransform* backdrop = kit::Node(std::string(OverlayName), canvas->rectTransform());
    kit::Fill(*backdrop);
    backdrop->transform().SetAsLastSibling();
    ui::Image* dim = kit::Plain(*backdrop, BackdropColor, true);
    // The dimmed backdrop is itself the close button, so a click beside the sheet closes the
    // panel.
    ui::Button* closeButton = kit::PlainButton(*backdrop, dim);

    auto* panel = backdrop->gameObject().AddComponent<VirelNotificationInboxOverlay>();
    closeButton->onClick.Add(*panel, [panel] { panel->Close(); });
    panel->surface_ = code;
    panel->Build();
    g_current = panel;
    // Started after Build, so the panel already shows the service's current items while the
    // refresh runs.
    panel->StartRefresh();
    return panel;
}

void VirelNotificationInboxOverlay::Close() {
    // Hides the panel at once; the destruction that follows runs OnDestroy, which detaches it from
    // the service.
    gameObject().SetActive(false);
    engine::Destroy(&gameObject());
}

void VirelNotificationInboxOverlay::OnDestroy() {
    if (VirelNotificationInboxService* service = service_.Get()) service->InboxChanged.Remove(inboxListener_);
    inboxListener_ = 0;
    // Compared first, so the end of an old panel does not clear the reference to a newer one.
    if (g_current.Get() == this) g_current.Reset();
}

// Any one of three signs is enough: a phone platform, an active scene with "mobile" in its name in
// any case, or a narrow screen.
bool VirelNotificationInboxOverlay::IsMobileLayout() {
    using engine::RuntimePlatform;
    const RuntimePlatform platform = engine::Application::Platform();
    if (platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer) return true;
    if (text::ToLowerInvariant(engine::SceneManager::GetActiveScene().name).find("mobile") != std::string::npos)
        return true;
    const int width = engine::Screen::Width();
    // A width of 0 counts as unknown, not as narrow. 720 pixels is still mobile, 721 is not.
    return width > 0 && width <= 720;
}

// --- Building ---

void VirelNotificationInboxOverlay::Build() {
    VirelNotificationInboxService* service = VirelNotificationInboxService::EnsureInstance();
    // Drops the listener of an earlier service before the id is overwritten, since it could not be
    // removed afterwards.
    if (VirelNotificationInboxService* previous = service_.Get()) previous->InboxChanged.Remove(inboxListener_);
    service_ = service;
    inboxListener_ = service->InboxChanged.Add(*this, [this] { Render(); });
    // Decided once per panel and before anything is built, as the header and the sheet's placement
    // read it.
    mobileLayout_ = IsMobileLayout();

    ui::RectTransform* backdrop = ui::RectTransform::Of(gameObject());
    ui::RectTransform* sheet = kit::Node("Panel", backdrop);
    ui::RoundedImage* sheetImage = kit::Rounded(*sheet, PanelColor, MobileSheetCornerRadius, true);
    sheetImage->outlineWidth = 1;
    sheetImage->outlineColor = MobilePanelBorderColor;
    sheet->gameObject().AddComponent<ui::RectMask>();
    // Without it a click on an empty part of the sheet would go up to the backdrop's button and
    // close the panel.
    sheet->gameObject().AddComponent<kit::PointerSink>();
    panelRect_ = sheet;
    if (mobileLayout_) {
        ApplyMobilePanelLayout();
    } else {
        // Anchored and pivoted at the top right corner, so negative offsets move the sheet left
        // and down into the screen.
        sheet->anchorMin = sheet->anchorMax = sheet->pivot = {1, 1};
        sheet->anchoredPosition = {-DesktopSheetRightInset, -DesktopSheetTopInset};
        sheet->sizeDelta = {DesktopSheetWidth, DesktopSheetHeight};
    }

    auto* column = sheet->gameObject().AddComponent<ui::VerticalLayoutGroup>();
    // One unit at each side matches the outline's width, so rows do not cover it.
    column->padding = {1, 1, 0, 0};
    column->spacing = 0;
    column->childAlignment = ui::TextAnchor::UpperLeft;
    column->childControlWidth = column->childControlHeight = true;
    column->childForceExpandWidth = true;
    column->childForceExpandHeight = false;

    BuildHeader(*sheet);
    BuildList(*sheet);
    // Comes last because Render does nothing until the list content exists.
    Render();
}

void VirelNotificationInboxOverlay::BuildHeader(ui::RectTransform& sheet) {
    ui::RectTransform* header = kit::Node("Header", &sheet);
    kit::Element(*header)->preferredHeightValue = 49;
    auto* row = header->gameObject().AddComponent<ui::HorizontalLayoutGroup>();
    row->padding = {16, 16, 0, 0};
    row->spacing = 8;
    row->childAlignment = ui::TextAnchor::MiddleLeft;
    row->childControlWidth = row->childControlHeight = true;
    row->childForceExpandWidth = row->childForceExpandHeight = false;

    ui::RectTransform* title = kit::Node("Title", header);
    kit::Text(*title, "Notifications", ui::type::Body, PrimaryTextColor, 500, ui::TextAlignment::Left, false);
    ui::LayoutElement* titleSize = kit::Element(*title);
    titleSize->preferredWidthValue = mobileLayout_ ? 96 : 87;
    titleSize->preferredHeightValue = 49;

    ui::RectTransform* pill = kit::Node("New Count Pill", header);
    kit::Rounded(*pill, MobileAccentSoftColor, 10, false);
    ui::LayoutElement* pillSize = kit::Element(*pill);
    pillSize->preferredWidthValue = mobileLayout_ ? 48 : 44;
    pillSize->preferredHeightValue = mobileLayout_ ? 20 : 18;
    ui::RectTransform* count = kit::Node("Count", pill);
    kit::Fill(*count);
    countLabel_ = kit::Text(*count, "", mobileLayout_ ? ui::type::Detail : 10, MobileAccentColor, 400,
                            ui::TextAlignment::Center, false);
    countPill_ = pill;

    ui::RectTransform* spacer = kit::Node("Header Spacer", header);
    ui::LayoutElement* spacerSize = kit::Element(*spacer);
    // The only flexible child of the row: it takes up the spare width and so pushes the "Mark all
    // read" button to the right edge.
    spacerSize->flexibleWidthValue = 1;
    spacerSize->preferredWidthValue = 0;
    spacerSize->minWidthValue = 0;
    spacerSize->preferredHeightValue = 1;

    ui::RectTransform* markAll = kit::Node("Mark All Read Button", header);
    ui::LayoutElement* markAllSize = kit::Element(*markAll);
    markAllSize->minWidthValue = markAllSize->preferredWidthValue = 92;
    markAllSize->minHeightValue = markAllSize->preferredHeightValue = 49;
    // Invisible but hit by raycasts, which makes the whole 92 x 49 area clickable and not just the
    // letters.
    ui::Image* markAllImage = kit::Plain(*markAll, engine::Color{1, 1, 1, 0}, true);
    ui::Button* button = kit::PlainButton(*markAll, markAllImage);
    button->onClick.Add(*this, [this] { MarkAllRead(); });
    ui::RectTransform* label = kit::Node("Label", markAll);
    kit::Fill(*label);
    kit::Text(*label, "Mark all read", ui::type::Detail, MobileAccentColor, 500, ui::TextAlignment::Center, false);
    markAllReadButton_ = button;
}

void VirelNotificationInboxOverlay::BuildList(ui::RectTransform& sheet) {
    ui::RectTransform* scroll = kit::Node("Scroll View", &sheet);
    // Clear, so the sheet's own rounded face and outline show below the rows.
    kit::Plain(*scroll, engine::Color{1, 1, 1, 0}, true);
    ui::LayoutElement* scrollSize = kit::Element(*scroll);
    // Takes the height the header leaves in the sheet.
    scrollSize->flexibleHeightValue = 1;
    scrollSize->minHeightValue = 300;
    const kit::ScrollColumn list = kit::MakeScrollColumn(*scroll, engine::Color{1, 1, 1, 0});
    inboxScrollRect_ = list.scrollRect;
    listContent_ = list.content;
}

// --- Mobile sheet placement ---

void VirelNotificationInboxOverlay::LateUpdate() {
    if (!mobileLayout_) return;
    const ui::RectTransform* root = ui::RectTransform::Of(gameObject());
    // Places the sheet again when the root's size differs at all from the one last used, for
    // instance after the screen is rotated. This also catches a root that had no size yet during
    // Build.
    if (root && !Vector2::ExactlyEqual(root->rect().size(), lastRootSize_)) ApplyMobilePanelLayout();
}

// Converts the screen's safe area from pixels to the root's local units. On false the area is left
// unwritten and the caller uses the full bounds.
bool VirelNotificationInboxOverlay::ResolveLocalSafeArea(const ui::RectTransform& root, engine::Rect& area) const {
    const engine::Rect safe = engine::Screen::SafeArea();
    if (engine::Screen::Width() <= 0 || engine::Screen::Height() <= 0 || safe.width <= 0 || safe.height <= 0)
        return false;
    engine::Rect local;
    if (!ui::RectUtility::ScreenRectToLocalRect(root, safe, local) || local.width <= 0 || local.height <= 0)
        return false;
    area = local;
    return true;
}

void VirelNotificationInboxOverlay::ApplyMobilePanelLayout() {
    ui::RectTransform* root = ui::RectTransform::Of(gameObject());
    ui::RectTransform* sheet = panelRect_.Get();
    if (!root || !sheet) return;
    const engine::Rect rootRect = root->rect();
    // Keeps the real size and not the fallback below; otherwise LateUpdate could not tell when the
    // root gets its first real size.
    lastRootSize_ = rootRect.size();
    const float width = rootRect.width > 1 ? rootRect.width : 351;
    const float height = rootRect.height > 1 ? rootRect.height : 645.44f;
    const engine::Rect bounds(rootRect.center().x - width / 2, rootRect.center().y - height / 2, width, height);
    engine::Rect safe;
    if (!ResolveLocalSafeArea(*root, safe)) safe = bounds;

    sheet->anchorMin = sheet->anchorMax = sheet->pivot = {0.5f, 1};
    // The anchor is the middle of the root's top edge, so both values are distances from there. If
    // the bounds end at y = 400 and the safe area at 360, the sheet's top lies 40 plus the outer
    // inset below the root's top.
    sheet->anchoredPosition = {safe.center().x - bounds.center().x, safe.yMax() - MobileOuterInset - bounds.yMax()};
    // The minimum wins over the safe area: on a very small screen the sheet may reach beyond it.
    sheet->sizeDelta = {std::clamp(safe.width - 2 * MobileOuterInset, MobileSheetMinWidth, MobileSheetWidth),
                        std::clamp(safe.height - 2 * MobileOuterInset, MobileSheetMinHeight, MobileSheetMaxHeight)};
    sheet->transform().localScale = {1, 1, 1};
}

// --- Rendering ---

void VirelNotificationInboxOverlay::Render() {
    VirelNotificationInboxService* service = service_.Get();
    if (!service || !listContent_) return;
    const int unread = service->UnreadCount();
    if (ui::RectTransform* pill = countPill_.Get()) pill->gameObject().SetActive(unread > 0);
    if (ui::Label* label = countLabel_.Get()) label->text = unread > 0 ? std::to_string(unread) + " new" : "";
    if (ui::Button* button = markAllReadButton_.Get()) button->SetInteractable(unread > 0);

    // The rows are rebuilt in full, so pointers to row objects must not be kept across a render.
    ClearRows();
    const std::vector<const VirelNotificationInboxItem*> items = ResolveDisplayedItems();
    for (const VirelNotificationInboxItem* item : items) CreateCompactItemRow(*item);
    // With nothing unread the caught-up note follows whatever read rows there are, or stands
    // alone. The empty state is for the case where the service counts unread items but none can be
    // listed.
    if (unread == 0)
        CreateAllCaughtUp();
    else if (items.empty())
        CreateEmptyState();
}

void VirelNotificationInboxOverlay::ClearRows() {
    engine::Transform& content = listContent_->transform();
    // Out of the list at once, so layout, lookups and snapshots of this frame see only the new rows.
    for (int i = content.childCount() - 1; i >= 0; --i) {
        engine::GameObject& row = content.GetChild(i)->gameObject();
        row.SetActive(false);
        row.SetHiddenFromLookups(true);
        // Detaching a row shortens the child list, which is why the loop runs from the last index
        // down.
        row.transform().SetParent(nullptr);
        engine::Destroy(&row);
    }
}

// Keeps rows from jumping while the panel is open: an item that becomes read holds its place,
// because the order is fixed on the first call and later only pruned and extended. The returned
// pointers refer to the service's own items, so they serve the current render and must not be
// stored.
std::vector<const VirelNotificationInboxItem*> VirelNotificationInboxOverlay::ResolveDisplayedItems() {
    std::map<std::string, const VirelNotificationInboxItem*, std::less<>> byId;
    // Items with a blank id are left out, and of several with the same id the first one wins, as
    // emplace does not overwrite.
    for (const VirelNotificationInboxItem& item : service_->Items())
        if (!text::IsBlank(item.Id)) byId.emplace(item.Id, &item);

    if (!displayedItemOrderInitialized_) {
        displayedItemOrder_.clear();
        // The first order is unread items, then read ones, each group in the service's order. The
        // address check skips later duplicates.
        for (bool read : {false, true})
            for (const VirelNotificationInboxItem& item : service_->Items())
                if (!text::IsBlank(item.Id) && item.IsRead == read && byId.at(item.Id) == &item)
                    displayedItemOrder_.push_back(item.Id);
        displayedItemOrderInitialized_ = true;
    } else {
        // Ids the service no longer has are dropped, so an item that comes back later is placed as
        // a new one.
        std::erase_if(displayedItemOrder_, [&](const std::string& id) { return !byId.contains(id); });
        std::vector<std::string> newUnread, newRead;
        for (const VirelNotificationInboxItem& item : service_->Items()) {
            if (text::IsBlank(item.Id) || byId.at(item.Id) != &item) continue;
            if (std::find(displayedItemOrder_.begin(), displayedItemOrder_.end(), item.Id) != displayedItemOrder_.end())
                continue;
            (item.IsRead ? newRead : newUnread).push_back(item.Id);
        }
        // With a and b shown, a new unread c and a new read d give c, a, b, d. Collecting the new
        // ids first keeps the service's order within each group.
        displayedItemOrder_.insert(displayedItemOrder_.begin(), newUnread.begin(), newUnread.end());
        displayedItemOrder_.insert(displayedItemOrder_.end(), newRead.begin(), newRead.end());
    }

    std::vector<const VirelNotificationInboxItem*> result;
    for (const std::string& id : displayedItemOrder_)
        if (auto it = byId.find(id); it != byId.end()) result.push_back(it->second);
    return result;
}

// --- State changes and refresh ---

engine::Task<void> VirelNotificationInboxOverlay::SafeRunStateChange(engine::Task<void> operation) {
    try {
        co_await operation;
    } catch (...) {
        // The service keeps the change locally; a failed cloud save never reaches the caller.
    }
}

void VirelNotificationInboxOverlay::MarkRead(std::string_view id) {
    // The task is not awaited: the rows change when the service raises InboxChanged, not when this
    // returns.
    if (VirelNotificationInboxService* service = service_.Get()) SafeRunStateChange(service->MarkReadAsync(id));
}

void VirelNotificationInboxOverlay::MarkAllRead() {
    if (VirelNotificationInboxService* service = service_.Get()) SafeRunStateChange(service->MarkAllVisibleReadAsync());
}

void VirelNotificationInboxOverlay::Dismiss(std::string_view id) {
    if (VirelNotificationInboxService* service = service_.Get()) SafeRunStateChange(service->DismissAsync(id));
}

// True only for the first caller with this id; a blank id, or one whose dismissal is still
// running, is refused. Ids are trimmed here and on release, so both sides use the same key.
bool VirelNotificationInboxOverlay::TryReserveMobileDismiss(std::string_view id) {
    const std::string trimmed = text::Trim(id);
    return !trimmed.empty() && mobileDismissingNotificationIds_.insert(trimmed).second;
}

void VirelNotificationInboxOverlay::ReleaseMobileDismissReservation(std::string_view id) {
    if (auto it = mobileDismissingNotificationIds_.find(text::Trim(id)); it != mobileDismissingNotificationIds_.end())
        mobileDismissingNotificationIds_.erase(it);
}

void VirelNotificationInboxOverlay::PersistMobileDismiss(std::string_view id) {
    const std::string trimmed = text::Trim(id);
    VirelNotificationInboxService* service = service_.Get();
    if (trimmed.empty() || !service) return;
    // The wrapper swallows a failure, so the continuation runs and frees the id whether or not the
    // save succeeded.
    engine::Task<void> dismissal = SafeRunStateChange(service->DismissAsync(trimmed));
    // The panel may be closed before the dismissal ends; the reference is then empty and the
    // release is skipped.
    engine::Ref<VirelNotificationInboxOverlay> self(this);
    dismissal.ContinueWith([self, trimmed](const engine::Task<void>&) {
        if (self) self->ReleaseMobileDismissReservation(trimmed);
    });
}

void VirelNotificationInboxOverlay::StartRefresh() {
    // One refresh at a time for each panel; showing it again meanwhile does not start a second.
    if (refreshInFlight_) return;
    refreshInFlight_ = true;
    RefreshNowAsync(engine::Ref<VirelNotificationInboxOverlay>(this));
}

// Takes a reference and not this, because the panel can be destroyed while the refresh is awaited.
engine::Task<void> VirelNotificationInboxOverlay::RefreshNowAsync(engine::Ref<VirelNotificationInboxOverlay> self) {
    VirelNotificationInboxService* service = self->service_.Get();
    if (!service) service = VirelNotificationInboxService::EnsureInstance();
    try {
        engine::Task<VirelNotificationInboxRefreshResult> refresh = service->RefreshAsync(self->surface_);
        co_await refresh;
    } catch (...) {
        // A failed refresh still ends with a re-render from what the service holds.
    }
    // Nothing of the panel may be touched after the await before this check.
    if (!self) co_return;
    // Reached after a failure too, since the exception is caught above; otherwise the flag would
    // stay set and block later refreshes.
    self->refreshInFlight_ = false;
    self->Render();
}

}  // namespace virel::notifications
