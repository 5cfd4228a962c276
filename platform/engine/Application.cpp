/*
 * Keeps the simulated application, screen and device as three process-wide structs behind static
 * accessors, most of which read or write one field without a lock. The platform set here steers
 * the rest: the editor and mobile checks derive from it, and only a mobile platform lets the
 * screen turn. Turning takes two steps, since SetOrientation just records the wish and
 * ApplyScreenTurn later swaps the size and carries the safe area round. A registered reset puts
 * all three structs back to their defaults and drops the Quitting handlers.
 */
#include "platform/engine/Application.h"

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/engine/Assets.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"

namespace virel::engine {
namespace {

// A variable that is set but empty counts as unset. With HOME=/home/u and no XDG_DATA_HOME the
// result is /home/u/.local/share/virel; with neither, the path is relative and so depends on the
// working directory.
std::string DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/virel";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/virel";
    return "./virel-data";
}

// Uses the error_code overload because this also runs while g_app is constructed, before main,
// where an escaping exception would end the program.
std::string DefaultTemporaryCachePath() {
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    return ((ec ? std::filesystem::path("/tmp") : temp) / "virel-cache").string();
}

// XDG_DOCUMENTS_DIR is returned without checking the folder, while the guess under HOME must
// exist. Callers have to handle the empty result.
std::string DefaultDocumentsPath() {
    if (const char* xdg = std::getenv("XDG_DOCUMENTS_DIR"); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) {
        std::error_code ec;
        const std::filesystem::path documents = std::filesystem::path(home) / "Documents";
        if (std::filesystem::is_directory(documents, ec)) return documents.string();
    }
    return {};
}

struct AppFacts {
    RuntimePlatform platform = RuntimePlatform::Android;
    std::string version = "0.1.0";
    std::string identifier = "com.virel.app";
    std::string productName = "Virel";
    std::string dataPath = DefaultDataPath();
    std::string temporaryCachePath = DefaultTemporaryCachePath();
    std::string documentsPath = DefaultDocumentsPath();
    // Optional rather than an empty string, so that a path set to "" still counts as set and
    // DataPath does not go on to search the asset roots.
    std::optional<std::string> appDataPath;
    bool batchMode = false;
    bool debugBuild = VIREL_DEVELOPMENT_BUILD != 0;
    int targetFrameRate = 60;
    bool focused = true;
    bool paused = false;
    bool quitRequested = false;
    std::vector<std::string> openedUrls;
    std::string clipboard;
};

// A phone: 1080x2340 with the status bar and camera cut-out at the top.
struct ScreenFacts {
    int width = 1080;
    int height = 2340;
    float dpi = 420;
    // Measured from the bottom-left corner, so the 96 pixels missing from the height (2340 - 2244)
    // lie at the top.
    Rect safeArea{0, 0, 1080, 2244};
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    // The landscape the screen was last turned into, so portrait turns it back the same way.
    ScreenOrientation turnedTo = ScreenOrientation::Portrait;
    // An orientation was asked for since the device last followed: a screen sized by hand stays.
    bool turnPending = false;
    bool turningBlocked = false;
    int sleepTimeout = -2;
    bool fullScreen = true;
    int vSyncCount = 1;
    int displayWidth = 0;  // 0: the screen's size
    int displayHeight = 0;
    std::vector<Screen::ResolutionRequest> resolutionRequests;
};

struct DeviceFacts {
    std::string model = "Virel Simulated Phone";
    std::string os = "Android OS 14 / API-34";
    int memoryMb = 8192;
    float batteryLevel = 0.8f;
    BatteryStatus battery = BatteryStatus::Discharging;
    std::string uniqueId = "00000000000000000000000000000000";
    std::string decimalSeparator = ".";
};

// Constructed during static initialization, whose order across source files is unspecified, so
// another file's static initializer must not rely on these values.
AppFacts g_app;
ScreenFacts g_screen;
DeviceFacts g_device;

// Assigning fresh structs runs the member initializers again, so the default paths are read anew
// from the environment. The recorded URLs and resolution requests are emptied too, which matters
// to anyone still holding a reference from OpenedUrls or ResolutionRequests.
const bool g_reset = StaticReset::Register([] {
    g_app = AppFacts{};
    g_screen = ScreenFacts{};
    g_device = DeviceFacts{};
    Application::Quitting.RemoveAll();
});

}  // namespace

namespace detail {
// These two only store the flag; no event is raised and no component is told from here.
void SetPausedFlag(bool paused) { g_app.paused = paused; }
void SetFocusedFlag(bool focused) { g_app.focused = focused; }
}  // namespace detail

// The switch has no default, so a compiler can warn when a new enumerator lacks a name; a value
// outside the enum falls through to "Android".
const char* RuntimePlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
        case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
        case RuntimePlatform::OSXPlayer: return "OSXPlayer";
        case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
        case RuntimePlatform::WindowsEditor: return "WindowsEditor";
        case RuntimePlatform::OSXEditor: return "OSXEditor";
        case RuntimePlatform::LinuxEditor: return "LinuxEditor";
    }
    return "Android";
}

Event<> Application::Quitting;

