/*
 * Runs one scent card: it finds the card's parts, wires its buttons, shows name and picture, and
 * derives the play state. An owner supplies channel, name and odor through ConfigureCard, and a
 * press on the play button leads to PlayPreview. The visuals are not patched step by step but
 * recomputed by ApplyVisualState from the confirmed channel state, the lock shared by the cards,
 * the link and the cartridge. Enabling subscribes to the preferences service and registers with
 * the lock, and disabling undoes both. While enabled, the card keeps asking for its channel's
 * state at intervals.
 */
#include "views/scentlab/ScentLabScentCardController.h"

#include <algorithm>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/supervisor/VirelAppManager.h"
#include "views/scentlab/ScentLabScentInfoModalController.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::views {

using engine::GameObject;
using session::VirelPreferencesService;

namespace {

// A cartridge is missing when its presence is known and none is inserted.
bool CartridgeReportedMissing() {
    const session::VirelAppManager* manager = session::VirelAppManager::Instance();
    // Without a manager, or while presence is unknown, the answer is false, so missing information
    // alone does not disable the play button.
    return manager && manager->HasKnownCartridgePresence() && !manager->HasCartridgeInserted();
}

}  // namespace

// ---- parts ----

void ScentLabScentCardController::FindParts() {
    // Only unset fields are searched, so references assigned beforehand win and repeated calls
    // keep earlier finds. A part that was not found is searched for again on the next call.
    GameObject& card = gameObject();
    if (!playScentButton) {
        playScentButton = FindComponentNamed<ui::Button>(card, DefaultPlayButtonName);
        // With no button of the default name, a button found anywhere below the card is accepted.
        if (!playScentButton) playScentButton = FindComponentBelow<ui::Button>(card);
    }
    // Relies on the play button found just above, so this step has to stay after it.
    if (!playButtonBackgroundImage && playScentButton)
        playButtonBackgroundImage = playScentButton->gameObject().GetComponent<ui::Image>();
    if (!scentInfoButton) scentInfoButton = FindComponentNamed<ui::Button>(card, DefaultInfoButtonName);
    if (!scentInfoIconRect_ && scentInfoButton)
        if (GameObject* icon = FindDescendantNamed(scentInfoButton->gameObject(), DefaultInfoIconName))
            scentInfoIconRect_ = ui::RectTransform::Of(*icon);
    if (!playIconObject) playIconObject = FindFirstNamed(card, {DefaultPlayIconName, "play_circle", "Play"});
    if (!blockIconObject) blockIconObject = FindFirstNamed(card, {DefaultBlockIconName, "Block Image"});
    if (!playingIconObject) playingIconObject = FindDescendantNamed(card, DefaultPlayingIconName);
    if (!cardOverlayObject) {
        cardOverlayObject = FindDescendantNamed(card, DefaultCardOverlayName);
        if (!cardOverlayObject) cardOverlayObject = FindDescendantContaining(card, "Not Triggered Overlay");
    }
    if (!scentNameText) scentNameText = FindComponentContaining<ui::TextLabel>(card, DefaultScentNameTextName);
    if (!scentNameTmpText) scentNameTmpText = FindComponentContaining<ui::RichTextLabel>(card, DefaultScentNameTextName);
    if (!scentPreviewImage)
        if (GameObject* picture = FindDescendantContaining(card, DefaultPictureName))
            scentPreviewImage = picture->GetComponent<ui::Image>();
}

// May be called repeatedly: it subscribes only when nothing is hooked or the button reference has
// changed. The old listener is cleared first, otherwise one press could run the preview twice.
void ScentLabScentCardController::HookButtons() {
    if (playScentButton && (!isButtonHooked_ || hookedPlayButton_ != playScentButton)) {
        playListener_.Clear();
        playListener_.Add(playScentButton->onClick.Subscribe(*this, [this] { PlayPreview(); }));
        hookedPlayButton_ = playScentButton;
        isButtonHooked_ = true;
    }
    if (enableInfoButton && scentInfoButton && (!isInfoButtonHooked_ || hookedInfoButton_ != scentInfoButton)) {
        infoListener_.Clear();
        infoListener_.Add(scentInfoButton->onClick.Subscribe(*this, [this] { OpenInfoModal(); }));
        hookedInfoButton_ = scentInfoButton;
        isInfoButtonHooked_ = true;
    }
}

