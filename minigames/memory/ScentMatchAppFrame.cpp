// What frames the standalone memory game on a phone: landscape while it runs, the phone app's
// status-bar background view hidden on Android, the layout kept inside the safe area, the device
// link's readiness, and the way out to "MainMobile".
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

#include "link/connection/ConnectionManager.h"
#include "minigames/memory/ScentMatchApp.h"
#include "minigames/overlay/ScentDebugOverlay.h"
#include "platform/android/AndroidSystem.h"
#include "platform/android/JavaBridge.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"

namespace virel::minigames {
namespace {

using engine::Screen;
using engine::ScreenOrientation;

// Enabling the component turns the screen, asks for the status-bar view to be hidden, finds the
// document and catalogue, subscribes to the device link and then starts the setup routine;
// disabling it stops the routines, removes the listeners and puts the orientation back. The hide
// request crosses to Android's UI thread through a Java runnable held in a function static. Layout
// fitting compares its inputs with the ones last applied, so repeated calls cost little. Leaving
// goes through HandleExitPressed, which guards itself with isExiting and hands over to a routine
// that restores portrait before loading the scene.
constexpr int32_t kViewGone = 8;

// The callback captures nothing and calls a static method, so it does not depend on a
// ScentMatchApp still existing when the UI thread gets to it.
class UiThreadRunnable final : public android::JavaProxy {
public:
    UiThreadRunnable() : JavaProxy("java.lang.Runnable") {
        BindCallback("run", [](const android::JavaArgs&) -> android::JavaValue {
            ScentMatchApp::HideInheritedAndroidStatusBarBackgroundOnUiThread();
            return {};
        });
    }
};

// The runnable handed to the activity lives until the next one replaces it: a proxy that is gone
// does nothing when the UI thread calls it.
std::shared_ptr<UiThreadRunnable>& PendingRunnable() {
    static std::shared_ptr<UiThreadRunnable> runnable;
    return runnable;
}
[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { PendingRunnable().reset(); });

// The tolerance grows with the values: 1920 and 1920.001 differ by less than 0.00192 and count as
// equal. The FLT_MIN floor matters for two zeros, since 0 < 0 alone would be false and a zero
// inset would look changed on each check.
bool Approximately(float a, float b) {
    return std::fabs(a - b) < std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), FLT_MIN * 8);
}
bool Approximately(engine::Vector2 a, engine::Vector2 b) { return Approximately(a.x, b.x) && Approximately(a.y, b.y); }
bool Approximately(const engine::Rect& a, const engine::Rect& b) {
    return Approximately(a.x, b.x) && Approximately(a.y, b.y) && Approximately(a.width, b.width) &&
           Approximately(a.height, b.height);
}

std::string RectText(const engine::Rect& r) {
    using engine::text::FormatNumber;
    return "(x:" + FormatNumber(r.x, "F2") + ", y:" + FormatNumber(r.y, "F2") + ", width:" + FormatNumber(r.width, "F2") +
           ", height:" + FormatNumber(r.height, "F2") + ")";
}

}  // namespace

void ScentMatchApp::OnEnable() {
    ApplyLandscapeOrientation();
    HideInheritedAndroidStatusBarBackground();
    if (!uiDocument) uiDocument = gameObject().GetComponent<uidoc::UiDocument>();
    if (!odorCatalog) {
        auto catalogs = engine::FindObjectsOfType<session::OdorCatalogDatabase>();
        // With no catalogue in the scene the reference stays unset, and PlayRewardScent then
        // returns without playing.
        if (!catalogs.empty()) odorCatalog = catalogs.front();
    }
    if (Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance()) {
        readinessListener_ = link->OnDeviceReadyStateChanged.Add(*this, [this](bool ready) { OnDeviceReadyChanged(ready); });
        readinessSource_ = link;
        // The event reports later changes, so the present state is read once here. Without a link
        // deviceReady keeps the value it had, which is true at first.
        deviceReady = link->bIsDeviceReady;
    }
    setupRoutine_ = StartCoroutine(SetupUI());
}

