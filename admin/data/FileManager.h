#pragma once
// The older app's files in the persistent data folder: the save file, and the export folders
// "OMD Exports" and "User Scent Exports". Stateless.
#include <filesystem>
#include <string>
#include <string_view>

namespace virel::admin {

class FileManager {
public:
    static constexpr std::string_view OmdExportsFolder = "OMD Exports";
    static constexpr std::string_view ScentExportsFolder = "User Scent Exports";
    // The previous content of a file written by WriteToFile.
    static constexpr std::string_view BackupSuffix = ".bak";

    static std::filesystem::path DataPath(std::string_view fileName);
    static bool Exists(std::string_view fileName);

    // The whole text and true; "" and false when the file is missing (logged) or unreadable
    // (logged as an error).
    static bool LoadFromFile(std::string_view fileName, std::string& result);
    // Replaces the file atomically (temporary file, flush, rename), keeping what it held before
    // as fileName + ".bak". False, with an error log and the old file untouched, on failure.
    static bool WriteToFile(std::string_view fileName, std::string_view text);
    // Into the export folder, created when missing. The name must be a plain file name whose
    // path stays strictly inside the folder; anything else is refused with an error log.
    static bool ExportOMDFile(std::string_view fileName, std::string_view text);
    static bool ExportScentFile(std::string_view fileName, std::string_view text);

private:
    static bool Export(std::string_view folder, std::string_view fileName, std::string_view text);
};

}  // namespace virel::admin
