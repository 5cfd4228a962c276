#pragma once
// The `virel` host: parses the command line, boots the engine, runs the start-up hooks, loads the
// first scene and runs the frame loop until the run ends.
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/host/HostFacts.h"
#include "link/log/KytLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace virel::app {

struct RunOptions {
    std::optional<double> forSeconds;  // stop after this much app time
    bool virtualClock = false;
    std::string dataDir;                // empty: the platform default
    engine::LogType minimumLog = engine::LogType::Log;
    bool logOff = false;
    // Set by --log-level; the link keeps its own default (Warning) without it.
    std::optional<Kyt::API::KytLogLevel> pluginLogLevel;
    // Connect the first supported device found (or the saved one).
    bool pairFirst = false;
    std::string firstScene = "MainMobile";
    // The simulated radio: the default device, the devices of a description file, or none.
    std::string deviceConfig;
    bool noDevice = false;
    std::string deviceLog;  // appends what the devices receive and send, as JSON lines
    std::string capturePath;        // when set, the last frame is written there as PNG
    std::optional<std::pair<int, int>> screen;  // width, height in pixels
    // The Game Link server's loopback port; none runs no server. `virel run` has it on 8080 unless
    // told otherwise.
    std::optional<int> gameLinkPort;
    std::string relayConfig;  // the donation relay's config file or folder; empty: the usual places
    bool noRelay = false;
    engine::RuntimePlatform platform = engine::RuntimePlatform::Android;
    std::vector<HostFact> facts;  // scripted platform facts, set before the first scene
    std::string qaScript;         // QA commands as JSON lines; app time then passes only through them
    std::string qaOut;            // where the answers go; empty: standard output
    // An MCUboot image file to install on the paired device.
    std::string firmwareImage;
    // The firmware release service's API host; empty: not configured (every lookup fails at once).
    std::string firmwareReleaseApi;
    // The road of one firmware update from the release service, with its progress panel.
    bool firmwareUpdate = false;
    // The file picker's answers, in order ("cancelled" after them); where exports are copied.
    std::vector<std::string> pickFiles;
    std::string exportDir;
    // --mobile-setting NAME=VALUE, in order: the phone flow's tuning fields, set after the scene's
    // shipped settings and before the controller initialises.
    std::vector<std::pair<std::string, std::string>> mobileSettings;
    // --desktop-setting NAME=VALUE: settings of the desktop setup flow, checked when parsed.
    std::vector<std::pair<std::string, std::string>> desktopSettings;
};

struct ParsedCommand {
    enum class Kind { Run, Help, Error } kind = Kind::Help;
    RunOptions options;
    std::string error;
};

ParsedCommand ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();

// Runs the app; returns the process exit code: 1 when the run cannot start or fails.
int RunApp(const RunOptions& options);
// `virel` with these arguments: the help on out (0), a bad command line on err with the help (2),
// else RunApp.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace virel::app
