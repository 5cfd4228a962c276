/*
 * Runs the modal that shows one scent's details, previews it and switches its device channel on or
 * off. An opening stores the scent key, odor and card, fills the content and picks a state;
 * visible changes then go through SetState, which redraws the controls from the current data.
 * Whether the scent is on comes from the device's confirmed channel state first and the user's
 * local choice after that. Update follows the preview lock shared with the scent cards, and the
 * preferences service's change event refreshes an open modal. Switching off is applied at once and
 * undone if the user backs out of the confirmation.
 */
#include "views/scentlab/ScentLabScentInfoModalController.h"

#include <algorithm>
#include <cstdio>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Values.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/settings/VirelAppDeviceSettingsProtocol.h"
#include "session/status/DeviceStatus.h"
#include "session/status/DeviceStatusLink.h"
#include "views/scentlab/ScentIntensityLevelController.h"
#include "views/scentlab/ScentLabScentCardController.h"

namespace virel::views {

using engine::Debug;
using session::VirelAppDeviceSettingsProtocol;
using session::VirelPreferencesService;
using services::VirelAnalyticsService;

// Raised without arguments after the modal has been shown or hidden, so listeners must ask the
// controller which of the two it was. Being static, it outlives each modal, and
// ResetStaticRuntimeState is what empties it.
engine::Event<> ScentLabScentInfoModalController::ModalVisibilityChanged;

namespace {
constexpr std::string_view kPrefix = "[ScentLabScentInfoModalController] ";

const char* StateName(ScentLabScentInfoModalController::ModalState state) {
    switch (state) {
        case ScentLabScentInfoModalController::ModalState::Hidden: return "Hidden";
        case ScentLabScentInfoModalController::ModalState::Default: return "Default";
        case ScentLabScentInfoModalController::ModalState::Disabled: return "Disabled";
        case ScentLabScentInfoModalController::ModalState::Triggered: return "Triggered";
    }
    // Reached only for a value outside the enumerators.
    return "Hidden";
}
const char* Bool(bool value) { return value ? "True" : "False"; }
// At most two decimals, as the trace lines print numbers.
std::string Number(double value) {
    // "%.2f" leaves two decimals, so for ordinary values the zero-stripping loop stops at the
    // point at the latest: 2.50 becomes "2.5", while 255.00 becomes "255." and then loses the
    // point too.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}
std::string AssetName(const session::OdorAssetPtr& asset) { return asset ? asset->GetName() : "null"; }
}  // namespace

// Compares the lower-case forms, so "Rose" and "rose" are equivalent: neither is less than the
// other.
bool ScentLabScentInfoModalController::LessIgnoreCase(const std::string& a, const std::string& b) {
    return engine::text::ToLowerInvariant(a) < engine::text::ToLowerInvariant(b);
}

// A copy keeps the settings and the designed references (pointed at the copies); what it shows
// and what it bound start afresh.
ScentLabScentInfoModalController::ScentLabScentInfoModalController(const ScentLabScentInfoModalController& other) =
    default;

// The copy constructor has copied every member, so this first points the references at the copied
// objects and then clears the state of the opening. Clearing runtimeInitialized_ makes
// InitializeOnce run in full for the copy, including remembering the look of its own smell button.
// Clearing hookedPreferences_ keeps HookPreferences from returning early as if the copy had
// already subscribed.
void ScentLabScentInfoModalController::OnCloned(const engine::CloneMap& map) {
    for (auto* ref : {&modalRoot, &legacyDisabledRoot, &legacyTriggeredRoot, &mobileOverlayRoot, &smellButtonPlayIcon,
                      &disableScentConfirmModalRoot})
        map.Remap(*ref);
    for (auto* ref : {&mobileOverlayButton, &smellButton, &closeButton, &scentEnabledToggleRowButton,
                      &disableScentConfirmBackButton, &disableScentConfirmGotItButton,
                      &disableScentConfirmDontShowRowButton})
        map.Remap(*ref);
    for (auto* ref : {&scentEnabledToggleTrackImage, &scentEnabledToggleKnobImage, &scentVisualBackdropImage,
                      &scentVisualImage, &disableScentConfirmDontShowIconImage})
        map.Remap(*ref);
    for (auto* ref : {&smellButtonText, &scentNameText, &smellsLikeText, &useInGamesText}) map.Remap(*ref);
    for (auto* ref : {&smellButtonTmpText, &scentNameTmpText, &smellsLikeTmpText, &useInGamesTmpText}) map.Remap(*ref);
    map.Remap(modalScrollRect);
    map.Remap(scentEnabledToggle);
    map.Remap(disableScentConfirmDontShowToggle);
    map.Remap(scentEnabledToggleKnobRect);
    map.Remap(intensityLevelController);
    currentState_ = ModalState::Hidden;
    currentScentKey_.clear();
    currentCard_.Reset();
    currentOdorAsset_.reset();
    currentFallbackImage_.reset();
    scentEnabledByKey_.clear();
    transientScentEnabled_ = true;
    pendingDisableConfirmDecision_ = false;
    disableConfirmPreferenceLoaded_ = false;
    hookedPreferences_.Reset();
    runtimeInitialized_ = false;
    defaultSmellLook_ = {};
    rememberedGroup_ = {};
}

void ScentLabScentInfoModalController::ResetStaticRuntimeState() { ModalVisibilityChanged.RemoveAll(); }

void ScentLabScentInfoModalController::Trace(const std::string& message) const {
    if (enableDebugLogs) Debug::Log(std::string(kPrefix) + message, this);
}

// ---- life cycle ----

void ScentLabScentInfoModalController::Awake() { AutoWireReferences(); }

// Wiring comes before binding, because BindControls needs the references that InitializeOnce looks
// up.
void ScentLabScentInfoModalController::OnEnable() {
    InitializeOnce();
    BindControls();
    SetupTouchTargets();
    preferencesInstanceSubscription_.Add(VirelPreferencesService::InstanceChanged.Subscribe(
        *this, [this](VirelPreferencesService*) { HookPreferences(); }));
    // Picks up a service that already exists; the subscription above covers one that appears or is
    // replaced later.
    HookPreferences();
}

void ScentLabScentInfoModalController::OnDisable() {
    preferencesInstanceSubscription_.Clear();
    UnhookPreferences();
    UnbindControls();
}

void ScentLabScentInfoModalController::OnDestroy() {
    UnhookPreferences();
    UnbindControls();
}

// OnEnable and OpenForScent both call this. Running it at the start of an opening matters when the
// modal was never enabled before: the start-up hide then happens before the content is shown, and
// a later OnEnable finds the flag set and does not hide the modal again.
void ScentLabScentInfoModalController::InitializeOnce() {
    // Repeated on each call, ahead of the run-once check, so references that could not be found
    // earlier get another chance.
    AutoWireReferences();
    ReadDontShowPreferenceIfNeeded();
    if (runtimeInitialized_) return;
    runtimeInitialized_ = true;
    EnsureToggle();
    RememberDefaultSmellButtonLook();
    SetDisableScentConfirmVisible(false);
    ShowDontShowState();
    if (hideOnStart) SetState(ModalState::Hidden);
}

void ScentLabScentInfoModalController::ReadDontShowPreferenceIfNeeded() {
    // Read once per instance, so a choice changed in memory is not overwritten by the stored value
    // at the next opening. Only a stored 1 counts as "don't show again".
    if (disableConfirmPreferenceLoaded_) return;
    disableConfirmPreferenceLoaded_ = true;
    disableConfirmDontShowAgain_ =
        storage::Prefs::GetInt(DisableConfirmDontShowPreferenceKey, defaultDontShowDisableConfirm ? 1 : 0) == 1;
}

// Searches again on each call for as long as no catalog is set, so one that is loaded later is
// still found.
void ScentLabScentInfoModalController::FindOdorCatalogIfMissing() {
    if (!odorCatalog) odorCatalog = engine::FindObjectOfType<session::OdorCatalogDatabase>(true);
}

void ScentLabScentInfoModalController::HookPreferences() {
    VirelPreferencesService* current = VirelPreferencesService::Instance();
    // The same service must not be subscribed to twice, or each settings change would be handled
    // twice. With neither an old nor a new service there is nothing to do either.
    if (hookedPreferences_.Get() == current) return;
    UnhookPreferences();
    if (!current) return;
    hookedPreferences_ = current;
    preferencesSubscription_.Add(
        current->DeviceSettingsChanged.Subscribe(*this, [this] { HandleDeviceSettingsChanged(); }));
}

void ScentLabScentInfoModalController::UnhookPreferences() {
    preferencesSubscription_.Clear();
    hookedPreferences_.Reset();
}

// Moves an open modal between Default and Triggered as the shared preview lock is taken and
// released, also when another card started the playback. A Disabled modal stays Disabled while the
// lock is held. SetState is called only on a change, not every frame.
void ScentLabScentInfoModalController::Update() {
    if (!IsMainModalVisible()) return;
    const bool blocked = ScentLabScentCardController::IsGlobalPlaybackBlocked();
    if (blocked && currentState_ == ModalState::Default && IsCurrentScentEnabled()) {
        SetState(ModalState::Triggered);
    } else if (!blocked && currentState_ == ModalState::Triggered) {
        SetState(IsCurrentScentEnabled() ? ModalState::Default : ModalState::Disabled);
    }
}

// ---- channel and on/off ----

bool ScentLabScentInfoModalController::IsChannelValid(int channel) const {
    // With 4 active channels 0 to 3 are valid; with none active no index is, and -1, the "not
    // found" result, never is.
    return channel >= 0 && channel < session::DeviceStatus::ActiveChannelCount();
}

// The card's own answer wins and is returned unchecked, so callers test it with IsChannelValid.
// Without a card the scent key is matched against the channel names, ignoring case and outer
// spaces; the first match counts, and -1 means that no channel was found.
int ScentLabScentInfoModalController::ResolveCurrentChannelIndex() const {
    if (const ScentLabScentCardController* card = currentCard_.Get()) return card->ChannelIndex();
    const session::DeviceStatus* status = session::DeviceStatus::instance();
    const std::string key = engine::text::Trim(currentScentKey_);
    // Names held for a different connection session may not describe the device connected now, so
    // they are not searched.
    if (!status || !status->IsBoundToCurrentConnectionSession() || status->channelData.empty() || key.empty())
        return -1;
    // The smaller of the two counts keeps the loop inside the list and off inactive channels: 4
    // active channels and 6 entries search indices 0 to 3.
    const int count =
        std::min(session::DeviceStatus::ActiveChannelCount(), static_cast<int>(status->channelData.size()));
    for (int i = 0; i < count; ++i)
        if (engine::text::EqualsIgnoreCase(engine::text::Trim(status->channelData[i].name), key)) return i;
    return -1;
}

// Asks the sources in order of authority: the device state, if known and with no change pending;
// the transient flag if there is no scent key; the choice made in this modal; and last the choice
// stored by the card class. While a change is pending the device value is skipped, so the modal
// shows what the user just chose.
bool ScentLabScentInfoModalController::IsCurrentScentEnabled() const {
    const int channel = ResolveCurrentChannelIndex();
    const VirelPreferencesService* preferences = VirelPreferencesService::Instance();
    bool enabled = true;
    if (IsChannelValid(channel) && preferences && !preferences->IsDeviceChannelVolumeApplyPending(channel) &&
        preferences->TryGetDeviceChannelEnabled(channel, enabled))
        return enabled;
    if (currentScentKey_.empty()) return transientScentEnabled_;
    if (auto it = scentEnabledByKey_.find(currentScentKey_); it != scentEnabledByKey_.end()) return it->second;
    return ScentLabScentCardController::IsScentEnabled(currentScentKey_);
}

// Tells whether the on/off controls may be used. Without a connection, or with a device that has
// no channel volume, there is nothing to wait for and the answer is true. Otherwise the channel
// must be valid, its state known and no change pending, so a scent that is not on the connected
// device counts as unconfirmed.
bool ScentLabScentInfoModalController::IsCurrentChannelStateConfirmed() const {
    const Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (!link || !link->isConnected || !VirelPreferencesService::DeviceSupportsChannelVolume()) return true;
    const int channel = ResolveCurrentChannelIndex();
    const VirelPreferencesService* preferences = VirelPreferencesService::Instance();
    bool enabled = true;
    // Only the success of the lookup matters here; the value written to enabled is not used.
    return IsChannelValid(channel) && preferences && !preferences->IsDeviceChannelVolumeApplyPending(channel) &&
           preferences->TryGetDeviceChannelEnabled(channel, enabled);
}

// ---- opening and closing ----

void ScentLabScentInfoModalController::OpenForCard(ScentLabScentCardController* card) {
    // Set before OpenForScent, which leaves currentCard_ alone but already resolves the channel
    // through it.
    currentCard_ = card;
    if (!card) {
        OpenForScent("", nullptr, nullptr);
        return;
    }
    OpenForScent(card->ScentName(), card->OdorAsset(), card->ScentImage());
}

// Opens by name alone. The card of an earlier opening is dropped first, or its channel would be
// used for the new scent.
void ScentLabScentInfoModalController::OpenForScent(std::string_view scentName) {
    currentCard_.Reset();
    currentOdorAsset_.reset();
    currentFallbackImage_.reset();
    OpenForScent(scentName, nullptr, nullptr);
}

void ScentLabScentInfoModalController::OpenForScent(std::string_view scentName, session::OdorAssetPtr fallbackOdorAsset,
                                                    session::OdorPicturePtr fallbackImage) {
    InitializeOnce();
    AutoWireReferences();
    ReadDontShowPreferenceIfNeeded();
    FindOdorCatalogIfMissing();
    // The key must be in place before the intensity selector is configured and the channel
    // resolved, since without a card both depend on it. A blank name becomes unknownScentLabel.
    currentScentKey_ = engine::text::Trim(scentName);
    if (currentScentKey_.empty()) currentScentKey_ = unknownScentLabel;
    currentOdorAsset_ = std::move(fallbackOdorAsset);
    currentFallbackImage_ = std::move(fallbackImage);
    ConfigureIntensitySelector();
    const int channel = ResolveCurrentChannelIndex();
    if (VirelPreferencesService* preferences = VirelPreferencesService::Instance();
        preferences && IsChannelValid(channel) && VirelPreferencesService::DeviceSupportsChannelVolume())
        preferences->RequestDeviceChannelVolumeIfUnknown(channel);
    // A decision left open for the previous scent must not carry over, or Back and Close would
    // switch the new scent on.
    pendingDisableConfirmDecision_ = false;
    SetDisableScentConfirmVisible(false);
    ShowDontShowState();
    // Hides the root directly instead of through SetState, so that the SetState call below sees a
    // hidden modal, scrolls to the top and raises the event. Reopening a visible modal therefore
    // raises ModalVisibilityChanged twice, once for hiding and once for showing.
    if (modalRoot && modalRoot->activeSelf()) {
        modalRoot->SetActive(false);  // every opening counts as a new show
        currentState_ = ModalState::Hidden;
        ModalVisibilityChanged.Raise();
    }
    PopulateModalContent(currentScentKey_, currentOdorAsset_, currentFallbackImage_);
    VirelAnalyticsService::Record("vad_scent_lab_detail_viewed", nullptr, AnalyticsSurface);
    ShowStateForCurrentScent();
}

// Being switched off outranks a running preview: a disabled scent shows Disabled even while the
// lock is held.
void ScentLabScentInfoModalController::ShowStateForCurrentScent() {
    if (!IsCurrentScentEnabled()) {
        SetState(ModalState::Disabled);
    } else if (ScentLabScentCardController::IsGlobalPlaybackBlocked()) {
        SetState(ModalState::Triggered);
    } else {
        SetState(ModalState::Default);
    }
}

// Closing with the confirmation unanswered counts as Back: the scent is switched on again. The
// pending flag is cleared first because SetCurrentScentEnabledState ends in SetState, which would
// show the confirmation again.
void ScentLabScentInfoModalController::Close() {
    if (pendingDisableConfirmDecision_) {
        pendingDisableConfirmDecision_ = false;
        SetCurrentScentEnabledState(true);
    }
    SetDisableScentConfirmVisible(false);
    SetState(ModalState::Hidden);
}

// Reads the object's real active flag, not currentState_. Without a modalRoot the modal counts as
// hidden whatever its state.
bool ScentLabScentInfoModalController::IsMainModalVisible() const { return modalRoot && modalRoot->activeSelf(); }

bool ScentLabScentInfoModalController::IsDisableConfirmModalVisible() const {
    return disableScentConfirmModalRoot && disableScentConfirmModalRoot->activeSelf();
}

// Closes one layer per call, the confirmation first. True means the request was used up here;
// false means nothing was open and the caller may handle it.
bool ScentLabScentInfoModalController::TryHandleOverlayClose() {
    if (IsDisableConfirmModalVisible()) {
        HandleDisableConfirmBackPressed();
        return true;
    }
    if (IsMainModalVisible()) {
        Close();
        return true;
    }
    return false;
}

// The common path for state changes, also called with the current state to refresh the controls.
// Visibility is read before the root is touched, so that scrolling to the top and the event happen
// only on a real change; a switch from Default to Triggered keeps the scroll position. The event
// comes last, when listeners can see the finished state.
void ScentLabScentInfoModalController::SetState(ModalState state) {
    const bool wasVisible = IsMainModalVisible();
    currentState_ = state;
    if (modalRoot && modalRoot->activeSelf() != (state != ModalState::Hidden)) modalRoot->SetActive(state != ModalState::Hidden);
    if (legacyDisabledRoot && legacyDisabledRoot->activeSelf()) legacyDisabledRoot->SetActive(false);
    if (legacyTriggeredRoot && legacyTriggeredRoot->activeSelf()) legacyTriggeredRoot->SetActive(false);
    if (state != ModalState::Hidden) {
        if (!wasVisible) ScrollToTop();
        // Shows the resolved on/off value rather than one derived from the state, so a switch
        // whose change was refused goes back to its old position.
        ShowToggle(IsCurrentScentEnabled());
        const VirelPreferencesService* preferences = VirelPreferencesService::Instance();
        // The second test counts where IsCurrentChannelStateConfirmed returns true early, such as
        // without a connection: a change still waiting to be applied locks the switch there too.
        const bool confirmed = IsCurrentChannelStateConfirmed() &&
                               (!preferences || !preferences->IsDeviceChannelVolumeApplyPending(ResolveCurrentChannelIndex()));
        if (scentEnabledToggle) scentEnabledToggle->SetInteractable(confirmed);
        if (scentEnabledToggleRowButton) scentEnabledToggleRowButton->SetInteractable(confirmed);
        ApplySmellButtonLook(state);
        // Must follow ApplySmellButtonLook, so that an unconfirmed channel keeps the button off
        // whatever look was applied.
        if (!confirmed && smellButton) smellButton->SetInteractable(false);
    }
    // Tied to the pending flag, so a refresh during the confirmation leaves it open while hiding
    // the modal takes it down. Code that ends the decision must clear the flag before calling
    // SetState.
    SetDisableScentConfirmVisible(state != ModalState::Hidden && pendingDisableConfirmDecision_);
    RefreshMobileOverlayState();
    if (wasVisible != IsMainModalVisible()) ModalVisibilityChanged.Raise();
}

// ---- Smell it ----

float ScentLabScentInfoModalController::ResolveCurrentPreviewIntensity() {
    int level = intensityLevelController
                    ? intensityLevelController->CurrentLevel()
                    : storage::Prefs::GetInt(intensityLevelPrefsKey, 4);
    // Keeps the index into scales within 0 to 3, even if the stored level is out of range.
    level = std::clamp(level, 1, 4);
    const float scales[] = {level1IntensityScale, level2IntensityScale, level3IntensityScale, level4IntensityScale};
    const float scale = std::clamp(scales[level - 1], 0.0f, 1.0f);
    float base = std::clamp(fallbackIntensity, 0.0f, 255.0f);
    if (base <= 0) base = 255;
    const float intensity = std::clamp(scale * base, 0.0f, 255.0f);
    Trace("Resolved intensity level=" + std::to_string(level) + " scale=" + Number(scale) + " -> " +
          Number(intensity) + ".");
    return intensity;
}

// Lets the catalog's odor replace the one the modal was opened with, and hands it to the card as
// well, before HandleSmellPressed asks the card to play. If there is no key, catalog or match,
// both keep the odor they had.
void ScentLabScentInfoModalController::ResolveCurrentOdorFromCatalog() {
    ScentLabScentCardController* card = currentCard_.Get();
    std::string key = currentScentKey_;
    if (engine::text::Trim(key).empty() && card) key = engine::text::Trim(card->ScentName());
    FindOdorCatalogIfMissing();
    if (engine::text::Trim(key).empty() || !odorCatalog) {
        Trace("ResolveCurrentOdorFromCatalog skipped. key='" + key + "' odorCatalog=" + (odorCatalog ? "set" : "null") + ".");
        return;
    }
    session::OdorAssetPtr asset;
    if (!odorCatalog->TryGetOdorAsset(key, asset) || !asset) {
        Trace("No DB odor mapping found for key='" + key + "'.");
        return;
    }
    currentOdorAsset_ = asset;
    if (card) card->SetOdorAsset(asset);
    Trace("Resolved odor from DB: key='" + key + "' -> '" + asset->GetName() + "'.");
}

// Tries the card first and plays directly from here only if there is no card or it did not
// dispatch. After a dispatch the state becomes Triggered, and Update leaves it once the shared
// lock is released.
void ScentLabScentInfoModalController::HandleSmellPressed() {
    ScentLabScentCardController* card = currentCard_.Get();
    const bool blocked = ScentLabScentCardController::IsGlobalPlaybackBlocked();
    const bool enabled = IsCurrentScentEnabled();
    Trace(std::string("Smell button clicked. visible=") + Bool(IsMainModalVisible()) + " state=" +
          StateName(currentState_) + " key='" + currentScentKey_ + "' card=" + (card ? card->gameObject().name() : "null") +
          " enabled=" + Bool(enabled) + " blocked=" + Bool(blocked));
    if (!enabled) {
        Trace("Smell press ignored: scent toggle is OFF.");
        SetState(ModalState::Disabled);
        return;
    }
    const float intensity = ResolveCurrentPreviewIntensity();
    if (card) {
        ResolveCurrentOdorFromCatalog();
        Trace("Trying card playback via '" + card->gameObject().name() + "' scent='" + card->ScentName() +
              "' odorAsset=" + AssetName(card->OdorAsset()));
        const bool dispatched = card->PlayPreviewWithIntensity(intensity);
        Trace(std::string("Card playback dispatched=") + Bool(dispatched) + " intensity=" + Number(intensity) + ".");
        if (dispatched) {
            SetState(ModalState::Triggered);
            return;
        }
    }
    // Asked again instead of using the earlier value, because the card's attempt ran in between.
    // The check is needed here because TryPlayCurrentScentFromCatalog does not look at the lock
    // itself.
    if (ScentLabScentCardController::IsGlobalPlaybackBlocked()) {
        Trace("Smell button click did not dispatch odor.");
        return;
    }
    const bool dispatched = TryPlayCurrentScentFromCatalog(intensity);
    Trace(std::string("Fallback DB playback dispatched=") + Bool(dispatched) + ".");
    if (dispatched) {
        SetState(ModalState::Triggered);
    } else {
        Trace("Smell button click did not dispatch odor.");
    }
}

// Prefers the odor already held and asks the catalog only if there is none. Each way out records
// an analytics entry with its reason; failures before the play call report intensity 0, a refused
// call the intensity that was tried.
bool ScentLabScentInfoModalController::TryPlayCurrentScentFromCatalog(float intensity) {
    const int channel = ResolveCurrentChannelIndex();
    const std::string key = engine::text::Trim(currentScentKey_);
    if (key.empty()) {
        Trace("Fallback play failed: currentScentKey is empty.");
        Debug::LogWarning(std::string(kPrefix) + "Cannot play scent because no scent key is set.", this);
        VirelAnalyticsService::RecordScentPreview(AnalyticsSurface, "unknown", channel, 0, false, "scent_key_missing");
        return false;
    }
    session::OdorAssetPtr asset = currentOdorAsset_;
    FindOdorCatalogIfMissing();
    if (!asset && odorCatalog) odorCatalog->TryGetOdorAsset(key, asset);
    if (!asset) {
        Trace("Fallback play failed: no OdorAsset for key='" + key + "'.");
        Debug::LogWarning(std::string(kPrefix) + "No OdorAsset found for '" + key + "'.", this);
        VirelAnalyticsService::RecordScentPreview(AnalyticsSurface, "unknown", channel, 0, false, "odor_unavailable");
        return false;
    }
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (!link) {
        Trace("Fallback play failed: ConnectionManager.instance is null.");
        Debug::LogWarning(std::string(kPrefix) + "ConnectionManager is not available.", this);
        VirelAnalyticsService::RecordScentPreview(AnalyticsSurface, asset.get(), channel, 0, false,
                                                  "connection_manager_missing");
        return false;
    }
    const float clamped = std::clamp(intensity, 0.0f, 255.0f);
    if (!link->PlayOdor(asset.get(), clamped)) {
        VirelAnalyticsService::RecordScentPreview(AnalyticsSurface, asset.get(), channel, clamped, false,
                                                  "play_not_dispatched");
        Trace("Fallback play failed: PlayOdor returned false for '" + key + "'.");
        Debug::LogWarning(std::string(kPrefix) + "PlayOdor was not dispatched for '" + key + "'.", this);
        return false;
    }
    VirelAnalyticsService::RecordScentPreview(AnalyticsSurface, asset.get(), channel, clamped, true, "");
    // This playback bypasses the cards, so it has to be reported for the shared lock to cover it.
    // It is done only after a successful dispatch, so a failed press leaves the lock as it was.
    ScentLabScentCardController::NotifyExternalPlaybackDispatched();
    currentOdorAsset_ = asset;
    Trace("Fallback play success: '" + key + "' asset='" + asset->GetName() + "' intensity=" + Number(clamped) + ".");
    return true;
}

// ---- switching on and off ----

bool ScentLabScentInfoModalController::ShouldShowDisableConfirm() const {
    // Without a confirmation object there is nothing to ask with, so switching off takes effect
    // without a question.
    return disableScentConfirmModalRoot && !disableConfirmDontShowAgain_;
}

void ScentLabScentInfoModalController::HandleToggleChanged(bool isOn) {
    // The change goes out before the question is asked; Got it keeps it and Back reverses it. The
    // flag is set only after this call, because the SetState inside it would otherwise open the
    // confirmation early. A refused change asks nothing.
    const bool ok = SetCurrentScentEnabledState(isOn);
    if (ok && !isOn && ShouldShowDisableConfirm()) {
        pendingDisableConfirmDecision_ = true;
        ShowDontShowState();
        SetDisableScentConfirmVisible(true);
    } else {
        pendingDisableConfirmDecision_ = false;
        SetDisableScentConfirmVisible(false);
    }
}

bool ScentLabScentInfoModalController::SetCurrentScentEnabledState(bool enabled) {
    // Read before the request, because a queued change can alter what IsCurrentScentEnabled
    // answers. It is the state shown again if the request fails.
    const bool before = IsCurrentScentEnabled();
    const bool ok = ApplyCurrentChannelEnabledToDevice(enabled);
    bool shown = before;
    if (ok) {
        // The local copies are written only on success and before SetState, which reads them back
        // through IsCurrentScentEnabled to draw the switch. Without a scent key only the transient
        // flag remembers the choice.
        transientScentEnabled_ = enabled;
        if (!currentScentKey_.empty()) {
            scentEnabledByKey_[currentScentKey_] = enabled;
            ScentLabScentCardController::SetScentEnabled(currentScentKey_, enabled);
        }
        shown = enabled;
    } else {
        Debug::LogWarning(std::string(kPrefix) + "Could not queue the channel output change for '" + currentScentKey_ +
                              "'. Keeping the last confirmed state.",
                          this);
    }
    // Default is used even while a preview is running; the next Update turns it into Triggered.
    SetState(shown ? ModalState::Default : ModalState::Disabled);
    return ok;
}

// Records the choice for a scent given by name without sending anything to the device. An open
// modal is refreshed only if it shows that scent; its switch still follows a confirmed device
// state where there is one.
void ScentLabScentInfoModalController::SetScentEnabled(std::string_view scentName, bool enabled) {
    const std::string name = engine::text::Trim(scentName);
    if (name.empty()) return;
    scentEnabledByKey_[name] = enabled;
    ScentLabScentCardController::SetScentEnabled(name, enabled);
    if (engine::text::EqualsIgnoreCase(name, currentScentKey_) && IsMainModalVisible())
        SetState(enabled ? ModalState::Default : ModalState::Disabled);
}

bool ScentLabScentInfoModalController::ApplyCurrentChannelEnabledToDevice() {
    return ApplyCurrentChannelEnabledToDevice(IsCurrentScentEnabled());
}

// False means only that a change could not be queued. True also covers the cases with nothing to
// send: sending turned off, no connection manager, or no valid channel. The caller then still
// stores the choice locally.
bool ScentLabScentInfoModalController::ApplyCurrentChannelEnabledToDevice(bool enabled) {
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (!sendScentEnabledToDeviceChannelMuting || !link) return true;
    const int channel = ResolveCurrentChannelIndex();
    if (!IsChannelValid(channel)) return true;
    // If the preferences service exists it handles the change alone; the direct protocol calls
    // below are for running without it.
    if (VirelPreferencesService* preferences = VirelPreferencesService::Instance())
        return preferences->ApplyScentLabChannelEnabledState(currentScentKey_, channel, enabled, true);
    session::DeviceStatusLink* manager = session::DeviceStatusLink::Current();
    if (!VirelPreferencesService::DeviceSupportsChannelVolume())
        return VirelAppDeviceSettingsProtocol::SetChannelEnabled(manager, channel, enabled, true);
    const int level = intensityLevelController
                          ? intensityLevelController->CurrentLevel()
                          : storage::Prefs::GetInt(VirelPreferencesService::BuildScentLabChannelIntensityPreferenceKey(channel), 4);
    // On a device with channel volume, off is volume 0 and on is the volume of the chosen level,
    // so switching on needs the level looked up first.
    const int volume = enabled ? VirelAppDeviceSettingsProtocol::GetCalibrationChannelVolume(level) : 0;
    return VirelAppDeviceSettingsProtocol::SetChannelVolume(manager, channel, static_cast<std::uint8_t>(volume), true,
                                                            false);
}

// ---- the switch-off confirmation ----

void ScentLabScentInfoModalController::HandleDisableConfirmGotItPressed() {
    if (!pendingDisableConfirmDecision_) {
        SetDisableScentConfirmVisible(false);
        return;
    }
    // Cleared before the SetState below, which would otherwise show the confirmation again.
    pendingDisableConfirmDecision_ = false;
    if (disableScentConfirmDontShowToggle) disableConfirmDontShowAgain_ = disableScentConfirmDontShowToggle->isOn();
    storage::Prefs::SetInt(DisableConfirmDontShowPreferenceKey, disableConfirmDontShowAgain_ ? 1 : 0);
    storage::Prefs::Save();
    ShowDontShowState();
    SetDisableScentConfirmVisible(false);
    SetState(IsCurrentScentEnabled() ? ModalState::Default : ModalState::Disabled);
}

void ScentLabScentInfoModalController::HandleDisableConfirmBackPressed() {
    if (!pendingDisableConfirmDecision_) {
        SetDisableScentConfirmVisible(false);
        return;
    }
    // Cleared before the scent is switched back on, for the same reason as in Close.
    pendingDisableConfirmDecision_ = false;
    SetDisableScentConfirmVisible(false);
    SetCurrentScentEnabledState(true);
}

// Changes the choice in memory only; HandleDisableConfirmGotItPressed writes it to storage.
void ScentLabScentInfoModalController::HandleDisableConfirmDontShowChanged(bool value) {
    disableConfirmDontShowAgain_ = value;
    ShowDontShowState();
}

// ---- intensity level ----

void ScentLabScentInfoModalController::ConfigureIntensitySelector() {
    AutoWireReferences();
    ScentIntensityLevelController* selector = intensityLevelController.Get();
    if (!selector) return;
    HookIntensitySelector(*selector);
    const int channel = ResolveCurrentChannelIndex();
    const bool valid = IsChannelValid(channel);
    // With a valid channel the level is kept per channel; otherwise all scents share
    // intensityLevelPrefsKey.
    selector->SetLevelStoreKey(valid ? VirelPreferencesService::BuildScentLabChannelIntensityPreferenceKey(channel)
                                     : intensityLevelPrefsKey,
                               true);
    // The level known to the preferences service is applied after the key, so it is the one the
    // selector ends on. The initial 4 is not applied when the lookup fails.
    int level = 4;
    if (const VirelPreferencesService* preferences = VirelPreferencesService::Instance();
        valid && preferences && preferences->TryGetCurrentScentLabChannelIntensityLevel(channel, level))
        selector->SetLevel(level);
}

void ScentLabScentInfoModalController::HandleIntensityLevelChangedByUser(int level) {
    const int channel = ResolveCurrentChannelIndex();
    // Without a channel there is nothing to send; the level still counts for previews, since
    // ResolveCurrentPreviewIntensity asks the selector.
    if (!IsChannelValid(channel)) return;
    if (VirelPreferencesService* preferences = VirelPreferencesService::Instance()) {
        preferences->SetScentLabChannelIntensityLevel(currentScentKey_, channel, level);
        return;
    }
    // A switched-off scent is skipped because off is sent as volume 0: sending the new level's
    // volume would turn the channel on again.
    if (VirelPreferencesService::DeviceSupportsChannelVolume() && IsCurrentScentEnabled() &&
        Kyt::ConnectionManager::instance()) {
        VirelAppDeviceSettingsProtocol::SetChannelVolume(
            session::DeviceStatusLink::Current(), channel,
            static_cast<std::uint8_t>(VirelAppDeviceSettingsProtocol::GetCalibrationChannelVolume(level)), true, false);
    }
}

// Refreshes the selector, the state and the control locks, for example once a channel's state
// becomes known. A hidden modal can skip this because OpenForScent does the same work, and a
// pending confirmation stays open because SetState keeps it.
void ScentLabScentInfoModalController::HandleDeviceSettingsChanged() {
    if (!IsMainModalVisible()) return;
    ConfigureIntensitySelector();
    ShowStateForCurrentScent();
}

}  // namespace virel::views
