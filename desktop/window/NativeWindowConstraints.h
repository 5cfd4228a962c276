#pragma once
// The native window constraints of the desktop players, bound by name through
// platform/engine/NativeLibrary.h: a window-procedure hook on Windows (user32.dll, kernel32.dll)
// that keeps the minimum client size and the design aspect while the user drags a border, and the
// content minimum size and aspect of the macOS window (the object runtime library).
#include <cstdint>
#include <string_view>

#include "desktop/window/WindowSizing.h"

namespace virel::desktop {

class WindowsWindowConstraints {
public:
    WindowsWindowConstraints() = delete;

    static constexpr std::string_view User32 = "user32.dll";
    static constexpr std::string_view Kernel32 = "kernel32.dll";
    static constexpr int GWLP_WNDPROC = -4;
    static constexpr std::uint32_t WM_GETMINMAXINFO = 0x24;
    static constexpr std::uint32_t WM_SIZING = 0x214;

    struct POINT {
        std::int32_t x = 0, y = 0;
    };
    struct MINMAXINFO {
        POINT ptReserved, ptMaxSize, ptMaxPosition, ptMinTrackSize, ptMaxTrackSize;
    };

    using WndProcFn = std::intptr_t (*)(void* hwnd, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    using EnumWindowsProc = int (*)(void* hwnd, std::intptr_t lParam);

    // Installs the hook on the active window, else the first visible top-level window of this
    // process; false (nothing installed) without a window or when the replaced procedure is 0.
    static bool Apply(int minWidth, int minHeight, float clientAspect);
    static void Remove();
    static bool IsInstalled();
    // The installed hook, as the system calls it.
    static std::intptr_t WndProc(void* hwnd, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
};

class MacWindowConstraints {
public:
    MacWindowConstraints() = delete;

    static constexpr std::string_view LIBOBJC = "/usr/lib/libobjc.A.dylib";
    struct CGSize {
        double width = 0, height = 0;
    };

    // Sets the player window's content minimum size and aspect; false without a window.
    static bool Apply(int minWidth, int minHeight, float aspect);
};

}  // namespace virel::desktop
