/*
 * Turns what the bridge sends to a peer and what it reports to analytics into plain strings that
 * tests compare whole. SetUp prepares the data path, the catalogue and the port; a test then calls
 * CreateBridge and runs a client with Peer, which steps the engine on the test's own thread until
 * the child has exited. Replies and Message take apart the lines Peer returns, while
 * ReadBridgeEvents reads the sessions back from the analytics file. CreateBridge has to come after
 * SetUp, since it copies the port chosen there.
 */
#pragma once
// Fixture of the Game Link server tests: the phone with the simulated device and the link (from the
// connection tests), an odor catalogue, a recording analytics sink, and the bridge on a free
// loopback port. Peers are python3-websockets clients run as child processes; the engine steps its
// virtual clock while their socket events are awaited with bounded real-time waits.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Text.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "tests/link/connection/ConnectionTestSupport.h"
#include "tests/platform/net/NetTestSupport.h"
#include "tests/support/TempFolder.h"
#include "platform/cloud/Analytics.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "triggers/gamelink/GameLinkMessages.h"
#include "triggers/gamelink/VirelWebSocketBridge.h"

namespace virel::triggers::testing {

using virel::testing::FreePort;

// The mod-bridge events the analytics recorder sent, one line each: "started|path|role|version",
// "command|key|bucket|dispatched|reason", "ended|path|role|version|received|dispatched|failed|reason".
struct BridgeEvents {
    // Lines carry no session id, so they can be compared with fixed text; the ids are kept apart,
    // those of started sessions in sessionIds and those of ended ones in endedIds, in file order.
    std::vector<std::string> lines;
    std::vector<std::string> sessionIds;
    std::vector<std::string> endedIds;
};

// Reads the whole file again at each call, so the result covers everything in it and not just what
// is new since the last call. A file that cannot be opened gives empty lists, because getline
// fails at once.
inline BridgeEvents ReadBridgeEvents() {
    BridgeEvents events;
    cloud::Analytics::WriteBatch();  // those the recorder has not written yet too
    std::ifstream in(cloud::Analytics::EventsFilePath());
    for (std::string text; std::getline(in, text);) {
        const auto line = nlohmann::json::parse(text);
        const auto& p = line["parameters"];
        const std::string name = line["eventname"];
        if (name.rfind("vad_mod_", 0) != 0) continue;
        // Absent keys must be caught first, since operator[] on a const json object has no defined
        // result for them. Strings come out without quotes, other values as JSON text: true
        // becomes "true" and 3 becomes "3".
        auto str = [&](const char* key) {
            if (!p.contains(key)) return std::string("<missing>");
            return p[key].is_string() ? p[key].get<std::string>() : p[key].dump();
        };
        const std::string identity = str("client_path") + "|" + str("client_role") + "|" + str("bridge_protocol_version");
        if (name == "vad_mod_bridge_session_started") {
            events.lines.push_back("started|" + identity);
            events.sessionIds.push_back(str("mod_session_id"));
        } else if (name == "vad_mod_scent_command") {
            events.lines.push_back("command|" + str("odor_key") + "|" + str("intensity_bucket") + "|" + str("dispatched") +
                                   "|" + str("reason"));
        } else if (name == "vad_mod_bridge_session_ended") {
            events.lines.push_back("ended|" + identity + "|" + str("commands_received") + "|" +
                                   str("commands_dispatched") + "|" + str("commands_failed") + "|" + str("reason"));
            events.endedIds.push_back(str("mod_session_id"));
        }
    }
    return events;
}

// Holds a loopback port while it lives.
class PortBlocker {
public:
    explicit PortBlocker(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        bound_ = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd_, 1) == 0;
    }
    ~PortBlocker() { Release(); }
    bool Bound() const { return bound_; }
    // May be called before the destructor runs: fd_ is -1 afterwards, so the second call does not
    // close a descriptor number that the process may have given to something else by then.
    void Release() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    bool bound_ = false;
};

