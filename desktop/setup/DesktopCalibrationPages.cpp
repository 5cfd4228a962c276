/*
 * Drives two calibration pages: positioning, with a test scent, and intensity, with level cards.
 * Bind fills the references from the scene first; wiring and drawing work on what it found.
 * StartPreview sends the test scent and starts a coroutine on the host that polls the link until
 * the device is ready, then unlocks the proceed button. PreviewLevel picks a level and plays it,
 * and SaveLevel writes the pick to storage and preferences. Drawing reads the current fields and
 * link state, so a change shows once an update method runs.
 */
#include "desktop/setup/DesktopCalibrationPages.h"

#include <algorithm>

#include "desktop/style/DesktopButtonStyle.h"
#include "link/connection/ConnectionManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/rect/Canvas.h"
#include "session/preferences/VirelPreferencesService.h"
#include "views/scentlab/CalibrationScentPreview.h"
#include "views/widgets/AssemblyGuideVideoPlayer.h"

namespace virel::desktop {

using engine::Color;
using engine::Debug;
using engine::GameObject;
using Kyt::ConnectionManager;

namespace {

constexpr std::string_view kLogOwner = "DesktopSetupFlowController";
constexpr std::string_view kSurface = "desktop_calibration";
constexpr float kBlockedAlpha = 0.55f;
// The number of cards looked up, of pips on each card, the top of the clamp and the strength of
// the flower scent. Raising it needs matching card and pip objects in the scene.
constexpr int kLevelCount = 4;

// Levels start at 1, so 0 or a negative becomes 1, and 7 becomes 4.
int ClampLevel(int level) { return std::clamp(level, 1, kLevelCount); }

// Null both when there is no manager and when it is not connected, so callers test one pointer.
// Looked up anew at each call, which lets a loop over frames notice a dropped link.
ConnectionManager* ConnectedLink() {
    ConnectionManager* link = ConnectionManager::instance();
    return link && link->isConnected ? link : nullptr;
}

// Skips empty references, so hiding works in a scene without these pages, and skips objects
// already in the wanted state.
void SetActive(const engine::Ref<GameObject>& object, bool active) {
    if (object && object->activeSelf() != active) object->SetActive(active);
}

}  // namespace

// --- Binding ---

void DesktopCalibrationPages::Bind() {
    if (!refs_.root) {
        engine::Transform* top = host_.gameObject().transform().root();
        if (engine::Transform* found = top ? top->Find(RootName) : nullptr) refs_.root = &found->gameObject();
    }
    GameObject* root = refs_.root.Get();
    if (!root) return;
    std::vector<std::string> missing;
    const auto find = [&](std::string_view path) -> GameObject* {
        if (engine::Transform* t = root->transform().Find(path)) return &t->gameObject();
        // Two references can share one path, as the flower's button and image do; this check keeps
        // the warning to one line.
        if (std::find(missing.begin(), missing.end(), path) == missing.end()) missing.emplace_back(path);
        return nullptr;
    };
    const auto object = [&](engine::Ref<GameObject>& ref, std::string_view path) {
        if (!ref) ref = find(path);
    };
    // Fills only empty references, so a repeated bind retries what was absent and leaves the rest
    // alone. An object that exists but lacks the component leaves the reference empty and is not
    // added to the missing list.
    const auto component = [&]<class T>(engine::Ref<T>& ref, std::string_view path) {
        if (ref) return;
        if (GameObject* go = find(path)) ref = go->GetComponent<T>();
    };
    constexpr std::string_view kPositioning = "Page Calibration Positioning";
    constexpr std::string_view kIntensity = "Page Calibration Intensity";
    const auto at = [](std::string_view page, std::string_view rest) {
        return std::string(page) + "/" + std::string(rest);
    };
    object(refs_.positioningRoot, kPositioning);
    object(refs_.intensityRoot, kIntensity);
    component(refs_.positioningExitButton, at(kPositioning, "btn - Calibration Exit"));
    component(refs_.intensityExitButton, at(kIntensity, "btn - Calibration Exit"));
    component(refs_.positioningProceedButton, at(kPositioning, "Actions/btn - Calibration Proceed"));
    component(refs_.flowerPlayButton, at(kPositioning, "Flower/btn - Calibration Flower"));
    component(refs_.assemblyGuideLinkButton, at(kPositioning, "Actions/btn - Calibration Assembly Guide"));
    component(refs_.intensityProceedButton, at(kIntensity, "btn - Calibration Save"));
    object(refs_.flowerPlayOverlay, at(kPositioning, "Flower/btn - Calibration Flower/Play Overlay"));
    component(refs_.flowerImage, at(kPositioning, "Flower/btn - Calibration Flower"));
    component(refs_.distanceVideoPlayer, at(kPositioning, "Videos/Video Distance"));
    component(refs_.heightVideoPlayer, at(kPositioning, "Videos/Video Height"));
    // Cards are collected in one go: once the list holds a card, later binds do not search again.
    // Each card carries its own level, so a card absent from the scene does not renumber the rest.
    if (refs_.intensityCards.empty()) {
        for (int level = 1; level <= kLevelCount; ++level) {
            GameObject* go = find(at(kIntensity, "Cards/btn - Calibration Level " + std::to_string(level)));
            if (!go) continue;
            engine::Transform& t = go->transform();
            IntensityCard card;
            card.level = level;
            card.button = go->GetComponent<ui::Button>();
            card.cardImage = go->GetComponent<ui::RoundedImage>();
            // Parts inside a card are optional: an absent one is passed over without a log line,
            // and the drawing code tests for it.
            if (engine::Transform* c = t.Find("Selector"))
                card.selectorImage = c->gameObject().GetComponent<ui::RoundedImage>();
            if (engine::Transform* c = t.Find("Label")) card.labelText = c->gameObject().GetComponent<ui::Label>();
            if (engine::Transform* c = t.Find("Selection Border")) card.selectionBorderRoot = &c->gameObject();
            for (int pip = 1; pip <= kLevelCount; ++pip)
                if (engine::Transform* c = t.Find("Pips/Pip " + std::to_string(pip)))
                    card.pipGraphics.push_back(c->gameObject().GetComponent<ui::Graphic>());
            refs_.intensityCards.push_back(std::move(card));
        }
    }
    if (missingLogged_) return;
    missingLogged_ = true;
    for (const std::string& path : missing)
        Debug::LogWarning("[" + std::string(kLogOwner) + "] Calibration object not found: '" + path + "'.", &host_);
}

// Run after Bind, since the buttons and the card list come from there.
void DesktopCalibrationPages::WireButtons(const Handlers& handlers) {
    clicks_.Wire(refs_.positioningExitButton.Get(), host_, handlers.exit);
    clicks_.Wire(refs_.intensityExitButton.Get(), host_, handlers.exit);
    clicks_.Wire(refs_.positioningProceedButton.Get(), host_, handlers.positioningProceed);
    clicks_.Wire(refs_.flowerPlayButton.Get(), host_, handlers.flowerPlay);
    clicks_.Wire(refs_.assemblyGuideLinkButton.Get(), host_, handlers.assemblyGuide);
    clicks_.Wire(refs_.intensityProceedButton.Get(), host_, handlers.intensityProceed);
    for (const IntensityCard& card : refs_.intensityCards) {
        // Copied into the click handler, which outlives the loop's card reference.
        const int level = card.level;
        clicks_.Wire(card.button.Get(), host_, [level, onLevel = handlers.level] { onLevel(level); });
    }
}

// --- Showing and hiding ---

bool DesktopCalibrationPages::Show(bool show, bool positioning) {
    // Unlike Hide, this path does not stop a running test scent wait or forget its result. It
    // succeeds without a root too, as there is then nothing to hide.
    if (!show) {
        SetActive(refs_.positioningRoot, false);
        SetActive(refs_.intensityRoot, false);
        StopVideos();
        SetActive(refs_.root, false);
        return true;
    }
    if (!refs_.root) return false;
    refs_.root->transform().SetAsLastSibling();
    SetActive(refs_.root, true);
    SetActive(refs_.positioningRoot, positioning);
    SetActive(refs_.intensityRoot, !positioning);
    if (positioning) {
        UpdatePositioningVisuals();
        for (auto* video : {refs_.distanceVideoPlayer.Get(), refs_.heightVideoPlayer.Get()})
            if (video) video->ApplyFlowState(true, false, true);
    } else {
        // The videos belong to the positioning page, so switching to intensity stops them.
        StopVideos();
        UpdateIntensityVisuals();
    }
    return true;
}

void DesktopCalibrationPages::StopVideos() {
    for (auto* video : {refs_.distanceVideoPlayer.Get(), refs_.heightVideoPlayer.Get()})
        if (video) video->ApplyFlowState(false, false, false);
}

void DesktopCalibrationPages::Hide() {
    // The wait stops first, so its coroutine cannot finish later and set previewComplete_ again.
    StopPreviewWait();
    StopVideos();
    previewComplete_ = false;
    for (auto* ref : {&refs_.positioningRoot, &refs_.intensityRoot, &refs_.root})
        if (*ref) (*ref)->SetActive(false);
}

// --- The test scent ---

void DesktopCalibrationPages::StopPreviewWait() {
    // The handle and the active flag are cleared together to keep them in step; previewComplete_
    // is left for the caller to reset.
    if (previewReadyRoutine_) host_.StopCoroutine(previewReadyRoutine_);
    previewReadyRoutine_ = {};
    previewActive_ = false;
}

bool DesktopCalibrationPages::StartPreview() {
    // A second request during the wait counts as success and sends nothing.
    if (previewActive_) return true;
    StopPreviewWait();
    // A failed send leaves previewComplete_ as it was, so a proceed button unlocked by an earlier
    // test stays usable.
    if (!TryPlayOdor(FlowerOdorKey, kLevelCount)) {
        UpdatePositioningVisuals();
        return false;
    }
    previewComplete_ = false;
    // Set before the redraw, which reads it to lock both buttons and change the flower's picture.
    previewActive_ = true;
    UpdatePositioningVisuals();
    // The routine waits at least a frame before it clears the handle, so this assignment cannot
    // overwrite that clearing.
    previewReadyRoutine_ = host_.StartCoroutine(PreviewReadyRoutine());
    return true;
}

engine::Routine DesktopCalibrationPages::PreviewReadyRoutine() {
    // The wait ends in one of three ways: device ready, link lost or time up. Started at 10.0 s,
    // the deadline is 12.5 s; a device ready at 10.8 s ends it then, and one still busy is given
    // up at the first frame at or after 12.5 s.
    const double deadline = engine::Time::Realtime() + PreviewReadyTimeoutSeconds;
    bool deviceReady = false;
    // The scent just sent keeps the device busy; wait a frame before asking.
    co_await engine::NextFrame{};
    while (engine::Time::Realtime() < deadline) {
        ConnectionManager* link = ConnectedLink();
        if (!link) break;
        if (link->CanAcceptNextOdorCommand()) {
            deviceReady = true;
            break;
        }
        co_await engine::NextFrame{};
    }
    const bool connected = ConnectedLink() != nullptr;
    if (connected && !deviceReady)
        Debug::LogWarning("[" + std::string(kLogOwner) + "] Calibration scent preview readiness timed out after " +
                              engine::text::FormatNumber(PreviewReadyTimeoutSeconds, "0.##") +
                              "s. Restoring replay controls.",
                          &host_);
    // The routine clears its own handle, so StopPreviewWait has no finished coroutine to stop.
    previewReadyRoutine_ = {};
    previewActive_ = false;
    // A timeout still counts as complete while the link is up, so a device slow to report does not
    // hold the user on this page. With the link lost before readiness the result is false and
    // proceed stays locked.
    previewComplete_ = connected || deviceReady;
    UpdatePositioningVisuals();
}

std::shared_ptr<ui::Sprite> DesktopCalibrationPages::LoadSprite(const std::string& name) {
    // A failed load is cached as null too, so an absent sprite is tried and logged once per name.
    if (auto it = spriteCache_.find(name); it != spriteCache_.end()) return it->second;
    const std::string path = std::string(SpriteResourcePrefix) + name;
    std::shared_ptr<ui::Sprite> sprite = ui::Sprite::LoadResource(path);
    if (!sprite)
        Debug::LogWarning("[" + std::string(kLogOwner) + "] Missing desktop calibration sprite resource: " + path,
                          &host_);
    spriteCache_[name] = sprite;
    return sprite;
}

void DesktopCalibrationPages::UpdatePositioningVisuals() {
    const bool playing = previewActive_;
    if (ui::Button* proceed = refs_.positioningProceedButton.Get()) {
        // Proceed needs a finished test: it is locked at first, during a test and after one that
        // lost its link.
        const bool on = !playing && previewComplete_;
        if (proceed->interactable() != on) proceed->SetInteractable(on);
        DesktopButtonStyle::Apply(proceed, DesktopButtonStyle::Role::Primary);
    }
    if (ui::Image* flower = refs_.flowerImage.Get()) {
        auto sprite = LoadSprite(playing ? "calibration_flower" : "calibration_flower_play");
        if (flower->sprite != sprite) flower->sprite = sprite;
    }
    // The overlay shows while nothing plays, so active and playing having the same value means it
    // has to flip.
    if (refs_.flowerPlayOverlay && refs_.flowerPlayOverlay->activeSelf() == playing)
        refs_.flowerPlayOverlay->SetActive(!playing);
    if (ui::Button* flowerButton = refs_.flowerPlayButton.Get()) {
        // The link is read at this moment; when its state changes later, the flower button follows
        // at the next call.
        const ConnectionManager* link = ConnectedLink();
        const bool on = !playing && link && link->CanAcceptNextOdorCommand();
        if (flowerButton->interactable() != on) flowerButton->SetInteractable(on);
    }
}

bool DesktopCalibrationPages::TryPlayOdor(std::string_view odorKey, int level) const {
    return views::CalibrationScentPreview::TryPlay(kLogOwner, kSurface, odorKey, level, &host_);
}

// --- The level ---

float DesktopCalibrationPages::IntensityScalar(int level) {
    // Level 1 gives 0.25 and level 3 gives 0.75; 0 is raised to 1 first, so the result is never
    // zero. The casts avoid an integer division.
    return static_cast<float>(ClampLevel(level)) / static_cast<float>(kLevelCount);
}

bool DesktopCalibrationPages::IntensityPreviewBlocked() const {
    const ConnectionManager* link = ConnectedLink();
    return !link || !link->CanAcceptNextOdorCommand();
}

bool DesktopCalibrationPages::PreviewLevel(int level) {
    // The redraw lets cards still drawn as free show the block; the selected level does not
    // change.
    if (IntensityPreviewBlocked()) {
        UpdateIntensityVisuals();
        return false;
    }
    // Selected before sending, so the pick stays even if the scent does not go out.
    SelectLevel(level);
    // SelectLevel has already redrawn; a sent scent calls for a second redraw because the device
    // may now be busy, which dims the cards.
    if (TryPlayOdor(IntensityOdorKey, selectedLevel_)) UpdateIntensityVisuals();
    return true;
}

void DesktopCalibrationPages::SelectLevel(int level) {
    // This clamp keeps selectedLevel_ within 1 to 4, also for a number taken from StoredLevel,
    // which returns the stored value unclamped.
    selectedLevel_ = ClampLevel(level);
    UpdateIntensityVisuals();
}

void DesktopCalibrationPages::UpdateIntensityVisuals() {
    // Read once, so the cards agree with each other within one draw.
    const bool blocked = IntensityPreviewBlocked();
    for (const IntensityCard& card : refs_.intensityCards) {
        const bool selected = card.level == selectedLevel_;
        if (ui::Button* button = card.button.Get()) {
            // Interactable equal to blocked means the button is in the wrong state, so it is
            // written only on a change.
            if (button->interactable() == blocked) button->SetInteractable(!blocked);
            auto* group = button->gameObject().GetComponent<ui::CanvasGroup>();
            // Added at the first draw of a card without a group, and found again by later draws.
            if (!group) group = button->gameObject().AddComponent<ui::CanvasGroup>();
            group->alpha = blocked ? kBlockedAlpha : 1;
            group->interactable = group->blocksRaycasts = !blocked;
        }
        if (ui::RoundedImage* image = card.cardImage.Get()) {
            image->color = blocked ? BlockedSurfaceColor : SurfaceColor;
            image->outlineColor = Neutral300Color;
            image->outlineWidth = 1;
        }
        if (card.selectionBorderRoot && card.selectionBorderRoot->activeSelf() != selected)
            card.selectionBorderRoot->SetActive(selected);
        if (ui::RoundedImage* selector = card.selectorImage.Get()) {
            selector->color = blocked ? BlockedSurfaceColor : Color::white;
            // While blocked, the selected card loses its accent outline but keeps its border and
            // bold label, so the choice stays visible.
            selector->outlineColor = selected && !blocked ? Primary700Color : Neutral300Color;
            selector->outlineWidth = 2;
        }
        if (ui::Label* label = card.labelText.Get()) {
            label->color = blocked ? TextDisabledColor : TextPrimaryColor;
            label->fontStyle = selected ? ui::FontStyle::Bold : ui::FontStyle::Normal;
        }
        // With four pips on a level 2 card, indexes 0 and 1 are filled and 2 and 3 are neutral; a
        // block turns the filled ones to the disabled colour.
        for (std::size_t i = 0; i < card.pipGraphics.size(); ++i)
            if (ui::Graphic* pip = card.pipGraphics[i].Get())
                pip->color = static_cast<int>(i) < card.level ? (blocked ? TextDisabledColor : Primary700Color)
                                                               : Neutral300Color;
    }
}

int DesktopCalibrationPages::StoredLevel() {
    return storage::Prefs::GetInt(SharedIntensityPrefKey, DefaultIntensityLevel);
}

void DesktopCalibrationPages::SaveLevel(bool recordCalibrationCompletion) const {
    const int level = ClampLevel(selectedLevel_);
    // Both keys get the same level, and the store is saved before the preferences service is asked
    // for.
    storage::Prefs::SetInt(SharedIntensityPrefKey, level);
    storage::Prefs::SetInt(MobileIntensityPrefKey, level);
    storage::Prefs::Save();
    auto* preferences = session::VirelPreferencesService::EnsureInstance();
    preferences->SetCalibrationIntensityLevel(level);
    // Completion is recorded after the level and only on request, so a level can be saved without
    // it.
    if (recordCalibrationCompletion) preferences->RecordCalibrationCompleted();
}

}  // namespace virel::desktop
