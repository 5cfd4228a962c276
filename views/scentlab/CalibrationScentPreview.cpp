/*
 * Plays one catalogue scent for a calibration page and reports how it went. TryPlay looks up the
 * odor, then the connection manager, then dispatches the play; the first step that fails logs a
 * warning, records the reason and returns false. Each path through it makes exactly one analytics
 * record, successful or not.
 */
#include "views/scentlab/CalibrationScentPreview.h"

#include <algorithm>
#include <string>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "views/scentlab/ScentLabScentCardController.h"

namespace virel::views {

// Level 0 plays as 1 and level 9 as 4. The product is a float before the division, so level 3
// keeps its fraction: 765 / 4 = 191.25.
float CalibrationScentPreview::LevelIntensity(int level) { return 255.0f * static_cast<float>(std::clamp(level, 1, 4)) / 4.0f; }

bool CalibrationScentPreview::TryPlay(std::string_view owner, std::string_view surface, std::string_view odorKey,
                                      int level, const engine::Object* context) {
    using services::VirelAnalyticsService;
    using engine::Debug;
    const std::string key(odorKey);
    const std::string prefix = "[" + std::string(owner) + "] ";
    const auto* catalog = engine::FindObjectOfType<session::OdorCatalogDatabase>(true);
    session::OdorAssetPtr asset;
    // A lookup that succeeds with a null asset counts as unavailable too, so asset can be
    // dereferenced from here on. This record carries the key, as there is no asset to name.
    if (!catalog || !catalog->TryGetOdorAsset(key, asset) || !asset) {
        Debug::LogWarning(prefix + "Calibration odor '" + key + "' is not available in the odor catalog.", context);
        VirelAnalyticsService::RecordScentPreview(surface, key, -1, 0, false, "odor_unavailable");
        return false;
    }
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (!link) {
        Debug::LogWarning(prefix + "Calibration scent preview cannot play because ConnectionManager is not available.",
                          context);
        VirelAnalyticsService::RecordScentPreview(surface, asset.get(), -1, 0, false, "connection_manager_missing");
        return false;
    }
    const float intensity = LevelIntensity(level);
    if (link->PlayOdor(asset.get(), intensity)) {
        VirelAnalyticsService::RecordScentPreview(surface, asset.get(), -1, intensity, true, {});
        // Reached only after a dispatched play, so a failed preview does not notify the scent lab.
        ScentLabScentCardController::NotifyExternalPlaybackDispatched();
        return true;
    }
    VirelAnalyticsService::RecordScentPreview(surface, asset.get(), -1, intensity, false, "play_not_dispatched");
    Debug::LogWarning(prefix + "Calibration scent preview '" + key +
                          "' was not dispatched. Device may be disconnected or not ready.",
                      context);
    return false;
}

}  // namespace virel::views
