/*
 * Shows one card at a time for the first inbox item that qualifies and has not been dismissed.
 * RefreshToast makes the decision and is reached from the timer in Update, from inbox changes and
 * after a dismissal; it removes, hides, keeps or rebuilds the card. The card's root, the id it
 * shows and a dirty flag decide between keeping and rebuilding. Dismissed ids live in the
 * preferences, are loaded in Awake before the inbox is bound, and are dropped once no eligible
 * item carries them.
 */
#include "notifications/toast/VirelNotificationToastPresenter.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "notifications/flows/VirelNotificationFlowHosts.h"
#include "notifications/panel/NotificationTimeText.h"
#include "notifications/panel/NotificationViewKit.h"
#include "notifications/panel/VirelNotificationInboxOverlay.h"
#include "platform/engine/Application.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/style/Palette.h"
#include "platform/ui/style/TypeScale.h"
#include "platform/ui/text/RichText.h"

namespace virel::notifications {

namespace text = engine::text;
using engine::RuntimePlatform;
using Presenter = VirelNotificationToastPresenter;
using Single = engine::SingleInstance<VirelNotificationToastPresenter>;

namespace {

constexpr engine::Color kToastColor = Rgb(248, 246, 255);
constexpr engine::Color kToastBorderColor = ui::HexColor(ui::palette::Accent);
constexpr engine::Color kPrimaryTextColor = Rgb(35, 39, 52);
constexpr engine::Color kSecondaryTextColor = ui::HexColor(ui::palette::InkMuted);
constexpr engine::Color kErrorSoftColor = ui::HexColor(ui::palette::DangerSoft);
constexpr engine::Color kErrorColor = ui::HexColor(ui::palette::Danger);
constexpr engine::Color kWarningSoftColor = ui::HexColor(ui::palette::WarningSoft);
constexpr engine::Color kWarningColor = ui::HexColor(ui::palette::Warning);

// Brings category codes and titles to one form for keyword search: " Battery_Low" becomes "battery
// low", and blank text becomes empty.
std::string KeyPart(std::string_view value) {
    if (text::IsBlank(value)) return "";
    return text::Replace(text::ToLowerInvariant(text::Trim(value)), "_", " ");
}

bool Contains(const std::string& key, std::string_view part) { return key.find(part) != std::string::npos; }

// A text placed by its left, top, right inset and height (phone: stretching with the card) or by
// its top-left corner and size (desktop).
void PlaceText(ui::RectTransform& rect, bool mobile, float left, float top, float rightOrWidth, float height) {
    if (!mobile) {
        kit::PlaceTopLeft(rect, left, top, rightOrWidth, height);
        return;
    }
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0, 1};
    // Offsets run downwards as negative y. Left 61, top 15, right inset 25 and height 20 give a
    // minimum of (61, -35) and a maximum of (-25, -15).
    rect.SetOffsetMin({left, -(top + height)});
    rect.SetOffsetMax({-rightOrWidth, -top});
}

}  // namespace

// --- Instance ---

Presenter* Presenter::Instance() { return Single::Instance(); }
Presenter* Presenter::EnsureInstance() { return Single::EnsureInstance(RootName); }
void Presenter::Bootstrap() { EnsureInstance(); }

void Presenter::Awake() {
    // A duplicate stops here, before it loads anything or subscribes.
    if (!Single::Claim(this, engine::DuplicatePolicy::DestroyGameObject)) return;
    // Remembered for OnDestroy, so that a duplicate being destroyed does not release the claim
    // held by the real instance.
    claimed_ = true;
    engine::DontDestroyOnLoad(&gameObject());
    LoadDismissedToastIds();
    BindInbox();
    sceneListener_ = engine::SceneManager::SceneLoaded.Add(*this, [this](engine::Scene&, engine::LoadSceneMode) {
        // The card's parent may belong to the scene that was left. Setting the due time to 0 makes
        // the next Update look again at once instead of waiting out the interval.
        DestroyToast();
        nextRefreshRealtime_ = 0;
    });
}

