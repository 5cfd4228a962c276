/*
 * Awake puts the canvas scaler and the two root objects into their desktop or mobile state, and on
 * the first desktop run also sizes the window and records that in the preferences. The constraints
 * component then works on its own: its start routine retries the native constraints once a frame
 * until they take or ten seconds pass, and corrects the window size once after success. Its Update
 * meanwhile enlarges a collapsed window and refreshes the canvases when the size has settled.
 */
#include "desktop/window/DesktopWindow.h"

#include "desktop/window/NativeWindowConstraints.h"
#include "desktop/window/WindowSizing.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/storage/KeyValueStore.h"

namespace virel::desktop {

using engine::Application;
using engine::Screen;

void PlatformCanvasSetup::Awake() {
    if (!canvasScaler) canvasScaler = gameObject().GetComponent<ui::CanvasScaler>();
    ApplyPlatformSettings();
}

void PlatformCanvasSetup::ApplyPlatformSettings() {
    const bool mobile = Application::IsMobilePlatform();
    if (ui::CanvasScaler* scaler = canvasScaler.Get()) {
        scaler->SetEnabled(true);
        scaler->uiScaleMode = ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = mobile ? mobileReferenceResolution : desktopReferenceResolution;
        scaler->screenMatchMode =
            mobile ? ui::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight : ui::CanvasScaler::ScreenMatchMode::Expand;
        scaler->matchWidthOrHeight = matchWidthOrHeight;
    }
    // Only the key's presence counts, not its value. It is written after the first sizing, so
    // later starts do not size the window again.
    if (!mobile && forceDesktopResolution && !storage::Prefs::HasKey(WindowSizedPrefKey)) {
        ApplyDesktopWindowSize();
        storage::Prefs::SetInt(WindowSizedPrefKey, 1);
        storage::Prefs::Save();
    }
    // Without a mobile root the desktop root stays active on mobile too, so the screen is not left
    // with neither.
    if (desktopRoot) desktopRoot->SetActive(!mobile || !mobileRoot);
    if (mobileRoot) mobileRoot->SetActive(mobile);
}

void PlatformCanvasSetup::ApplyDesktopWindowSize() {
    const int displayWidth = Screen::DisplayWidth();
    const int displayHeight = Screen::DisplayHeight();
    if (desktopFullscreen) {
        Screen::SetResolution(displayWidth, displayHeight, true);
        return;
    }
    const double aspect = desktopReferenceResolution.x / desktopReferenceResolution.y;
    const WindowSize size = FirstRunWindowSize(displayWidth, displayHeight, aspect, windowDisplayFraction);
    Screen::SetResolution(size.width, size.height, false);
}

void DesktopWindowConstraints::Start() {
    if (Application::IsEditor() || Application::IsMobilePlatform()) {
        SetEnabled(false);
        return;
    }
    StartCoroutine(StartRoutine());
}

engine::Routine DesktopWindowConstraints::StartRoutine() {
    // The default 1440 by 900 gives 1.6, the same value that stands in when the height is zero or
    // negative and cannot be a divisor.
    const float aspect = designAspect.y > 0 ? designAspect.x / designAspect.y : 1.6f;
    const double deadline = engine::Time::UnscaledNow() + 10;
    // The window may not exist in the first frames, hence the retries. A timeout ends the routine
    // before the size correction.
    while (!TryApply(aspect)) {
        if (engine::Time::UnscaledNow() >= deadline) {
            engine::Debug::LogWarning("DesktopWindowConstraints: could not find the player window to apply constraints.");
            co_return;
        }
        co_await engine::NextFrame{};
    }
    CorrectWindowSize(aspect);
}

bool DesktopWindowConstraints::TryApply(float aspect) {
    switch (Application::Platform()) {
    case engine::RuntimePlatform::WindowsPlayer:
        return WindowsWindowConstraints::Apply(minWidth, minHeight, aspect);
    case engine::RuntimePlatform::OSXPlayer:
        return MacWindowConstraints::Apply(minWidth, minHeight, aspect);
    default:
        // True ends the wait at once, so the size correction still runs on platforms without
        // native constraints.
        return true;
    }
}

void DesktopWindowConstraints::CorrectWindowSize(float aspect) {
    SizeCorrectionInput in;
    in.width = Screen::Width();
    in.height = Screen::Height();
    in.displayWidth = Screen::DisplayWidth();
    in.displayHeight = Screen::DisplayHeight();
    in.fullScreen = Screen::FullScreen();
    in.minWidth = minWidth;
    in.minHeight = minHeight;
    in.aspect = aspect;
    WindowSize size;
    if (CorrectedWindowSize(in, size)) Screen::SetResolution(size.width, size.height, false);
}

void DesktopWindowConstraints::Update() {
    const int width = Screen::Width();
    const int height = Screen::Height();
    // Half the minimum is the trigger, 480 by 300 with the defaults; a window between that and the
    // minimum is left alone here.
    if (!Screen::FullScreen() && (width < minWidth / 2 || height < minHeight / 2))
        Screen::SetResolution(minWidth, minHeight, false);
    const double now = engine::Time::UnscaledNow();
    // Each change restarts the wait, so a long drag leads to one refresh after it rests. The
    // remembered size starts at 0, so the first Update normally counts as a change.
    if (Screen::Width() != lastWidth_ || Screen::Height() != lastHeight_) {
        lastWidth_ = Screen::Width();
        lastHeight_ = Screen::Height();
        sizeChangedAt_ = now;
    } else if (sizeChangedAt_ >= 0 && now - sizeChangedAt_ >= textRefreshDelay) {
        // -1 means no change is pending, which keeps the refresh from repeating every frame.
        sizeChangedAt_ = -1;
        RefreshLegacyText();
        ++textRefreshes_;
    }
}

void DesktopWindowConstraints::RefreshLegacyText() { ui::Canvas::ForceUpdateCanvases(); }

}  // namespace virel::desktop
