/*
 * Plays a card's scent when its button is pressed and keeps the button, icons and overlay in step
 * with the device link and one lock shared by these cards. Wire finds and arranges the parts,
 * resolves the odor and hooks the click, which leads to PlayPreview. A successful send names this
 * card as the active one and starts the shared cooldown. Each enabled card reads that lock every
 * frame in ApplyVisualState and touches its objects only when the outcome changed. Cards join the
 * lock in OnEnable and leave it when disabled or destroyed.
 */
#include "views/scentlab/ScentPreviewCardController.h"

#include <algorithm>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "platform/ui/graphics/Image.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "session/supervisor/VirelAppManager.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::views {

using engine::GameObject;

namespace {

constexpr std::string_view kSource = "home";
constexpr std::string_view kOverlayName = "Card Not Triggered Overlay";

// Shared by all cards, so once one card has found the catalogue the others skip the scene search.
// As a function-local static it is built on first use, whatever the order in which source files
// are initialised.
engine::Ref<session::OdorCatalogDatabase>& CachedOdorCatalog() {
    static engine::Ref<session::OdorCatalogDatabase> catalog;
    return catalog;
}

// The constant exists for its side effect: its initialiser registers the reset at program start.
// Nothing reads the value, hence the attribute against an unused warning.
[[maybe_unused]] const bool kResetRegistered =
    engine::StaticReset::Register([] { ScentPreviewCardController::ResetStaticRuntimeState(); });

bool LinkConnected() {
    const Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    return link && link->isConnected;
}

// Only a known absence counts. With no manager, or while presence is still unknown, this returns
// false, so a card is not disabled on a guess.
bool CartridgeReportedMissing() {
    const session::VirelAppManager* manager = session::VirelAppManager::Instance();
    return manager && manager->HasKnownCartridgePresence() && !manager->HasCartridgeInserted();
}

void ResetPlacement(ui::RectTransform& rect) {
    rect.transform().localScale = {1, 1, 1};
    rect.transform().localRotation = engine::Quaternion::identity;
}

}  // namespace

ScentPreviewCardController::Lock& ScentPreviewCardController::SharedLock() {
    // The lock gets ApplyForced as its way to redraw a card. That path skips the unchanged check
    // in ApplyVisualState.
    static Lock lock("ScentPreviewCardController", &ScentPreviewCardController::ApplyForced);
    return lock;
}

bool ScentPreviewCardController::IsGlobalPlaybackBlocked() { return SharedLock().IsBlocked(); }

void ScentPreviewCardController::ResetStaticRuntimeState() {
    SharedLock().Reset();
    CachedOdorCatalog().Reset();
}

// ---- parts, odor and layout ----

void ScentPreviewCardController::FindParts() {
    // Only empty references are filled, so parts assigned in the scene win and repeated calls from
    // Wire do not replace what was found before.
    GameObject& card = gameObject();
    if (!playScentButton) {
        playScentButton = FindComponentNamed<ui::Button>(card, DefaultPlayButtonName);
        if (!playScentButton) playScentButton = FindComponentBelow<ui::Button>(card);
    }
    if (!scentNameTmpText) scentNameTmpText = FindComponentContaining<ui::RichTextLabel>(card, DefaultScentNameTextName);
    if (!scentNameText) scentNameText = FindComponentContaining<ui::TextLabel>(card, DefaultScentNameTextName);
    if (!playIconObject) {
        if (rotatingVisual) {
            playIconObject = &rotatingVisual->gameObject();
        } else {
            GameObject* icon = nullptr;
            const std::initializer_list<std::string_view> names = {"Icon customvirel_play_circle", "play_circle", "Play"};
            // The button's own subtree is searched before the whole card, so a matching icon
            // elsewhere on the card is taken only when the button has none.
            if (playScentButton) icon = FindFirstNamed(playScentButton->gameObject(), names);
            if (!icon) icon = FindFirstNamed(card, names);
            playIconObject = icon;
            if (icon) rotatingVisual = ui::RectTransform::Of(*icon);
        }
    }
    if (!blockIconObject) blockIconObject = FindFirstNamed(card, {"BlockImage", "Block Image", kOverlayName});
    if (!cardOverlayObject) cardOverlayObject = FindDescendantNamed(card, kOverlayName);
}

