/*
 * System functions are bound by name at run time and the application's window is looked up, after
 * which the system itself holds the minimum size and aspect. On Windows, Apply fills g_win and
 * swaps in WndProc, which passes each message to the procedure it replaced and adjusts just the
 * two sizing messages; Remove puts the old procedure back. On macOS, Apply sends Objective-C
 * messages to the window and needs no hook. Both Apply methods return false while there is no
 * window, so the caller can try again.
 */
#include "desktop/window/NativeWindowConstraints.h"

#include <cstring>
#include <exception>

#include "platform/engine/NativeLibrary.h"
#include "platform/engine/StaticReset.h"

namespace virel::desktop {

namespace {

using engine::NativeLibraries;

// The cast checks nothing: Fn must match the real signature of the named function.
template <class Fn>
Fn Bind(std::string_view library, std::string_view name) {
    return reinterpret_cast<Fn>(NativeLibraries::Bind(library, name));
}

struct User32Api {
    void* (*GetActiveWindow)();
    std::intptr_t (*SetWindowLongPtrW)(void*, int, std::intptr_t);
    std::intptr_t (*CallWindowProcW)(std::intptr_t, void*, std::uint32_t, std::uintptr_t, std::intptr_t);
    int (*GetWindowRect)(void*, SizingRect*);
    int (*GetClientRect)(void*, SizingRect*);
    std::uint32_t (*GetWindowThreadProcessId)(void*, std::uint32_t*);
    int (*IsWindowVisible)(void*);
    int (*EnumWindows)(WindowsWindowConstraints::EnumWindowsProc, std::intptr_t);
    std::uint32_t (*GetCurrentProcessId)();

    static User32Api Load() {
        using W = WindowsWindowConstraints;
        // The initialisers are positional and must follow the member order. Swapping two of the
        // same type, such as GetWindowRect and GetClientRect, would still compile.
        return {Bind<decltype(GetActiveWindow)>(W::User32, "GetActiveWindow"),
                Bind<decltype(SetWindowLongPtrW)>(W::User32, "SetWindowLongPtrW"),
                Bind<decltype(CallWindowProcW)>(W::User32, "CallWindowProcW"),
                Bind<decltype(GetWindowRect)>(W::User32, "GetWindowRect"),
                Bind<decltype(GetClientRect)>(W::User32, "GetClientRect"),
                Bind<decltype(GetWindowThreadProcessId)>(W::User32, "GetWindowThreadProcessId"),
                Bind<decltype(IsWindowVisible)>(W::User32, "IsWindowVisible"),
                Bind<decltype(EnumWindows)>(W::User32, "EnumWindows"),
                Bind<decltype(GetCurrentProcessId)>(W::Kernel32, "GetCurrentProcessId")};
    }
};

// Written once in Apply, read by the hook on the window's thread.
struct WinHookState {
    User32Api api{};
    void* hwnd = nullptr;
    // Also the installed flag: IsInstalled is true exactly while this is not 0.
    std::intptr_t originalWndProc = 0;
    WindowsWindowConstraints::WndProcFn hookDelegate = nullptr;
    int minClientWidth = 0;
    int minClientHeight = 0;
    float aspect = 1.6f;
};
WinHookState g_win;

struct EnumSearch {
    const User32Api* api;
    std::uint32_t processId;
    void* found;
};

// Callback for EnumWindows, with lParam carrying the EnumSearch. Returning 0 stops the enumeration
// at the first match and 1 continues it; the visibility test passes over the process's hidden
// windows.
int FindProcessWindow(void* hwnd, std::intptr_t lParam) {
    auto* search = reinterpret_cast<EnumSearch*>(lParam);
    std::uint32_t owner = 0;
    search->api->GetWindowThreadProcessId(hwnd, &owner);
    if (owner == search->processId && search->api->IsWindowVisible(hwnd)) {
        search->found = hwnd;
        return 0;
    }
    return 1;
}

// Measured again for each sizing message, so a change of border or title bar is taken into
// account.
FrameExtents CurrentFrameExtents() {
    SizingRect window;
    SizingRect client;
    if (!g_win.api.GetWindowRect(g_win.hwnd, &window) || !g_win.api.GetClientRect(g_win.hwnd, &client)) return {};
    return FrameExtentsOf(window, client);
}

const bool g_reset = engine::StaticReset::Register([] { g_win = WinHookState{}; });

}  // namespace

bool WindowsWindowConstraints::IsInstalled() { return g_win.originalWndProc != 0; }

bool WindowsWindowConstraints::Apply(int minWidth, int minHeight, float clientAspect) {
    // A second install would store WndProc as its own predecessor, and forwarding would then
    // recurse without end. A repeated call therefore returns true and leaves the first minimums
    // and aspect in force.
    if (IsInstalled()) return true;
    User32Api api;
    try {
        api = User32Api::Load();
    } catch (const std::exception&) {
        return false;  // retried by the caller until its deadline, which warns
    }
    // GetActiveWindow sees only windows of the calling thread and gives null when none is active,
    // for example when the player starts in the background. The enumeration covers that case.
    void* window = api.GetActiveWindow();
    if (!window) {
        EnumSearch search{&api, api.GetCurrentProcessId(), nullptr};
        api.EnumWindows(&FindProcessWindow, reinterpret_cast<std::intptr_t>(&search));
        window = search.found;
    }
    if (!window) return false;
    // The state is filled in before the swap because the hook reads it when the window's next
    // message arrives.
    g_win.api = api;
    g_win.hwnd = window;
    g_win.minClientWidth = minWidth;
    g_win.minClientHeight = minHeight;
    g_win.aspect = clientAspect;
    g_win.hookDelegate = &WindowsWindowConstraints::WndProc;
    g_win.originalWndProc =
        api.SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<std::intptr_t>(g_win.hookDelegate));
    if (g_win.originalWndProc == 0) g_win.hookDelegate = nullptr;
    return g_win.originalWndProc != 0;
}

