/*
 * Turns command-line words into run options, boots the engine around simulated devices, runs one
 * scene to its end and reports an exit status. RunCommand parses first, then prints help or an
 * error, or hands the options to RunApp. RunApp works in a fixed order: checks that need no
 * engine, boot and screen, storage, services and start-up hooks, then the scene, the frame loop or
 * QA script, the capture and the shutdown. Signal handlers reach the running loop only through one
 * shared atomic flag.
 */
#include "app/host/AppHost.h"

#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>

#include "admin/device/DeviceScreens.h"
#include "admin/mfg/MfgMenu.h"
#include "admin/shell/ScreenStackConnect.h"
#include "app/host/HostFirmwareUpdate.h"
#include "app/host/HostDonationRelay.h"
#include "app/host/HostGameLink.h"
#include "app/host/HostLink.h"
#include "app/host/HostNotifications.h"
#include "app/host/QaScriptHost.h"
#include "app/host/Scenes.h"
#include "firmware/FirmwareServicesForPreferences.h"
#include "mobile/flow/MainMobileFlowBootstrap.h"
#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/flow/MainMobileScene.h"
#include "firmware/debug/VirelAppDebugSettings.h"
#include "firmware/release/QimUploadManager.h"
#include "notifications/NotificationsManager.h"
#include "notifications/delivery/VirelNotificationDeliveryService.h"
#include "notifications/inbox/VirelNotificationInboxService.h"
#include "notifications/local/VirelLocalNotificationManager.h"
#include "notifications/toast/VirelNotificationToastPresenter.h"
#include "desktop/setup/MainDesktopScene.h"
#include "platform/engine/Application.h"
#if VIREL_WITH_QA
#include "qa/PlexoQaScriptCommands.h"
#endif
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "platform/files/NativeFilePicker.h"
#include "platform/ui/render/Renderer.h"
#include "platform/audio/AudioSource.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SecureCredentialStore.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "services/feedback/VirelFeedbackService.h"
#include "services/update/VirelDesktopAppUpdateMonitor.h"
#include "session/preferences/VirelPreferencesService.h"
#include "sim/SimRadio.h"
#include "sim/android/SimulatedBlePlugin.h"
#include "sim/windows/SimulatedWinBle.h"
#include "platform/windows/NativeWindowStandIn.h"
#include "views/scentlab/ScentLabScentCardController.h"

