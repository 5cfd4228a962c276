/*
 * Applies the window settings to fullscreen mode, frame pacing, the Android system bars, the
 * canvas scaler and the camera background, and sets up the app-wide loading blocker. The system
 * bar path resolves the settings into a plain value, compares it and the screen size with the last
 * request, and posts a copy to the Android UI thread, where the window and decor view are changed.
 * Canvas setup finds the canvas root, hands it to the blocker setup and then adjusts the scaler.
 * Scene components are looked up before being added, so these steps can be run repeatedly.
 */
#include "mobile/flow/MobileWindowChrome.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "mobile/flow/MainMobileFlowController.h"
#include "platform/android/AndroidSystem.h"
#include "platform/android/JavaBridge.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "session/overlay/AppLoadingBlocker.h"

namespace virel::mobile {
namespace {

constexpr std::string_view kLog = "[MainMobileFlowController] ";

// Ties go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// The fallback height follows the safe area, which alone does not call for a new post.
bool SameRequest(const AndroidSystemBarStyle& a, const AndroidSystemBarStyle& b) {
    return a.shouldClearFullscreen == b.shouldClearFullscreen && a.applyStatusBar == b.applyStatusBar &&
           a.applyNavigationBar == b.applyNavigationBar && a.useDarkStatusBarIcons == b.useDarkStatusBarIcons &&
           a.useDarkNavigationBarIcons == b.useDarkNavigationBarIcons &&
           a.drawStatusBarBackgroundForEdgeToEdge == b.drawStatusBarBackgroundForEdgeToEdge &&
           a.statusBarColor == b.statusBarColor && a.navigationBarColor == b.navigationBarColor;
}

// Answers 0 when the activity, the resources or the named dimension is missing, so callers can
// treat 0 as no height known.
int ResolveAndroidDimensionPixels(const android::JavaObject& activity, const std::string& name) {
    if (!activity) return 0;
    auto resources = activity.Call<android::JavaObject>("getResources");
    if (!resources) return 0;
    int id = resources.Call<int32_t>("getIdentifier", name, "dimen", "android");
    return id > 0 ? resources.Call<int32_t>("getDimensionPixelSize", id) : 0;
}

// Tries three sources in order: the live window insets from SDK 30, the fallback height if it is
// at least 1, then the system dimension resource. An inset that was read is final even when it is
// 0, so a bar that takes no space does not get a fallback height.
int ResolveAndroidSystemBarInsetPixels(const android::JavaObject& activity, const android::JavaObject& decor, int sdk,
                                       const std::string& typeMethod, const std::string& edgeField, int fallbackHeight,
                                       const std::string& fallbackResource) {
    if (decor && sdk >= 30) {
        auto insets = decor.Call<android::JavaObject>("getRootWindowInsets");
        if (insets) {
            // The type mask comes from a static method picked by name, and the edge is a field of
            // the returned insets; "statusBars" with "top" gives the status bar height.
            int32_t type = android::JavaClass("android.view.WindowInsets$Type").CallStatic<int32_t>(typeMethod);
            auto typed = insets.Call<android::JavaObject>("getInsets", type);
            if (typed) return std::max(0, typed.Get<int32_t>(edgeField));
        }
    }
    return fallbackHeight >= 1 ? fallbackHeight : ResolveAndroidDimensionPixels(activity, fallbackResource);
}

// Needs a non-null decor view, and changes nothing if no view with the tag was ever added.
void HideAndroidSystemBarBackgroundView(const android::JavaObject& decor, const std::string& tag) {
    auto view = decor.Call<android::JavaObject>("findViewWithTag", tag);
    if (view) view.Call("setVisibility", int32_t(8));
}

// Keeps a single strip per tag: the tag finds the view of an earlier call, so repeated calls
// update it and do not stack new ones. A height of 0 or less hides an existing strip and never
// creates one.
void ApplyAndroidSystemBarBackgroundView(const android::JavaObject& activity, const android::JavaObject& decor,
                                         const std::string& tag, int32_t colour, int height) {
    auto view = decor.Call<android::JavaObject>("findViewWithTag", tag);
    if (height <= 0) {
        if (view) view.Call("setVisibility", int32_t(8));
        return;
    }
    if (!view) {
        view = android::JavaObject::New("android.view.View", activity);
        view.Call("setTag", tag);
        // The strip is only a backdrop, so it must not take touches or focus from the content
        // under it.
        view.Call("setClickable", false);
        view.Call("setFocusable", false);
        view.Call("setImportantForAccessibility", int32_t(2));
        auto params = android::JavaObject::New("android.widget.FrameLayout$LayoutParams", int32_t(-1), int32_t(height));
        params.Set("gravity", int32_t(48));
        decor.Call("addView", view, params);
    }
    view.Call("setBackgroundColor", colour);
    view.Call("setVisibility", int32_t(0));
    // A reused strip still has the size of the call that made it, so the layout is written again
    // to follow a changed inset, for example after a rotation.
    if (auto params = view.Call<android::JavaObject>("getLayoutParams")) {
        params.Set("width", int32_t(-1));
        params.Set("height", int32_t(height));
        params.Set("gravity", int32_t(48));
        view.Call("setLayoutParams", params);
    }
    // Siblings added to the decor view since the last call would otherwise draw over the strip.
    view.Call("bringToFront");
}

}  // namespace

// The first call sets the mode unconditionally; later ones act only when the screen's actual state
// differs from the setting, so a mode changed elsewhere is put back.
void MobileWindowChrome::ApplyFullscreenPreference(const MobileWindowSettings& settings) {
    if (appliedFullscreenPreference_ && engine::Screen::FullScreen() == settings.useFullscreen) return;
    engine::Screen::SetFullScreen(settings.useFullscreen);
    appliedFullscreenPreference_ = true;
}

void MobileWindowChrome::ApplyFramePacing(const MobileWindowSettings& settings) {
    // A target below 30, zero and negatives included, leaves both the sync count and the frame
    // rate untouched; 30 itself is applied.
    if (settings.targetFrameRate < 30) return;
    engine::QualitySettings::SetVSyncCount(0);
    if (engine::Application::TargetFrameRate() != settings.targetFrameRate)
        engine::Application::SetTargetFrameRate(settings.targetFrameRate);
}

int32_t MobileWindowChrome::ToAndroidColor(engine::Color color) {
    auto channel = [](float v) { return static_cast<uint32_t>(RoundHalfEven(std::clamp(v, 0.0f, 1.0f) * 255.0)); };
    return static_cast<int32_t>((channel(color.a) << 24) | (channel(color.r) << 16) | (channel(color.g) << 8) |
                                channel(color.b));
}

AndroidSystemBarStyle MobileWindowChrome::ResolveAndroidSystemBarStyle(const MobileWindowSettings& settings) {
    AndroidSystemBarStyle style;
    style.statusBarColor = ToAndroidColor(settings.statusBarColor);
    style.navigationBarColor = ToAndroidColor(settings.navigationBarColor);
    style.shouldClearFullscreen = !settings.useFullscreen;
    engine::Rect safe = engine::Screen::SafeArea();
    // The height of the strip above the safe area, whose y counts from the bottom. On a 2400 pixel
    // screen with y 60 and height 2240 it is 2400 - 2300 = 100. A safe area that reaches the top
    // gives 0, which sends the inset lookup on to the dimension resource.
    style.statusBarFallbackHeight = RoundHalfEven(std::max(0.0f, engine::Screen::Height() - (safe.y + safe.height)));
    style.applyStatusBar = settings.styleStatusBar;
    style.applyNavigationBar = settings.styleNavigationBar;
    style.useDarkStatusBarIcons = settings.useDarkStatusBarIcons;
    style.useDarkNavigationBarIcons = settings.useDarkNavigationBarIcons;
    style.drawStatusBarBackgroundForEdgeToEdge = settings.drawStatusBarBackgroundForEdgeToEdge;
    return style;
}

// Runs on the caller's thread and only posts the work, so the bars may still look unchanged when
// it returns.
void MobileWindowChrome::ApplyAndroidSystemBarStyle(const MobileWindowSettings& settings,
                                                    const engine::Object* logContext) {
    if (!android::RunsOnAndroid()) return;
    const AndroidSystemBarStyle style = ResolveAndroidSystemBarStyle(settings);
    int width = engine::Screen::Width(), height = engine::Screen::Height();
    // The screen size is part of the check because a rotation or resize can change the inset while
    // the style stays the same.
    if (appliedAndroidSystemBarStyle_ && SameRequest(lastAppliedAndroidStyle_, style) &&
        lastAppliedScreenWidth_ == width && lastAppliedScreenHeight_ == height)
        return;
    try {
        android::JavaObject activity = android::AndroidSystem::CurrentActivity();
        // Leaves before anything is recorded, so the next call tries again once there is an
        // activity.
        if (!activity) return;
        // The UI thread reads only this copy of the style.
        class Runnable final : public android::JavaProxy {
        public:
            // The style is captured by value because run happens after this function's locals may
            // be gone.
            explicit Runnable(AndroidSystemBarStyle style) : JavaProxy("java.lang.Runnable") {
                BindCallback("run", [style](const android::JavaArgs&) -> android::JavaValue {
                    ApplyAndroidSystemBarStyleOnUiThread(style);
                    return {};
                });
            }
        };
        auto runnable = std::make_shared<Runnable>(style);
        activity.Call("runOnUiThread", runnable->JavaReference());
        // The local pointer ends with this block; the member keeps the proxy alive beyond it,
        // since the UI thread may call run later.
        androidStyleRunnable_ = runnable;
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string(kLog) + "Could not apply Android system bar style: " + e.what(), logContext);
    }
    // Also reached after a caught exception, so the same request at the same screen size is
    // neither posted nor logged again.
    appliedAndroidSystemBarStyle_ = true;
    lastAppliedAndroidStyle_ = style;
    lastAppliedScreenWidth_ = width;
    lastAppliedScreenHeight_ = height;
}

