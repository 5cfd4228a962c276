/*
 * Stores the last device name and the Wi-Fi network name in the key-value store, and the Wi-Fi
 * password in secure credentials. Each method catches standard exceptions and logs a warning, so a
 * storage failure costs the caller only the value. GetWifi also moves an old password across.
 */
#include "session/legacy/LocalStorage.h"

#include <exception>

#include "platform/engine/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SecureCredentialStore.h"

namespace virel::session {
namespace {
void Warn(std::string_view what, const std::exception& e) {
    engine::Debug::LogWarning("[LocalStorage] " + std::string(what) + " error=" + e.what());
}
}  // namespace

void LocalStorage::SaveLastQim(std::string_view deviceName) {
    try {
        storage::Prefs::SetString(LastQimKey, deviceName);
    } catch (const std::exception& e) {
        Warn("Could not store the last device.", e);
    }
}

std::string LocalStorage::GetLastQim() {
    try {
        return storage::Prefs::GetString(LastQimKey, "");
    } catch (const std::exception& e) {
        Warn("Could not read the last device.", e);
        return {};
    }
}

void LocalStorage::SaveWifi(std::string_view ssid, std::string_view password) {
    try {
        storage::Prefs::SetString(SsidKey, ssid);
        // Secure storage can refuse by returning false as well as by throwing, so both are
        // handled; neither message contains the password.
        if (!storage::SecureCredentials::Set(PasswordCredential, password))
            engine::Debug::LogWarning("[LocalStorage] Could not store the Wi-Fi password.");
    } catch (const std::exception& e) {
        Warn("Could not store the Wi-Fi settings.", e);
    }
}

WifiInfo LocalStorage::GetWifi() {
    WifiInfo info;
    try {
        info.ssid = storage::Prefs::GetString(SsidKey, "");
        // A password in secure storage wins; the old key is looked at only when there is none.
        if (auto stored = storage::SecureCredentials::Get(PasswordCredential)) {
            info.pw = std::move(*stored);
        } else if (storage::Prefs::HasKey(LegacyPasswordKey)) {
            // Returned to the caller even if the move fails; the old key then stays and the next
            // read tries again.
            info.pw = storage::Prefs::GetString(LegacyPasswordKey, "");
            // Only once it is safe in secure storage does the old copy go.
            if (storage::SecureCredentials::Set(PasswordCredential, info.pw)) {
                storage::Prefs::DeleteKey(LegacyPasswordKey);
                storage::Prefs::Save();
            }
        }
    } catch (const std::exception& e) {
        Warn("Could not read the Wi-Fi settings.", e);
    }
    // After an exception this holds whatever was read before it, possibly the network name without
    // a password.
    return info;
}

}  // namespace virel::session
