#pragma once
// Player data of the signed-in account: text values under keys, kept per account. The local
// backend keeps them in <data>/cloud/player-data/<player id>.json, one JSON object written whole
// (atomically) on every save. Main thread only.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/engine/Task.h"

namespace virel::cloud {

class PlayerData {
public:
    // The key's value, or none when the key is absent. Faults with CloudServicesError unless the
    // services are initialised and signed in, or when the account's file is not a JSON object.
    static engine::Task<std::optional<std::string>> LoadAsync(std::string key);
    // Stores the value under the key, keeping the other keys. Faults as LoadAsync, and when the
    // file cannot be written.
    static engine::Task<void> SaveAsync(std::string key, std::string value);
    // Stores every value under its key in one write, keeping the other keys.
    static engine::Task<void> SaveAllAsync(std::map<std::string, std::string> values);

    // The signed-in account's file; empty while signed out.
    static std::filesystem::path FilePath();
};

}  // namespace virel::cloud