// When the version cannot be read the answer is 0, which fails each SDK check in this unit and
// leaves only the calls made without one.
int MobileWindowChrome::GetAndroidSdkInt() {
    try {
        return android::JavaClass("android.os.Build$VERSION").GetStatic<int32_t>("SDK_INT");
    } catch (const android::JavaException&) {
        return 0;
    }
}

// Touches the given flag and keeps the other bits: 0x2010 with flag 0x10 disabled becomes 0x2000.
int32_t MobileWindowChrome::SetAndroidSystemUiFlag(int32_t visibility, int32_t flag, bool enabled) {
    return enabled ? (visibility | flag) : (visibility & ~flag);
}

// Must run on the Android UI thread, as it changes views and the window. It works from the style
// alone and reads no member state. Colours, contrast and icon appearance are each gated by the
// bar's apply setting, and the newer calls also by the SDK level that introduced them.
void MobileWindowChrome::ApplyAndroidSystemBarStyleOnUiThread(const AndroidSystemBarStyle& s) {
    // Fetched anew, not passed in, because the activity can have changed or gone between the post
    // and this run.
    auto activity = android::AndroidSystem::CurrentActivity();
    if (!activity) return;
    auto window = activity.Call<android::JavaObject>("getWindow");
    if (!window) return;
    if (s.shouldClearFullscreen) window.Call("clearFlags", int32_t(0x0C000400));
    // The literal does not fit a signed 32-bit int, so it is written unsigned and cast to keep the
    // same bits.
    window.Call("addFlags", int32_t(0x80000000u));
    if (s.applyStatusBar) window.Call("setStatusBarColor", s.statusBarColor);
    if (s.applyNavigationBar) window.Call("setNavigationBarColor", s.navigationBarColor);
    int sdk = GetAndroidSdkInt();
    auto decor = window.Call<android::JavaObject>("getDecorView");
    if (decor) {
        // Read, changed and written back as a whole, so flags not named here survive.
        int32_t v = decor.Call<int32_t>("getSystemUiVisibility");
        if (s.shouldClearFullscreen) v &= ~0x3C14;
        // The flag is set only when the SDK level, the apply setting and the dark icon setting all
        // agree; otherwise it is cleared, which undoes an earlier dark style.
        v = SetAndroidSystemUiFlag(v, 0x2000, sdk >= 23 && s.applyStatusBar && s.useDarkStatusBarIcons);
        v = SetAndroidSystemUiFlag(v, 0x10, sdk >= 26 && s.applyNavigationBar && s.useDarkNavigationBarIcons);
        decor.Call("setSystemUiVisibility", v);
    }
    std::string tag(MainMobileFlowController::AndroidStatusBarBackgroundTag);
    // These two setters exist from SDK 29 on. Turning enforcement off stops the system from laying
    // its own contrast scrim behind a transparent bar.
    if (sdk >= 29) {
        if (s.applyStatusBar) window.Call("setStatusBarContrastEnforced", false);
        if (s.applyNavigationBar) window.Call("setNavigationBarContrastEnforced", false);
    }
    if (decor) {
        if (sdk >= 35 && s.drawStatusBarBackgroundForEdgeToEdge) {
            int h = ResolveAndroidSystemBarInsetPixels(activity, decor, sdk, "statusBars", "top", s.statusBarFallbackHeight,
                                                       "status_bar_height");
            // An unstyled status bar passes height 0, which hides a strip left by an earlier
            // style.
            ApplyAndroidSystemBarBackgroundView(activity, decor, tag, s.statusBarColor, s.applyStatusBar ? h : 0);
        } else {
            // Reached when the setting is off or the SDK is older; it covers a strip drawn before
            // the setting was switched off.
            HideAndroidSystemBarBackgroundView(decor, tag);
        }
    }
    if (sdk >= 30) {
        if (auto controller = window.Call<android::JavaObject>("getInsetsController")) {
            // The mask names the bits this call may change, the appearance their new values. With
            // both bars applied and dark icons only on the status bar, mask 24 and appearance 8
            // set bit 8 and clear bit 16. With only the status bar applied the mask is 8, so bit
            // 16 keeps its value.
            int32_t mask = (s.applyStatusBar ? 8 : 0) | (s.applyNavigationBar ? 16 : 0);
            int32_t appearance = (s.applyStatusBar && s.useDarkStatusBarIcons ? 8 : 0) |
                                 (s.applyNavigationBar && s.useDarkNavigationBarIcons ? 16 : 0);
            controller.Call("setSystemBarsAppearance", appearance, mask);
        }
    }
}

