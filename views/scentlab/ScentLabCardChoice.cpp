// The scent-lab cards' on/off choice, the device channel a card stands for, and the class's
// start-up hook.
#include <memory>
#include <string_view>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "platform/storage/KeyValueStore.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/preferences/channels/VirelScentLabServices.h"
#include "session/status/DeviceStatus.h"
#include "views/scentlab/ScentLabScentCardController.h"
#include "views/scentlab/ScentPreviewCardController.h"

namespace virel::views {

using session::VirelPreferencesService;

namespace {

// The channel settings ask the cards whether a scent is on.
class ScentLabCardServices final : public session::VirelScentLabServices {
public:
    bool IsScentEnabled(std::string_view scentName) override {
        return ScentLabScentCardController::IsScentEnabled(scentName);
    }
};

// The initialiser does the work: it registers the reset during static initialisation, and the
// constant itself is not read.
[[maybe_unused]] const bool kResetRegistered =
    engine::StaticReset::Register([] { ScentLabScentCardController::ResetStaticRuntimeState(); });

// The cache key: the trimmed name in lower case, so look-ups ignore case.
std::string CacheKey(std::string_view scentName) {
    return engine::text::ToLowerInvariant(engine::text::Trim(scentName));
}

}  // namespace

// A function-local static is built on first use, so a call during another file's static
// initialisation finds it ready.
std::map<std::string, bool>& ScentLabScentCardController::ScentEnabledByKey() {
    static std::map<std::string, bool> cache;
    return cache;
}

// A scent counts as on unless a stored value says otherwise, and a blank name is on as well. Once
// cached, the answer no longer comes from the store, so a value written there by other means is
// seen only after ResetStaticRuntimeState.
bool ScentLabScentCardController::IsScentEnabled(std::string_view scentName) {
    const std::string key = CacheKey(scentName);
    if (key.empty()) return true;
    if (auto it = ScentEnabledByKey().find(key); it != ScentEnabledByKey().end()) return it->second;
    const std::string stored = session::VirelScentLabServices::BuildScentEnabledPreferenceKey(scentName);
    if (!storage::Prefs::HasKey(stored)) return true;  // not cached: a value stored later is read
    // Only 1 means on; any other stored number reads as off.
    const bool on = storage::Prefs::GetInt(stored) == 1;
    ScentEnabledByKey()[key] = on;
    return on;
}

// Cache and store are both written before the cards redraw, so a card that asks IsScentEnabled
// meanwhile gets the new choice. A blank name changes nothing and records nothing.
void ScentLabScentCardController::SetScentEnabled(std::string_view scentName, bool on) {
    const std::string key = CacheKey(scentName);
    if (key.empty()) return;
    ScentEnabledByKey()[key] = on;
    storage::Prefs::SetInt(session::VirelScentLabServices::BuildScentEnabledPreferenceKey(scentName), on ? 1 : 0);
    storage::Prefs::Save();
    SharedLock().ApplyAllVisuals();
    const services::VirelAnalyticsParameters parameters{
        {"enabled", on}, {"muted", !on}, {"result", std::string(on ? "enabled" : "disabled")}};
    services::VirelAnalyticsService::Record("vad_scent_lab_channel_enabled_changed", &parameters, "scent_lab");
}

// Finds the channel by scent name and falls back to the card's set index when the status belongs
// to another session, has no channels or does not hold the name.
int ScentLabScentCardController::ChannelIndex() const {
    const session::DeviceStatus* status = session::DeviceStatus::instance();
    const std::string_view name = engine::text::TrimView(scentName);
    if (!status || !status->IsBoundToCurrentConnectionSession() || status->channelData.empty() || name.empty())
        return channelIndex;
    const auto& channels = status->channelData;
    auto matches = [&](int i) { return engine::text::EqualsIgnoreCase(engine::text::TrimView(channels[i].name), name); };
    // The card's own index is tried first, so cards with the same scent stay apart. With channels
    // Rose, Mint, Rose, a "rose" card at index 2 keeps 2, while one at index 1 moves to 0.
    if (channelIndex >= 0 && channelIndex < static_cast<int>(channels.size()) && matches(channelIndex))
        return channelIndex;
    const int count = std::min(session::DeviceStatus::ActiveChannelCount(), static_cast<int>(channels.size()));
    for (int i = 0; i < count; ++i)
        if (matches(i)) return i;
    return channelIndex;
}

bool ScentLabScentCardController::IsChannelOutputApplyPending() const {
    const VirelPreferencesService* preferences = VirelPreferencesService::Instance();
    return preferences && preferences->IsDeviceChannelVolumeApplyPending(ChannelIndex());
}

// The return value tells whether the state is confirmed, and the parameter carries the state.
// Without a connected device that supports channel volume, the app's own choice counts as
// confirmed. While a change is pending the result is false, though the parameter already holds the
// app's choice.
bool ScentLabScentCardController::TryGetConfirmedScentEnabled(bool& on) const {
    on = IsScentEnabled(scentName);
    const Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (!link || !link->isConnected || !VirelPreferencesService::DeviceSupportsChannelVolume()) return true;
    const VirelPreferencesService* preferences = VirelPreferencesService::Instance();
    const int channel = ChannelIndex();
    if (!preferences || preferences->IsDeviceChannelVolumeApplyPending(channel)) return false;
    return preferences->TryGetDeviceChannelEnabled(channel, on);
}

// An unconfirmed state reads as off, so a card with a pending channel change is not treated as
// enabled.
bool ScentLabScentCardController::IsScentEnabledForThisCard() const {
    bool on = false;
    return TryGetConfirmedScentEnabled(on) && on;
}

// Images that already show a gradient keep their sprite through their own shared pointer; only the
// cache lets go of it.
void ScentLabScentCardController::ResetStaticRuntimeState() {
    SharedLock().Reset();
    ScentEnabledByKey().clear();
    PlayButtonGradientSpriteCache().clear();
}

// The state is emptied before the service is installed, so its first answers come from the store
// and not from an old cache.
void ScentLabScentCardController::Bootstrap() {
    ResetStaticRuntimeState();
    ScentPreviewCardController::ResetStaticRuntimeState();
    session::VirelScentLabServices::Install(std::make_shared<ScentLabCardServices>());
}

}  // namespace virel::views
