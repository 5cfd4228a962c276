// Loopback clients against the Game Link server while the app runs at 60 frames per second on the
// steady clock, with the link, the simulated device (short bursts, so the readiness gate lets
// through more than 100 commands a case) and the analytics recorder writing its events file.
//
// GameLinkLegacyFlood/N: one client sends N legacy odor messages a frame. Measures, for each odor
// command that was dispatched, the time from the client's send to the odor frame reaching the
// device; for each refused message, the time from the send to the client receiving the reply; the
// messages handled per second; the share refused by the readiness gate; how many odor frames ever
// waited in the link's request queue; and the main thread's CPU per handled message above an idle
// frame's. That CPU is split into the simulated device's pumps (the main thread waiting for the
// device's threads, which a real radio does not cost), the scents played (the link's writes and
// the device's answers, their analytics: the same for a scent however it is asked for, measured by
// playing scents without messages before the flood) and what is left, handling the messages.
//
// GameLinkBystanderWhileFlooding: one client floods legacy messages as fast as its socket takes them
// while another, on a thread of its own, says hello 20 ms after each reply. Measures the
// bystander's reply times and how long the frames' work took.
//
// GameLinkFloodAgainstApp: the 200-a-frame flood against the real app (`virel run`, the simulated
// device paired with short bursts, its device log on) from a WebSocket client in this process.
// Measures the same socket-to-device times; the device log's times are on the app's clock, tied to
// this one by typed GATT writes, which the app writes to the device while it handles them.
//
// GameLinkScentDuringStartupReads: on the virtual clock with the whole session (status model, app
// manager and preferences, whose post-connect reads follow each pairing), a client asks for a scent
// k frames after the device paired, k over the reads' first second, once per fresh pairing.
// Measures, on the engine's clock, the time from the ask to its odor frame reaching the device; an
// ask that is refused or never arrives counts as too late.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <time.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "bench/support/Figures.h"
#include "bench/support/SimulatedPhone.h"
#include "link/connection/ConnectionManager.h"
#include "link/protocol/MessageQueueManager.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/Base64.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Time.h"
#include "platform/net/WebSocketClient.h"
#include "platform/net/WebSocketServer.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/preferences/reconnect/VirelSharedAutoReconnect.h"
#include "session/status/DeviceStatus.h"
#include "session/supervisor/VirelAppManager.h"
#include "sim/SimRadio.h"
#include "sim/android/SimulatedBlePlugin.h"
#include "tests/support/FreePort.h"
#include "triggers/gamelink/VirelWebSocketBridge.h"

namespace {

using namespace virel;
using bench::Milliseconds;
using bench::Percentile;
using virel::testing::FreePort;
using Clock = std::chrono::steady_clock;
constexpr auto kFrame = std::chrono::microseconds(16667);
constexpr double kFrameMs = 1000.0 / 60;
// Long enough for the readiness gate to let more than 100 commands through at 200 messages a frame.
constexpr auto kCaseLength = std::chrono::seconds(15);
const std::string kLegacyMessage = R"({"odor":"Sweet","intensity":0.5})";

// CPU time of the calling thread: what the main thread itself spent, whoever else the machine runs.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One paced frame: step, then sleep to the next 1/60 s.
void PacedStep(Clock::time_point& next) {
    engine::Engine::Step();
    next += kFrame;
    std::this_thread::sleep_until(next);
}

// The app with analytics on, the link connected to a simulated device with short bursts, and the
// bridge on a free port.
class App {
public:
    App() {
        engine::Debug::Console().SetEnabled(false);
        engine::Engine::Boot({engine::ClockKind::Steady, engine::RuntimePlatform::Android});
        // The analytics recorder writes its events file here.
        if (!mkdtemp(dataDir_)) return;
        engine::Application::SetPersistentDataPath(dataDir_);
        services::VirelAnalyticsService::Bootstrap();
        for (const char* permission : {"android.permission.BLUETOOTH_CONNECT", "android.permission.BLUETOOTH_SCAN",
                                       "android.permission.ACCESS_FINE_LOCATION"})
            android::AndroidSystem::SetPermissionGranted(permission, true);
        radio_ = sim::SimRadio::Create();
        plugin_ = sim::android::SimulatedBlePlugin::Install(radio_);
        auto description = sim::DefaultDeviceDescription();
        description.timing.burstDuration = 0.05;
        device = radio_->AddDevice(description);
        link = engine::GameObject::Create("ConnectionManager")->AddComponent<Kyt::ConnectionManager>();

        auto* object = engine::GameObject::Create("Game Link");
        object->SetActive(false);
        catalog = object->AddComponent<session::OdorCatalogDatabase>();
        bridge = object->AddComponent<triggers::VirelWebSocketBridge>();
        bridge->port = FreePort();
        bridge->verboseLogs = false;
        bridge->odorCatalogDatabase = catalog;
        object->SetActive(true);

        next = Clock::now();
        link->Init(Kyt::API::DeviceState::BLE_STATE, Kyt::API::BLEConnectionStyle::SCAN);
        while (link->GetDiscoveredDevices().empty()) PacedStep(next);
        link->ConnectToDevice(link->GetDiscoveredDevices().front()->nativeDeviceRef);
        while (!link->CanAcceptNextOdorCommand()) PacedStep(next);
        ready_ = true;
    }
    ~App() {
        engine::Engine::Shutdown();
        plugin_.reset();
        radio_.reset();
        // The cloud services would keep this case's data folder for the next one, whose every
        // frame would then try and fail to write the analytics batch there.
        engine::StaticReset::RunAll();
        std::error_code error;
        std::filesystem::remove_all(dataDir_, error);
    }
    bool Ready() const { return ready_; }
    void Step() { PacedStep(next); }
    // The main thread's CPU in the simulated device's pumps so far: the device's stand-in, not the app.
    double DevicePumpCpuMs() const { return radio_->Scheduler()->PumpCpuSeconds() * 1000; }
    // Steady time = engine real time + this, to place the device's records on the clients' clock.
    double EngineToSteady() const {
        return std::chrono::duration<double>(Clock::now().time_since_epoch()).count() - engine::Time::Realtime();
    }