RuntimePlatform Application::Platform() { return g_app.platform; }
void Application::SetPlatform(RuntimePlatform platform) {
    (void)g_reset;
    g_app.platform = platform;
}
bool Application::IsEditor() {
    return g_app.platform == RuntimePlatform::WindowsEditor || g_app.platform == RuntimePlatform::OSXEditor ||
           g_app.platform == RuntimePlatform::LinuxEditor;
}
bool Application::IsMobilePlatform() {
    return g_app.platform == RuntimePlatform::Android || g_app.platform == RuntimePlatform::IPhonePlayer;
}
std::string Application::Version() { return g_app.version; }
void Application::SetVersion(std::string version) { g_app.version = std::move(version); }
std::string Application::Identifier() { return g_app.identifier; }
void Application::SetIdentifier(std::string identifier) { g_app.identifier = std::move(identifier); }
std::string Application::ProductName() { return g_app.productName; }
std::string Application::PersistentDataPath() { return g_app.dataPath; }
void Application::SetPersistentDataPath(std::string path) { g_app.dataPath = std::move(path); }
std::string Application::TemporaryCachePath() { return g_app.temporaryCachePath; }
void Application::SetTemporaryCachePath(std::string path) { g_app.temporaryCachePath = std::move(path); }
std::string Application::DocumentsPath() { return g_app.documentsPath; }
void Application::SetDocumentsPath(std::string path) { g_app.documentsPath = std::move(path); }
// Without a set path the asset roots are searched on each call, so the answer can change when
// SetRoot is called or a folder appears.
std::string Application::DataPath() {
    if (g_app.appDataPath) return *g_app.appDataPath;
    const auto root = Assets::FirstExistingRoot();
    return root ? root->string() : std::string();
}
void Application::SetDataPath(std::string path) { g_app.appDataPath = std::move(path); }
bool Application::IsBatchMode() { return g_app.batchMode; }
void Application::SetBatchMode(bool batch) { g_app.batchMode = batch; }
bool Application::IsDebugBuild() { return g_app.debugBuild; }
void Application::SetDebugBuild(bool debug) { g_app.debugBuild = debug; }
int Application::TargetFrameRate() { return g_app.targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { g_app.targetFrameRate = fps; }
bool Application::IsFocused() { return g_app.focused; }
bool Application::IsPaused() { return g_app.paused; }
void Application::OpenURL(const std::string& url) { g_app.openedUrls.push_back(url); }
const std::vector<std::string>& Application::OpenedUrls() { return g_app.openedUrls; }
std::string Application::ClipboardText() { return g_app.clipboard; }
void Application::SetClipboardText(std::string text) { g_app.clipboard = std::move(text); }
// Only raises a flag that the frame loop has to poll; Quitting is not raised here. Nothing but the
// static reset lowers the flag again in this code.
void Application::Quit() { g_app.quitRequested = true; }
bool Application::QuitRequested() { return g_app.quitRequested; }
// False when there is no current world, as before one has been created.
bool Application::IsPlaying() {
    const World* world = World::Current();
    return world && world->playing();
}

bool Screen::FullScreen() { return g_screen.fullScreen; }
void Screen::SetFullScreen(bool fullScreen) { g_screen.fullScreen = fullScreen; }
// Width and height fall back separately: a zero or negative value in one makes that one follow the
// screen's current size, whatever the other holds.
int Screen::DisplayWidth() { return g_screen.displayWidth > 0 ? g_screen.displayWidth : g_screen.width; }
int Screen::DisplayHeight() { return g_screen.displayHeight > 0 ? g_screen.displayHeight : g_screen.height; }
void Screen::SetDisplaySize(int width, int height) {
    g_screen.displayWidth = width;
    g_screen.displayHeight = height;
}
// The new safe area covers the whole screen, so earlier insets are lost; a caller that wants some
// must call SetSafeArea afterwards. Repeated identical requests are each recorded.
void Screen::SetResolution(int width, int height, bool fullScreen) {
    g_screen.width = width;
    g_screen.height = height;
    g_screen.safeArea = Rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
    g_screen.fullScreen = fullScreen;
    g_screen.resolutionRequests.push_back({width, height, fullScreen});
}
const std::vector<Screen::ResolutionRequest>& Screen::ResolutionRequests() { return g_screen.resolutionRequests; }
int QualitySettings::VSyncCount() { return g_screen.vSyncCount; }
// Negative counts become 0, which leaves the pacing to the target frame rate.
void QualitySettings::SetVSyncCount(int count) { g_screen.vSyncCount = std::max(0, count); }

int Screen::Width() { return g_screen.width; }
int Screen::Height() { return g_screen.height; }
// Leaves the safe area's pixels alone, unlike SetResolution, so set that as well when the insets
// matter.
void Screen::SetSize(int width, int height) {
    g_screen.width = width;
    g_screen.height = height;
}
float Screen::Dpi() { return g_screen.dpi; }
void Screen::SetDpi(float dpi) { g_screen.dpi = dpi; }
Rect Screen::SafeArea() { return g_screen.safeArea; }
void Screen::SetSafeArea(Rect area) { g_screen.safeArea = area; }
ScreenOrientation Screen::Orientation() { return g_screen.orientation; }
// Orientation() reports the new value at once, but Width, Height and SafeArea keep the old shape
// until ApplyScreenTurn runs.
void Screen::SetOrientation(ScreenOrientation orientation) {
    g_screen.orientation = orientation;
    g_screen.turnPending = true;
}
void Screen::SetTurningBlocked(bool blocked) { g_screen.turningBlocked = blocked; }
bool Screen::TurningBlocked() { return g_screen.turningBlocked; }

namespace {

// Distances in pixels from each screen edge to the safe area. A turn only has to reassign these to
// other edges, which is simpler than rotating the rectangle.
struct Insets {
    float left, right, top, bottom;
};

// y grows upwards, so the bottom inset is a.y and the top one is what remains above yMax: 2340 -
// 2244 = 96 for the default phone.
Insets InsetsOf(const ScreenFacts& s) {
    const Rect a = s.safeArea;
    return {a.x, s.width - a.xMax(), s.height - a.yMax(), a.y};
}

// Inverse of InsetsOf for the size that s has now, so width and height must already be the turned
// ones.
void SetFromInsets(ScreenFacts& s, Insets i) {
    s.safeArea = {i.left, i.bottom, s.width - i.left - i.right, s.height - i.top - i.bottom};
}

// A quarter turn of the device: clockwise moves the top edge to the left.
Insets Turn(Insets i, bool topToLeft) {
    // The two cases undo each other, so turning one way and then the other gives back the same
    // insets.
    return topToLeft ? Insets{i.top, i.bottom, i.right, i.left} : Insets{i.bottom, i.top, i.left, i.right};
}

}  // namespace

namespace detail {

// Example with the default phone and LandscapeLeft: the insets are 96 at the top and 0 elsewhere,
// the 96 moves to the left, the size becomes 2340x1080 and the safe area {96, 0, 2244, 1080}.
// Asking for Portrait then restores 1080x2340 and {0, 0, 1080, 2244}.
void ApplyScreenTurn() {
    ScreenFacts& s = g_screen;
    // A blocked turn returns before the flag is cleared, so the request survives until turning is
    // unblocked.
    if (!s.turnPending || s.turningBlocked) return;
    // Cleared before the platform check, so a request made on a desktop platform is used up and
    // does not fire if the platform later becomes mobile.
    s.turnPending = false;
    if (!Application::IsMobilePlatform()) return;
    const bool wantWide =
        s.orientation == ScreenOrientation::LandscapeLeft || s.orientation == ScreenOrientation::LandscapeRight;
    const bool wantTall =
        s.orientation == ScreenOrientation::Portrait || s.orientation == ScreenOrientation::PortraitUpsideDown;
    bool topToLeft;
    if (wantWide && s.height > s.width) {
        topToLeft = s.orientation == ScreenOrientation::LandscapeLeft;
        // Recorded only when the screen really turns. Going from one landscape to the other moves
        // no insets, so this must keep naming the turn that placed them.
        s.turnedTo = s.orientation;
    } else if (wantTall && s.width > s.height) {
        // Does the opposite of the recorded turn. A screen that was made wide by size alone has no
        // recorded landscape and turns back as if from LandscapeLeft.
        topToLeft = s.turnedTo == ScreenOrientation::LandscapeRight;
    } else {
        // Already in the wanted shape, square, or AutoRotation: nothing to turn.
        return;
    }
    // Must come before the swap, because the right and top insets are measured against the old
    // width and height.
    const Insets insets = Turn(InsetsOf(s), topToLeft);
    std::swap(s.width, s.height);
    SetFromInsets(s, insets);
}

}  // namespace detail
int Screen::SleepTimeout() { return g_screen.sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) { g_screen.sleepTimeout = timeout; }

std::string SystemInfo::DeviceModel() { return g_device.model; }
void SystemInfo::SetDeviceModel(std::string model) { g_device.model = std::move(model); }
std::string SystemInfo::OperatingSystem() { return g_device.os; }
void SystemInfo::SetOperatingSystem(std::string os) { g_device.os = std::move(os); }
int SystemInfo::SystemMemorySizeMb() { return g_device.memoryMb; }
void SystemInfo::SetSystemMemorySizeMb(int mb) { g_device.memoryMb = mb; }
float SystemInfo::BatteryLevel() { return g_device.batteryLevel; }
// Stored as given, without clamping, so the caller keeps to the range the header states.
void SystemInfo::SetBatteryLevel(float level) { g_device.batteryLevel = level; }
BatteryStatus SystemInfo::Battery() { return g_device.battery; }
void SystemInfo::SetBatteryStatus(BatteryStatus status) { g_device.battery = status; }
std::string SystemInfo::DeviceUniqueIdentifier() { return g_device.uniqueId; }
void SystemInfo::SetDeviceUniqueIdentifier(std::string id) { g_device.uniqueId = std::move(id); }
std::string SystemInfo::DecimalSeparator() { return g_device.decimalSeparator; }
void SystemInfo::SetDecimalSeparator(std::string separator) { g_device.decimalSeparator = std::move(separator); }

}  // namespace virel::engine
