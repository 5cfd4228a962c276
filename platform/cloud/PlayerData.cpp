/*
 * Loads and saves the signed-in player's values in one JSON file. Each operation awaits the hook,
 * checks the sign-in and then reads the whole file; a save merges its values into that object and
 * writes it back.
 */
#include "platform/cloud/PlayerData.h"

#include "platform/cloud/AccountStore.h"
#include "platform/cloud/Authentication.h"
#include "platform/cloud/CloudServices.h"
#include "platform/cloud/OperationHook.h"
#include "platform/storage/AtomicFile.h"

namespace virel::cloud {
namespace {

constexpr std::string_view kWhat = "player data";

nlohmann::ordered_json ReadAccountFile() { return detail::ReadObjectFile(PlayerData::FilePath(), kWhat); }

}  // namespace

engine::Task<std::optional<std::string>> PlayerData::LoadAsync(std::string key) {
    // Without a hook the read completes before this returns.
    auto before = CloudOperationHook::Before(CloudOperation::LoadPlayerData);
    co_await before;
    // Checked after the wait, because the session may have ended or changed meanwhile and the file
    // path follows the current player id.
    detail::RequireSignedIn("Reading player data");
    const auto json = ReadAccountFile();
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) co_return std::nullopt;
    // A string comes back without quotes, other values as JSON text: the number 5 gives "5".
    co_return it->is_string() ? it->get<std::string>() : it->dump();
}

engine::Task<void> PlayerData::SaveAsync(std::string key, std::string value) {
    return SaveAllAsync({{std::move(key), std::move(value)}});
}

engine::Task<void> PlayerData::SaveAllAsync(std::map<std::string, std::string> values) {
    auto before = CloudOperationHook::Before(CloudOperation::SavePlayerData);
    co_await before;
    detail::RequireSignedIn("Writing player data");
    // There is no wait between this read and the write, so two saves on the main thread cannot
    // lose each other's keys. A file that fails to read faults here, before anything is
    // overwritten.
    auto json = ReadAccountFile();
    for (auto& [key, value] : values) json[key] = std::move(value);
    // Profiles hold personal details: readable by the app's user only.
    if (!storage::WriteFileAtomically(FilePath(), json.dump(), 0600))
        throw CloudServicesError("Could not write the player data.");
}

std::filesystem::path PlayerData::FilePath() {
    const std::string player = Authentication::PlayerId();
    // Without this the path would end in a file named just ".json".
    if (player.empty()) return {};
    return CloudServices::DataDirectory() / "player-data" / (player + ".json");
}

}  // namespace virel::cloud