// The first source that is not blank wins: override, rich label, plain label. With an override of
// two spaces and a label reading " Rose ", the key is "Rose". An empty result means there is
// nothing to look up.
std::string ScentPreviewCardController::OdorKey() const {
    if (!engine::text::IsBlank(odorKeyOverride)) return engine::text::Trim(odorKeyOverride);
    if (scentNameTmpText && !engine::text::IsBlank(scentNameTmpText->text)) return engine::text::Trim(scentNameTmpText->text);
    if (scentNameText && !engine::text::IsBlank(scentNameText->text)) return engine::text::Trim(scentNameText->text);
    return {};
}

bool ScentPreviewCardController::EnsureOdorAssetResolved() {
    // An odor already set is kept, so changing the label or override later has no effect until
    // odorAsset is cleared. A failed lookup is not remembered and is tried again at the next call.
    if (odorAsset) return true;
    if (!autoResolveOdorAsset) return false;
    auto& catalog = CachedOdorCatalog();
    if (!catalog) catalog = engine::FindObjectOfType<session::OdorCatalogDatabase>(true);
    const std::string key = OdorKey();
    if (!catalog || key.empty()) return false;
    session::OdorAssetPtr found;
    if (catalog->TryGetOdorAsset(key, found)) odorAsset = found;
    return odorAsset != nullptr;
}

void ScentPreviewCardController::Layout() {
    if (!layoutDirty_) return;
    layoutDirty_ = false;
    if (scentNameTmpText) scentNameTmpText->alignment = ui::TextAlignment::MidlineLeft;
    if (scentNameText) scentNameText->alignment = ui::TextAlignment::Left;
    // Records the search and not its result, so a label without a layout group does not cause a
    // new walk up the parents at every layout.
    if (!layoutGroupSearched_) {
        layoutGroupSearched_ = true;
        GameObject* label = scentNameTmpText ? &scentNameTmpText->gameObject()
                                             : (scentNameText ? &scentNameText->gameObject() : nullptr);
        if (label) scentNameLayoutGroup_ = label->GetComponentInParent<ui::HorizontalLayoutGroup>();
    }
    if (ui::HorizontalLayoutGroup* group = scentNameLayoutGroup_.Get()) {
        group->childAlignment = ui::TextAnchor::MiddleLeft;
        group->childForceExpandWidth = true;
        group->childControlWidth = false;
    }
    if (!playScentButton) return;
    engine::Transform& button = playScentButton->transform();
    if (GameObject* block = blockIconObject.Get()) {
        // Moved only when it sits elsewhere, as each move reports changed children and marks the
        // layout dirty again.
        if (block->transform().parent() != &button) block->transform().SetParent(&button);
        if (ui::RectTransform* rect = ui::RectTransform::Of(*block)) {
            rect->Stretch();
            ResetPlacement(*rect);
        }
        block->transform().SetAsLastSibling();
        if (auto* image = block->GetComponent<ui::Image>()) {
            image->type = ui::Image::Type::Sliced;
            image->preserveAspect = false;
        }
    }
    // Skipped when both references name one object, since centring it here would undo the stretch
    // just given to the block image. The icon becomes last sibling after the block, so it is drawn
    // above it.
    if (GameObject* icon = playIconObject.Get(); icon && icon != blockIconObject.Get()) {
        if (icon->transform().parent() != &button) icon->transform().SetParent(&button);
        if (ui::RectTransform* rect = ui::RectTransform::Of(*icon)) {
            rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
            rect->anchoredPosition = {};
            ResetPlacement(*rect);
            // One missing side replaces both: 0 by 40 becomes 32 by 32, while 24 by 24 is left
            // alone.
            if (rect->sizeDelta.x <= 0 || rect->sizeDelta.y <= 0) rect->sizeDelta = {32, 32};
        }
        icon->transform().SetAsLastSibling();
    }
    layoutDirty_ = false;  // moving the parts above told this card of changed children
}

