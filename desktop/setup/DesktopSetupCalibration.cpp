// The calibration pages of the setup flow: placing the device with a full-strength test scent, then
// choosing the default scent level from four previews, from the closing screen or from Preferences.
#include <algorithm>

#include "desktop/home/DesktopMainMenuTabsController.h"
#include "desktop/setup/DesktopSetupFlowController.h"
#include "desktop/style/DesktopButtonStyle.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Text.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/rect/Canvas.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"
#include "views/scentlab/CalibrationScentPreview.h"
#include "views/widgets/AssemblyGuideVideoPlayer.h"

namespace virel::desktop {

using engine::Color;
using engine::Debug;
using engine::GameObject;
using Kyt::ConnectionManager;
using State = DesktopSetupFlowController::DesktopSetupState;

namespace {

constexpr std::string_view kSurface = "desktop_calibration";
constexpr float kBlockedAlpha = 0.55f;

Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

int ClampLevel(int level) { return std::clamp(level, 1, 4); }

bool IsCalibrationPage(State s) { return s == State::CalibrationPositioning || s == State::CalibrationIntensity; }

ConnectionManager* ConnectedLink() {
    ConnectionManager* link = ConnectionManager::instance();
    return link && link->isConnected ? link : nullptr;
}

}  // namespace

const Color DesktopSetupFlowController::DesktopCalibrationSurfaceColor = Rgb(255, 255, 255);
const Color DesktopSetupFlowController::DesktopCalibrationBlockedSurfaceColor = Rgb(248, 249, 252);
const Color DesktopSetupFlowController::DesktopCalibrationNeutral300Color = Rgb(210, 214, 228);
const Color DesktopSetupFlowController::DesktopCalibrationPrimary500Color = Rgb(194, 173, 255);
const Color DesktopSetupFlowController::DesktopCalibrationPrimary700Color = Rgb(155, 124, 255);
const Color DesktopSetupFlowController::DesktopCalibrationTextPrimaryColor = Rgb(30, 32, 48);
const Color DesktopSetupFlowController::DesktopCalibrationTextDisabledColor = Rgb(154, 161, 184);

// --- References and wiring ---

void DesktopSetupFlowController::CacheDesktopCalibrationReferences() {
    if (!desktopCalibrationRoot) {
        engine::Transform* top = gameObject().transform().root();
        if (engine::Transform* found = top ? top->Find(DesktopCalibrationRootName) : nullptr)
            desktopCalibrationRoot = &found->gameObject();
    }
    GameObject* root = desktopCalibrationRoot.Get();
    if (!root) return;
    auto object = [root](engine::Ref<GameObject>& ref, std::string_view path) {
        if (ref) return;
        if (engine::Transform* t = root->transform().Find(path)) ref = &t->gameObject();
    };
    auto button = [root](engine::Ref<ui::Button>& ref, std::string_view path) {
        if (ref) return;
        if (engine::Transform* t = root->transform().Find(path)) ref = t->gameObject().GetComponent<ui::Button>();
    };
    constexpr std::string_view kPos = "Page Calibration Positioning/";
    constexpr std::string_view kInt = "Page Calibration Intensity/";
    const auto at = [](std::string_view page, std::string_view rest) { return std::string(page) + std::string(rest); };
    object(desktopCalibrationPositioningRoot, "Page Calibration Positioning");
    object(desktopCalibrationIntensityRoot, "Page Calibration Intensity");
    button(desktopCalibrationPositioningExitButton, at(kPos, "btn - Calibration Exit"));
    button(desktopCalibrationIntensityExitButton, at(kInt, "btn - Calibration Exit"));
    button(desktopCalibrationPositioningProceedButton, at(kPos, "Actions/btn - Calibration Proceed"));
    button(desktopCalibrationFlowerPlayButton, at(kPos, "Flower/btn - Calibration Flower"));
    button(desktopCalibrationAssemblyGuideLinkButton, at(kPos, "Actions/btn - Calibration Assembly Guide"));
    button(desktopCalibrationIntensityProceedButton, at(kInt, "btn - Calibration Save"));
    object(desktopCalibrationFlowerPlayOverlay, at(kPos, "Flower/btn - Calibration Flower/Play Overlay"));
    if (!desktopCalibrationFlowerImage)
        if (engine::Transform* t = root->transform().Find(at(kPos, "Flower/btn - Calibration Flower")))
            desktopCalibrationFlowerImage = t->gameObject().GetComponent<ui::Image>();
    auto video = [root](engine::Ref<views::AssemblyGuideVideoPlayer>& ref, std::string_view path) {
        if (ref) return;
        if (engine::Transform* t = root->transform().Find(path))
            ref = t->gameObject().GetComponent<views::AssemblyGuideVideoPlayer>();
    };
    video(desktopCalibrationDistanceVideoPlayer, at(kPos, "Videos/Video Distance"));
    video(desktopCalibrationHeightVideoPlayer, at(kPos, "Videos/Video Height"));
    if (desktopCalibrationIntensityCards.empty()) {
        for (int level = 1; level <= 4; ++level) {
            engine::Transform* t =
                root->transform().Find(at(kInt, "Cards/btn - Calibration Level " + std::to_string(level)));
            if (!t) continue;
            DesktopCalibrationIntensityCard card;
            card.level = level;
            card.button = t->gameObject().GetComponent<ui::Button>();
            card.cardImage = t->gameObject().GetComponent<ui::RoundedImage>();
            if (engine::Transform* c = t->Find("Selector")) card.selectorImage = c->gameObject().GetComponent<ui::RoundedImage>();
            if (engine::Transform* c = t->Find("Label")) card.labelText = c->gameObject().GetComponent<ui::Label>();
            if (engine::Transform* c = t->Find("Selection Border")) card.selectionBorderRoot = &c->gameObject();
            for (int pip = 1; pip <= 4; ++pip)
                if (engine::Transform* c = t->Find("Pips/Pip " + std::to_string(pip)))
                    card.pipGraphics.push_back(c->gameObject().GetComponent<ui::Graphic>());
            desktopCalibrationIntensityCards.push_back(std::move(card));
        }
    }
}

void DesktopSetupFlowController::WireCalibrationButton(ui::Button* button, std::function<void()> handler) {
    if (!button) return;
    for (auto it = calibrationButtonListeners_.begin(); it != calibrationButtonListeners_.end();) {
        if (it->first.Get() == button) {
            button->onClick.Remove(it->second);
            it = calibrationButtonListeners_.erase(it);
        } else {
            ++it;
        }
    }
    calibrationButtonListeners_.push_back({button, button->onClick.Add(*this, std::move(handler))});
}

void DesktopSetupFlowController::WireDesktopCalibrationButtons() {
    using C = DesktopSetupFlowController;
    const auto bind = [this](ui::Button* button, void (C::*handler)()) {
        WireCalibrationButton(button, [this, handler] { (this->*handler)(); });
    };
    bind(desktopCalibrationPositioningExitButton.Get(), &C::HandleDesktopCalibrationExitClicked);
    bind(desktopCalibrationIntensityExitButton.Get(), &C::HandleDesktopCalibrationExitClicked);
    bind(desktopCalibrationPositioningProceedButton.Get(), &C::HandleDesktopCalibrationPositioningProceedClicked);
    bind(desktopCalibrationFlowerPlayButton.Get(), &C::HandleDesktopCalibrationFlowerPlayClicked);
    bind(desktopCalibrationAssemblyGuideLinkButton.Get(), &C::HandleDesktopCalibrationAssemblyGuideClicked);
    bind(desktopCalibrationIntensityProceedButton.Get(), &C::HandleDesktopCalibrationIntensityProceedClicked);
    for (const DesktopCalibrationIntensityCard& card : desktopCalibrationIntensityCards) {
        const int level = card.level;
        WireCalibrationButton(card.button.Get(), [this, level] { HandleDesktopCalibrationIntensityLevelClicked(level); });
    }
}

// --- Entry ---

bool DesktopSetupFlowController::OpenCalibrationFromPreferences() {
    if (!desktopCalibrationEnabled) {
        Debug::LogWarning("[DesktopSetupFlowController] Desktop calibration is disabled; Preferences cannot open the "
                          "calibration flow.",
                          this);
        return false;
    }
    returnToPreferencesAfterCalibration = true;
    StartDesktopCalibrationFlow();
    return true;
}

void DesktopSetupFlowController::HandleFinalCalibrate() {
    if (!desktopCalibrationEnabled) {
        GoToHomeScreen();
        return;
    }
    returnToPreferencesAfterCalibration = false;
    StartDesktopCalibrationFlow();
}

void DesktopSetupFlowController::StartDesktopCalibrationFlow() {
    CacheReferences();
    StopFirmwareCheckRoutine();
    StopConnectTimeout();
    StopDeferredConnectStart();
    StopConnectionAttempts();
    StopDesktopDeviceSwitchRoutine();
    currentModalState = DesktopSetupModal::None;
    ApplyVisibility();
    if (nextScreenRoot) nextScreenRoot->SetActive(false);
    if (homeScreenRoot) homeScreenRoot->SetActive(false);
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    desktopCalibrationPositioningPreviewComplete = false;
    StopDesktopCalibrationPreviewReadyWait();
    SetPageState(State::CalibrationPositioning, true);
}

void DesktopSetupFlowController::OnDesktopCalibrationPageChanged(State oldState, State newState) {
    if (newState == State::CalibrationPositioning) {
        desktopCalibrationPositioningPreviewComplete = false;
        StopDesktopCalibrationPreviewReadyWait();
    } else if (newState == State::CalibrationIntensity) {
        desktopCalibrationSelectedIntensityLevel = ClampLevel(ResolveDesktopCalibrationStartingIntensityLevel());
        UpdateDesktopCalibrationIntensitySelectionVisuals();
    } else if (IsCalibrationPage(oldState)) {
        StopDesktopCalibrationPreviewReadyWait();
        StopDesktopCalibrationVideos();
    }
}

// --- Showing and hiding ---

void DesktopSetupFlowController::ApplyDesktopCalibrationVisibility(bool show) {
    const auto setActive = [](const engine::Ref<GameObject>& object, bool active) {
        if (object && object->activeSelf() != active) object->SetActive(active);
    };
    if (!show) {
        setActive(desktopCalibrationPositioningRoot, false);
        setActive(desktopCalibrationIntensityRoot, false);
        StopDesktopCalibrationVideos();
        setActive(desktopCalibrationRoot, false);
        return;
    }
    if (!desktopCalibrationRoot) {
        Debug::LogError("[DesktopSetupFlowController] Desktop Calibration UI is not wired. Ensure the 'Desktop "
                        "Calibration Flow' object exists under the Canvas in the scene and its references are "
                        "assigned on this component.",
                        this);
        return;
    }
    desktopCalibrationRoot->transform().SetAsLastSibling();
    setActive(desktopCalibrationRoot, true);
    const bool positioning = currentPageState == State::CalibrationPositioning;
    setActive(desktopCalibrationPositioningRoot, positioning);
    setActive(desktopCalibrationIntensityRoot, !positioning);
    if (positioning) {
        UpdateDesktopCalibrationPositioningVisualState();
        for (auto* video : {desktopCalibrationDistanceVideoPlayer.Get(), desktopCalibrationHeightVideoPlayer.Get()})
            if (video) video->ApplyFlowState(true, false, true);
    } else {
        StopDesktopCalibrationVideos();
        UpdateDesktopCalibrationIntensitySelectionVisuals();
    }
}

void DesktopSetupFlowController::StopDesktopCalibrationVideos() {
    for (auto* video : {desktopCalibrationDistanceVideoPlayer.Get(), desktopCalibrationHeightVideoPlayer.Get()})
        if (video) video->ApplyFlowState(false, false, false);
}

void DesktopSetupFlowController::HideDesktopCalibrationRuntimeUi(bool resetState) {
    StopDesktopCalibrationPreviewReadyWait();
    StopDesktopCalibrationVideos();
    desktopCalibrationPositioningPreviewComplete = false;
    for (auto* ref : {&desktopCalibrationPositioningRoot, &desktopCalibrationIntensityRoot, &desktopCalibrationRoot})
        if (*ref) (*ref)->SetActive(false);
    // A plain reset, not a page change: no log, no analytics.
    if (resetState && IsCalibrationPage(currentPageState)) currentPageState = State::Base;
}

// --- The test scent ---

void DesktopSetupFlowController::StopDesktopCalibrationPreviewReadyWait() {
    StopRoutine(desktopCalibrationProceedEnableRoutine_);
    desktopCalibrationPositioningPreviewActive = false;
}

void DesktopSetupFlowController::HandleDesktopCalibrationFlowerPlayClicked() {
    if (desktopCalibrationPositioningPreviewActive) return;
    StopDesktopCalibrationPreviewReadyWait();
    if (!TryPlayDesktopCalibrationOdor(DesktopCalibrationFlowerOdorKey, 4)) {
        UpdateDesktopCalibrationPositioningVisualState();
        return;
    }
    desktopCalibrationPositioningPreviewComplete = false;
    desktopCalibrationPositioningPreviewActive = true;
    UpdateDesktopCalibrationPositioningVisualState();
    desktopCalibrationProceedEnableRoutine_ = StartCoroutine(DesktopCalibrationPreviewReadyRoutine());
}

engine::Routine DesktopSetupFlowController::DesktopCalibrationPreviewReadyRoutine() {
    const double deadline = engine::Time::Realtime() + DesktopCalibrationPreviewReadyTimeoutSeconds;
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
        Debug::LogWarning("[DesktopSetupFlowController] Calibration scent preview readiness timed out after " +
                              engine::text::FormatNumber(DesktopCalibrationPreviewReadyTimeoutSeconds, "0.##") +
                              "s. Restoring replay controls.",
                          this);
    desktopCalibrationProceedEnableRoutine_ = {};
    desktopCalibrationPositioningPreviewActive = false;
    desktopCalibrationPositioningPreviewComplete = connected || deviceReady;
    UpdateDesktopCalibrationPositioningVisualState();
}

std::shared_ptr<ui::Sprite> DesktopSetupFlowController::LoadDesktopCalibrationSprite(const std::string& name) {
    if (auto it = desktopCalibrationSpriteCache_.find(name); it != desktopCalibrationSpriteCache_.end())
        return it->second;
    const std::string path = std::string(DesktopCalibrationSpriteResourcePrefix) + name;
    std::shared_ptr<ui::Sprite> sprite = ui::Sprite::LoadResource(path);
    if (!sprite)
        Debug::LogWarning("[DesktopSetupFlowController] Missing desktop calibration sprite resource: " + path, this);
    desktopCalibrationSpriteCache_[name] = sprite;
    return sprite;
}

void DesktopSetupFlowController::UpdateDesktopCalibrationPositioningVisualState() {
    const bool playing = desktopCalibrationPositioningPreviewActive;
    if (ui::Button* proceed = desktopCalibrationPositioningProceedButton.Get()) {
        const bool on = !playing && desktopCalibrationPositioningPreviewComplete;
        if (proceed->interactable() != on) proceed->SetInteractable(on);
        DesktopButtonStyle::Apply(proceed, DesktopButtonStyle::Role::Primary);
    }
    if (ui::Image* flower = desktopCalibrationFlowerImage.Get()) {
        auto sprite = LoadDesktopCalibrationSprite(playing ? "calibration_flower" : "calibration_flower_play");
        if (flower->sprite != sprite) flower->sprite = sprite;
    }
    if (desktopCalibrationFlowerPlayOverlay && desktopCalibrationFlowerPlayOverlay->activeSelf() == playing)
        desktopCalibrationFlowerPlayOverlay->SetActive(!playing);
    if (ui::Button* flowerButton = desktopCalibrationFlowerPlayButton.Get()) {
        const ConnectionManager* link = ConnectedLink();
        const bool on = !playing && link && link->CanAcceptNextOdorCommand();
        if (flowerButton->interactable() != on) flowerButton->SetInteractable(on);
    }
}

// --- Playing a calibration scent ---

bool DesktopSetupFlowController::TryPlayDesktopCalibrationOdor(std::string_view odorKey, int level) {
    return views::CalibrationScentPreview::TryPlay("DesktopSetupFlowController", kSurface, odorKey, level, this);
}

float DesktopSetupFlowController::ResolveDesktopCalibrationIntensityScalar(int level) {
    return static_cast<float>(ClampLevel(level)) / 4.0f;
}

// --- Level cards ---

bool DesktopSetupFlowController::IsDesktopCalibrationIntensityPreviewBlocked() const {
    const ConnectionManager* link = ConnectedLink();
    return !link || !link->CanAcceptNextOdorCommand();
}

void DesktopSetupFlowController::HandleDesktopCalibrationIntensityLevelClicked(int level) {
    if (IsDesktopCalibrationIntensityPreviewBlocked()) {
        UpdateDesktopCalibrationIntensitySelectionVisuals();
        return;
    }
    desktopCalibrationSelectedIntensityLevel = ClampLevel(level);
    UpdateDesktopCalibrationIntensitySelectionVisuals();
    if (TryPlayDesktopCalibrationOdor(DesktopCalibrationIntensityOdorKey, desktopCalibrationSelectedIntensityLevel))
        UpdateDesktopCalibrationIntensitySelectionVisuals();
}

void DesktopSetupFlowController::UpdateDesktopCalibrationIntensitySelectionVisuals() {
    const bool blocked = IsDesktopCalibrationIntensityPreviewBlocked();
    for (const DesktopCalibrationIntensityCard& card : desktopCalibrationIntensityCards) {
        const bool selected = card.level == desktopCalibrationSelectedIntensityLevel;
        if (ui::Button* button = card.button.Get()) {
            if (button->interactable() == blocked) button->SetInteractable(!blocked);
            auto* group = button->gameObject().GetComponent<ui::CanvasGroup>();
            if (!group) group = button->gameObject().AddComponent<ui::CanvasGroup>();
            group->alpha = blocked ? kBlockedAlpha : 1;
            group->interactable = group->blocksRaycasts = !blocked;
        }
        if (ui::RoundedImage* image = card.cardImage.Get()) {
            image->color = blocked ? DesktopCalibrationBlockedSurfaceColor : DesktopCalibrationSurfaceColor;
            image->outlineColor = DesktopCalibrationNeutral300Color;
            image->outlineWidth = 1;
        }
        if (card.selectionBorderRoot && card.selectionBorderRoot->activeSelf() != selected)
            card.selectionBorderRoot->SetActive(selected);
        if (ui::RoundedImage* selector = card.selectorImage.Get()) {
            selector->color = blocked ? DesktopCalibrationBlockedSurfaceColor : Color::white;
            selector->outlineColor =
                selected && !blocked ? DesktopCalibrationPrimary700Color : DesktopCalibrationNeutral300Color;
            selector->outlineWidth = 2;
        }
        if (ui::Label* label = card.labelText.Get()) {
            label->color = blocked ? DesktopCalibrationTextDisabledColor : DesktopCalibrationTextPrimaryColor;
            label->fontStyle = selected ? ui::FontStyle::Bold : ui::FontStyle::Normal;
        }
        for (std::size_t i = 0; i < card.pipGraphics.size(); ++i)
            if (ui::Graphic* pip = card.pipGraphics[i].Get())
                pip->color = static_cast<int>(i) < card.level
                                 ? (blocked ? DesktopCalibrationTextDisabledColor : DesktopCalibrationPrimary700Color)
                                 : DesktopCalibrationNeutral300Color;
    }
}

// --- Levels and saving ---

int DesktopSetupFlowController::ResolveDesktopCalibrationStartingIntensityLevel() const {
    if (returnToPreferencesAfterCalibration)
        return session::VirelPreferencesService::EnsureInstance()->CalibrationIntensityLevel();
    return storage::Prefs::GetInt(DesktopCalibrationSharedIntensityPrefKey, DesktopCalibrationDefaultIntensityLevel);
}

void DesktopSetupFlowController::LoadDesktopCalibrationIntensityFromPrefs() {
    desktopCalibrationSelectedIntensityLevel = ClampLevel(ResolveDesktopCalibrationStartingIntensityLevel());
    UpdateDesktopCalibrationIntensitySelectionVisuals();
}

bool DesktopSetupFlowController::IsDesktopCalibrationState() const { return IsCalibrationPage(currentPageState); }

void DesktopSetupFlowController::SaveDesktopCalibrationIntensityToPrefs(bool recordCalibrationCompletion) {
    const int level = ClampLevel(desktopCalibrationSelectedIntensityLevel);
    storage::Prefs::SetInt(DesktopCalibrationSharedIntensityPrefKey, level);
    storage::Prefs::SetInt(DesktopCalibrationMobileIntensityPrefKey, level);
    storage::Prefs::Save();
    auto* preferences = session::VirelPreferencesService::EnsureInstance();
    preferences->SetCalibrationIntensityLevel(level);
    if (recordCalibrationCompletion) preferences->RecordCalibrationCompleted();
}

// --- Leaving ---

void DesktopSetupFlowController::HandleDesktopCalibrationPositioningProceedClicked() {
    if (!desktopCalibrationPositioningPreviewComplete) return;
    StopDesktopCalibrationPreviewReadyWait();
    SetPageState(State::CalibrationIntensity, true);
}

void DesktopSetupFlowController::HandleDesktopCalibrationAssemblyGuideClicked() {
    if (!assemblyGuideEnabled) return;
    StopDesktopCalibrationPreviewReadyWait();
    StopDesktopCalibrationVideos();
    StartAssemblyGuide(State::CalibrationPositioning);
}

void DesktopSetupFlowController::HandleDesktopCalibrationExitClicked() {
    StopDesktopCalibrationPreviewReadyWait();
    StopDesktopCalibrationVideos();
    if (TryReturnToPreferencesCalibrationSection("Calibration not changed.", false)) return;
    if (desktopCalibrationRoot) desktopCalibrationRoot->SetActive(false);
    if (nextScreenRoot) {
        HideDesktopCalibrationRuntimeUi(true);
        nextScreenRoot->SetActive(true);
        gameObject().SetActive(false);
    } else {
        SetPageState(State::Base, true);
    }
}

void DesktopSetupFlowController::HandleDesktopCalibrationIntensityProceedClicked() {
    SaveDesktopCalibrationIntensityToPrefs(true);
    if (TryReturnToPreferencesCalibrationSection("Calibration settings saved.", false)) return;
    HideDesktopCalibrationRuntimeUi(true);
    GoToHomeScreen();
}

bool DesktopSetupFlowController::TryReturnToPreferencesCalibrationSection(std::string_view statusMessage,
                                                                          bool isWarning) {
    if (!returnToPreferencesAfterCalibration) return false;
    returnToPreferencesAfterCalibration = false;
    CacheReferences();
    if (!IsConnectedDeviceReady()) {
        Debug::LogWarning("[DesktopSetupFlowController] Calibration could not return to Preferences because the "
                          "device session is no longer ready; routing through reconnect.",
                          this);
        HideDesktopCalibrationRuntimeUi(true);
        GoToHomeScreen();
        return true;
    }
    auto* tabs = engine::FindObjectOfType<DesktopMainMenuTabsController>(true);
    if (!tabs) {
        Debug::LogWarning("[DesktopSetupFlowController] Preferences return target was requested, but "
                          "DesktopMainMenuTabsController was not found.",
                          this);
        return false;
    }
    HideDesktopCalibrationRuntimeUi(true);
    if (homeScreenRoot) homeScreenRoot->SetActive(true);
    if (nextScreenRoot) nextScreenRoot->SetActive(false);
    gameObject().SetActive(false);
    tabs->ShowPreferencesCalibrationSection(std::string(statusMessage), isWarning);
    return true;
}

// --- Button chrome and the closing screen ---

void DesktopSetupFlowController::ApplyDesktopCalibrationFinalActionLayout() {
    ui::RectTransform* calibrate =
        finalCalibrateButton ? finalCalibrateButton->gameObject().GetComponent<ui::RectTransform>() : nullptr;
    ui::RectTransform* skip = finalSkipButton ? finalSkipButton->gameObject().GetComponent<ui::RectTransform>() : nullptr;
    if (!calibrate || !skip) return;
    const engine::Vector2 p = calibrate->anchoredPosition, size = calibrate->sizeDelta;
    const engine::Vector2 leftTop{p.x - size.x * calibrate->pivot.x, p.y + size.y * (1 - calibrate->pivot.y)};
    const auto place = [](ui::RectTransform& r, float left, float top, float width, float height) {
        r.sizeDelta = {width, height};
        r.anchoredPosition = {left + width * r.pivot.x, top - height * (1 - r.pivot.y)};
    };
    place(*calibrate, leftTop.x, leftTop.y, 122, 40);
    place(*skip, leftTop.x + 122 + 8, leftTop.y, 139, 40);
}

}  // namespace virel::desktop
