#pragma once
// Facts about the running application, screen and device. All settable, so tests and the app host
// can describe the machine they pretend to be. Main thread only.
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Values.h"

namespace virel::engine {

enum class RuntimePlatform {
    Android,
    IPhonePlayer,
    WindowsPlayer,
    OSXPlayer,
    LinuxPlayer,
    WindowsEditor,
    OSXEditor,
    LinuxEditor,
};

const char* RuntimePlatformName(RuntimePlatform platform);

class Application {
public:
    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);
    static bool IsEditor();
    static bool IsMobilePlatform();

    static std::string Version();
    static void SetVersion(std::string version);
    static std::string Identifier();
    static void SetIdentifier(std::string identifier);
    static std::string ProductName();
    static std::string PersistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // Files the app may lose at any time; by default a folder under the system's temporary folder.
    static std::string TemporaryCachePath();
    static void SetTemporaryCachePath(std::string path);
    // The user's documents folder: $XDG_DOCUMENTS_DIR, else $HOME/Documents when it exists, else
    // empty (none).
    static std::string DocumentsPath();
    static void SetDocumentsPath(std::string path);
    // The app's built-in data, unless set: the first existing asset root (Assets.h order); empty
    // when none. Paths relative to the project are taken from its parent folder.
    static std::string DataPath();
    static void SetDataPath(std::string path);
    static bool IsBatchMode();
    static void SetBatchMode(bool batch);
    // A development build: set at boot from the build configuration (never in a release build).
    static bool IsDebugBuild();
    static void SetDebugBuild(bool debug);
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    // From the first scene's start (Engine::Start) until the quit.
    static bool IsPlaying();
    static bool IsFocused();
    static bool IsPaused();

    // Hands an address to the system (browser, mail client or the app that handles it). Headless,
    // the system is a record of what was handed over, in order.
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& OpenedUrls();
    static std::string ClipboardText();
    static void SetClipboardText(std::string text);

    // Asks the frame loop to quit after the current frame (see Engine.h).
    static void Quit();
    static bool QuitRequested();
    // Raised once when the application quits, after every component's OnApplicationQuit.
    static Event<> Quitting;
};

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class Screen {
public:
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
    static float Dpi();
    static void SetDpi(float dpi);
    // In pixels from the bottom-left corner.
    static Rect SafeArea();
    static void SetSafeArea(Rect area);
    static ScreenOrientation Orientation();
    // On a mobile platform the device follows at the start of the next frame: landscape on a
    // portrait screen (taller than wide) swaps width and height and turns the safe area with it
    // (LandscapeLeft puts the top inset on the left, LandscapeRight on the right); portrait on a
    // landscape screen turns it back. Off mobile platforms and for AutoRotation the screen stays as
    // it is; while turning is blocked the device waits, and follows once it is unblocked.
    static void SetOrientation(ScreenOrientation orientation);
    // Tests: a device that never turns, whatever orientation is asked for.
    static void SetTurningBlocked(bool blocked);
    static bool TurningBlocked();
    // Seconds; -1 means the device never sleeps, -2 the system setting.
    static int SleepTimeout();
    static void SetSleepTimeout(int timeout);
    // Whether the app's window covers the whole screen (a phone starts full screen).
    static bool FullScreen();
    static void SetFullScreen(bool fullScreen);

    // The main display's own size, apart from the window's (by default the screen's size at the
    // first query). A desktop window is sized within it.
    static int DisplayWidth();
    static int DisplayHeight();
    static void SetDisplaySize(int width, int height);
    // A desktop window resized by the app: windowed at that size, or full screen at that size.
    // Headless, the screen takes the size at once and each request is recorded, in order.
    struct ResolutionRequest {
        int width = 0;
        int height = 0;
        bool fullScreen = false;
        bool operator==(const ResolutionRequest&) const = default;
    };
    static void SetResolution(int width, int height, bool fullScreen);
    static const std::vector<ResolutionRequest>& ResolutionRequests();
};

class QualitySettings {
public:
    // Vertical blanks to wait per frame; 0 lets the target frame rate pace the frames.
    static int VSyncCount();
    static void SetVSyncCount(int count);
};

enum class BatteryStatus { Unknown, Charging, Discharging, NotCharging, Full };

class SystemInfo {
public:
    static std::string DeviceModel();
    static void SetDeviceModel(std::string model);
    static std::string OperatingSystem();
    static void SetOperatingSystem(std::string os);
    static int SystemMemorySizeMb();
    static void SetSystemMemorySizeMb(int mb);
    static float BatteryLevel();  // 0..1, -1 when unknown
    static void SetBatteryLevel(float level);
    static BatteryStatus Battery();
    static void SetBatteryStatus(BatteryStatus status);
    static std::string DeviceUniqueIdentifier();
    static void SetDeviceUniqueIdentifier(std::string id);
    // The current culture's decimal separator ("." by default), for numbers shown to the user.
    static std::string DecimalSeparator();
    static void SetDecimalSeparator(std::string separator);
};

namespace detail {
// Called by the frame loop at the start of each frame: the device turns as asked.
void ApplyScreenTurn();
}  // namespace detail

}  // namespace virel::engine