// ---- canvas, camera and the app-wide loading blocker ----

void MobileWindowChrome::ConfigureCanvas(const MobileWindowSettings& settings, const MobileTypographySettings& typography) {
    // The candidate paths are tried in order, and a node without a canvas component ends the setup
    // with no change.
    engine::Transform* root = MobileSceneLookup::FindFirstByPath(MainMobileFlowController::CanvasRootPaths());
    if (!root || !root->gameObject().GetComponent<ui::Canvas>()) return;
    canvasRoot_ = &root->gameObject();
    // Comes before the override check, so the blocker is set up even when the designed scaler
    // values are to be kept.
    EnsureGlobalLoadingBlocker(root, typography);
    auto* scaler = root->gameObject().GetComponent<ui::CanvasScaler>();
    if (!scaler) scaler = root->gameObject().AddComponent<ui::CanvasScaler>();
    canvasScaler_ = scaler;
    if (!settings.overrideCanvasScaler) return;
    using Match = ui::CanvasScaler::ScreenMatchMode;
    scaler->uiScaleMode = ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = settings.referenceResolution;
    // The setting is a plain int, so it is clamped before the cast: a negative value becomes mode
    // 0 and one past Shrink becomes Shrink.
    scaler->screenMatchMode = static_cast<Match>(std::clamp(settings.screenMatchMode, 0, static_cast<int>(Match::Shrink)));
    scaler->matchWidthOrHeight = settings.matchWidthOrHeight;
}