    std::shared_ptr<sim::SimulatedDevice> device;
    Kyt::ConnectionManager* link = nullptr;
    session::OdorCatalogDatabase* catalog = nullptr;
    triggers::VirelWebSocketBridge* bridge = nullptr;
    Clock::time_point next;

private:
    char dataDir_[40] = "/tmp/virel-bench-game-link-XXXXXX";
    std::shared_ptr<sim::SimRadio> radio_;
    std::shared_ptr<sim::android::SimulatedBlePlugin> plugin_;
    bool ready_ = false;
};

void GameLinkLegacyFlood(benchmark::State& state) {
    const int messagesPerFrame = static_cast<int>(state.range(0));
    App app;
    if (!app.Ready()) return state.SkipWithError("no temporary folder");
    net::WebSocketClient client;
    client.Connect(app.bridge->WebSocketUrl());
    while (client.State() != net::WebSocketState::Open) app.Step();

    // The app's main-thread CPU of a frame, without the simulated device's pumps; wallMs gets its time.
    const auto appFrameCpuMs = [&](const std::function<void()>& frame, double* wallMs = nullptr) {
        const auto began = Clock::now();
        const double cpuBegan = ThreadCpuMs() - app.DevicePumpCpuMs();
        frame();
        const double cpuMs = ThreadCpuMs() - app.DevicePumpCpuMs() - cpuBegan;
        if (wallMs) *wallMs = Milliseconds(Clock::now() - began);
        app.next = std::max(app.next + kFrame, Clock::now());
        std::this_thread::sleep_until(app.next);
        return cpuMs;
    };
    // Playing a scent costs the app the same whoever asks for it (the link's queue and writes, the
    // device's notifications and their analytics). Scents played straight, as often as the device
    // takes them, give that share of the flood, which is the scents' and not the messages'.
    session::OdorAssetPtr asset;
    app.catalog->TryGetOdorAsset("Sweet", asset);
    double scentFramesCpuMs = 0;
    size_t scentsPlayed = 0;
    constexpr int kScentFrames = 480;
    for (int i = 0; i < kScentFrames; ++i)
        scentFramesCpuMs += appFrameCpuMs([&] {
            if (asset && app.link->CanAcceptNextOdorCommand() && app.link->PlayOdor(asset.get(), 128)) ++scentsPlayed;
            engine::Engine::Step();
        });
    while (!app.link->CanAcceptNextOdorCommand()) app.Step();
    for (int i = 0; i < 30; ++i) app.Step();
    app.device->ClearRecords();

    // The frames' own work without messages, to take off the flood's frames.
    double idleFrameMs = 0, idleFrameCpuMs = 0;
    constexpr int kIdleFrames = 120;
    for (int i = 0; i < kIdleFrames; ++i) {
        double wallMs = 0;
        idleFrameCpuMs += appFrameCpuMs([] { engine::Engine::Step(); }, &wallMs) / kIdleFrames;
        idleFrameMs += wallMs / kIdleFrames;
    }
    const double scentCpuMs = scentsPlayed ? std::max(0.0, scentFramesCpuMs - idleFrameCpuMs * kScentFrames) /
                                                 static_cast<double>(scentsPlayed)
                                           : 0;
    const double offset = app.EngineToSteady();
    std::vector<Clock::time_point> sendTimes;
    std::vector<size_t> dispatchedMessages;
    size_t replies = 0, framesSeen = 0, maxOdorFramesQueued = 0, maxQueueDepth = 0;
    std::vector<double> latenciesMs, refusedReplyMs, frameMs;
    double measuredSeconds = 0, frameCpuMs = 0;
    const double devicePumpCpuBeganMs = app.DevicePumpCpuMs();

    for (auto _ : state) {
        const auto began = Clock::now();
        while (Clock::now() < began + kCaseLength) {
            for (int i = 0; i < messagesPerFrame; ++i) {
                sendTimes.push_back(Clock::now());
                client.SendText(kLegacyMessage);
            }
            const auto stepBegan = Clock::now();
            const double cpuBegan = ThreadCpuMs();
            engine::Engine::Step();
            frameCpuMs += ThreadCpuMs() - cpuBegan;
            frameMs.push_back(Milliseconds(Clock::now() - stepBegan));
            app.next = std::max(app.next + kFrame, Clock::now());
            std::this_thread::sleep_until(app.next);
            for (const auto& event : client.TakeEvents()) {
                if (event.kind != net::WebSocketClientEventKind::Binary) continue;
                // Replies come in the order of the messages.
                if (event.data.find("\"ok\":true") != std::string::npos)
                    dispatchedMessages.push_back(replies);
                else
                    refusedReplyMs.push_back(Milliseconds(event.receivedAt - sendTimes[replies]));
                ++replies;
            }
            if (const auto& queue = Kyt::MessageQueueManager::messageQueue()) {
                maxQueueDepth = std::max(maxQueueDepth, queue->size());
                maxOdorFramesQueued = std::max(
                    maxOdorFramesQueued, static_cast<size_t>(std::count_if(queue->begin(), queue->end(), [](const auto& e) {
                        return e.frame.size() > 1 && e.frame[1] == 20;
                    })));
            }
            size_t odorFrame = 0;
            for (const auto& record : app.device->Records()) {
                if (record.direction != sim::Direction::Received || record.bytes.size() < 2 || record.bytes[1] != 20)
                    continue;
                if (odorFrame++ < framesSeen) continue;
                if (framesSeen < dispatchedMessages.size()) {
                    const double sent =
                        std::chrono::duration<double>(sendTimes[dispatchedMessages[framesSeen]].time_since_epoch()).count();
                    latenciesMs.push_back((record.time + offset - sent) * 1000);
                }
                ++framesSeen;
            }
        }
        measuredSeconds += std::chrono::duration<double>(Clock::now() - began).count();
    }

    const double p50 = Percentile(latenciesMs, 0.5), p99 = Percentile(latenciesMs, 0.99);
    const double refusedP99 = Percentile(refusedReplyMs, 0.99);
    const double perSecond = static_cast<double>(replies) / measuredSeconds;
    const double refusedShare = replies ? static_cast<double>(refusedReplyMs.size()) / static_cast<double>(replies) : 0;
    state.counters["p50_ms"] = p50;
    state.counters["p99_ms"] = p99;
    state.counters["refused_reply_p99_ms"] = refusedP99;
    state.counters["dispatched"] = static_cast<double>(latenciesMs.size());
    state.counters["handled_per_s"] = perSecond;
    state.counters["refused_share"] = refusedShare;
    state.counters["max_queue_depth"] = static_cast<double>(maxQueueDepth);
    state.counters["max_odor_frames_waiting"] = static_cast<double>(maxOdorFramesQueued);
    double frameMsTotal = 0;
    for (const double ms : frameMs) frameMsTotal += ms;
    const auto perMessageUs = [&](double ms) {
        return replies ? std::max(0.0, ms) * 1000 / static_cast<double>(replies) : 0;
    };
    const double usPerMessage = perMessageUs(frameMsTotal - idleFrameMs * static_cast<double>(frameMs.size()));
    state.counters["main_thread_us_per_message"] = usPerMessage;
    // The simulated device's pumps wait on the main thread for its lanes, which a real radio's
    // threads do not, and the scents cost what they cost however they are asked for: both are shown
    // apart, and the target is what is left, handling the messages.
    const double devicePumpCpuMs = app.DevicePumpCpuMs() - devicePumpCpuBeganMs;
    const double messageCpuMs = frameCpuMs - idleFrameCpuMs * static_cast<double>(frameMs.size());
    const double scentsCpuMs = scentCpuMs * static_cast<double>(dispatchedMessages.size());
    const double cpuUsPerMessage = perMessageUs(messageCpuMs);
    const double devicePumpUsPerMessage = perMessageUs(devicePumpCpuMs);
    const double appCpuUsPerMessage = perMessageUs(messageCpuMs - devicePumpCpuMs);
    const double scentsUsPerMessage = perMessageUs(scentsCpuMs);
    const double handlingUsPerMessage = perMessageUs(messageCpuMs - devicePumpCpuMs - scentsCpuMs);
    state.counters["main_thread_cpu_us_per_message"] = cpuUsPerMessage;
    state.counters["device_pump_cpu_us_per_message"] = devicePumpUsPerMessage;
    state.counters["app_cpu_us_per_message"] = appCpuUsPerMessage;
    state.counters["scent_cpu_us"] = scentCpuMs * 1000;
    state.counters["handling_cpu_us_per_message"] = handlingUsPerMessage;
    std::printf(
        "game_link flood %d msgs/frame, analytics on: sent %zu, handled %zu (%.0f/s), dispatched %zu (reached the "
        "device %zu), refused %.4f, socket-to-device p50 %.2f ms p99 %.2f ms (target p99 < %.1f ms), refused reply "
        "p99 %.2f ms, max queue depth %zu, max odor frames waiting %zu, frame work p50 %.2f ms p99 %.2f ms (target "
        "p99 <= %.1f ms), main thread per handled message %.2f us wall, %.2f us CPU (idle frame %.3f ms wall, %.3f ms "
        "CPU taken off), of which the simulated device's pumps %.2f us and the app %.2f us: the scents it played "
        "%.2f us (%.1f us a scent, played without messages) and handling the messages %.2f us (target < 5)\n",
        messagesPerFrame, sendTimes.size(), replies, perSecond, dispatchedMessages.size(), latenciesMs.size(),
        refusedShare, p50, p99, kFrameMs + 20, refusedP99, maxQueueDepth, maxOdorFramesQueued,
        Percentile(frameMs, 0.5), Percentile(frameMs, 0.99), kFrameMs, usPerMessage, cpuUsPerMessage,
        idleFrameMs, idleFrameCpuMs, devicePumpUsPerMessage, appCpuUsPerMessage, scentsUsPerMessage,
        scentCpuMs * 1000, handlingUsPerMessage);
    client.Close(1000, "done");
}
BENCHMARK(GameLinkLegacyFlood)->Arg(10)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A client on a plain socket that writes legacy messages as fast as the socket takes them and
// reads the replies away, on threads of its own.
class RawFlooder {
public:
    explicit RawFlooder(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
        const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                    "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
        if (!SendAll(request)) return;
        std::string response;
        char byte = 0;
        while (response.find("\r\n\r\n") == std::string::npos && recv(fd_, &byte, 1, 0) == 1) response += byte;
        if (response.rfind("HTTP/1.1 101", 0) != 0) return;
        // 64 masked text frames (mask 0: the payload is sent as is) per write.
        std::string frame{static_cast<char>(0x81), static_cast<char>(0x80 | kLegacyMessage.size()), 0, 0, 0, 0};
        frame += kLegacyMessage;
        std::string batch;
        for (int i = 0; i < 64; ++i) batch += frame;
        writer_ = std::thread([this, batch] {
            while (!stop_ && SendAll(batch)) sent_ += 64;
        });
        reader_ = std::thread([this] {
            char buffer[65536];
            while (recv(fd_, buffer, sizeof buffer, 0) > 0) {
            }
        });
        open_ = true;
    }
    ~RawFlooder() {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        if (writer_.joinable()) writer_.join();
        if (reader_.joinable()) reader_.join();
        close(fd_);
    }
    bool Open() const { return open_; }
    size_t Sent() const { return sent_; }

private:
    bool SendAll(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }

    int fd_;
    bool open_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> sent_{0};
    std::thread writer_, reader_;
};

void GameLinkBystanderWhileFlooding(benchmark::State& state) {
    App app;
    if (!app.Ready()) return state.SkipWithError("no temporary folder");
    RawFlooder flooder(app.bridge->Port());
    if (!flooder.Open()) return state.SkipWithError("the flooder was not let in");
    net::WebSocketClient bystander;
    bystander.Connect(app.bridge->WebSocketUrl());
    while (bystander.State() != net::WebSocketState::Open) app.Step();

    std::vector<double> replyMs, frameMs;
    std::atomic<bool> stop{false};
    // Its hellos arrive at any moment of a frame, as a game's would.
    std::thread greeter([&] {
        for (int id = 1; !stop; ++id) {
            const auto sent = Clock::now();
            bystander.SendText(R"({"type":"hello","id":)" + std::to_string(id) + "}");
            bool answered = false;
            while (!answered && !stop) {
                for (const auto& event : bystander.TakeEvents()) {
                    if (event.kind != net::WebSocketClientEventKind::Binary) continue;
                    replyMs.push_back(Milliseconds(event.receivedAt - sent));
                    answered = true;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    double measuredSeconds = 0;
    const size_t floodAtStart = flooder.Sent();
    for (auto _ : state) {
        const auto began = Clock::now();
        while (Clock::now() < began + kCaseLength) {
            const auto stepBegan = Clock::now();
            engine::Engine::Step();
            frameMs.push_back(Milliseconds(Clock::now() - stepBegan));
            // A frame that ran long starts the next at once.
            app.next = std::max(app.next + kFrame, Clock::now());
            std::this_thread::sleep_until(app.next);
        }
        measuredSeconds += std::chrono::duration<double>(Clock::now() - began).count();
    }
    stop = true;
    greeter.join();
    const double p50 = Percentile(replyMs, 0.5), p99 = Percentile(replyMs, 0.99);
    const double floodPerSecond = static_cast<double>(flooder.Sent() - floodAtStart) / measuredSeconds;
    state.counters["bystander_p50_ms"] = p50;
    state.counters["bystander_p99_ms"] = p99;
    state.counters["flood_sent_per_s"] = floodPerSecond;
    std::printf(
        "game_link bystander while another client floods (%.0f msgs/s taken), analytics on: %zu hellos, reply "
        "p50 %.2f ms p99 %.2f ms (target p99 <= %.1f ms), frame work p50 %.2f ms p99 %.2f ms (target p99 <= %.1f "
        "ms)\n",
        floodPerSecond, replyMs.size(), p50, p99, 2 * kFrameMs, Percentile(frameMs, 0.5), Percentile(frameMs, 0.99),
        kFrameMs);
    bystander.Close(1000, "done");
}
BENCHMARK(GameLinkBystanderWhileFlooding)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef VIREL_APP_BINARY
// `virel run` in a folder of its own, stopped as a user would (SIGTERM) when done.
class AppProcess {
public:
    AppProcess() {
        if (!mkdtemp(folder_)) return;
        const std::filesystem::path folder(folder_);
        std::ofstream(folder / "device.json") << R"({"timing":{"burstDuration":0.05}})";
        port = FreePort();
        deviceLog = folder / "device-log.jsonl";
        const std::string portText = std::to_string(port), data = (folder / "data").string(),
                          config = (folder / "device.json").string(), log = deviceLog.string(),
                          out = (folder / "app.log").string();
        std::vector<const char*> argv{VIREL_APP_BINARY, "run",           "--pair-first",   "--data-dir",
                                      data.c_str(),     "--game-link-port", portText.c_str(), "--device-config",
                                      config.c_str(),   "--device-log",  log.c_str(),      "--log-level",
                                      "warning",        nullptr};
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
        if (posix_spawn(&pid_, VIREL_APP_BINARY, &files, nullptr, const_cast<char* const*>(argv.data()), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~AppProcess() {
        Stop();
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
    bool Started() const { return pid_ > 0; }
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    int port = 0;
    std::filesystem::path deviceLog;

private:
    char folder_[40] = "/tmp/virel-bench-game-link-app-XXXXXX";
    pid_t pid_ = -1;
};

struct DeviceWrite {
    double appTime;
    Kyt::Bytes bytes;
};

// What the device was written on its frame characteristic, in order.
std::vector<DeviceWrite> DeviceFrameWrites(const std::filesystem::path& log) {
    std::vector<DeviceWrite> out;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        const auto record = nlohmann::json::parse(line, nullptr, false);
        if (!record.is_object() || record.value("direction", "") != "received" ||
            record.value("characteristic", "") != "6e400002-b5a3-f393-e0a9-e50e24dcca9e")
            continue;
        const std::string hex = record.value("bytes", "");
        Kyt::Bytes bytes;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        out.push_back({record.value("time", 0.0), std::move(bytes)});
    }
    return out;
}

double SteadySeconds(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

// The first binary reply that contains the text, or none by the deadline.
std::optional<net::WebSocketClientEvent> AwaitReply(net::WebSocketClient& client, std::string_view text, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
        for (auto& event : client.TakeEvents())
            if (event.kind == net::WebSocketClientEventKind::Binary && event.data.find(text) != std::string::npos)
                return event;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return std::nullopt;
}

void GameLinkFloodAgainstApp(benchmark::State& state) {
    constexpr int kMessagesPerFrame = 200;
    constexpr int kProbes = 40;
    AppProcess app;
    if (!app.Started()) return state.SkipWithError("the app did not start");
    // A fresh client for each try until the app's server listens.
    std::unique_ptr<net::WebSocketClient> connection;
    const auto connectBy = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < connectBy) {
        connection = std::make_unique<net::WebSocketClient>();
        connection->Connect("ws://127.0.0.1:" + std::to_string(app.port) + "/");
        const auto tryUntil = Clock::now() + std::chrono::seconds(1);
        while (connection->State() == net::WebSocketState::Connecting && Clock::now() < tryUntil)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (connection->State() == net::WebSocketState::Open) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!connection || connection->State() != net::WebSocketState::Open)
        return state.SkipWithError("the app's Game Link did not open");
    net::WebSocketClient& client = *connection;
    bool ready = false;
    for (int id = 1; !ready && id < 300; ++id) {
        client.SendText(R"({"type":"device.status","id":)" + std::to_string(id) + "}");
        ready = AwaitReply(client, "\"deviceReady\":true", 0.1).has_value();
    }
    if (!ready) return state.SkipWithError("the app's device never became ready");
    std::this_thread::sleep_for(std::chrono::seconds(3));  // past the start-up reads

    // Bytes no device frame has (byte 2 is not the payload length), so the device answers nothing.
    const auto probeBytes = [](int i) { return Kyt::Bytes{0xEE, 0xB0, 0xFF, static_cast<uint8_t>(i)}; };
    std::vector<double> probeSent(kProbes);
    double quickestProbeMs = std::numeric_limits<double>::infinity();
    for (int i = 0; i < kProbes; ++i) {
        client.TakeEvents();
        const auto sent = Clock::now();
        client.SendText(R"({"type":"gatt.write","id":)" + std::to_string(1000 + i) +
                        R"(,"characteristic":"6e400002-b5a3-f393-e0a9-e50e24dcca9e","bytes":")" +
                        engine::base64::Encode(probeBytes(i)) + "\"}");
        const auto reply = AwaitReply(client, "\"ok\":true", 2);
        if (!reply) return state.SkipWithError("a typed GATT write was not answered");
        probeSent[i] = SteadySeconds(sent);
        quickestProbeMs = std::min(quickestProbeMs, Milliseconds(reply->receivedAt - sent));
        // Probes at every phase of the app's frame.
        std::this_thread::sleep_for(std::chrono::microseconds(23000 + 997 * i % 9000));
    }

    std::vector<Clock::time_point> sendTimes;
    std::vector<size_t> dispatched;
    size_t replies = 0;
    for (auto _ : state) {
        auto next = Clock::now();
        const auto began = next;
        while (Clock::now() < began + kCaseLength) {
            for (int i = 0; i < kMessagesPerFrame; ++i) {
                sendTimes.push_back(Clock::now());
                client.SendText(kLegacyMessage);
            }
            for (const auto& event : client.TakeEvents()) {
                if (event.kind != net::WebSocketClientEventKind::Binary) continue;
                if (event.data.find("\"ok\":true") != std::string::npos) dispatched.push_back(replies);
                ++replies;
            }
            next += kFrame;
            std::this_thread::sleep_until(next);
        }
    }
    const auto drainBy = Clock::now() + std::chrono::seconds(5);
    while (replies < sendTimes.size() && Clock::now() < drainBy) {
        for (const auto& event : client.TakeEvents()) {
            if (event.kind != net::WebSocketClientEventKind::Binary) continue;
            if (event.data.find("\"ok\":true") != std::string::npos) dispatched.push_back(replies);
            ++replies;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    client.Close(1000, "done");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    app.Stop();

    // Each probe reached the device after it was sent: the latest such bound pins the clocks.
    const auto writes = DeviceFrameWrites(app.deviceLog);
    double offset = -std::numeric_limits<double>::infinity();
    int probesSeen = 0;
    std::vector<double> odorTimes;
    for (const auto& write : writes) {
        if (write.bytes.size() == 4 && write.bytes[0] == 0xEE && write.bytes[1] == 0xB0 && write.bytes[3] < kProbes) {
            offset = std::max(offset, probeSent[write.bytes[3]] - write.appTime);
            ++probesSeen;
        } else if (write.bytes.size() > 1 && write.bytes[1] == 20) {
            odorTimes.push_back(write.appTime);
        }
    }
    if (probesSeen < kProbes) return state.SkipWithError("the device log lacks typed GATT writes");
    std::vector<double> latenciesMs;
    for (size_t i = 0; i < odorTimes.size() && i < dispatched.size(); ++i)
        latenciesMs.push_back((odorTimes[i] + offset - SteadySeconds(sendTimes[dispatched[i]])) * 1000);
    const double p50 = Percentile(latenciesMs, 0.5), p99 = Percentile(latenciesMs, 0.99);
    state.counters["p50_ms"] = p50;
    state.counters["p99_ms"] = p99;
    state.counters["dispatched"] = static_cast<double>(dispatched.size());
    std::printf(
        "game_link flood %d msgs/frame against the app (%s): sent %zu, replies %zu, dispatched %zu (reached the "
        "device %zu), socket-to-device p50 %.2f ms p99 %.2f ms (target p99 < 50 ms); clocks tied by %d typed "
        "writes (times low by at most the quickest write's send-to-device time; its round trip %.2f ms)\n",
        kMessagesPerFrame, VIREL_APP_BINARY, sendTimes.size(), replies, dispatched.size(), odorTimes.size(), p50, p99,
        probesSeen, quickestProbeMs);
}
BENCHMARK(GameLinkFloodAgainstApp)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// Frames on the virtual clock until the condition holds, giving the socket threads real time
// between them; false after realSeconds.
bool StepUntil(const std::function<bool()>& condition, double realSeconds, double frame) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(realSeconds);
    while (!condition()) {
        if (Clock::now() >= deadline) return false;
        engine::Engine::Step(frame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool IsOdorFrame(const sim::GattRecord& record) {
    return record.direction == sim::Direction::Received && record.bytes.size() > 1 && record.bytes[1] == 20;
}

void GameLinkScentDuringStartupReads(benchmark::State& state) {
    constexpr double kVirtualFrame = 1.0 / 60;
    constexpr int kPairings = 120;
    constexpr int kAskFramesSpread = 60;  // the first second after pairing
    constexpr double kTargetMs = 250;
    auto phone = bench::BootSimulatedPhone(1080, 2340, "virel-game-link-startup-bench");
    const auto device = phone.radio->Devices().front();
    auto* link = engine::GameObject::Create("ConnectionManager")->AddComponent<Kyt::ConnectionManager>();
    engine::GameObject::Create("Device Status")->AddComponent<session::DeviceStatus>();
    engine::GameObject::Create("App Manager")->AddComponent<session::VirelAppManager>();
    session::VirelSharedAutoReconnect::Install();
    session::VirelPreferencesService::EnsureInstance();
    auto* object = engine::GameObject::Create("Game Link");
    object->SetActive(false);
    auto* catalog = object->AddComponent<session::OdorCatalogDatabase>();
    auto* bridge = object->AddComponent<triggers::VirelWebSocketBridge>();
    bridge->port = FreePort();
    bridge->verboseLogs = false;
    bridge->odorCatalogDatabase = catalog;
    object->SetActive(true);
    engine::Engine::Step(kVirtualFrame);

    net::WebSocketClient client;
    client.Connect(bridge->WebSocketUrl());
    if (!StepUntil([&] { return client.State() == net::WebSocketState::Open && bridge->ConnectedGameClientCount() == 1; },
                   10, kVirtualFrame))
        return state.SkipWithError("the client was not let in");
    constexpr int clientId = 1;  // the bridge numbers its clients from 1
    link->Init(Kyt::API::DeviceState::BLE_STATE, Kyt::API::BLEConnectionStyle::SCAN);
    if (!engine::Engine::RunUntil([&] { return !link->GetDiscoveredDevices().empty(); }, 5, kVirtualFrame))
        return state.SkipWithError("no device found");
    const auto deviceRef = link->GetDiscoveredDevices().front()->nativeDeviceRef;

    std::vector<double> latenciesMs;
    int refused = 0, lost = 0;
    for (auto _ : state) {
        for (int pairing = 0; pairing < kPairings; ++pairing) {
            link->ConnectToDevice(deviceRef);
            if (!engine::Engine::RunUntil([&] { return link->isConnected; }, 10, kVirtualFrame))
                return state.SkipWithError("the device did not pair");
            engine::Engine::RunFrames(pairing % kAskFramesSpread, kVirtualFrame);
            device->ClearRecords();
            client.TakeEvents();
            client.SendText(kLegacyMessage);
            // The ask is in the bridge's queue before the frame that handles it.
            const auto waitUntil = Clock::now() + std::chrono::seconds(10);
            while (bridge->ClientBacklog(clientId).queued == 0 && Clock::now() < waitUntil)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            const double asked = engine::Time::Realtime();
            engine::Engine::RunUntil(
                [&] {
                    const auto records = device->Records();
                    return std::any_of(records.begin(), records.end(), IsOdorFrame);
                },
                2, kVirtualFrame);
            const auto records = device->Records();
            const auto odor = std::find_if(records.begin(), records.end(), IsOdorFrame);
            bool answered = false, dispatched = false;
            const auto replyDeadline = Clock::now() + std::chrono::seconds(5);
            while (!answered && Clock::now() < replyDeadline) {
                for (const auto& event : client.TakeEvents()) {
                    if (event.kind != net::WebSocketClientEventKind::Binary) continue;
                    answered = true;
                    dispatched = event.data.find("\"ok\":true") != std::string::npos;
                }
                if (!answered) std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            if (answered && !dispatched) {
                ++refused;
                latenciesMs.push_back(std::numeric_limits<double>::infinity());
            } else if (odor == records.end()) {
                ++lost;
                latenciesMs.push_back(std::numeric_limits<double>::infinity());
            } else {
                latenciesMs.push_back((odor->time - asked) * 1000);
            }
            link->Disconnect();
            engine::Engine::RunUntil([&] { return !link->isConnected; }, 5, kVirtualFrame);
            engine::Engine::RunFor(0.5, kVirtualFrame);
        }
    }
    const double p50 = Percentile(latenciesMs, 0.5), p99 = Percentile(latenciesMs, 0.99);
    const auto late = std::count_if(latenciesMs.begin(), latenciesMs.end(), [&](double ms) { return ms >= kTargetMs; });
    std::vector<double> arrivedMs;
    std::copy_if(latenciesMs.begin(), latenciesMs.end(), std::back_inserter(arrivedMs), [](double ms) { return std::isfinite(ms); });
    state.counters["p50_ms"] = p50;
    state.counters["p99_ms"] = p99;
    state.counters["refused"] = refused;
    state.counters["lost"] = lost;
    std::printf(
        "game_link scent asked 0-%d frames after pairing, during the start-up reads (%zu pairings): ask to device "
        "p50 %.1f ms p99 %.1f ms (target p99 < %.0f ms; inf when more than 1%% never arrived), %td at or over the "
        "target, refused %d, never arrived %d; of the %zu that arrived p99 %.1f ms max %.1f ms\n",
        kAskFramesSpread - 1, latenciesMs.size(), p50, p99, kTargetMs, late, refused, lost, arrivedMs.size(),
        Percentile(arrivedMs, 0.99), Percentile(arrivedMs, 1));
    client.Close(1000, "done");
    bench::ShutDownSimulatedPhone(phone);
}
BENCHMARK(GameLinkScentDuringStartupReads)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
