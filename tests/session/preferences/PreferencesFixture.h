#pragma once
// A preference service on a fresh in-memory store, with fakes for the notification layer and the
// connection side, and a record of the events the service raised.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/storage/KeyValueStore.h"
#include "session/preferences/VirelNotificationServices.h"
#include "session/preferences/VirelPreferencesConnectionHooks.h"
#include "session/preferences/VirelPreferencesService.h"
#include "tests/support/EngineTest.h"

namespace virel::session::testing {

class FakeNotificationServices final : public VirelNotificationServices {
public:
    bool managerExists = true;
    std::optional<bool> storedGrant;  // absent: the permission question was never answered
    int requests = 0;
    int syncs = 0;

    bool TryRequestNotificationsFromPreferences() override {
        if (!managerExists) return false;
        ++requests;
        return true;
    }
    void SyncExternalNotificationSubscriptionFromPreferences() override { ++syncs; }
    bool HasStoredNotificationPreference() const override { return storedGrant.has_value(); }
    bool GetStoredNotificationsGranted() const override { return storedGrant.value_or(false); }
};

// Records each call with the nearby-permission key as the store held it at that moment.
class FakeConnectionHooks final : public VirelPreferencesConnectionHooks {
public:
    std::vector<std::string> calls;

    void OnServiceEnabled() override { calls.push_back("enabled"); }
    void OnServiceFrame() override { calls.push_back("frame"); }
    void OnServiceDisabled() override { calls.push_back("disabled"); }
    void RearmAutoReconnect() override { calls.push_back("rearm stored=" + StoredNearby()); }
    void StopAutoReconnect() override { calls.push_back("stop stored=" + StoredNearby()); }

private:
    static std::string StoredNearby() {
        const auto key = VirelPreferencesService::NearbyPermissionEnabledKey;
        return storage::Prefs::HasKey(key) ? std::to_string(storage::Prefs::GetInt(key)) : "absent";
    }
};

class PreferencesTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        VirelNotificationServices::Install(notifications);
    }

    // The service as a screen reaches it; created and loaded on first use.
    VirelPreferencesService& Preferences() {
        VirelPreferencesService* service = VirelPreferencesService::EnsureInstance();
        if (!listening_) Listen(*service);
        return *service;
    }

    // As a new run on the same store: the old service is gone, a new one loads.
    VirelPreferencesService& Restart() {
        if (VirelPreferencesService* old = VirelPreferencesService::Instance())
            engine::DestroyImmediate(&old->gameObject());
        listening_ = false;
        return Preferences();
    }

    // "changed", or "detailed key|category|old|new|surface", in the order raised.
    std::vector<std::string> TakeEvents() { return std::exchange(events_, {}); }

    static std::string Detailed(const std::string& key, const std::string& category, const std::string& oldValue,
                                const std::string& newValue, const std::string& surface = "preferences") {
        return "detailed " + key + "|" + category + "|" + oldValue + "|" + newValue + "|" + surface;
    }

    std::shared_ptr<FakeNotificationServices> notifications = std::make_shared<FakeNotificationServices>();

private:
    void Listen(VirelPreferencesService& service) {
        listening_ = true;
        service.PreferencesChanged.Add([this] { events_.push_back("changed"); });
        service.PreferenceChangedDetailed.Add([this](const VirelPreferenceChange& c) {
            events_.push_back(Detailed(c.Key, c.Category, c.OldValue, c.NewValue, c.Surface));
        });
    }

    bool listening_ = false;
    std::vector<std::string> events_;
};

}  // namespace virel::session::testing