void MobileWindowChrome::ConfigureCameraBackground(const MobileWindowSettings& settings) {
    // The lookup is repeated on later calls until a camera is found, then the stored one is
    // reused. The main camera wins; an object named "Camera" is the fallback and counts only if it
    // carries a camera component.
    if (!sceneCamera_) {
        engine::Camera* camera = engine::Camera::main();
        if (!camera)
            if (engine::GameObject* named = engine::GameObject::Find("Camera")) camera = named->GetComponent<engine::Camera>();
        sceneCamera_ = camera;
    }
    if (!sceneCamera_) return;
    sceneCamera_->clearFlags = engine::Camera::ClearFlags::SolidColor;
    sceneCamera_->backgroundColor = settings.cameraBackgroundColor;
}

// Settles on one blocker in three steps: a component already in the scene, else a node of the
// agreed name under the root, else a new rectangle. The first is configured without defaults, so
// its designed colours, text and active state stay; the other two get the default look and start
// hidden.
void MobileWindowChrome::EnsureGlobalLoadingBlocker(engine::Transform* root, const MobileTypographySettings& typography) {
    if (!root) return;
    if (auto* existing = engine::FindObjectOfType<session::AppLoadingBlocker>(true)) {
        ConfigureGlobalLoadingBlocker(&existing->gameObject(), root, false, typography);
        return;
    }
    const std::string_view name = MainMobileFlowController::GlobalLoadingBlockerName;
    engine::Transform* named = MobileSceneLookup::FindDeepExact(root, name);
    engine::GameObject* blocker =
        named ? &named->gameObject()
              : &MobileUiKit::CreateUiRect(std::string(name), ui::RectTransform::Of(root->gameObject()))->gameObject();
    ConfigureGlobalLoadingBlocker(blocker, root, true, typography);
}

