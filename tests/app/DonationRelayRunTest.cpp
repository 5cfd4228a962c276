// `virel run` with the donation relay: against a python relay on a free port, a qualifying donation
// plays "Sweet" at 255 on the paired simulated device; a named config that does not exist becomes
// the template, which connects nowhere; a plain run creates no relay.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/host/AppHost.h"
#include "tests/platform/net/NetTestSupport.h"

namespace virel::app {
namespace {

namespace fs = std::filesystem;
using virel::testing::ChildProcess;

bool Contains(const std::vector<std::string>& lines, std::string_view fragment) {
    // A fragment may sit anywhere in a line, so callers leave out whatever the console prints
    // around it.
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
}

fs::path FreshDir(const std::string& name) {
    const auto dir = fs::path(::testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The app with only its console on the pipe; HOME points into dir so no real Documents folder is used.
std::vector<std::string> AppCommand(const fs::path& dir, const std::vector<std::string>& args) {
    // The order of the redirections matters: 2>&1 first sends stderr to the pipe, then >/dev/null
    // drops stdout alone. The shell takes VIREL_BINARY as $0 and the words from "run" on as "$@".
    // Through exec the app replaces the shell, so a signal sent to the child reaches the app
    // itself.
    std::vector<std::string> argv{"/usr/bin/env", "HOME=" + (dir / "home").string(), "XDG_DOCUMENTS_DIR=",
                                  "/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1 >/dev/null", VIREL_BINARY, "run",
                                  "--data-dir", (dir / "data").string(), "--no-game-link"};
    // Appended last, so these too become part of "$@" and reach the app as its own options.
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

TEST(DonationRelayRunTest, ADonationThroughTheRelayPlaysSweetOnThePairedDevice) {
    const auto dir = FreshDir("virel-donation-relay-run");
    ChildProcess relay(virel::testing::PythonCommand(VIREL_RELAY_PEER, {}));
    // The relay's first line is its port. It has to be read before the config can be written,
    // since the address in the config contains it.
    const auto port = relay.ReadLine(std::chrono::seconds(10));
    ASSERT_TRUE(port);
    const std::string address = "ws://127.0.0.1:" + *port + "/ws";
    const fs::path config = dir / "relay.json";
    std::ofstream(config) << R"({"relayWebSocketUrl":")" << address
                          << R"(","relayToken":"run-token","campaignIds":["F"]})";
    const fs::path deviceLog = dir / "device.jsonl";

    // No --virtual-clock here, because the relay is a real process working in real time. The 120
    // seconds are only an upper bound; the test stops the app itself with SIGTERM.
    ChildProcess app(AppCommand(dir, {"--for", "120", "--pair-first", "--device-log", deviceLog.string(),
                                      "--relay-config", config.string()}));
    ASSERT_TRUE(app.Started());
    std::vector<std::string> console;
    // Moves the lines that have arrived into console and stops once none comes within 2 ms. Lines
    // are kept, so later checks can also find text printed before the one waited for.
    auto drain = [&] {
        while (auto line = app.ReadLine(std::chrono::milliseconds(2))) console.push_back(*line);
    };
    auto waitFor = [&](std::string_view fragment) {
        return virel::testing::PollUntil([&] { return Contains(console, fragment); }, std::chrono::seconds(20), drain);
    };
    // The device has to be ready before the donation is sent, or there would be nothing to play
    // the odor on.
    ASSERT_TRUE(waitFor("[virel] Device session loaded.")) << ::testing::PrintToString(console);
    ASSERT_TRUE(waitFor("[TiltifyCookieDonationManager] Connected to Tiltify relay.")) << ::testing::PrintToString(console);
    EXPECT_TRUE(Contains(console, "[TiltifyCookieDonationManager] Loaded relay config from " + config.string() + "."));
    EXPECT_TRUE(Contains(console, "[TiltifyCookieDonationManager] Connecting to Tiltify relay " + address +
                                      " using SharedTokenAndCampaign."));

    // The subscription is announced before the donation, and both carry "F", the campaign listed
    // in the config.
    relay.WriteLine(R"(send {"type":"connected","subscriptions":[{"provider":"tiltify","factId":"F"}]})");
    relay.WriteLine(R"(send {"eventType":"donation.updated","campaignId":"F","donation":{"id":"run-1","amount":10,"currency":"USD","displayName":"Ann"}})");
    ASSERT_TRUE(waitFor("[TiltifyCookieDonationManager] Fired Cookie for Tiltify donation 'run-1' amount='10 USD' donor='Ann'."))
        << ::testing::PrintToString(console);
    EXPECT_TRUE(Contains(console, "[TiltifyCookieDonationManager] Connected to relay subscriptions: tiltify:F."));
    // The relay token from the config must not show up in the console.
    EXPECT_FALSE(Contains(console, "run-token"));
    std::string log;
    ASSERT_TRUE(virel::testing::PollUntil([&] {
        std::ifstream in(deviceLog);
        // The app is still running and adding to this log, so each poll opens the file again and
        // reads it whole.
        log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The frame in hex: type 14 (20) is the second byte, and the commands start at the fifth.
        // There 04 is the algorithm, ff the intensity 255, 53776565740a the name "Sweet" with its
        // closing 0a.
        return log.find("e314080004ff53776565740a") != std::string::npos;
    }, std::chrono::seconds(10))) << "no Sweet at 255 in the device log";
    app.Signal(SIGTERM);
    app.ReadAll(std::chrono::seconds(20));
}

TEST(DonationRelayRunTest, AMissingNamedConfigBecomesTheTemplateAndConnectsNowhere) {
    const auto dir = FreshDir("virel-donation-relay-template");
    // The parent folder does not exist either, so writing the template has to create it.
    const fs::path config = dir / "missing" / "relay.json";
    ChildProcess app(AppCommand(dir, {"--virtual-clock", "--for", "12", "--relay-config", config.string()}));
    const auto console = app.ReadAll(std::chrono::seconds(60));
    EXPECT_TRUE(Contains(console, "[TiltifyCookieDonationManager] No virel-relay-config.json found.")) << ::testing::PrintToString(console);
    EXPECT_TRUE(Contains(console, "[TiltifyCookieDonationManager] Wrote relay config template to " + config.string() + "."));
    EXPECT_TRUE(fs::exists(config)) << "the named file is the template";
    // A config named on the command line takes the place of the one in the data folder, so no
    // template may appear there as well.
    EXPECT_FALSE(fs::exists(dir / "data" / "virel-relay-config.json"));
    // The empty token is reported repeatedly within the 12 simulated seconds. A lower bound is
    // checked, so the exact number of attempts may change.
    EXPECT_GE(std::count_if(console.begin(), console.end(),
                            [](const std::string& l) { return l.find("Tiltify relay token is empty.") != std::string::npos; }),
              3);
}

TEST(DonationRelayRunTest, APlainRunHasNoRelay) {
    const auto dir = FreshDir("virel-donation-relay-none");
    ChildProcess app(AppCommand(dir, {"--virtual-clock", "--for", "2"}));
    const auto console = app.ReadAll(std::chrono::seconds(60));
    // Shows that the run got to its end; without this, an app that failed to start would also pass
    // the two checks for absence below.
    EXPECT_TRUE(Contains(console, "[virel] Stopped after")) << ::testing::PrintToString(console);
    EXPECT_FALSE(Contains(console, "TiltifyCookieDonationManager"));
    EXPECT_FALSE(fs::exists(dir / "data" / "virel-relay-config.json"));
}

TEST(DonationRelayRunTest, RelayOptionsAreParsed) {
    const auto parsed = ParseCommandLine({"run", "--relay-config", "relay.json", "--no-relay"});
    EXPECT_EQ(parsed.options.relayConfig, "relay.json");
    EXPECT_TRUE(parsed.options.noRelay);
    EXPECT_EQ(ParseCommandLine({"run", "--relay-config"}).kind, ParsedCommand::Kind::Error);
}

}  // namespace
}  // namespace virel::app
