#pragma once
// Fixture of the donation relay tests: the phone with the simulated device and the link (from the
// connection tests), an odor catalogue with "Sweet", the app's folders in a temporary folder, and
// the relay component. The relay is a python3-websockets peer run as a child process; the engine
// steps its virtual clock while the peer's lines are awaited with bounded real-time waits.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "tests/link/connection/ConnectionTestSupport.h"
#include "tests/platform/net/NetTestSupport.h"
#include "tests/support/TempFolder.h"
#include "triggers/donation/TiltifyCookieDonationManager.h"

namespace virel::triggers::testing {

namespace fs = std::filesystem;

class DonationRelayTest : public Kyt::testing::ConnectionTest {
protected:
    DonationRelayTest() { addDefaultDevice = false; }

    void SetUp() override {
        ConnectionTest::SetUp();
        documentsDir = temp / "home" / "Documents";
        persistentDir = temp / "data";
        appDir = temp / "app";
        fs::create_directories(documentsDir);
        fs::create_directories(appDir / "assets");
        engine::Application::SetDocumentsPath(documentsDir.string());
        engine::Application::SetPersistentDataPath(persistentDir.string());
        engine::Application::SetDataPath((appDir / "assets").string());
        CreateCatalog();
    }
    void TearDown() override {
        relay = nullptr;
        peer.reset();
        ConnectionTest::TearDown();
    }

    void CreateCatalog() {
        auto* object = engine::GameObject::Create("Odor Catalog");
        object->SetActive(false);
        auto* catalog = object->AddComponent<session::OdorCatalogDatabase>();
        auto data = std::make_shared<session::OdorCatalogData>();
        auto entry = std::make_shared<session::OdorCatalogDatabase::OdorCatalogEntry>();
        entry->odorKey = "Sweet";
        auto asset = std::make_shared<Kyt::OdorAsset>("Cookie");
        asset->odorName = "Sweet";
        entry->odorAsset = asset;
        data->entries.push_back(entry);
        catalog->desktopCatalog = data;
        catalog->mobileCatalog = data;
        object->SetActive(true);
    }

    // The simulated device with this burst length (ready 0 to ready 1) and reply delay, connected
    // and ready.
    void ConnectDevice(double burstSeconds = 1.0, double replyDelay = virel::sim::DeviceTiming{}.replyDelay) {
        auto description = virel::sim::DefaultDeviceDescription();
        description.timing.burstDuration = burstSeconds;
        description.timing.replyDelay = replyDelay;
        device = radio->AddDevice(description);
        ConnectReady();
    }

    // The component with the config file steps off unless a test turns them on, no auto-connect
    // and a relay token; configure runs before it wakes.
    TiltifyCookieDonationManager* CreateRelay(const std::function<void(TiltifyCookieDonationManager&)>& configure = {}) {
        auto* object = engine::GameObject::Create("Donation Relay");
        object->SetActive(false);
        relay = object->AddComponent<TiltifyCookieDonationManager>();
        relay->ensureConfigDirectoryOnAwake = false;
        relay->loadConfigFileOnAwake = false;
        relay->autoConnectOnEnable = false;
        relay->relayToken = "relay-token";
        relay->campaignId = "campaign-a";
        if (configure) configure(*relay);
        object->SetActive(true);
        return relay;
    }

    // Starts the relay peer; the address of its "/ws" endpoint.
    std::string StartPeer() {
        peer = std::make_unique<virel::testing::ChildProcess>(
            virel::testing::PythonCommand(VIREL_RELAY_PEER, std::vector<std::string>{}));
        const auto port = peer->ReadLine(std::chrono::seconds(10));
        EXPECT_TRUE(port) << "the relay peer did not start";
        peerPort = port.value_or("0");
        return "ws://127.0.0.1:" + peerPort + "/ws";
    }

    // Steps the engine until the peer printed a line starting with prefix; returns that line.
    std::string WaitPeerLine(const std::string& prefix) {
        std::string found;
        const bool ok = virel::testing::PollUntil(
            [&] { return !found.empty(); }, std::chrono::seconds(10), [&] {
                engine::Engine::Step(kFrame);
                while (auto line = peer->ReadLine(std::chrono::milliseconds(2))) {
                    if (found.empty() && line->rfind(prefix, 0) == 0) found = *line;
                }
            });
        EXPECT_TRUE(ok) << "no peer line " << prefix;
        return found;
    }

    // Steps the engine until the condition holds, in real time bounded (socket events).
    bool StepUntil(const std::function<bool()>& condition) {
        return virel::testing::PollUntil(condition, std::chrono::seconds(10), [] { engine::Engine::Step(kFrame); });
    }

    // A donation event in the shape the relay forwards.
    static std::string Donation(const std::string& id, const std::string& amount, const std::string& currency = "USD",
                                const std::string& campaign = "campaign-a") {
        return R"({"eventType":"donation.updated","campaignId":")" + campaign + R"(","donation":{"id":")" + id +
               R"(","amount":")" + amount + R"(","currency":")" + currency + R"(","displayName":"Ann"}})";
    }

    size_t Count(const std::string& fragment) { return log->CountContaining(fragment); }

    virel::testing::TempFolder temp{"donation"};
    fs::path documentsDir, persistentDir, appDir;
    TiltifyCookieDonationManager* relay = nullptr;
    std::unique_ptr<virel::testing::ChildProcess> peer;
    std::string peerPort;
};

}  // namespace virel::triggers::testing