void Presenter::OnDestroy() {
    engine::SceneManager::SceneLoaded.Remove(sceneListener_);
    if (VirelNotificationInboxService* inbox = inbox_.Get()) inbox->InboxChanged.Remove(inboxListener_);
    if (claimed_) Single::Release(this);
}

void Presenter::Update() {
    const double now = engine::Time::Realtime();
    // The small tolerance lets a frame that lands just short of the due time count as due.
    if (now + engine::kTimeEpsilon < nextRefreshRealtime_) return;
    // Counted from now rather than from the missed due time, so a long stall is followed by one
    // refresh and not a burst.
    nextRefreshRealtime_ = now + RefreshIntervalSeconds;
    RefreshToast();
}

// Can be called repeatedly: with the same service it changes nothing, and with a new one it first
// removes the listener from the old, so one change does not trigger two refreshes.
void Presenter::BindInbox() {
    VirelNotificationInboxService* service = VirelNotificationInboxService::EnsureInstance();
    if (service == inbox_.Get()) return;
    if (VirelNotificationInboxService* previous = inbox_.Get()) previous->InboxChanged.Remove(inboxListener_);
    inbox_ = service;
    inboxListener_ = service ? service->InboxChanged.Add(*this,
                                                         [this] {
                                                             // An item can change its text and keep its id.
                                                             // Without this flag RefreshToast would see the same
                                                             // id and keep the old card.
                                                             contentDirty_ = true;
                                                             RefreshToast();
                                                         })
                             : 0;
}

// --- Surfaces ---

bool Presenter::IsMobileSurface() {
    const RuntimePlatform platform = engine::Application::Platform();
    return platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer ||
           text::ToLowerInvariant(engine::SceneManager::GetActiveScene().name).find("mobile") != std::string::npos;
}

bool Presenter::IsDesktopSurface() {
    switch (engine::Application::Platform()) {
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::WindowsEditor:
        case RuntimePlatform::OSXPlayer:
        case RuntimePlatform::OSXEditor: return true;
        default: return false;
    }
}

bool Presenter::IsMobileHomeActive() const {
    const VirelMobileNotificationHost* flow = VirelNotificationFlowHosts::Mobile();
    return flow && flow->IsNotificationToastHomeActive();
}

bool Presenter::IsDesktopAppSurfaceActive() const {
    const VirelDesktopNotificationHost* tabs = VirelNotificationFlowHosts::Desktop();
    return tabs && tabs->IsActiveAndEnabledInHierarchy();
}

// Takes the last canvas of the sorted list. With no active canvas it returns null, and
// RefreshToast then removes the card.
ui::RectTransform* Presenter::ResolveCanvas() {
    const std::vector<ui::Canvas*> canvases = ui::Canvas::ActiveCanvasesBySortingOrder();
    return canvases.empty() ? nullptr : canvases.back()->rectTransform();
}

// --- The check ---

void Presenter::RefreshToast() {
    const bool mobile = IsMobileSurface();
    // Groups as mobile ? home : (desktop && active). A platform that is neither phone nor desktop
    // gets no card unless its scene name says mobile.
    const bool qualifies = mobile ? IsMobileHomeActive() : IsDesktopSurface() && IsDesktopAppSurfaceActive();
    if (!qualifies) return DestroyToast();
    // Tries once more to bind, in case the inbox service was missing earlier or has since been
    // destroyed.
    if (!inbox_) BindInbox();
    if (!inbox_) return DestroyToast();
    PruneDismissedToastIds();
    // The card is hidden rather than destroyed, so after the panel closes the next refresh can
    // show it again without a rebuild.
    if (VirelNotificationInboxOverlay::IsOpen()) {
        if (ui::RectTransform* toast = toastRoot_.Get()) toast->gameObject().SetActive(false);
        return;
    }
    const VirelNotificationInboxItem* item = ResolveNextToastItem();
    if (!item) return DestroyToast();
    ui::RectTransform* parent = nullptr;
    if (mobile) {
        if (const VirelMobileNotificationHost* flow = VirelNotificationFlowHosts::Mobile())
            parent = flow->NotificationToastLayoutParent();
    } else {
        parent = ResolveCanvas();
    }
    if (!parent) return DestroyToast();
    ui::RectTransform* toast = toastRoot_.Get();
    // Keeps the card only if it has the right parent, the same id and unchanged content; otherwise
    // each timed refresh would rebuild it. SetActive is needed because the open panel may have
    // hidden it.
    if (toast && toast->transform().parent() == &parent->transform() &&
        displayedNotificationId_ == NormalizeId(item->Id) && !contentDirty_) {
        toast->gameObject().SetActive(true);
        return;
    }
    BuildToast(*parent, *item, mobile);
}

