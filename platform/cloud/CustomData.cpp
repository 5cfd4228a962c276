/*
 * Loads a custom data record: LoadAllAsync awaits the operation hook, then Read checks the sign-in
 * and the id and copies the keys of the JSON file into a map.
 */
#include "platform/cloud/CustomData.h"

#include "platform/cloud/AccountStore.h"
#include "platform/cloud/CloudServices.h"
#include "platform/cloud/OperationHook.h"

namespace virel::cloud {
namespace {

// Letters, digits, '-', '_' and '.', not starting with '.': nothing that leaves the folder.
bool IsSafeRecordId(std::string_view id) {
    // Refusing a leading dot rules out "." and "..", and the loop refuses "a/b" at its slash.
    // "a..b" passes, since it names a single file.
    if (id.empty() || id.front() == '.') return false;
    for (const char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

CustomData::Record Read(const std::string& recordId) {
    detail::RequireSignedIn("Reading custom data");
    if (!IsSafeRecordId(recordId)) throw CloudServicesError("The custom data record id is not valid.");
    // The id becomes part of the path, so its check has to come before this line.
    const auto json = detail::ReadObjectFile(CustomData::RecordsDirectory() / (recordId + ".json"),
                                             "custom data record", CustomData::MaxRecordBytes);
    CustomData::Record record;
    for (const auto& [key, value] : json.items()) record.insert_or_assign(key, value);
    return record;
}

}  // namespace

engine::Task<CustomData::Record> CustomData::LoadAllAsync(std::string recordId) {
    // Without a hook the read completes before this returns.
    auto before = CloudOperationHook::Before(CloudOperation::LoadCustomData);
    // Read checks the sign-in after this wait, so a session that ended meanwhile faults the load.
    co_await before;
    co_return Read(recordId);
}

std::filesystem::path CustomData::RecordsDirectory() { return CloudServices::DataDirectory() / "custom-data"; }

}  // namespace virel::cloud