// The flags are reset along with the listeners; if they stayed set, HookButtons would see nothing
// to do and the buttons would remain dead after the next enable.
void ScentLabScentCardController::UnhookButtons() {
    playListener_.Clear();
    infoListener_.Clear();
    hookedPlayButton_.Reset();
    hookedInfoButton_.Reset();
    isButtonHooked_ = isInfoButtonHooked_ = false;
}

// Parts are found before hooking because HookButtons skips null buttons. Finding the play button
// also re-arms the missing-button warning.
void ScentLabScentCardController::WireCard() {
    FindParts();
    HookButtons();
    if (playScentButton) missingButtonWarningLogged_ = false;
}

// ---- info button ----

void ScentLabScentCardController::ApplyInfoButtonMode() {
    if (!scentInfoButton) return;
    SetActiveIfDifferent(&scentInfoButton->gameObject(), enableInfoButton);
    if (auto* graphic = scentInfoButton->gameObject().GetComponent<ui::Graphic>())
        scentInfoButton->targetGraphic = graphic;
    // Switching the mode off drops only the info listener; the play button stays hooked.
    if (enableInfoButton) {
        HookButtons();
    } else if (hookedInfoButton_) {
        infoListener_.Clear();
        hookedInfoButton_.Reset();
        isInfoButtonHooked_ = false;
    }
}

void ScentLabScentCardController::LayoutInfoButton() {
    // Layout waits until Start has run. Calls from the first OnEnable or from early size changes
    // do nothing, and Start makes up for them.
    if (!hasCompletedInitialLayout_ || !scentInfoButton) return;
    ui::RectTransform* button = ui::RectTransform::Of(scentInfoButton->gameObject());
    if (!button) return;
    // The button fills its whole parent, which makes that area the press target; only the icon is
    // sized and placed below.
    button->Stretch();
    scentInfoButton->transform().localScale = {1, 1, 1};
    scentInfoButton->transform().localRotation = engine::Quaternion::identity;
    ui::RectTransform* parent = button->parentRect();
    const float h = parent ? parent->rect().height : 0;
    // The icon's base size is the parent's height less padding on both sides, capped at the
    // maximum.
    const float s = std::min(h - 2 * DefaultInfoButtonPadding, DefaultInfoButtonMaxSize);
    // A parent that is absent or still has no height leaves the icon as it was, though the button
    // has already been stretched.
    if (h <= 0 || s <= 0 || !scentInfoIconRect_) return;
    ui::RectTransform& icon = *scentInfoIconRect_;
    // Anchor and pivot sit at the middle of the right edge, so the negative x offset moves the
    // icon inwards from there.
    icon.anchorMin = icon.anchorMax = {1, 0.5f};
    icon.pivot = {1, 0.5f};
    icon.anchoredPosition = {-(s * DefaultInfoIconInsetRatio + DefaultInfoButtonPadding), 0};
    // Takes five sixths of the base size, but not less than the minimum: a base of 60 gives 50.
    const float side = std::max(MinimumInfoIconSize, s - s / 6);
    icon.sizeDelta = {side, side};
}

void ScentLabScentCardController::OpenInfoModal() {
    WireCard();
    // The modal is looked up on the first press and remembered. If it is not found, the next press
    // searches again, but the warning appears only once until a search succeeds.
    if (!scentInfoModal_) scentInfoModal_ = engine::FindObjectOfType<ScentLabScentInfoModalController>(true);
    if (ScentLabScentInfoModalController* modal = scentInfoModal_.Get()) {
        missingInfoModalWarningLogged_ = false;
        modal->OpenForCard(this);
        return;
    }
    if (missingInfoModalWarningLogged_) return;
    missingInfoModalWarningLogged_ = true;
    engine::Debug::LogWarning("[ScentLabScentCardController] Could not find ScentLabScentInfoModalController in scene for " +
                                  gameObject().name() + ".",
                              this);
}

void ScentLabScentCardController::OnRectTransformDimensionsChange() { LayoutInfoButton(); }

// ---- configuration ----

void ScentLabScentCardController::WriteNameToLabels() {
    // A blank name leaves the label text as it is, so a card does not go empty while its name is
    // unknown.
    if (engine::text::IsBlank(scentName)) return;
    if (scentNameText) scentNameText->text = scentName;
    if (scentNameTmpText) scentNameTmpText->text = scentName;
}