// Inbox order decides, and the first match wins. The result points into the inbox's own list, so
// use it at once and do not store it.
const VirelNotificationInboxItem* Presenter::ResolveNextToastItem() const {
    const VirelNotificationInboxService* inbox = inbox_.Get();
    if (!inbox) return nullptr;
    for (const VirelNotificationInboxItem& item : inbox->Items()) {
        if (!item.ToastEligible || !VirelNotificationInboxService::IsAttentionEnabled(item)) continue;
        const std::string id = NormalizeId(item.Id);
        // An item whose id normalizes to nothing is passed over, since its dismissal could not be
        // remembered.
        if (!id.empty() && !dismissedToastIds_.contains(id)) return &item;
    }
    return nullptr;
}

// Stops the stored set from growing for good: with a and b dismissed and b and c eligible, only b
// stays. The attention setting is not consulted, so a muted item keeps its dismissal. An item that
// leaves the inbox and later returns can show again.
void Presenter::PruneDismissedToastIds() {
    if (dismissedToastIds_.empty() || !inbox_) return;
    std::set<std::string, std::less<>> eligible;
    for (const VirelNotificationInboxItem& item : inbox_->Items())
        if (item.ToastEligible)
            if (std::string id = NormalizeId(item.Id); !id.empty()) eligible.insert(std::move(id));
    const std::size_t removed =
        std::erase_if(dismissedToastIds_, [&](const std::string& id) { return !eligible.contains(id); });
    // This runs on each qualifying refresh, so it writes to storage only when something was
    // removed.
    if (removed > 0) SaveDismissedToastIds();
}

// --- The card ---

