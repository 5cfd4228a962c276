// A message from the donation relay, read into a donation (or refused with a reason).
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "triggers/donation/TiltifyCookieDonationManager.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    virel::fuzz::Quiet();
    using namespace virel;
    // The relay component as the scene holds it, never woken: reading needs no socket.
    static triggers::TiltifyCookieDonationManager* relay = [] {
        engine::Engine::Boot({engine::ClockKind::Virtual, engine::RuntimePlatform::WindowsPlayer});
        auto* object = engine::GameObject::Create("Donation Relay");
        object->SetActive(false);
        return object->AddComponent<triggers::TiltifyCookieDonationManager>();
    }();
    const std::string text(virel::fuzz::Text(data, size));
    triggers::TiltifyDonation donation;
    std::string reason;
    if (!relay->TryParseDonation(text, donation, reason)) {
        FUZZ_CHECK(!reason.empty());
    } else {
        // What the relay does next with an accepted donation: its key, amount and the minimum.
        const std::string key = donation.DedupeKey();
        FUZZ_CHECK(key.empty() || (key.front() != ' ' && key.back() != ' '));
        relay->IsDuplicateDonation(donation);
        relay->FormatDonationAmount(donation);
        std::string below;
        FUZZ_CHECK(relay->ShouldTriggerForDonationAmount(donation, below) || !below.empty());
    }
    std::string line;
    relay->TryHandleRelayControlMessage(text, line);
    return 0;
}
