#pragma once
// The desktop players' window system as the app binds it by name (platform/engine/NativeLibrary.h),
// for a headless run: "user32.dll" and "kernel32.dll" with one visible top-level window of this
// process whose rectangles follow engine::Screen (a 16x39 frame around the client area while
// windowed, none full screen), and the macOS object runtime "/usr/lib/libobjc.A.dylib" with one
// application whose main window takes a content minimum size and aspect. Deterministic; every call
// that changes the window is recorded. Main thread only.
#include <string>
#include <vector>

namespace virel::windows {

class NativeWindowStandIn {
public:
    NativeWindowStandIn() = delete;

    static void InstallWindows();
    static void InstallMac();
    // What was changed, in order: "SetWindowLongPtrW(-4)", "setContentMinSize:(1024x640)",
    // "setContentAspectRatio:(1.6x1)". The static reset clears it.
    static std::vector<std::string> Calls();
};

}  // namespace virel::windows