void ScentMatchApp::OnDisable() {
    Stop(returnRoutine_);
    Stop(setupRoutine_);
    StopAllAnimations();
    StopScent();
    // The link may be gone before this component; the cast then yields null and there is nothing
    // to unsubscribe from.
    if (auto* link = dynamic_cast<Kyt::ConnectionManager*>(readinessSource_.Get()))
        link->OnDeviceReadyStateChanged.Remove(readinessListener_);
    readinessSource_ = nullptr;
    readinessListener_ = 0;
    DropClickHandlers();
    RestorePreviousOrientation();
}

void ScentMatchApp::ApplyLandscapeOrientation() {
    if (!engine::Application::IsMobilePlatform()) return;
    // Must be read before the next line, or LandscapeLeft itself would be remembered as the
    // orientation to go back to.
    previousOrientation = Screen::Orientation();
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    hasForcedLandscape = true;
}

void ScentMatchApp::RestorePreviousOrientation() {
    // The flag is also false once ReturnToMainMobile has chosen portrait, so the OnDisable that
    // follows leaves that choice alone.
    if (!hasForcedLandscape || !engine::Application::IsMobilePlatform()) return;
    // The engine's orientations have no undetermined value, so the remembered one is always set back.
    Screen::SetOrientation(previousOrientation);
    hasForcedLandscape = false;
}

void ScentMatchApp::HideInheritedAndroidStatusBarBackground() {
    if (!android::RunsOnAndroid()) return;
    try {
        android::JavaObject activity =
            android::JavaClass(android::kPlayerActivityClass).GetStatic<android::JavaObject>("currentActivity");
        if (!activity) return;
        PendingRunnable() = std::make_shared<UiThreadRunnable>();
        // Android lets only the thread that created a view hierarchy touch its views, so the
        // lookup and the change happen in the runnable, possibly after this method has returned.
        activity.Call("runOnUiThread", *PendingRunnable());
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(
            "[ScentMatchApp] Could not hide inherited Android status bar background: " + engine::LogSafe(e.what()), this);
    }
}

// Walks from activity to window to decor view to the tagged view and stops quietly at the first
// null. It catches its own exceptions because the try block of the method that posted it may have
// ended by then.
void ScentMatchApp::HideInheritedAndroidStatusBarBackgroundOnUiThread() {
    try {
        using android::JavaObject;
        JavaObject activity = android::JavaClass(android::kPlayerActivityClass).GetStatic<JavaObject>("currentActivity");
        if (!activity) return;
        JavaObject window = activity.Call<JavaObject>("getWindow");
        if (!window) return;
        JavaObject decor = window.Call<JavaObject>("getDecorView");
        if (!decor) return;
        JavaObject view = decor.Call<JavaObject>("findViewWithTag", std::string(AndroidStatusBarBackgroundTag));
        if (!view) return;
        view.Call("setVisibility", kViewGone);
    } catch (const std::exception& e) {
        engine::Debug::LogWarning("[ScentMatchApp] Could not hide inherited Android status bar background on UI thread: " +
                                  engine::LogSafe(e.what()));
    }
}