// Brings a blocker to a known state whether it is designed, half built or new. Layer, parent,
// placement and input blocking are enforced in every case, while look, text and initial visibility
// are written only with defaults.
void MobileWindowChrome::ConfigureGlobalLoadingBlocker(engine::GameObject* blocker, engine::Transform* root, bool defaults,
                                                       const MobileTypographySettings& typography) {
    if (!blocker || !root) return;
    blocker->SetLayer(engine::UiLayer);
    // Reparenting comes before the placement below, because stretching and the local position,
    // rotation and scale are relative to the parent.
    if (blocker->transform().parent() != root) blocker->transform().SetParent(root);
    if (auto* rect = ui::RectTransform::Of(*blocker)) {
        MobileUiKit::StretchToFill(rect);
        rect->SetAnchoredPosition3D({});
        rect->transform().localRotation = engine::Quaternion::identity;
        rect->transform().localScale = {1, 1, 1};
    }
    auto* image = blocker->GetComponent<ui::Image>();
    if (!image) image = blocker->AddComponent<ui::Image>();
    if (defaults) image->color = engine::Color(0.5f, 0.5f, 0.5f, 0.75f);
    // The full-size image is what catches taps; together with the group's blocksRaycasts it keeps
    // them from the screens behind while the blocker is active.
    image->raycastTarget = true;
    auto* group = blocker->GetComponent<ui::CanvasGroup>();
    if (!group) group = blocker->AddComponent<ui::CanvasGroup>();
    group->alpha = 1;
    group->blocksRaycasts = true;
    group->interactable = true;
    const std::string_view textName = MainMobileFlowController::GlobalLoadingBlockerTextName;
    engine::Transform* textNode = MobileSceneLookup::FindDeepExact(&blocker->transform(), textName);
    ui::RichTextLabel* label = nullptr;
    // A new label is created with empty text, which the defaults step below fills in. An existing
    // node keeps its label, or gets one if it has none.
    if (!textNode) {
        label = MobileUiKit::CreateRuntimeText(typography, std::string(textName), ui::RectTransform::Of(*blocker), "", 32,
                                               ui::FontStyle::Normal, MobileTypographyWeight::Regular, engine::Color::white);
    } else {
        label = textNode->gameObject().GetComponent<ui::RichTextLabel>();
        if (!label) label = textNode->gameObject().AddComponent<ui::RichTextLabel>();
    }
    if (auto* rect = ui::RectTransform::Of(label->gameObject())) {
        // Equal anchors and pivot at the middle make sizeDelta the actual size, so the label is a
        // centred 340 by 80 box whatever the screen size.
        rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
        rect->sizeDelta = {340, 80};
        rect->anchoredPosition = {};
    }
    if (defaults) {
        // Text and a positive font size already present are kept; alignment and colour are
        // overwritten.
        if (label->text.empty()) label->text = "Loading Data";
        if (label->fontSize <= 0) label->fontSize = 32;
        label->alignment = ui::TextAlignment::Center;
        label->color = engine::Color::white;
    }
    // The label takes no raycasts itself, so a tap on the text reaches the image behind it.
    label->raycastTarget = false;
    label->gameObject().SetLayer(engine::UiLayer);
    if (!blocker->GetComponent<session::AppLoadingBlocker>()) {
        // Deactivated first, so that the component is added to an object that is already inactive.
        if (defaults) blocker->SetActive(false);
        blocker->AddComponent<session::AppLoadingBlocker>();
    }
    // Also hides a blocker that already had the component and so skipped the branch above.
    if (defaults) blocker->SetActive(false);
}

}  // namespace virel::mobile