void ScentPreviewCardController::Wire() {
    FindParts();
    // An icon nested in the block image would vanish whenever that image is switched off, so it is
    // moved out to the button.
    if (GameObject* icon = playIconObject.Get(); icon && playScentButton && blockIconObject &&
                                                 icon != blockIconObject.Get() &&
                                                 icon->transform().IsChildOf(blockIconObject->transform())) {
        icon->transform().SetParent(&playScentButton->transform());
        icon->transform().SetAsLastSibling();
    }
    // Parts may have changed, so both the layout and the remembered visual state are treated as
    // out of date. The odor is resolved after FindParts because its key may come from a label
    // found there.
    layoutDirty_ = true;
    hasAppliedVisualState_ = false;
    Layout();
    EnsureOdorAssetResolved();
    if (playScentButton) missingButtonWarningLogged_ = false;
    // Hooks once per button. A second subscription would play twice per press, and since
    // PlayPreview itself calls Wire, an unchanged button must keep the listener that is running at
    // that moment.
    if (playScentButton && (!isButtonHooked_ || hookedButton_ != playScentButton)) {
        clickListener_.Clear();
        clickListener_.Add(playScentButton->onClick.Subscribe(*this, [this] { PlayPreview(); }));
        hookedButton_ = playScentButton;
        isButtonHooked_ = true;
    }
}

void ScentPreviewCardController::Unhook() {
    clickListener_.Clear();
    hookedButton_.Reset();
    isButtonHooked_ = false;
}

// ---- visuals ----

void ScentPreviewCardController::ApplyVisualState(bool force) {
    const bool blocked = SharedLock().IsBlocked();
    const bool connection = LinkConnected() && !CartridgeReportedMissing();
    bool canPlay = false, playing = false;
    // The odor is looked up only when the card could play at all. The active card still counts as
    // playing if the link drops while the lock holds.
    if (!connection || blocked)
        playing = blocked && SharedLock().activePreviewCard.Get() == this;
    else
        canPlay = EnsureOdorAssetResolved();
    if (!force && hasAppliedVisualState_ && lastAppliedBlockedState_ == blocked &&
        lastAppliedHasConnectionState_ == connection && lastAppliedCanPlayState_ == canPlay &&
        lastAppliedActivePlaybackState_ == playing)
        return;
    if (playScentButton) playScentButton->SetInteractable(canPlay);
    PlaybackIconVisualState icon;
    // While locked, the playing card shows no icon and the others show the block image. When
    // unlocked, the play icon appears only if the card can play.
    if (blocked)
        icon = playing ? PlaybackIconVisualState::Hidden : PlaybackIconVisualState::Blocked;
    else
        icon = canPlay ? PlaybackIconVisualState::Ready : PlaybackIconVisualState::Hidden;
    GameObject* playIcon = playIconObject.Get();
    GameObject* blockIcon = blockIconObject.Get();
    // A play icon inside the block image stays active along with it, so the block image appears
    // complete.
    const bool insideBlock = playIcon && blockIcon && playIcon->transform().IsChildOf(blockIcon->transform());
    SetActiveIfDifferent(playIcon, icon == PlaybackIconVisualState::Ready ||
                                       (icon == PlaybackIconVisualState::Blocked && insideBlock));
    SetActiveIfDifferent(blockIcon, icon == PlaybackIconVisualState::Blocked);
    // The overlay covers every card state except playing. It is set last, so this line decides if
    // the overlay and the block image are the same object.
    SetActiveIfDifferent(cardOverlayObject.Get(), !playing);
    hasAppliedVisualState_ = true;
    lastAppliedBlockedState_ = blocked;
    lastAppliedHasConnectionState_ = connection;
    lastAppliedCanPlayState_ = canPlay;
    lastAppliedActivePlaybackState_ = playing;
}

// ---- preview ----

float ScentPreviewCardController::DispatchCooldown() const {
    // The duration is raised to the lock's minimum first and then, with the guard on and the
    // device connected, capped at 0.2. The default of 2 thus becomes 0.2 when connected and stays
    // 2 with the guard off. The cap goes with the Arm call that follows StartCooldown under the
    // same two conditions.
    float d = std::max(previewDurationSeconds, Lock::MinimumDuration);
    if (useDeviceReadyGuard && LinkConnected()) d = std::min(d, 0.2f);
    return d;
}

