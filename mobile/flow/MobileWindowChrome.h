#pragma once
// The window around the phone flow: full screen, frame pacing and the Android status and
// navigation bars, and the canvas with its scaler, the scene camera and the app-wide loading
// blocker. Each window pass runs every frame but applies again only when what it asks for, or the
// screen's size, changed. The bar style goes to the Android UI thread as a complete value record.
#include <cstdint>
#include <memory>

#include "platform/engine/Object.h"
#include "platform/engine/Values.h"

namespace virel::engine {
class Camera;
}

namespace virel::ui {
class CanvasScaler;
}

namespace virel::mobile {

// The bar style handed to the Android UI thread; the UI-thread work reads only this record.
struct AndroidSystemBarStyle {
    int32_t statusBarColor = 0;
    int32_t navigationBarColor = 0;
    int statusBarFallbackHeight = 0;
    bool shouldClearFullscreen = true;
    bool applyStatusBar = true;
    bool useDarkStatusBarIcons = true;
    bool drawStatusBarBackgroundForEdgeToEdge = true;
    bool applyNavigationBar = true;
    bool useDarkNavigationBarIcons = true;
};

// What the flow's settings ask of the window, the canvas and the camera.
struct MobileWindowSettings {
    bool useFullscreen = false;
    int targetFrameRate = 60;  // below 30 the engine's own pacing stays
    bool styleStatusBar = true;
    engine::Color statusBarColor;
    bool useDarkStatusBarIcons = true;
    bool drawStatusBarBackgroundForEdgeToEdge = true;
    bool styleNavigationBar = true;
    engine::Color navigationBarColor;
    bool useDarkNavigationBarIcons = true;
    bool overrideCanvasScaler = false;
    engine::Vector2 referenceResolution;
    int screenMatchMode = 0;  // counts as ui::CanvasScaler::ScreenMatchMode; clamped to its range
    float matchWidthOrHeight = 0.5f;
    engine::Color cameraBackgroundColor;
};

struct MobileTypographySettings;

class MobileWindowChrome {
public:
    void ApplyFullscreenPreference(const MobileWindowSettings& settings);
    static void ApplyFramePacing(const MobileWindowSettings& settings);
    // Only on Android; a failure is logged against logContext.
    void ApplyAndroidSystemBarStyle(const MobileWindowSettings& settings, const engine::Object* logContext);

    static AndroidSystemBarStyle ResolveAndroidSystemBarStyle(const MobileWindowSettings& settings);
    static void ApplyAndroidSystemBarStyleOnUiThread(const AndroidSystemBarStyle& style);
    static int32_t ToAndroidColor(engine::Color color);
    // The platform's SDK level; 0 when the platform does not answer.
    static int GetAndroidSdkInt();
    static int32_t SetAndroidSystemUiFlag(int32_t visibility, int32_t flag, bool enabled);

    // Binds the canvas root, gives it a scaler (set from the settings only when overriding) and
    // the loading blocker. A root without a canvas is left alone.
    void ConfigureCanvas(const MobileWindowSettings& settings, const MobileTypographySettings& typography);
    // The main camera, else the object named "Camera", clears to the settings' colour.
    void ConfigureCameraBackground(const MobileWindowSettings& settings);
    // The scene's loading blocker kept as it is designed, else one made under the canvas root.
    static void EnsureGlobalLoadingBlocker(engine::Transform* canvasRoot, const MobileTypographySettings& typography);
    static void ConfigureGlobalLoadingBlocker(engine::GameObject* blocker, engine::Transform* canvasRoot,
                                              bool applyDefaultVisuals, const MobileTypographySettings& typography);

    engine::GameObject* canvasRoot() const { return canvasRoot_.Get(); }
    ui::CanvasScaler* canvasScaler() const { return canvasScaler_.Get(); }
    engine::Camera* sceneCamera() const { return sceneCamera_.Get(); }

private:
    engine::Ref<engine::GameObject> canvasRoot_;
    engine::Ref<ui::CanvasScaler> canvasScaler_;
    engine::Ref<engine::Camera> sceneCamera_;
    bool appliedFullscreenPreference_ = false;
    bool appliedAndroidSystemBarStyle_ = false;
    AndroidSystemBarStyle lastAppliedAndroidStyle_;
    int lastAppliedScreenWidth_ = -1, lastAppliedScreenHeight_ = -1;
    // The runnable last posted to the Android UI thread, kept alive until the next one.
    std::shared_ptr<void> androidStyleRunnable_;
};

}  // namespace virel::mobile
