/*
 * Publishes fake user32, kernel32 and Objective-C runtime functions as name-to-address tables
 * through engine::NativeLibraries, so a caller that binds by name reaches plain functions here.
 * The Windows functions share one window handle and one window procedure slot. The macOS ones
 * share a pool of interned names and two marker objects whose addresses act as receivers. Calls
 * that change a window append a line to one common list, which Calls() copies out and the static
 * reset empties.
 */
#include "platform/windows/NativeWindowStandIn.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/engine/Application.h"
#include "platform/engine/NativeLibrary.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"

namespace virel::windows {
namespace {

using engine::Screen;

// Totals for both sides together, not per edge: a 1024x640 client area makes a 1040x679 window.
constexpr std::int32_t kFrameWidth = 16;
constexpr std::int32_t kFrameHeight = 39;
constexpr std::int32_t kWindowLeft = 100;
constexpr std::int32_t kWindowTop = 100;
// GetCurrentProcessId and GetWindowThreadProcessId must both report this value, or a caller
// looking for its own window would not recognise it.
constexpr std::uint32_t kProcessId = 4242;

// Four 32-bit integers in this order match the Win32 RECT layout, so the caller's own struct can
// be filled through the pointer.
struct Rect {
    std::int32_t left, top, right, bottom;
};

std::vector<std::string>& Recorded() {
    // Built on first use, so it is ready whichever static initialiser runs first.
    static std::vector<std::string> calls;
    return calls;
}
// Clears the recorded calls and nothing else; the procedure slot goes back to zero in
// InstallWindows.
const bool g_reset = engine::StaticReset::Register([] { Recorded().clear(); });

// The one window and what its procedure slot holds.
int g_window = 0;
// Only the address matters: it is the handle that the functions below compare against.
void* Window() { return &g_window; }
// Zero means that no procedure has been set since InstallWindows.
std::intptr_t g_windowProc = 0;

std::intptr_t DefaultWindowProc(void*, std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; }

void* GetActiveWindow() { return Window(); }
// The index is recorded but does not select a slot. A foreign handle returns 0 and leaves no
// record.
std::intptr_t SetWindowLongPtrW(void* hwnd, int index, std::intptr_t value) {
    if (hwnd != Window()) return 0;
    Recorded().push_back("SetWindowLongPtrW(" + std::to_string(index) + ")");
    // Gives the first caller a non-zero previous procedure to chain to. The second caller gets
    // back the value the first one stored.
    if (g_windowProc == 0) g_windowProc = reinterpret_cast<std::intptr_t>(&DefaultWindowProc);
    return std::exchange(g_windowProc, value);
}
// Calls nothing but the default procedure; another value is answered with 0 and is not jumped to.
std::intptr_t CallWindowProcW(std::intptr_t proc, void* hwnd, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) {
    if (proc != reinterpret_cast<std::intptr_t>(&DefaultWindowProc)) return 0;
    return DefaultWindowProc(hwnd, message, wParam, lParam);
}
// Client coordinates start at 0,0, so right and bottom equal the current screen size.
int GetClientRect(void* hwnd, Rect* rect) {
    if (hwnd != Window() || !rect) return 0;
    *rect = {0, 0, Screen::Width(), Screen::Height()};
    return 1;
}
// With a 1024x640 screen this gives {100, 100, 1140, 779} while windowed and {0, 0, 1024, 640}
// full screen.
int GetWindowRect(void* hwnd, Rect* rect) {
    if (hwnd != Window() || !rect) return 0;
    const bool framed = !Screen::FullScreen();
    const std::int32_t left = framed ? kWindowLeft : 0;
    const std::int32_t top = framed ? kWindowTop : 0;
    *rect = {left, top, left + Screen::Width() + (framed ? kFrameWidth : 0),
             top + Screen::Height() + (framed ? kFrameHeight : 0)};
    return 1;
}
// The returned thread id is 1 for whatever handle is passed; a foreign handle shows only as
// process id 0.
std::uint32_t GetWindowThreadProcessId(void* hwnd, std::uint32_t* processId) {
    if (processId) *processId = hwnd == Window() ? kProcessId : 0;
    return 1;
}
int IsWindowVisible(void* hwnd) { return hwnd == Window(); }
// With one window there is nothing left to stop, so the callback's result is ignored.
int EnumWindows(int (*callback)(void*, std::intptr_t), std::intptr_t lParam) {
    if (callback) callback(Window(), lParam);
    return 1;
}
std::uint32_t GetCurrentProcessId() { return kProcessId; }

// The object runtime: classes and selectors are interned names; one send function serves every
// signature the app uses (no argument, one integer, two doubles), as the real one does.
std::map<std::string, std::unique_ptr<std::string>, std::less<>>& Interned() {
    // Entries are not erased, even by the static reset, so a pointer handed out as a class or
    // selector stays valid. std::less<> allows lookup by string_view.
    static std::map<std::string, std::unique_ptr<std::string>, std::less<>> names;
    return names;
}
// Equal names give the same pointer, so comparing pointers compares names. Null and "" share one
// entry.
void* Intern(const char* name) {
    auto& names = Interned();
    auto it = names.find(std::string_view(name ? name : ""));
    if (it == names.end()) it = names.emplace(name ? name : "", std::make_unique<std::string>(name ? name : "")).first;
    return it->second.get();
}
// The pointer must come from Intern; the cast cannot check it.
const std::string& NameOf(void* interned) { return *static_cast<std::string*>(interned); }

int g_application = 0;
int g_mainWindow = 0;

void* ObjcGetClass(const char* name) { return std::string_view(name ? name : "") == "NSApplication" ? Intern(name) : nullptr; }
// Accepts whatever name is given, so an unsupported selector shows up only as a null result from
// ObjcMsgSend.
void* SelRegisterName(const char* name) { return Intern(name); }
// Callers walk a chain: the class gives the application, which gives the main window, which takes
// the two setters. Other combinations return null and record nothing.
void* ObjcMsgSend(void* self, void* selector, std::uintptr_t, double a, double b) {
    const std::string& name = NameOf(selector);
    if (self == Intern("NSApplication") && name == "sharedApplication") return &g_application;
    if (self == &g_application && name == "mainWindow") return &g_mainWindow;
    if (self == &g_mainWindow && (name == "setContentMinSize:" || name == "setContentAspectRatio:"))
        Recorded().push_back(name + "(" + engine::text::FormatNumber(a, "0.###") + "x" +
                             engine::text::FormatNumber(b, "0.###") + ")");
    return nullptr;
}

// The keys do not own their text, so names must outlive the table; string literals do.
class Table final : public engine::NativeLibrary {
public:
    explicit Table(std::map<std::string_view, void*> entries) : entries_(std::move(entries)) {}
    void* FindEntryPoint(std::string_view name) const override {
        auto it = entries_.find(name);
        return it == entries_.end() ? nullptr : it->second;
    }

private:
    std::map<std::string_view, void*> entries_;
};

// A function pointer needs reinterpret_cast to become void*; static_cast does not compile.
template <class Fn>
void* Entry(Fn* fn) {
    return reinterpret_cast<void*>(fn);
}

}  // namespace

void NativeWindowStandIn::InstallWindows() {
    (void)g_reset;
    // Makes the next SetWindowLongPtrW report the default procedure again, even if an earlier
    // install left one behind.
    g_windowProc = 0;
    engine::NativeLibraries::Install(
        "user32.dll", std::make_shared<const Table>(std::map<std::string_view, void*>{
                          {"GetActiveWindow", Entry(&GetActiveWindow)},
                          {"SetWindowLongPtrW", Entry(&SetWindowLongPtrW)},
                          {"CallWindowProcW", Entry(&CallWindowProcW)},
                          {"GetWindowRect", Entry(&GetWindowRect)},
                          {"GetClientRect", Entry(&GetClientRect)},
                          {"GetWindowThreadProcessId", Entry(&GetWindowThreadProcessId)},
                          {"IsWindowVisible", Entry(&IsWindowVisible)},
                          {"EnumWindows", Entry(&EnumWindows)},
                      }));
    engine::NativeLibraries::Install("kernel32.dll",
                                     std::make_shared<const Table>(std::map<std::string_view, void*>{
                                         {"GetCurrentProcessId", Entry(&GetCurrentProcessId)}}));
}

void NativeWindowStandIn::InstallMac() {
    (void)g_reset;
    engine::NativeLibraries::Install("/usr/lib/libobjc.A.dylib",
                                     std::make_shared<const Table>(std::map<std::string_view, void*>{
                                         {"objc_getClass", Entry(&ObjcGetClass)},
                                         {"sel_registerName", Entry(&SelRegisterName)},
                                         {"objc_msgSend", Entry(&ObjcMsgSend)},
                                     }));
}

// Returns a copy, so a list taken earlier does not change with later calls.
std::vector<std::string> NativeWindowStandIn::Calls() { return Recorded(); }

}  // namespace virel::windows
