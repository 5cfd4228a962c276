#include "app/host/AppHost.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "app/host/Scenes.h"
#include "notifications/NotificationsManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/storage/KeyValueStore.h"
#include "services/feedback/VirelFeedbackService.h"
#include "services/update/VirelDesktopAppUpdateMonitor.h"
#include "session/preferences/VirelPreferencesService.h"
#include "sim/SimRadio.h"
#include "sim/android/SimulatedBlePlugin.h"

namespace virel::app {
namespace {

std::atomic<bool> g_interrupted{false};

extern "C" void OnInterrupt(int) { g_interrupted = true; }

bool ParseLogLevel(const std::string& text, RunOptions& options) {
    using engine::LogType;
    if (text == "off") {
        options.logOff = true;
    } else if (text == "error") {
        options.minimumLog = LogType::Error;
    } else if (text == "warning") {
        options.minimumLog = LogType::Warning;
    } else if (text == "info" || text == "verbose") {
        options.minimumLog = LogType::Log;
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::string HelpText() {
    return "usage: virel run [options]\n"
           "       virel --help\n"
           "\n"
           "run    boot the app, load its first scene and run the frame loop until interrupted (Ctrl-C)\n"
           "\n"
           "options:\n"
           "  --for SECONDS              stop after that much app time\n"
           "  --virtual-clock            advance a virtual clock frame by frame as fast as possible\n"
           "  --data-dir DIR             where settings and files are kept\n"
           "  --log-level LEVEL          off, error, warning, info or verbose (default info)\n"
           "  --device-config FILE       simulated devices from a JSON description (default: one device)\n"
           "  --device none              no simulated device in range\n"
           "  --device-log FILE          append what the simulated devices receive and send as JSON lines\n";
}

ParsedCommand ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommand parsed;
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") return parsed;
    if (args[0] != "run") {
        parsed.kind = ParsedCommand::Kind::Error;
        parsed.error = "unknown command '" + args[0] + "'";
        return parsed;
    }
    parsed.kind = ParsedCommand::Kind::Run;
    auto fail = [&](std::string message) {
        parsed.kind = ParsedCommand::Kind::Error;
        parsed.error = std::move(message);
        return parsed;
    };
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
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
            if (!v || end == v->c_str() || *end != '\0' || seconds < 0) return fail("--for needs a number of seconds");
            parsed.options.forSeconds = seconds;
        } else if (arg == "--data-dir") {
            auto v = value();
            if (!v || v->empty()) return fail("--data-dir needs a folder");
            parsed.options.dataDir = *v;
        } else if (arg == "--log-level") {
            auto v = value();
            if (!v || !ParseLogLevel(*v, parsed.options))
                return fail("--log-level must be off, error, warning, info or verbose");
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
        } else {
            return fail("unknown option '" + arg + "'");
        }
    }
    if (parsed.options.noDevice && !parsed.options.deviceConfig.empty())
        return fail("--device none and --device-config exclude each other");
    return parsed;
}

int RunApp(const RunOptions& options) {
    using namespace engine;
    Debug::Console().SetEnabled(!options.logOff);
    Debug::Console().SetMinimum(options.minimumLog);

    Engine::Boot({options.virtualClock ? ClockKind::Virtual : ClockKind::Steady, RuntimePlatform::Android});
    Application::SetBatchMode(true);
    if (!options.dataDir.empty()) Application::SetPersistentDataPath(options.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(Application::PersistentDataPath(), ec);
    if (ec) {
        Debug::LogError("[virel] Cannot create the data folder path=" + Application::PersistentDataPath());
        return 1;
    }

    // The phone runs the device maker's BLE plug-in, here the simulated one with simulated devices.
    std::vector<sim::DeviceDescription> devices;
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
    Debug::Log("[virel] Simulated radio devices=" + std::to_string(radio->Devices().size()));

    try {
        storage::Prefs::Use(std::make_shared<storage::SqliteKeyValueStore>(
            (std::filesystem::path(Application::PersistentDataPath()) / "settings.sqlite").string()));
    } catch (const std::exception& e) {
        Debug::LogError(std::string("[virel] Cannot open the settings store: ") + e.what());
        return 1;
    }

    g_interrupted = false;
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);

    // The services that live for the whole run, before the first scene.
    notifications::InstallNotificationServicesForPreferences();
    session::VirelPreferencesService::EnsureInstance();
    services::VirelFeedbackService::Bootstrap();
    services::VirelDesktopAppUpdateMonitor::Bootstrap();

    RegisterScenes();
    Engine::Start(options.firstScene);
    Debug::Log("[virel] Running scene=" + options.firstScene + " clock=" +
               (options.virtualClock ? "virtual" : "steady"));

    const double start = Time::UnscaledNow();
    Engine::RunLoop([&] {
        if (g_interrupted) Application::Quit();
        return options.forSeconds && Time::UnscaledNow() - start >= *options.forSeconds - kTimeEpsilon;
    });
    Engine::QuitNow();
    Debug::Log("[virel] Stopped after " + std::to_string(Time::FrameCount()) + " frames");
    Engine::Shutdown();
    storage::Prefs::Save();
    storage::Prefs::Use(nullptr);
    return 0;
}

}  // namespace virel::app