void ScentLabScentCardController::SetScentName(std::string_view name) {
    scentName = std::string(name);
    WriteNameToLabels();
    ApplyVisualState();
}

// Reads the sprite currently shown instead of a stored copy, and gives null when the card has no
// picture part.
session::OdorPicturePtr ScentLabScentCardController::ScentImage() const {
    return scentPreviewImage ? scentPreviewImage->sprite : nullptr;
}

// May be called again to give the card another channel. The channel index is set first because the
// state request further down reads it.
void ScentLabScentCardController::ConfigureCard(int channel, std::string_view name, session::OdorAssetPtr odor,
                                                session::OdorPicturePtr picture,
                                                std::optional<engine::Color> playButtonBaseColor) {
    channelIndex = channel;
    scentName = std::string(name);
    odorAsset = std::move(odor);
    FindParts();
    // Without a new picture the current one stays, so the card is not blanked.
    if (picture && scentPreviewImage) {
        scentPreviewImage->sprite = std::move(picture);
        scentPreviewImage->preserveAspect = true;
    }
    WriteNameToLabels();
    WireCard();
    ApplyPlayButtonGradient(playButtonBaseColor.value_or(DefaultPlayButtonBaseColor));
    // Zero makes the next Update ask again, which covers a card configured while inactive, when
    // the request below returns without doing anything.
    nextChannelStateRequestRealtime_ = 0;
    RequestChannelState();
    ApplyVisualState();
}

// ---- visuals ----

void ScentLabScentCardController::ApplyVisualState() {
    // Starts as true but counts only together with confirmed, which each use below also checks or
    // depends on.
    bool on = true;
    const bool confirmed = TryGetConfirmedScentEnabled(on);
    const bool blocked = IsGlobalPlaybackBlocked();
    // The active card can stay recorded after its preview, so the lock must also still be blocking
    // for this card to count as playing.
    const bool playing = blocked && SharedLock().activePreviewCard.Get() == this;
    const Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    const bool connected = link && link->isConnected;
    // A preview needs a confirmed and enabled channel, a free lock, a live link, an assigned odor
    // and no cartridge known to be missing.
    const bool canPlay = confirmed && !blocked && on && connected && !CartridgeReportedMissing() && odorAsset;
    if (playScentButton) playScentButton->SetInteractable(canPlay);

    // The order of the tests decides the icon. A switched-off channel shows Blocked, as does an
    // enabled card while another one plays. A card that is on and unblocked but has no link shows
    // no icon, because that is not a block by channel or lock.
    PlaybackIconVisualState icon;
    if (!confirmed)
        icon = PlaybackIconVisualState::Hidden;
    else if (playing && on)
        icon = PlaybackIconVisualState::Playing;
    else if (!(on && !blocked))
        icon = PlaybackIconVisualState::Blocked;
    else
        icon = canPlay ? PlaybackIconVisualState::Ready : PlaybackIconVisualState::Hidden;
    // At most one of the three icons is active; Hidden switches all of them off.
    SetActiveIfDifferent(playIconObject.Get(), icon == PlaybackIconVisualState::Ready);
    SetActiveIfDifferent(blockIconObject.Get(), icon == PlaybackIconVisualState::Blocked);
    SetActiveIfDifferent(playingIconObject.Get(), icon == PlaybackIconVisualState::Playing);
    // The overlay lies on the card at all times except while this card itself is playing.
    SetActiveIfDifferent(cardOverlayObject.Get(), !(confirmed && on && playing));
}

// ---- preferences and channel state ----

void ScentLabScentCardController::ListenToPreferences() {
    VirelPreferencesService* current = VirelPreferencesService::Instance();
    // The second test covers a service that has gone: both sides then read null while the old
    // listener is still held, so the code goes on to drop it. It returns early only if the same
    // service is hooked, or if there is neither service nor listener.
    if (hookedPreferences_.Get() == current && (current == nullptr) == preferencesListener_.Empty()) return;
    StopListeningToPreferences();
    if (!current) return;
    preferencesListener_.Add(current->DeviceSettingsChanged.Subscribe(*this, [this] { ApplyVisualState(); }));
    hookedPreferences_ = current;
}

