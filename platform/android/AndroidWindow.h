#pragma once
// The activity's window as the app sees it through the Java bridge: window flags and bar colours,
// the decor view with its system UI visibility, root window insets and child views, the insets
// controller and the activity's resources. Every call is recorded, so tests and `virel run` can
// read what the app asked of the phone; the phone's side (insets, which objects exist) is
// scriptable. The static reset restores a default phone: a window, a decor view, root insets with a
// 72 px status bar, an insets controller, a "status_bar_height" resource of 72 px, no flags set.
//
// Java side (through the bridge):
//   activity "getWindow"() -> android.view.Window: "addFlags"(int), "clearFlags"(int),
//       "setStatusBarColor"(int), "setNavigationBarColor"(int), "setStatusBarContrastEnforced"(bool),
//       "setNavigationBarContrastEnforced"(bool), "getDecorView"(), "getInsetsController"()
//   decor view: "getSystemUiVisibility"(), "setSystemUiVisibility"(int), "getRootWindowInsets"(),
//       "findViewWithTag"(String), "addView"(View, LayoutParams)
//   android.view.WindowInsets: "getInsets"(int type) -> android.graphics.Insets (int field "top")
//   android.view.WindowInsets$Type: static "statusBars"() -> int
//   android.view.WindowInsetsController: "setSystemBarsAppearance"(int appearance, int mask)
//   android.view.View (constructed with the activity): "setTag", "getTag", "setClickable",
//       "setFocusable", "setImportantForAccessibility", "setBackgroundColor", "setVisibility",
//       "getLayoutParams", "setLayoutParams", "bringToFront"
//   android.widget.FrameLayout$LayoutParams (constructed with width, height): int fields "width",
//       "height", "gravity", readable and writable
//   activity "getResources"() -> android.content.res.Resources: "getIdentifier"(name, type,
//       package), "getDimensionPixelSize"(int)
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace virel::android {

struct AndroidWindowFacts {
    bool windowAvailable = true;
    bool decorViewAvailable = true;
    bool rootInsetsAvailable = true;
    // The status-bar insets' top edge in pixels; absent: "getInsets" answers null.
    std::optional<int> statusBarInsetTop = 72;
    bool insetsControllerAvailable = true;
    // The "status_bar_height" dimension in pixels; 0 or less: the resource does not exist.
    int statusBarHeightResource = 72;
    int initialFlags = 0;
    int initialSystemUiVisibility = 0;
};

// A child view of the decor view, as it stands now.
struct AndroidDecorChildView {
    std::string tag;
    int32_t backgroundColor = 0;
    int visibility = 0;  // 0 visible, 4 invisible, 8 gone
    int width = 0;
    int height = 0;
    int gravity = 0;
    bool clickable = true;
    bool focusable = true;
    int importantForAccessibility = 0;
    int broughtToFront = 0;
};

struct AndroidWindowState {
    int32_t flags = 0;
    std::optional<int32_t> statusBarColor;
    std::optional<int32_t> navigationBarColor;
    int32_t systemUiVisibility = 0;
    std::optional<bool> statusBarContrastEnforced;
    std::optional<bool> navigationBarContrastEnforced;
    // The appearance bits set through the insets controller, and the union of the masks used.
    std::optional<int32_t> systemBarsAppearance;
    std::optional<int32_t> systemBarsAppearanceMask;
    std::vector<AndroidDecorChildView> decorChildren;
    // Every call into the window classes, in order: "Window.clearFlags(0xC000400)" (ints in hex,
    // texts quoted, objects by class name).
    std::vector<std::string> calls;
    // Calls that arrived on another thread than the activity's UI thread.
    int callsOffUiThread = 0;
};

// Callable from any thread.
class AndroidWindow {
public:
    static void SetFacts(AndroidWindowFacts facts);
    static AndroidWindowFacts Facts();
    static AndroidWindowState State();
    static std::optional<AndroidDecorChildView> ViewWithTag(std::string_view tag);
    static void ClearCalls();
};

}  // namespace virel::android
