#pragma once
// Custom data records of the cloud services: records of keys and JSON values, written by the
// project and read by every installation. The local backend reads a record from
// <data>/cloud/custom-data/<record id>.json, one JSON object; a missing file is an empty record.
// That is how a record is published on this machine: a person or a test writes the file.
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/Task.h"

namespace virel::cloud {

class CustomData {
public:
    using Record = std::map<std::string, nlohmann::ordered_json, std::less<>>;

    // A record larger than this is refused rather than read.
    static constexpr std::uintmax_t MaxRecordBytes = std::uintmax_t{4} << 20;

    // Every key of the record with its value. Faults with CloudServicesError unless the services
    // are initialised and signed in, for an id that could leave the records' folder, and for a file
    // larger than MaxRecordBytes or that is not a JSON object.
    static engine::Task<Record> LoadAllAsync(std::string recordId);

    static std::filesystem::path RecordsDirectory();
};

}  // namespace virel::cloud