void ScentPreviewCardController::PlayPreview() {
    using services::VirelAnalyticsService;
    Wire();
    Lock& lock = SharedLock();
    // The lock is brought up to date before it is asked, so a press is not judged by last frame's
    // state. A blocked press then ends quietly, with no warning and no analytics record.
    lock.AdvanceOncePerFrame();
    const std::string name = gameObject().name();
    if (!playScentButton) {
        if (!missingButtonWarningLogged_) {
            missingButtonWarningLogged_ = true;
            engine::Debug::LogWarning("[ScentPreviewCardController] Play button not found under " + name + ".", this);
        }
        return;
    }
    if (lock.IsBlocked()) return;
    if (!EnsureOdorAssetResolved()) {
        engine::Debug::LogWarning("[ScentPreviewCardController] No OdorAsset assigned on " + name + ". odorKey='" +
                                      engine::LogSafe(OdorKey()) + "'.",
                                  this);
        // Failures before the send are recorded with intensity 0, as nothing was attempted. From
        // PlayOdor onwards the card's real intensity is recorded.
        VirelAnalyticsService::RecordScentPreview(kSource, std::string_view("unknown"), -1, 0, false, "odor_unavailable");
        return;
    }
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (!link) {
        engine::Debug::LogWarning("[ScentPreviewCardController] ConnectionManager not found on " + name + ".", this);
        VirelAnalyticsService::RecordScentPreview(kSource, odorAsset.get(), -1, 0, false, "connection_manager_missing");
        return;
    }
    // A refused send neither names an active card nor starts the cooldown, so no card is shown as
    // playing. With the guard on and the link up it still arms the lock.
    if (!link->PlayOdor(odorAsset.get(), intensity)) {
        VirelAnalyticsService::RecordScentPreview(kSource, odorAsset.get(), -1, intensity, false, "play_not_dispatched");
        if (useDeviceReadyGuard && link->isConnected) lock.Arm();
        lock.RefreshGuard();
        engine::Debug::LogWarning("[ScentPreviewCardController] PlayOdor was not dispatched for " + name + ".", this);
        return;
    }
    VirelAnalyticsService::RecordScentPreview(kSource, odorAsset.get(), -1, intensity, true, "");
    // Set before the cooldown starts, so a redraw during the block already finds which card is
    // playing.
    lock.activePreviewCard = this;
    lock.StartCooldown(DispatchCooldown());
    if (useDeviceReadyGuard && link->isConnected) lock.Arm();
}

// ---- life cycle ----

void ScentPreviewCardController::OnCloned(const engine::CloneMap& map) {
    // Points each part at the clone's own objects instead of the original's. odorAsset is left out
    // because it is catalogue data, not a part of the card. Clearing the hook state makes the
    // clone's first Wire subscribe to its own button.
    map.Remap(playScentButton);
    map.Remap(playIconObject);
    map.Remap(blockIconObject);
    map.Remap(cardOverlayObject);
    map.Remap(rotatingVisual);
    map.Remap(scentNameTmpText);
    map.Remap(scentNameText);
    isButtonHooked_ = missingButtonWarningLogged_ = false;
    scentNameLayoutGroup_.Reset();
    layoutGroupSearched_ = false;
    layoutDirty_ = true;
    hookedButton_.Reset();
    hasAppliedVisualState_ = false;
}

void ScentPreviewCardController::Awake() {
    Wire();
    SharedLock().AdvanceOncePerFrame();
}

void ScentPreviewCardController::OnEnable() {
    layoutDirty_ = true;
    Wire();
    SharedLock().Register(*this);
    SharedLock().AdvanceOncePerFrame();
    // Forced, because the link or the lock may have changed while the card was disabled.
    ApplyVisualState(true);
    Layout();
}

void ScentPreviewCardController::Update() {
    SharedLock().AdvanceOncePerFrame();
    ApplyVisualState(false);
    Layout();
}

// Runs twice for a card that is disabled and then destroyed, so both steps must bear repeating.
// The next OnEnable hooks the button again through Wire.
void ScentPreviewCardController::Leave() {
    Unhook();
    SharedLock().Unregister(*this);
}

void ScentPreviewCardController::OnDisable() { Leave(); }
void ScentPreviewCardController::OnDestroy() { Leave(); }

}  // namespace virel::views