class GameLinkTest : public Kyt::testing::ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        dataDir = dataFolder_.path();
        ASSERT_FALSE(dataDir.empty());
        // Set before the analytics service starts, so that what it looks up under the persistent
        // data path lies in this test's folder.
        engine::Application::SetPersistentDataPath(dataDir.string());
        services::VirelAnalyticsService::Bootstrap();
        Step();
        CreateCatalog();
        port = FreePort();
    }
    void TearDown() override {
        bridge = nullptr;
        ConnectionTest::TearDown();
    }

    void CreateCatalog() {
        auto* object = engine::GameObject::Create("Odor Catalog");
        // Inactive until the lists are assigned, so that nothing run by activation sees an empty
        // catalogue.
        object->SetActive(false);
        catalog = object->AddComponent<session::OdorCatalogDatabase>();
        auto data = std::make_shared<session::OdorCatalogData>();
        // Key and odor name agree for Sweet but differ for Citrus, and the asset name ("Citrus
        // Asset") is a third spelling, so a test can tell which of them was used.
        for (auto [key, odorName] : {std::pair{"Sweet", "Sweet"}, std::pair{"Citrus", "citrus_odor"}}) {
            auto entry = std::make_shared<session::OdorCatalogDatabase::OdorCatalogEntry>();
            entry->odorKey = key;
            auto asset = std::make_shared<Kyt::OdorAsset>(std::string(key) + " Asset");
            asset->odorName = odorName;
            entry->odorAsset = asset;
            data->entries.push_back(entry);
        }
        catalog->desktopCatalog = data;
        catalog->mobileCatalog = data;
        object->SetActive(true);
    }

    VirelWebSocketBridge* CreateBridge(const std::function<void(VirelWebSocketBridge&)>& configure = {}) {
        auto* object = engine::GameObject::Create("Game Link");
        object->SetActive(false);
        bridge = object->AddComponent<VirelWebSocketBridge>();
        bridge->port = port;
        bridge->StatusChanged.Add([this] { ++statusChanges; });
        // Runs last before activation, so it can replace the port or other settings, and status
        // changes raised during activation are already counted.
        if (configure) configure(*bridge);
        object->SetActive(true);
        return bridge;
    }

    std::string Url(const std::string& path = "/") const { return "ws://127.0.0.1:" + std::to_string(port) + path; }

    // Runs the peer to its end while the engine steps; onLine sees each line as it comes.
    std::vector<std::string> Peer(const std::vector<std::string>& steps, const std::string& path = "/",
                                  const std::function<void(const std::string&)>& onLine = {}) {
        std::vector<std::string> args{Url(path)};
        args.insert(args.end(), steps.begin(), steps.end());
        virel::testing::ChildProcess child(virel::testing::PythonCommand(VIREL_GAME_LINK_PEER, args));
        EXPECT_TRUE(child.Started());
        std::vector<std::string> lines;
        bool ended = false;
        const bool done = virel::testing::PollUntil(
            [&] { return ended; }, std::chrono::seconds(20), [&] {
                engine::Engine::Step(kFrame);
                // Taken before reading: if the child had exited by now, its output is complete and
                // the loop below drains it before ended is set. Checked after reading, lines
                // printed between the last read and the exit would be lost.
                const bool exited = child.Exited();
                // ReadLine truncates its wait to whole milliseconds: 2 polls for at least 1.
                while (auto line = child.ReadLine(std::chrono::milliseconds(exited ? 100 : 2))) {
                    lines.push_back(*line);
                    if (onLine) onLine(*line);
                }
                ended = exited;
            });
        // Not ASSERT, which needs a function returning void; on a timeout the lines read so far
        // are still returned.
        EXPECT_TRUE(done) << "the peer did not finish";
        // Let the bridge see the peer's close.
        Step(3);
        return lines;
    }

    // The JSON of a "binary ..." line.
    static Json Message(const std::string& line) {
        EXPECT_EQ(line.rfind("binary ", 0), 0u) << line;
        // Parses what follows the first space: from "binary {"a":1}" that is {"a":1}.
        return Json::parse(line.substr(line.find(' ') + 1));
    }
    static std::vector<std::string> Replies(const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const auto& line : lines)
            if (line.rfind("binary ", 0) == 0 || line.rfind("text ", 0) == 0) out.push_back(line);
        return out;
    }

    virel::testing::TempFolder dataFolder_{"gamelink"};
    std::filesystem::path dataDir;
    session::OdorCatalogDatabase* catalog = nullptr;
    VirelWebSocketBridge* bridge = nullptr;
    int port = 0;
    int statusChanges = 0;
};

}  // namespace virel::triggers::testing