void WindowsWindowConstraints::Remove() {
    if (!IsInstalled() || !g_win.hwnd) return;
    g_win.api.SetWindowLongPtrW(g_win.hwnd, GWLP_WNDPROC, g_win.originalWndProc);
    g_win.hookDelegate = nullptr;
    // Clearing this makes IsInstalled false, so Apply can install the hook again.
    g_win.originalWndProc = 0;
}

std::intptr_t WindowsWindowConstraints::WndProc(void* hwnd, std::uint32_t message, std::uintptr_t wParam,
                                                std::intptr_t lParam) {
    // The value SetWindowLongPtrW returned may be a handle instead of a plain address, so it has
    // to go through CallWindowProcW and must not be called directly.
    const auto forward = [&] { return g_win.api.CallWindowProcW(g_win.originalWndProc, hwnd, message, wParam, lParam); };
    if (message == WM_GETMINMAXINFO) {
        // The old procedure runs first, so its own values are in place and only the minimum is
        // then replaced.
        const std::intptr_t result = forward();
        if (lParam) {
            MINMAXINFO info;
            std::memcpy(&info, reinterpret_cast<void*>(lParam), sizeof info);
            const FrameExtents frame = CurrentFrameExtents();
            // Track sizes are for the outer window, so the frame is added: a 960 by 600 client
            // area with a 16 by 39 frame gives 976 by 639.
            info.ptMinTrackSize = {frame.width + g_win.minClientWidth, frame.height + g_win.minClientHeight};
            std::memcpy(reinterpret_cast<void*>(lParam), &info, sizeof info);
        }
        return result;
    }
    if (message == WM_SIZING && lParam) {
        SizingRect rect;
        std::memcpy(&rect, reinterpret_cast<void*>(lParam), sizeof rect);
        // Here wParam names the dragged edge and lParam points to the proposed outer rectangle. It
        // is changed before forwarding, so the old procedure sees the constrained one.
        rect = ConstrainSizingRect(static_cast<int>(wParam), rect, CurrentFrameExtents(), g_win.minClientWidth,
                                   g_win.minClientHeight, g_win.aspect);
        std::memcpy(reinterpret_cast<void*>(lParam), &rect, sizeof rect);
    }
    return forward();
}

namespace {

// objc_msgSend has to be called through the exact signature of the target method, because the
// argument types decide which registers are used. Hence one cast for each argument shape.
struct ObjcRuntime {
    void* (*getClass)(const char*) = nullptr;
    void* (*registerName)(const char*) = nullptr;
    void* msgSend = nullptr;

    void* Send(void* self, const char* selector) const {
        return reinterpret_cast<void* (*)(void*, void*)>(msgSend)(self, registerName(selector));
    }
    void* Send(void* self, const char* selector, unsigned long argument) const {
        return reinterpret_cast<void* (*)(void*, void*, unsigned long)>(msgSend)(self, registerName(selector), argument);
    }
    // On 64-bit macOS a size structure of two doubles is passed like two separate doubles, so no
    // structure is needed in the signature.
    void SendSize(void* self, const char* selector, double width, double height) const {
        reinterpret_cast<void (*)(void*, void*, double, double)>(msgSend)(self, registerName(selector), width, height);
    }
};
ObjcRuntime g_objc;
const bool g_objcReset = engine::StaticReset::Register([] { g_objc = ObjcRuntime{}; });

}  // namespace

bool MacWindowConstraints::Apply(int minWidth, int minHeight, float aspect) {
    // msgSend is bound last, so a value here means the other two functions are bound as well.
    if (!g_objc.msgSend) {
        try {
            g_objc.getClass = Bind<void* (*)(const char*)>(LIBOBJC, "objc_getClass");
            g_objc.registerName = Bind<void* (*)(const char*)>(LIBOBJC, "sel_registerName");
            g_objc.msgSend = NativeLibraries::Bind(LIBOBJC, "objc_msgSend");
        } catch (const std::exception&) {
            // Drops a partial binding so the next attempt starts afresh.
            g_objc = ObjcRuntime{};
            return false;
        }
    }
    void* appClass = g_objc.getClass("NSApplication");
    void* app = appClass ? g_objc.Send(appClass, "sharedApplication") : nullptr;
    if (!app) return false;
    void* window = g_objc.Send(app, "mainWindow");
    // The application can lack a main window while it is inactive, so the key window and then the
    // first listed window are tried. The count is checked because objectAtIndex: raises an
    // exception on an empty array.
    if (!window) window = g_objc.Send(app, "keyWindow");
    if (!window) {
        void* windows = g_objc.Send(app, "windows");
        if (windows && reinterpret_cast<std::uintptr_t>(g_objc.Send(windows, "count")) > 0)
            window = g_objc.Send(windows, "objectAtIndex:", 0UL);
    }
    if (!window) return false;
    g_objc.SendSize(window, "setContentMinSize:", minWidth, minHeight);
    // The ratio is passed as a size, so 1.6 becomes 1.6 by 1.
    g_objc.SendSize(window, "setContentAspectRatio:", aspect, 1);
    return true;
}

}  // namespace virel::desktop
