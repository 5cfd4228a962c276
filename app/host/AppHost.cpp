#include "app/host/AppHost.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/host/Scenes.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/ui/render/Renderer.h"
#include "platform/storage/KeyValueStore.h"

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
           "  --scene NAME               the first scene (default MainMobile)\n"
           "  --screen WIDTHxHEIGHT      screen size in pixels (default 1080x2340, a phone with a top inset)\n"
           "  --capture FILE.png         write the last frame to FILE.png\n";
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
        } else if (arg == "--scene") {
            auto v = value();
            if (!v || v->empty()) return fail("--scene needs a scene name");
            parsed.options.firstScene = *v;
        } else if (arg == "--capture") {
            auto v = value();
            if (!v || v->empty()) return fail("--capture needs a file");
            parsed.options.capturePath = *v;
        } else if (arg == "--screen") {
            auto v = value();
            int w = 0, h = 0;
            char x = 0, extra = 0;
            if (!v || std::sscanf(v->c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w <= 0 || h <= 0 ||
                w > 16384 || h > 16384)
                return fail("--screen needs WIDTHxHEIGHT in pixels");
            parsed.options.screen = std::make_pair(w, h);
        } else {
            return fail("unknown option '" + arg + "'");
        }
    }
    return parsed;
}

int RunApp(const RunOptions& options) {
    using namespace engine;
    Debug::Console().SetEnabled(!options.logOff);
    Debug::Console().SetMinimum(options.minimumLog);

    Engine::Boot({options.virtualClock ? ClockKind::Virtual : ClockKind::Steady, RuntimePlatform::Android});
    Application::SetBatchMode(true);
    if (options.screen) {
        // A given screen has no cut-outs: the safe area is all of it.
        Screen::SetSize(options.screen->first, options.screen->second);
        Screen::SetSafeArea({0, 0, static_cast<float>(options.screen->first), static_cast<float>(options.screen->second)});
    }
    if (!options.dataDir.empty()) Application::SetPersistentDataPath(options.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(Application::PersistentDataPath(), ec);
    if (ec) {
        Debug::LogError("[virel] Cannot create the data folder path=" + Application::PersistentDataPath());
        return 1;
    }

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

    RegisterScenes();
    Engine::Start(options.firstScene);
    Debug::Log("[virel] Running scene=" + options.firstScene + " clock=" +
               (options.virtualClock ? "virtual" : "steady"));

    const double start = Time::UnscaledNow();
    Engine::RunLoop([&] {
        if (g_interrupted) Application::Quit();
        return options.forSeconds && Time::UnscaledNow() - start >= *options.forSeconds - kTimeEpsilon;
    });
    int status = 0;
    if (!options.capturePath.empty()) {
        if (ui::Renderer::RenderScreen().WritePng(options.capturePath)) {
            Debug::Log("[virel] Captured the last frame path=" + options.capturePath);
        } else {
            Debug::LogError("[virel] Cannot write the frame capture path=" + options.capturePath);
            status = 1;
        }
    }
    Engine::QuitNow();
    Debug::Log("[virel] Stopped after " + std::to_string(Time::FrameCount()) + " frames");
    Engine::Shutdown();
    storage::Prefs::Save();
    storage::Prefs::Use(nullptr);
    return status;
}

}  // namespace virel::app