void Presenter::BuildToast(ui::RectTransform& parent, const VirelNotificationInboxItem& item, bool mobile) {
    DestroyToast();
    ui::RectTransform* root = kit::Node(std::string(ToastName), &parent);
    root->transform().localScale = {1, 1, 1};
    ui::RectTransform* card = root;
    // On a phone the root is a slot in the host's layout with a fixed height, and the visible card
    // is a child 8 units below its top. On desktop the root is the card itself.
    if (mobile) {
        ui::LayoutElement* size = kit::Element(*root);
        size->minHeightValue = size->preferredHeightValue = MobileToastHeight;
        size->flexibleHeightValue = 0;
        root->sizeDelta.y = MobileToastHeight;
        if (const VirelMobileNotificationHost* flow = VirelNotificationFlowHosts::Mobile())
            root->transform().SetSiblingIndex(flow->NotificationToastSiblingIndex());
        card = kit::Node("Container", root);
        card->anchorMin = {0, 1};
        card->anchorMax = {1, 1};
        card->pivot = {0.5f, 1};
        card->SetOffsetMin({0, -(8 + CardHeight)});
        card->SetOffsetMax({-11, -8});
    } else {
        // Anchor and pivot share the bottom right corner, so the offset leaves 24 units to both
        // edges.
        root->anchorMin = root->anchorMax = root->pivot = {1, 0};
        root->anchoredPosition = {-24, 24};
        root->sizeDelta = {DesktopCardWidth, CardHeight};
        root->transform().SetAsLastSibling();
    }

    ui::RoundedImage* face = kit::Rounded(*card, kToastColor, 0, true);
    face->outlineWidth = 1;
    face->outlineColor = kToastBorderColor;
    // The handler holds its own copy of the item, because the inbox list can change while the card
    // is on screen.
    kit::PlainButton(*card, face)->onClick.Add(*this, [this, item] { OpenToastDetails(item); });

    const NotificationVisualStyle style = ResolveIconStyle(item);
    kit::IconBox(*card, mobile ? 17 : 16, mobile ? 15 : 16, style.Background, style.Foreground,
                 VirelNotificationInboxOverlay::LoadNotificationIconSprite(style.ResourceName));

    ui::RectTransform* title = kit::Node("Title", card);
    // The fifth argument changes meaning with the surface: 25 is an inset from the right edge on a
    // phone, 264 a width on desktop.
    PlaceText(*title, mobile, mobile ? 61 : 60, 15, mobile ? 25 : 264, 20);
    // Escaped so that tags inside a notification's text appear as plain characters instead of
    // being read as markup.
    kit::Text(*title, ui::EscapeRichText(item.Title), ui::type::Body, kPrimaryTextColor, 500,
              ui::TextAlignment::TopLeft, false);
    ui::RectTransform* body = kit::Node("Body", card);
    PlaceText(*body, mobile, mobile ? 61 : 60, 38, mobile ? 17 : 264, mobile ? 16 : 18);
    kit::Text(*body, ui::EscapeRichText(item.Body), ui::type::Detail, kSecondaryTextColor, 400,
              ui::TextAlignment::TopLeft, false);
    ui::RectTransform* time = kit::Node("Time", card);
    PlaceText(*time, mobile, mobile ? 61 : 60, mobile ? 59 : 60, mobile ? 17 : 264, 16);
    kit::Text(*time, FormatRelativeTime(item), mobile ? ui::type::Detail : 10.0f, kSecondaryTextColor, 400,
              ui::TextAlignment::TopLeft, false);

    ui::RectTransform* dismiss = kit::Node("Dismiss Toast", card);
    kit::PlaceCentred(*dismiss, {1, 1}, {-21, -22}, {32, 32});
    const std::string id = item.Id;
    // The image has zero alpha: it gives the button an unseen area of 32 by 32, larger than the
    // 13-unit cross drawn by the two rotated strokes below.
    kit::PlainButton(*dismiss, kit::Plain(*dismiss, engine::Color{1, 1, 1, 0}, true))
        ->onClick.Add(*this, [this, id] { DismissToast(id); });
    for (float degrees : {45.0f, -45.0f}) {
        ui::RectTransform* stroke = kit::Node("Dismiss Stroke", dismiss);
        kit::PlaceCentred(*stroke, {0.5f, 0.5f}, {0, 0}, {13, 1.5f});
        stroke->transform().localRotation = engine::Quaternion::Euler(0, 0, degrees);
        kit::Rounded(*stroke, kPrimaryTextColor, 0.75f, false);
    }

    // Must come after the DestroyToast call at the top, which clears these fields and sets the
    // dirty flag.
    toastRoot_ = root;
    displayedNotificationId_ = NormalizeId(item.Id);
    contentDirty_ = false;
}

void Presenter::DestroyToast() {
    if (ui::RectTransform* toast = toastRoot_.Get()) {
        // Hidden first, so the card leaves the view even if its removal takes effect later.
        toast->gameObject().SetActive(false);
        engine::Destroy(&toast->gameObject());
    }
    toastRoot_.Reset();
    displayedNotificationId_.clear();
    contentDirty_ = true;
}

// --- Actions ---

void Presenter::OpenToastDetails(const VirelNotificationInboxItem& item) {
    ui::RectTransform* toast = toastRoot_.Get();
    VirelNotificationInboxOverlay* panel =
        VirelNotificationInboxOverlay::Show(IsMobileSurface() ? "mobile" : "desktop", toast ? &toast->transform() : nullptr);
    if (panel) panel->ShowDetails(item);
}

