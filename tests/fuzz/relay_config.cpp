// The donation relay's configuration file, loaded as at start-up. The app writes the file too (its
// template from the settings in use): what it writes loads back as the same settings.
#include <cmath>
#include <filesystem>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "triggers/donation/TiltifyCookieDonationManager.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    virel::fuzz::Quiet();
    using namespace virel;
    static const auto file = virel::fuzz::ScratchFolder() / "relay-config.json";
    static triggers::TiltifyCookieDonationManager* relay = [] {
        engine::Engine::Boot({engine::ClockKind::Virtual, engine::RuntimePlatform::WindowsPlayer});
        engine::Application::SetPersistentDataPath(virel::fuzz::ScratchFolder().string());
        engine::Application::SetDocumentsPath(virel::fuzz::ScratchFolder().string());
        auto* object = engine::GameObject::Create("Donation Relay");
        object->SetActive(false);
        auto* component = object->AddComponent<triggers::TiltifyCookieDonationManager>();
        component->configFilePathOverride = file.string();
        return component;
    }();
    virel::fuzz::WriteBytes(file, data, size);
    std::string status;
    relay->TryLoadRelayConfigFile(status);
    FUZZ_CHECK(!status.empty());
    // What the file sets is used as it stands: an intensity for the device, an amount to compare.
    FUZZ_CHECK(std::isfinite(relay->cookieIntensity) && relay->cookieIntensity >= 0 && relay->cookieIntensity <= 255);
    FUZZ_CHECK(std::isfinite(relay->minimumDonationAmountUsd) && relay->minimumDonationAmountUsd >= 0);

    static const auto written = virel::fuzz::ScratchFolder() / "template" / "relay-config.json";
    std::filesystem::remove(written);
    FUZZ_CHECK(relay->TryWriteConfigTemplate(written.string(), status));
    const auto url = relay->relayWebSocketUrl;
    const auto mode = relay->authenticationMode;
    const auto campaigns = relay->GetConfiguredCampaignIds();
    const auto minimum = relay->minimumDonationAmountUsd;
    const auto odor = relay->cookieOdorKey;
    const auto match = relay->requireCampaignMatch;
    relay->configFilePathOverride = written.string();
    FUZZ_CHECK(relay->TryLoadRelayConfigFile(status));
    relay->configFilePathOverride = file.string();
    FUZZ_CHECK(relay->relayWebSocketUrl == url && relay->authenticationMode == mode);
    FUZZ_CHECK(relay->GetConfiguredCampaignIds() == campaigns);
    FUZZ_CHECK(relay->minimumDonationAmountUsd == minimum && relay->cookieOdorKey == odor);
    FUZZ_CHECK(relay->requireCampaignMatch == match);
    return 0;
}
