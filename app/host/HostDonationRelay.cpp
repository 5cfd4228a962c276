/*
 * Builds the relay object while it is inactive and activates it only once its config path and
 * catalogue are settled.
 */
#include "app/host/HostDonationRelay.h"

#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "triggers/donation/TiltifyCookieDonationManager.h"

namespace virel::app {

triggers::TiltifyCookieDonationManager* CreateHostDonationRelay(const std::string& configOverride) {
    auto* object = engine::GameObject::Create("Donation Relay");
    object->SetActive(false);
    auto* relay = object->AddComponent<triggers::TiltifyCookieDonationManager>();
    relay->configFilePathOverride = configOverride;
    // A named config skips this search, even if its path is wrong; only an unnamed one can end in
    // null.
    if (configOverride.empty() && !relay->TryFindExistingConfigPath()) {
        engine::DestroyImmediate(object);
        return nullptr;
    }
    // Reached only by a relay that stays, after the early exit has destroyed the unused object.
    engine::DontDestroyOnLoad(object);
    // Its own catalogue, so a run without Game Link still finds "Sweet".
    if (!engine::FindObjectOfType<session::OdorCatalogDatabase>(true))
        relay->odorCatalogDatabase = object->AddComponent<session::OdorCatalogDatabase>();
    object->SetActive(true);
    return relay;
}

}  // namespace virel::app