namespace virel::app {
namespace {

// Decides three things in this code: the default first scene, the full-screen display set-up and
// which onboarding flag a paired run marks as done.
bool IsDesktopPlatform(engine::RuntimePlatform platform) {
    return platform == engine::RuntimePlatform::WindowsPlayer || platform == engine::RuntimePlatform::OSXPlayer ||
           platform == engine::RuntimePlatform::LinuxPlayer;
}

constexpr uint32_t kVirtualClockRandomSeed = 20240611;

// Written inside a signal handler and read by the frame loop or the QA host, hence atomic rather
// than a plain bool.
std::atomic<bool> g_interrupted{false};

// After the first SIGINT or SIGTERM the run has this long to end on its own; then, or at a second
// signal, the process ends at once, so a frame that never ends cannot keep it alive.
constexpr unsigned kQuitGraceSeconds = 5;

extern "C" void OnQuitGraceOver(int) {
    // Restoring the default action first makes the raised signal end the process, so a parent sees
    // a death by SIGTERM and not a normal exit.
    std::signal(SIGTERM, SIG_DFL);
    std::raise(SIGTERM);
}

extern "C" void OnInterrupt(int) {
    // The flag asks the loop to stop by itself. Putting back the default actions is what makes a
    // second Ctrl-C or SIGTERM end the process at once, and the alarm covers a loop that never
    // looks at the flag.
    g_interrupted = true;
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGALRM, OnQuitGraceOver);
    alarm(kQuitGraceSeconds);
}

// Start-up hooks are process-wide and a process may run the app more than once (tests); the static
// reset forgets the hooks and this flag together.
bool g_startupHooksRegistered = false;
// Runs during static initialisation, before any run. Without it, a second run after a static reset
// would find the flag still set, skip registration and start with no hooks.
[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { g_startupHooksRegistered = false; });

// Only records the hooks; the engine calls them around the first scene, so this must come before
// Engine::Start. The flag keeps a second run in the same process from registering each hook twice.
void RegisterStartupHooks() {
    if (g_startupHooksRegistered) return;
    g_startupHooksRegistered = true;
    engine::Startup::Register(engine::StartupStage::BeforeFirstScene, views::ScentLabScentCardController::Bootstrap);
    engine::Startup::Register(engine::StartupStage::BeforeFirstScene, services::VirelAnalyticsService::Bootstrap);
    // The inbox first: the local notification manager raises into it as it wakes.
    engine::Startup::Register(engine::StartupStage::BeforeFirstScene,
                              notifications::VirelNotificationInboxService::Bootstrap);
    engine::Startup::Register(engine::StartupStage::BeforeFirstScene,
                              notifications::VirelLocalNotificationManager::Bootstrap);
    engine::Startup::Register(engine::StartupStage::BeforeFirstScene,
                              notifications::VirelNotificationToastPresenter::Bootstrap);
    engine::Startup::Register(engine::StartupStage::BeforeFirstScene,
                              firmware::VirelAppDebugSettings::ReportEnabledSimulation);
    engine::Startup::Register(engine::StartupStage::BeforeFirstScene,
                              notifications::VirelNotificationDeliveryService::Bootstrap);
    // The one hook here that waits until the first scene is up.
    engine::Startup::Register(engine::StartupStage::AfterFirstScene, HostNotifications::AskOnceAfterFirstScene);
}

// Sets two levels from one word, the app's own log and the plug-in's. An unknown word returns
// false and leaves the options untouched.
bool ParseLogLevel(const std::string& text, RunOptions& options) {
    using engine::LogType;
    using Kyt::API::KytLogLevel;
    // The minimum level stays as it was, since RunApp switches the whole console off through
    // logOff.
    if (text == "off") {
        options.logOff = true;
        options.pluginLogLevel = KytLogLevel::Off;
    } else if (text == "error") {
        options.minimumLog = LogType::Error;
        options.pluginLogLevel = KytLogLevel::Error;
    } else if (text == "warning") {
        options.minimumLog = LogType::Warning;
        options.pluginLogLevel = KytLogLevel::Warning;
    } else if (text == "info" || text == "verbose") {
        options.minimumLog = LogType::Log;
        // Both words give the app log the same minimum and differ only in the plug-in level.
        // RunApp also reads that level, and logs audio plays only for verbose.
        options.pluginLogLevel = text == "info" ? KytLogLevel::Info : KytLogLevel::Verbose;
    } else {
        return false;
    }
    return true;
}

// A frame of this many pixels a side is already 256 MB to draw.
constexpr int kMaxScreenSide = 8192;

// "WIDTHxHEIGHT", each side from 1 to kMaxScreenSide.
std::optional<std::pair<int, int>> ParseScreenSize(std::string_view text) {
    // Splits at the first x, so in 10x20x30 the second side is 20x30, which the digit check below
    // refuses.
    const auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    auto side = [](std::string_view digits) -> std::optional<int> {
        int value = 0;
        const auto* end = digits.data() + digits.size();
        const auto [stop, error] = std::from_chars(digits.data(), end, value);
        // The number must use up all the characters: 1080 passes, while 1080px stops early and
        // fails. An overflowing number comes back as an error, and 0, negatives and 8193 fall
        // outside the range.
        if (digits.empty() || error != std::errc() || stop != end || value < 1 || value > kMaxScreenSide)
            return std::nullopt;
        return value;
    };
    const auto width = side(text.substr(0, x));
    const auto height = side(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return std::make_pair(*width, *height);
}

// Why the frame capture could not be written at path, or empty when it can: checked before the
// run, so a wrong path does not cost the whole run.
std::string CaptureProblem(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path file(path);
    // A bare name such as shot.png has no parent path, so the current folder is the one to check.
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    // The overloads that take an error code do not throw, so a path that cannot be examined simply
    // counts as no folder.
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return "the folder does not exist";
    if (fs::is_directory(file, ec)) return "it is a folder";
    // The capture is PNG data; a file named for another format would hold what its name denies.
    if (!engine::text::EqualsIgnoreCase(file.extension().string(), ".png")) return "only PNG is written: name a .png file";
    // Creating a file needs both write and search permission on its folder.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return std::string("the folder is not writable: ") + std::strerror(errno);
    // An existing file is overwritten in place, so its own permission counts as well as the
    // folder's.
    if (fs::exists(file, ec) && ::access(file.c_str(), W_OK) != 0)
        return std::string("the file is not writable: ") + std::strerror(errno);
    return {};
}

}  // namespace

// Some values here are written out by hand, such as the 8192 pixel limit and port 8080. Changing
// kMaxScreenSide or the parser's default port means changing this text too, and for the limit also
// the parser's error message.
std::string HelpText() {
    // Grouped by purpose; README.md's Options table follows these groups and lines word for word.
    return "usage: virel run [options]\n"
           "       virel --help\n"
           "\n"
           "run    boot the app, load its first scene and run the frame loop until interrupted (Ctrl-C)\n"
           "\n"
           "platform and screen:\n"
           "  --scene NAME               the first scene (default MainMobile)\n"
           "  --platform NAME            android, ios, windows, macos or linux (default android; on a desktop\n"
           "                             platform the first scene defaults to MainDesktop on a 1920x1080 display)\n"
           "  --screen WIDTHxHEIGHT      screen size in pixels, each side at most 8192 (default 1080x2340, a phone\n"
           "                             with a top inset)\n"
           "  --fact KEY=VALUE           a scripted platform fact (repeatable; keys below)\n"
           "  --mobile-setting NAME=VALUE  a tuning field of the phone flow (repeatable): numbers, true/false,\n"
           "                             text, colours #RRGGBBAA, 2-vectors x,y\n"
           "  --desktop-setting NAME=VALUE  a setting of the desktop setup flow by field name (repeatable)\n"
           "  --data-dir DIR             where settings and files are kept\n"
           "\n"
           "device and simulated device:\n"
           "  --pair-first               scan and connect the first supported device (or the saved one)\n"
           "  --device-config FILE       simulated devices from a JSON description (default: one device)\n"
           "  --device none              no simulated device in range\n"
           "  --firmware-image FILE      install this MCUboot image on the paired device (with --pair-first)\n"
           "  --firmware-update          check, download and install the latest firmware release (with\n"
           "                             --pair-first), showing its progress panel\n"
           "\n"
           "scripts and captures:\n"
           "  --virtual-clock            advance a virtual clock frame by frame as fast as possible\n"
           "  --for SECONDS              stop after that much app time\n"
           "  --qa-script FILE           run QA commands from FILE, one JSON object a line\n"
           "  --qa-out FILE              write the QA answers to FILE (default standard output)\n"
           "  --capture FILE.png         write the last frame to FILE.png\n"
           "  --pick-file FILE           the file picker's next answer (repeatable; then it reports cancelled)\n"
           "  --export-dir DIR           the export dialog copies files into DIR\n"
           "\n"
           "services and endpoints:\n"
           "  --game-link-port N         the Game Link server's loopback port (default 8080)\n"
           "  --no-game-link             do not start the Game Link server\n"
           "  --relay-config FILE        start the donation relay with this config file (or folder)\n"
           "  --no-relay                 do not start the donation relay, even when a config file exists\n"
           "  --firmware-release-api URL  the firmware release host (https, or http on loopback; default none)\n"
           "\n"
           "logs:\n"
           "  --log-level LEVEL          off, error, warning, info or verbose (default info)\n"
           "  --device-log FILE          append what the simulated devices receive and send as JSON lines\n" +
           [] {
               // The list of facts comes from the code that knows them, and its heading is left
               // out when there are none.
               const std::string facts = HostFactsHelp();
               return facts.empty() ? std::string() : "\nplatform facts:\n" + facts;
           }();
}

// Reads the words from left to right and stops at the first error or help request, so an unknown
// option before --help is reported as an error. Checks that involve two options wait until the
// loop is over, which makes their order on the command line irrelevant.
ParsedCommand ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommand parsed;
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") return parsed;
    if (args[0] != "run") {
        parsed.kind = ParsedCommand::Kind::Error;
        parsed.error = "unknown command '" + args[0] + "'";
        return parsed;
    }
    parsed.kind = ParsedCommand::Kind::Run;
    // The server is on by default; the port is removed after the loop when --no-game-link was
    // given.
    parsed.options.gameLinkPort = 8080;
    bool noGameLink = false;
    bool sceneGiven = false;
    // Returns a copy of the result marked as an error. Options read so far stay in it, so callers
    // must look at the kind before using them.
    auto fail = [&](std::string message) {
        parsed.kind = ParsedCommand::Kind::Error;
        parsed.error = std::move(message);
        return parsed;
    };
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next word and moves the loop past it, even when that word begins with dashes.
        // An option at the end of the line gets no value, which each caller turns into its own
        // message.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            parsed.kind = ParsedCommand::Kind::Help;
            return parsed;
        } else if (arg == "--virtual-clock") {
            parsed.options.virtualClock = true;
        } else if (arg == "--for") {
            auto v = value();
            char* end = nullptr;
            double seconds = v ? std::strtod(v->c_str(), &end) : -1;
            // An unmoved end pointer means no number at all, and a leftover character refuses
            // input such as 5s. The words nan and inf do parse as numbers, so the finite check has
            // to refuse them.
            if (!v || end == v->c_str() || *end != '\0' || !std::isfinite(seconds) || seconds < 0)
                return fail("--for needs a finite number of seconds, 0 or more");
            parsed.options.forSeconds = seconds;
        } else if (arg == "--data-dir") {
            auto v = value();
            if (!v || v->empty()) return fail("--data-dir needs a folder");
            parsed.options.dataDir = *v;
        } else if (arg == "--log-level") {
            auto v = value();
            if (!v || !ParseLogLevel(*v, parsed.options))
                return fail("--log-level must be off, error, warning, info or verbose");
        } else if (arg == "--pair-first") {
            parsed.options.pairFirst = true;
        } else if (arg == "--mobile-setting") {
            auto v = value();
            const size_t eq = v ? v->find('=') : std::string::npos;
            // A position of 0 means an empty name. Only the first equals sign splits, so the value
            // may contain more of them.
            if (!v || eq == std::string::npos || eq == 0) return fail("--mobile-setting needs NAME=VALUE");
            std::string name = v->substr(0, eq), text = v->substr(eq + 1);
            // Parsed here only to refuse a bad setting before anything boots. The options keep the
            // plain text, and RunApp parses it again to get the change it applies.
            auto setting = mobile::ParseMobileFlowSetting(name, std::string_view(text));
            if (auto* message = std::get_if<std::string>(&setting)) return fail("--mobile-setting: " + *message);
            parsed.options.mobileSettings.emplace_back(std::move(name), std::move(text));
        } else if (arg == "--device-config") {
            auto v = value();
            if (!v || v->empty()) return fail("--device-config needs a file");
            parsed.options.deviceConfig = *v;
        } else if (arg == "--device") {
            auto v = value();
            if (!v || *v != "none") return fail("--device takes only 'none'");
            parsed.options.noDevice = true;
        } else if (arg == "--device-log") {
            auto v = value();
            if (!v || v->empty()) return fail("--device-log needs a file");
            parsed.options.deviceLog = *v;
        } else if (arg == "--scene") {
            auto v = value();
            if (!v || v->empty()) return fail("--scene needs a scene name");
            parsed.options.firstScene = *v;
            sceneGiven = true;
        } else if (arg == "--capture") {
            auto v = value();
            if (!v || v->empty()) return fail("--capture needs a file");
            parsed.options.capturePath = *v;
        } else if (arg == "--screen") {
            auto v = value();
            const auto size = v ? ParseScreenSize(*v) : std::nullopt;
            if (!size) return fail("--screen needs WIDTHxHEIGHT in pixels, each side from 1 to 8192");
            parsed.options.screen = size;
        } else if (arg == "--game-link-port") {
            auto v = value();
            char* end = nullptr;
            const long number = v ? std::strtol(v->c_str(), &end, 10) : 0;
            // The range is tested on the long before it is narrowed to int. Input too large for a
            // long is clamped by strtol to its limit, which also fails the test.
            if (!v || end == v->c_str() || *end != '\0' || number < 1 || number > 65535)
                return fail("--game-link-port needs a port from 1 to 65535");
            parsed.options.gameLinkPort = static_cast<int>(number);
        } else if (arg == "--no-game-link") {
            noGameLink = true;
        } else if (arg == "--relay-config") {
            auto v = value();
            if (!v || v->empty()) return fail("--relay-config needs a file");
            parsed.options.relayConfig = *v;
        } else if (arg == "--no-relay") {
            parsed.options.noRelay = true;
        } else if (arg == "--platform") {
            auto v = value();
            auto platform = v ? ParsePlatformName(*v) : std::nullopt;
            if (!platform) return fail("--platform must be android, ios, windows, macos or linux");
            parsed.options.platform = *platform;
        } else if (arg == "--desktop-setting") {
            auto v = value();
            const auto eq = v ? v->find('=') : std::string::npos;
            if (!v || eq == std::string::npos || eq == 0) return fail("--desktop-setting needs NAME=VALUE");
            std::string name = v->substr(0, eq), setting = v->substr(eq + 1), error;
            // A throwaway controller tries out the name and the value, so a mistake shows up as a
            // command-line error. The text itself is kept and handed over in RunApp.
            desktop::DesktopSetupFlowController probe;
            if (!desktop::ApplyDesktopSetting(probe, name, setting, error)) return fail("--desktop-setting: " + error);
            parsed.options.desktopSettings.emplace_back(std::move(name), std::move(setting));
        } else if (arg == "--fact") {
            auto v = value();
            // This message stands for a missing value; ParseHostFact gets the same string and can
            // put a more exact reason in it.
            std::string error = "--fact needs KEY=VALUE";
            auto fact = v ? ParseHostFact(*v, error) : std::nullopt;
            if (!fact) return fail(error);
            parsed.options.facts.push_back(std::move(*fact));
        } else if (arg == "--qa-script") {
            auto v = value();
            if (!v || v->empty()) return fail("--qa-script needs a file");
            parsed.options.qaScript = *v;
        } else if (arg == "--qa-out") {
            auto v = value();
            if (!v || v->empty()) return fail("--qa-out needs a file");
            parsed.options.qaOut = *v;
        } else if (arg == "--firmware-image") {
            auto v = value();
            if (!v || v->empty()) return fail("--firmware-image needs a file");
            parsed.options.firmwareImage = *v;
        } else if (arg == "--firmware-release-api") {
            auto v = value();
            if (!v || v->empty()) return fail("--firmware-release-api needs an address");
            if (!firmware::QimUploadManager::IsAllowedReleaseAddress(*v))
                return fail("--firmware-release-api needs an https address, or http on loopback: " + *v);
            parsed.options.firmwareReleaseApi = *v;
        } else if (arg == "--firmware-update") {
            parsed.options.firmwareUpdate = true;
        } else if (arg == "--pick-file") {
            auto v = value();
            if (!v || v->empty()) return fail("--pick-file needs a file");
            parsed.options.pickFiles.push_back(*v);
        } else if (arg == "--export-dir") {
            auto v = value();
            if (!v || v->empty()) return fail("--export-dir needs a folder");
            parsed.options.exportDir = *v;
        } else {
            return fail("unknown option '" + arg + "'");
        }
    }
    // Done after the loop, so --no-game-link wins even when a --game-link-port follows it.
    if (noGameLink) parsed.options.gameLinkPort.reset();
    // Waits for the whole line because --platform and --scene may come in either order. A scene
    // that was named is kept on a desktop too.
    if (!sceneGiven && IsDesktopPlatform(parsed.options.platform)) parsed.options.firstScene = "MainDesktop";
    // Either option can come first, so the conflict can only be judged once both have been seen.
    if (parsed.options.noDevice && !parsed.options.deviceConfig.empty())
        return fail("--device none and --device-config exclude each other");
    return parsed;
}