// Converts the safe area from screen pixels with a bottom-left origin to insets in panel units. On
// a 2400x1080 screen with a 1200x540 panel and an area of x 100, width 2200 and full height, left
// and right are 100 pixels each, giving 50 units, and top and bottom are 0.
void ScentMatchApp::ApplySafeAreaIfNeeded(bool force) {
    if (!engine::Application::IsMobilePlatform() || !root_) return;
    uidoc::Element* safeArea = Find("safe-area");
    if (!safeArea) return;
    const int w = Screen::Width(), h = Screen::Height();
    const float pw = root_->resolvedStyle().width, ph = root_->resolvedStyle().height;
    // Before the first layout the panel size can be zero or not a number. Nothing is recorded on
    // this path, so a later call tries again.
    if (w <= 0 || h <= 0 || !std::isfinite(pw) || !std::isfinite(ph) || pw <= 0 || ph <= 0) return;
    engine::Rect area = Screen::SafeArea();
    if (area.width <= 0 || area.height <= 0) area = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    const engine::Vector2 panel{pw, ph};
    if (!force && lastAppliedSafeAreaScreenSize == std::pair{w, h} && Approximately(panel, lastAppliedSafeAreaPanelSize) &&
        Approximately(area, lastAppliedSafeArea))
        return;

    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const float left = std::clamp(area.x, 0.0f, fw);
    // The lower bound is left, so the right edge can't fall before the left one even if the area
    // reaches outside the screen.
    const float right = fw - std::clamp(area.x + area.width, left, fw);
    const float bottom = std::clamp(area.y, 0.0f, fh);
    const float top = fh - std::clamp(area.y + area.height, bottom, fh);
    safeArea->style.left = uidoc::Length::Px(left * pw / fw);
    safeArea->style.right = uidoc::Length::Px(right * pw / fw);
    safeArea->style.top = uidoc::Length::Px(top * ph / fh);
    safeArea->style.bottom = uidoc::Length::Px(bottom * ph / fh);

    lastAppliedSafeAreaScreenSize = {w, h};
    lastAppliedSafeAreaPanelSize = panel;
    lastAppliedSafeArea = area;
    engine::Debug::Log("[ScentMatchApp] Applied safe area " + RectText(area) + " for " + std::to_string(w) + "x" +
                           std::to_string(h) + " to panel " + engine::text::FormatNumber(pw, "F1") + "x" +
                           engine::text::FormatNumber(ph, "F1") + ".",
                       this);
}

void ScentMatchApp::KeepClearOfDebugOverlay() {
    uidoc::Element* safeArea = Find("safe-area");
    const float scale = uiDocument ? uiDocument->scaleFactor() : 0;
    if (!safeArea || !(scale > 0)) return;
    ScentDebugOverlay* overlay = ScentDebugOverlay::instance();
    // Screen pixels divided by this document's scale give panel units: 552 pixels at scale 2
    // become 276. Without an overlay the room is 0, which also takes back padding set earlier.
    const float room = overlay ? overlay->ReservedScreenWidth() / scale : 0;
    if (room == debugOverlayRoom) return;
    debugOverlayRoom = room;
    // Padding is used because ApplySafeAreaIfNeeded writes the right offset of the same element;
    // the two add up instead of overwriting each other.
    safeArea->style.paddingRight = room;
}

void ScentMatchApp::HandleExitPressed() {
    if (isExiting) return;
    // Set before the event is raised, so a second press or a listener calling back in does
    // nothing. It is cleared again if the scene is not registered, which keeps the exit usable.
    isExiting = true;
    StopAllAnimations();
    StopScent();
    OnExitRequested.Raise();
    if (!engine::SceneManager::IsRegistered(MainMobileSceneName)) {
        engine::Debug::LogError("[ScentMatchApp] Scene 'MainMobile' is not available in Build Settings.", this);
        isExiting = false;
        return;
    }
    Stop(returnRoutine_);
    returnRoutine_ = StartCoroutine(ReturnToMainMobile());
}

engine::Routine ScentMatchApp::ReturnToMainMobile() {
    if (engine::Application::IsMobilePlatform()) {
        Screen::SetOrientation(ScreenOrientation::Portrait);
        hasForcedLandscape = false;
        const double deadline = engine::Time::Realtime() + PortraitRestoreTimeoutSeconds;
        // Gives the orientation request a frame before the size is read. The loop then waits for a
        // screen no wider than it is high, but at most until the deadline, so a device that never
        // turns still leaves.
        co_await engine::NextFrame{};
        while (Screen::Width() > Screen::Height() && engine::Time::Realtime() < deadline) co_await engine::NextFrame{};
    }
    // Cleared before the load, so that OnDisable finds no handle to this routine while it is still
    // running.
    returnRoutine_ = {};
    engine::SceneManager::LoadScene(MainMobileSceneName, engine::LoadSceneMode::Single);
}

}  // namespace virel::minigames