void Presenter::DismissToast(std::string_view id) {
    // The id passed in belongs to the button's handler, which goes away with the card, so the
    // normalized copy is made before DestroyToast.
    const std::string normalized = NormalizeId(id);
    if (normalized.empty()) return;
    if (dismissedToastIds_.insert(normalized).second) SaveDismissedToastIds();
    DestroyToast();
    // Looks for the next item right away instead of leaving a gap until the timer is due.
    RefreshToast();
}

// --- Texts and styles ---

std::string Presenter::NormalizeId(std::string_view id) { return VirelNotificationInboxService::NormalizeCode(id); }

// The first match wins, so the order matters: "Battery error" gets the battery icon, not the error
// one. "Bridge disconnected" matches the second group and gets the bridge icon. The body text is
// not searched, and anything unmatched gets the download icon.
Presenter::NotificationVisualStyle Presenter::ResolveIconStyle(const VirelNotificationInboxItem& item) {
    const std::string key = KeyPart(item.Category) + " " + KeyPart(item.Title);
    if (Contains(key, "battery")) return {kErrorSoftColor, kErrorColor, "battery_low"};
    if (Contains(key, "crash") || Contains(key, "error") || Contains(key, "bridge") || Contains(key, "connect"))
        return {kErrorSoftColor, kErrorColor, Contains(key, "bridge") ? "bridge_pulse" : "error"};
    if (Contains(key, "cassette") || Contains(key, "scent") || Contains(key, "cartridge") || Contains(key, "expired"))
        return {kWarningSoftColor, kWarningColor, "scent_drop"};
    return {kWarningSoftColor, kWarningColor, "download"};
}

std::string Presenter::FormatRelativeTime(const VirelNotificationInboxItem& item) {
    const engine::DateTime created = item.CreatedUtc();
    // The minimum date stands for an item without a usable creation time, which leaves the time
    // line empty.
    if (created == engine::DateTime::MinValue()) return "";
    return *FormatElapsedSince(created, engine::WallClock::UtcNow(), false);
}

// --- Remembered dismissals ---

void Presenter::LoadDismissedToastIds() {
    dismissedToastIds_.clear();
    const std::string stored = storage::Prefs::GetString(DismissedToastStateKey, "");
    if (text::IsBlank(stored)) return;
    try {
        const nlohmann::json document = nlohmann::json::parse(stored);
        if (!document.is_object()) return;
        const nlohmann::json* ids = nullptr;
        // The current name is preferred; the older spelling is read only when the first is absent
        // or not an array.
        if (auto it = document.find("dismissedIds"); it != document.end() && it->is_array())
            ids = &*it;
        else if (auto legacy = document.find("dismissed_ids"); legacy != document.end() && legacy->is_array())
            ids = &*legacy;
        if (!ids) return;
        for (const nlohmann::json& value : *ids)
            if (std::string id = NormalizeId(value.is_string() ? value.get<std::string>() : value.dump()); !id.empty())
                dismissedToastIds_.insert(std::move(id));
    } catch (const std::exception&) {
        // Unreadable text counts as no dismissals, and ids gathered before the error are dropped
        // too.
        dismissedToastIds_.clear();
    }
}

// Writes the whole set each time, for example {"version":1,"dismissedIds":["a","b"]}.
// LoadDismissedToastIds does not look at the version.
void Presenter::SaveDismissedToastIds() const {
    nlohmann::ordered_json document;
    document["version"] = 1;
    document["dismissedIds"] = nlohmann::ordered_json::array();
    for (const std::string& id : dismissedToastIds_) document["dismissedIds"].push_back(id);
    storage::Prefs::SetString(DismissedToastStateKey, document.dump());
    storage::Prefs::Save();
}

}  // namespace virel::notifications
