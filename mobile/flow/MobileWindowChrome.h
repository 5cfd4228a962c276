#pragma once
// The window around the phone flow: full screen, frame pacing and the Android status and
// navigation bars. Each pass runs every frame but applies again only when what it asks for, or the
// screen's size, changed. The bar style goes to the Android UI thread as a complete value record.
#include <cstdint>
#include <memory>

#include "platform/engine/Values.h"

namespace virel::engine {
class Object;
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

// What the flow's settings ask of the window.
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
};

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

private:
    bool appliedFullscreenPreference_ = false;
    bool appliedAndroidSystemBarStyle_ = false;
    AndroidSystemBarStyle lastAppliedAndroidStyle_;
    int lastAppliedScreenWidth_ = -1, lastAppliedScreenHeight_ = -1;
    // The runnable last posted to the Android UI thread, kept alive until the next one.
    std::shared_ptr<void> androidStyleRunnable_;
};

}  // namespace virel::mobile