void ScentLabScentCardController::StopListeningToPreferences() {
    preferencesListener_.Clear();
    hookedPreferences_.Reset();
}

void ScentLabScentCardController::RequestChannelState() {
    // Does nothing when the card is inactive, the channel is negative, the link is down or the
    // device has no channel volumes. Callers therefore need no checks of their own.
    if (!isActiveAndEnabled()) return;
    const int channel = ChannelIndex();
    const Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (channel < 0 || !link || !link->isConnected || !VirelPreferencesService::DeviceSupportsChannelVolume()) return;
    // Asks only if the volume is still unknown, so the repeated calls from Update do not fetch a
    // known value again.
    if (VirelPreferencesService* preferences = VirelPreferencesService::Instance())
        preferences->RequestDeviceChannelVolumeIfUnknown(channel);
}

// ---- life cycle ----

void ScentLabScentCardController::OnCloned(const engine::CloneMap& map) {
    // The copied references still point at the source card's parts. Remapping turns them to the
    // clone's own, otherwise the clone would change the card it was made from.
    map.Remap(playScentButton);
    map.Remap(scentInfoButton);
    map.Remap(playIconObject);
    map.Remap(blockIconObject);
    map.Remap(playingIconObject);
    map.Remap(cardOverlayObject);
    map.Remap(scentNameText);
    map.Remap(scentNameTmpText);
    map.Remap(scentPreviewImage);
    map.Remap(playButtonBackgroundImage);
    map.Remap(scentInfoIconRect_);
    // The hook state describes the source's subscriptions, not the clone's. Clearing it makes the
    // clone's first WireCard subscribe to its own buttons.
    isButtonHooked_ = isInfoButtonHooked_ = false;
    missingButtonWarningLogged_ = missingInfoModalWarningLogged_ = false;
    // The clone has to wait for its own Start before it lays out the info button.
    hasCompletedInitialLayout_ = false;
    scentInfoModal_.Reset();
    hookedPreferences_.Reset();
    hookedPlayButton_.Reset();
    hookedInfoButton_.Reset();
    nextChannelStateRequestRealtime_ = 0;
}

void ScentLabScentCardController::Awake() {
    WireCard();
    ApplyInfoButtonMode();
    WriteNameToLabels();
}

void ScentLabScentCardController::OnEnable() {
    // OnDisable removed the button listeners, so they are hooked again here; after Awake this
    // finds them in place and adds nothing.
    WireCard();
    // The preferences service may appear or be replaced while the card is enabled, and this moves
    // the settings listener to the current one.
    preferencesInstanceSubscription_.Add(VirelPreferencesService::InstanceChanged.Subscribe(
        *this, [this](VirelPreferencesService*) { ListenToPreferences(); }));
    ListenToPreferences();
    // Registered before the visuals are drawn, so the card is already among those the shared lock
    // redraws.
    SharedLock().Register(*this);
    RequestChannelState();
    SharedLock().AdvanceOncePerFrame();
    ApplyVisualState();
    WriteNameToLabels();
    ApplyInfoButtonMode();
    LayoutInfoButton();
}

void ScentLabScentCardController::Start() {
    hasCompletedInitialLayout_ = true;
    LayoutInfoButton();
}

void ScentLabScentCardController::Update() {
    const double now = engine::Time::Realtime();
    // Asks at most once a second in real time: a request at 12.3 sets the next for 13.3. The
    // initial zero makes the first Update ask at once.
    if (now >= nextChannelStateRequestRealtime_) {
        nextChannelStateRequestRealtime_ = now + 1;
        RequestChannelState();
    }
    // Every enabled card makes this call, so the lock keeps running whichever cards happen to be
    // on screen.
    SharedLock().AdvanceOncePerFrame();
}

void ScentLabScentCardController::OnDisable() {
    preferencesInstanceSubscription_.Clear();
    StopListeningToPreferences();
    UnhookButtons();
    // The lock walks its registered cards for durations and redraws, so a disabled card must leave
    // that set.
    SharedLock().Unregister(*this);
}

// Repeats the teardown of OnDisable so that no listener or lock entry outlives the card, whichever
// way it goes.
void ScentLabScentCardController::OnDestroy() {
    preferencesInstanceSubscription_.Clear();
    StopListeningToPreferences();
    UnhookButtons();
    SharedLock().Unregister(*this);
}

}  // namespace virel::views