// Requested help goes to the normal output with status 0. A command-line mistake goes to the error
// stream with status 2, which keeps it apart from the 1 that RunApp returns for a run that failed.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto parsed = ParseCommandLine(args);
    switch (parsed.kind) {
        case ParsedCommand::Kind::Help: out << HelpText(); return 0;
        case ParsedCommand::Kind::Error: err << "virel: " << parsed.error << "\n\n" << HelpText(); return 2;
        case ParsedCommand::Kind::Run: return RunApp(parsed.options);
    }
    return 2;
}

// Returns 0 after a good run and 1 when a check, the set-up, the capture or a firmware job failed.
// The early returns all come before the scene starts, so no frame has run when one of them is
// taken.
int RunApp(const RunOptions& options) {
    using namespace engine;
    // Set before the first check, so the errors below obey the chosen level. With logging off, a
    // refused start shows only in the exit status.
    Debug::Console().SetEnabled(!options.logOff);
    Debug::Console().SetMinimum(options.minimumLog);

    // What can be known wrong before booting ends the run before it starts.
    RegisterScenes();
    // The lookup needs the scenes registered just above; in front of that call even a valid name
    // would be unknown.
    if (!SceneManager::IsRegistered(options.firstScene)) {
        Debug::LogError("[virel] Unknown scene '" + options.firstScene +
                        "'. Known scenes: " + text::Join(SceneManager::RegisteredNames(), ", "));
        return 1;
    }
    if (!options.capturePath.empty()) {
        if (const auto problem = CaptureProblem(options.capturePath); !problem.empty()) {
            Debug::LogError("[virel] Cannot write the frame capture path=" + options.capturePath + ": " + problem);
            return 1;
        }
    }

    // The script is opened before anything starts, so a missing one costs no run.
    std::ifstream qaScript;
    // Declared outside the block because the QA host goes on writing to it until the script ends.
    std::ofstream qaOutFile;
    if (!options.qaScript.empty()) {
        qaScript.open(options.qaScript);
        if (!qaScript) {
            Debug::LogError("[virel] Cannot open the QA script path=" + options.qaScript);
            return 1;
        }
        // Looked at only together with a script. Opening empties the file at once, so a run that
        // fails later still leaves the earlier answers gone.
        if (!options.qaOut.empty()) {
            qaOutFile.open(options.qaOut, std::ios::trunc);
            if (!qaOutFile) {
                Debug::LogError("[virel] Cannot write the QA answers path=" + options.qaOut);
                return 1;
            }
        }
    }

    Engine::Boot({options.virtualClock ? ClockKind::Virtual : ClockKind::Steady, options.platform});
    // The platform's own facts go in first; the facts scripted with --fact are applied further
    // down, after the services exist.
    ApplyPlatformDeviceFacts(options.platform);
    // A virtual-clock run repeats itself, shuffles included.
    if (options.virtualClock) engine::Random::InitState(kVirtualClockRandomSeed);
    Application::SetBatchMode(true);
    if (options.screen) {
        // A given screen has no cut-outs: the safe area is all of it.
        Screen::SetSize(options.screen->first, options.screen->second);
        Screen::SetSafeArea({0, 0, static_cast<float>(options.screen->first), static_cast<float>(options.screen->second)});
    }
    // Runs after the block above and sets the screen again, this time with the display size as
    // well. Without --screen a desktop gets 1920 by 1080.
    if (IsDesktopPlatform(options.platform)) {
        // A desktop window starts full screen on its display (--screen is the display).
        const int width = options.screen ? options.screen->first : 1920;
        const int height = options.screen ? options.screen->second : 1080;
        Screen::SetDisplaySize(width, height);
        Screen::SetSize(width, height);
        Screen::SetSafeArea({0, 0, static_cast<float>(width), static_cast<float>(height)});
        Screen::SetFullScreen(true);
    }
    desktop::SetDesktopSettingOverrides(options.desktopSettings);
    if (!options.dataDir.empty()) Application::SetPersistentDataPath(options.dataDir);
    std::error_code ec;
    // A folder that already exists is no error here. The settings file and the credentials both
    // live below this path, so it has to exist before either store is opened.
    std::filesystem::create_directories(Application::PersistentDataPath(), ec);
    if (ec) {
        Debug::LogError("[virel] Cannot create the data folder path=" + Application::PersistentDataPath());
        return 1;
    }

    // The phone runs the device maker's BLE plug-in, here the simulated one with simulated devices.
    std::vector<sim::DeviceDescription> devices;
    // Three outcomes: a description file gives its own devices, no file gives one default device,
    // and --device none leaves the list empty. A file that cannot be loaded throws, which ends the
    // run with status 1.
    try {
        if (options.deviceConfig.empty()) {
            if (!options.noDevice) devices.push_back(sim::DefaultDeviceDescription());
        } else {
            devices = sim::LoadDeviceDescriptions(options.deviceConfig);
        }
    } catch (const std::exception& e) {
        Debug::LogError(std::string("[virel] Cannot load the devices: ") + e.what());
        return 1;
    }
    auto radio = sim::SimRadio::Create();
    for (auto& device : devices) radio->AddDevice(std::move(device));
    if (!options.deviceLog.empty() && !radio->OpenDeviceLog(options.deviceLog)) {
        Debug::LogError("[virel] Cannot open the device log path=" + options.deviceLog);
        return 1;
    }
    auto blePlugin = sim::android::SimulatedBlePlugin::Install(radio);
    // A Windows desktop pairs through the native BLE library, here the simulated one.
    std::shared_ptr<sim::windows::SimulatedWinBle> winBle;
    // Built on the same radio as the phone plug-in, so both see the same simulated devices. The
    // pointer is declared outside the condition so that it lives as long as the run.
    if (options.platform == engine::RuntimePlatform::WindowsPlayer) winBle = sim::windows::SimulatedWinBle::Install(radio);
    // The window system the desktop window constraints bind, headless.
    if (options.platform == engine::RuntimePlatform::WindowsPlayer) windows::NativeWindowStandIn::InstallWindows();
    if (options.platform == engine::RuntimePlatform::OSXPlayer) windows::NativeWindowStandIn::InstallMac();
    Debug::Log("[virel] Simulated radio devices=" + std::to_string(radio->Devices().size()));

    try {
        // With the data folder /tmp/v the file is /tmp/v/settings.sqlite. The store must be in
        // place before the onboarding flags below are written.
        storage::Prefs::Use(std::make_shared<storage::SqliteKeyValueStore>(
            (std::filesystem::path(Application::PersistentDataPath()) / "settings.sqlite").string()));
    } catch (const std::exception& e) {
        Debug::LogError(std::string("[virel] Cannot open the settings store: ") + e.what());
        return 1;
    }

    storage::SecureCredentials::Use(std::make_shared<storage::FileSecureCredentialStore>(
        std::filesystem::path(Application::PersistentDataPath()) / "credentials"));

    // A process can run the app again, and a flag left from an interrupted run would stop this one
    // at its first frame. It is cleared before the handlers go in, so a signal caught by them is
    // not wiped out.
    g_interrupted = false;
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);

    // The services that live for the whole run, before the first scene.
    notifications::InstallNotificationServicesForPreferences();
    firmware::InstallFirmwareServicesForPreferences();
    // The screen stack reaches the older shell's connect button through this.
    admin::InstallScreenStackShell();
    admin::InstallOlderScreens();
    admin::InstallManufacturingPages();
    session::VirelPreferencesService::EnsureInstance();
    CreateHostLink({options.pluginLogLevel, options.pairFirst});
    audio::AudioSource::logPlays = options.pluginLogLevel == Kyt::API::KytLogLevel::Verbose;
    RegisterStartupHooks();
    services::VirelFeedbackService::Bootstrap();
    services::VirelDesktopAppUpdateMonitor::Bootstrap();
    // An empty port means no server at all.
    if (options.gameLinkPort) CreateHostGameLink(*options.gameLinkPort);
    // The config path is passed on even when the option was not given; only --no-relay skips this
    // call.
    if (!options.noRelay) CreateHostDonationRelay(options.relayConfig);
    // Set on every run, given or not, so a host chosen by an earlier run in the same process does
    // not carry over. The export folder below is treated the same way.
    firmware::QimUploadManager::SetReleaseApiHost(options.firmwareReleaseApi);
    // Queued in command-line order, so the first --pick-file answers the first time a picker
    // opens.
    for (const std::string& file : options.pickFiles)
        files::NativeFilePicker::QueuePickAnswers({files::NativeFilePicker::PickAnswer::Picked(file)});
    files::NativeFilePicker::SetExportFolder(options.exportDir);
    if (!options.firmwareImage.empty()) CreateHostFirmwareUpdate(options.firmwareImage);
    if (options.firmwareUpdate) CreateHostFirmwareReleaseUpdate();

    // With --pair-first a desktop run is one whose onboarding is done: it reconnects and ends on Home.
    if (options.pairFirst && IsDesktopPlatform(options.platform))
        storage::Prefs::SetInt(desktop::DesktopSetupFlowController::DesktopOnboardingCompletePrefKey, 1);
    // A named local lives until RunApp returns; as an unnamed temporary it would be destroyed at
    // the end of this line.
    const HostNotifications hostNotifications;
    ApplyHostFacts(options.facts);
    // A paired first run is a phone that finished onboarding: the flow takes the saved-device scan.
    if (options.pairFirst) storage::Prefs::SetInt(mobile::MainMobileFlowController::MobileOnboardingCompletePrefKey, 1);
    {
        std::vector<mobile::MobileFlowSettingApply> overrides;
        for (const auto& [name, text] : options.mobileSettings) {
            auto setting = mobile::ParseMobileFlowSetting(name, std::string_view(text));
            // The parser has already refused bad settings, but options can also be built in code,
            // and there an entry that does not parse is skipped.
            if (auto* apply = std::get_if<mobile::MobileFlowSettingApply>(&setting)) overrides.push_back(*apply);
        }
        mobile::MainMobileScene::InstallSettings(std::move(overrides));
    }
    // Settings, stores, services and hooks must be ready by now, since the first scene starts from
    // them.
    Engine::Start(options.firstScene);
    mobile::MainMobileFlowBootstrap::Register();
    Debug::Log("[virel] Running scene=" + options.firstScene + " clock=" +
               (options.virtualClock ? "virtual" : "steady"));

    if (qaScript.is_open()) {
        // Stays empty in a build without VIREL_WITH_QA, and the host is then given no driver
        // commands.
        QaScriptHost::CommandHandler driverCommands;
#if VIREL_WITH_QA
        driverCommands = qa::RunPlexoQaScriptCommand;
#endif
        // The answers file is open only when --qa-out was given; otherwise the answers go to
        // standard output. The time limit is passed along because this branch does not use the
        // loop below.
        QaScriptHost host(qaScript, qaOutFile.is_open() ? static_cast<std::ostream&>(qaOutFile) : std::cout,
                          driverCommands, options.forSeconds);
        // Hands the host a way to ask about an interrupt, so Ctrl-C can end a script as well.
        host.Run([] { return g_interrupted.load(); });
    } else {
        // Taken after the scene has started, so boot time does not count towards --for. Unscaled
        // time keeps the limit independent of the app's time scale.
        const double start = Time::UnscaledNow();
        Engine::RunLoop([&] {
            if (g_interrupted) Application::Quit();
            // The small tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than
            // 1, and without it --for 1 would run an extra frame. With no limit this stays false,
            // and the loop runs until something asks to quit.
            return options.forSeconds && Time::UnscaledNow() - start >= *options.forSeconds - kTimeEpsilon;
        });
    }
    int status = 0;
    if (!options.capturePath.empty()) {
        // Rendered before QuitNow, while the scene that ran is still there to draw.
        if (ui::Renderer::RenderScreen().WritePng(options.capturePath)) {
            Debug::Log("[virel] Captured the last frame path=" + options.capturePath);
        } else {
            Debug::LogError("[virel] Cannot write the frame capture path=" + options.capturePath);
            status = 1;
        }
    }
    // A run whose only job was a firmware update tells whether it happened.
    const bool firmwareJob = !options.firmwareImage.empty() || options.firmwareUpdate;
    // The failed step has logged its own error; an empty catalogue is no error but no update either.
    if (firmwareJob && !qaScript.is_open() && !HostFirmwareUpdateSucceeded()) {
        Debug::LogWarning("[virel] The firmware update did not succeed.");
        status = 1;
    }
    // Quit comes first, while the engine is still up, and the frame count is read before Shutdown.
    // Saving follows the shutdown, so settings written while things close are kept too.
    Engine::QuitNow();
    Debug::Log("[virel] Stopped after " + std::to_string(Time::FrameCount()) + " frames");
    Engine::Shutdown();
    storage::Prefs::Save();
    // Lets go of the store once it is saved, so a later run in the same process can open its own.
    storage::Prefs::Use(nullptr);
    // Cancels the grace alarm an interrupt may have started. Without this, a process that goes on
    // after an interrupted run, such as a test, would be killed within five seconds.
    alarm(0);
    return status;
}

}  // namespace virel::app
